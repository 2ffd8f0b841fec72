// The RTF writer's members of the style collection's classes (RDStyle.h):
// character and paragraph formatting as RTF control words.
#include <cmath>
#include <cstdlib>

#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFText.h"

namespace {

// Keywords in the order of TRDUnderlineType.
constexpr const char* KUnderlineKeywords[] = {
    "\\ul",      "\\ulth",      "\\uldb",    "\\uld",       "\\ulthd",    "\\uldash",     "\\ulthdash",
    "\\ulldash", "\\ulthldash", "\\uldashd", "\\ulthdashd", "\\uldashdd", "\\ulthdashdd",
};
// The array is indexed by the underline type's enum value, so its order must follow that enum; the
// assertion fails the build if a type is added without a keyword.
static_assert(std::size(KUnderlineKeywords) == rdutThickDashDotDotted + 1);

// These letters are appended after "\q" and indexed by the alignment's enum value, so their order
// must follow that enum.
constexpr const char* KAlignmentLetters[] = {"l", "r", "c", "j", "d"};
static_assert(std::size(KAlignmentLetters) == rdaDistribute + 1);

// Writes only effect words: bold, italic, underline, strike, sub/superscript, vertical shift,
// scaling, spacing, caps and direction. Font, size and text colour are left to the caller; the
// underline colour is the one colour written here.
void WriteCharacterEffects(QByteArray& Stream, const TCustomRDFontInfo& F, TCustomRDRTFTables* RTFTables,
                           const TRDStyle* ARDStyle)
{
    if (F.Style.Contains(fsBold))
        Stream.append("\\b");
    if (F.Style.Contains(fsItalic))
        Stream.append("\\i");
    if (F.Style.Contains(fsUnderline)) {
        const auto Type = static_cast<std::size_t>(F.UnderlineType);
        Stream.append(Type < std::size(KUnderlineKeywords) ? KUnderlineKeywords[Type] : "\\ul");
        if (F.UnderlineColor != TAlphaColorNull && RTFTables)
            WriteRTFColorWord(Stream, "\\ulc", RTFTables->GetColorIndex(F.UnderlineColor));
    }
    if (F.Style.Contains(fsStrikeOut))
        Stream.append("\\strike");
    if (F.StyleEx.Contains(rdfsDoubleStrikeOut))
        Stream.append("\\striked1");
    if (F.SubSuperScriptType == rdsssSubscript)
        Stream.append("\\sub");
    else if (F.SubSuperScriptType == rdsssSuperScript)
        Stream.append("\\super");
    if (F.VShift != 0) {
        const int Shift = RDRound(std::abs(F.VShift * std::fabs(double(F.SizeDouble)) / 100.0));
        RDAppendWordInt(Stream, F.VShift > 0 ? "\\up" : "\\dn", Shift);
    }
    if (F.CharScale != 100)
        RDAppendWordInt(Stream, "\\charscalex", F.CharScale);
    // CharSpacing is in style units, so the style converts it to twips.
    if (F.CharSpacing != 0)
        RDAppendWordInt(Stream, "\\expndtw", ARDStyle->GetAsTwips(F.CharSpacing));
    if (F.StyleEx.Contains(rdfsAllCaps))
        Stream.append("\\caps");
    if (F.StyleEx.Contains(rdfsSmallCaps))
        Stream.append("\\scaps");
    // Only an explicit direction is written; any other mode adds no word, so the reader's
    // direction stays in force.
    if (F.BiDiMode == rdbdLeftToRight)
        Stream.append("\\ltrch");
    else if (F.BiDiMode == rdbdRightToLeft)
        Stream.append("\\rtlch");
}

} // namespace

// Writes the effects, then language, hidden, protection and size. The colour words come last
// because they need the tables. StyleToFont is ignored, and no font word is written here.
void TCustomRDFontInfo::SaveRTFToStream(QByteArray& Stream, TRDIntegerList* /*StyleToFont*/,
                                        TCustomRDRTFTables* RTFTables, TRDStyle* ARDStyle,
                                        bool InheritedStyle) const
{
    WriteCharacterEffects(Stream, *this, RTFTables, ARDStyle);
    // A default charset, or one that maps to language 0, writes no "\lang".
    if (Charset != DEFAULT_CHARSET) {
        const int Language = RDCharsetToLanguage(Charset);
        if (Language != 0)
            RDAppendWordInt(Stream, "\\lang", Language);
    }
    if (Options.Contains(rdteoHidden))
        Stream.append("\\v");
    // "\protect" needs both modify and delete protection; either one alone writes nothing.
    if (Protection.Contains(rdprModifyProtect) && Protection.Contains(rdprDeleteProtect))
        Stream.append("\\protect");
    // The size is rounded and written unchanged: 21.6 gives "\fs22". An inherited style at exactly
    // 20 leaves the word out.
    if (!(InheritedStyle && SizeDouble == 20.0f))
        RDAppendWordInt(Stream, "\\fs", RDRound(SizeDouble));
    // Colour indexes come only from the tables, so without them the background and text colours
    // are dropped.
    if (!RTFTables)
        return;
    // The background uses the shading index, which is looked up separately from the foreground
    // colour index.
    if (BackColor != TAlphaColorNull)
        WriteRTFColorWord(Stream, "\\chcbpat", RTFTables->GetShadingColorIndex(BackColor));
    // Black is the automatic colour 0 and the null colour means "automatic":
    // neither needs a word.
    if (Color != TAlphaColors::Black && Color != TAlphaColorNull)
        WriteRTFColorWord(Stream, "\\cf", RTFTables->GetColorIndex(Color));
}

// ------------------------------------------------------------------ paragraphs

namespace {

// Appends "\sl" and "\slmult" for the paragraph's spacing type. Exact heights go out negative,
// which tells an RTF reader the height is fixed rather than a minimum.
void WriteLineSpacing(QByteArray& Stream, const TCustomRDParaInfo& P, const TRDStyle* S)
{
    switch (P.LineSpacingType) {
        case rdlsPercent:
            // Rounded, not truncated: the reader rounds back, so a value read and
            // written again stays the same.
            if (P.LineSpacing != 100) {
                // 240 twips is one line at "\slmult1", so percent × 2.4: 150% gives "\sl360". 100%
                // is the default and writes nothing.
                RDAppendWordInt(Stream, "\\sl", std::lround(P.LineSpacing * 2.4));
                Stream.append("\\slmult1");
            }
            break;
        // Space-between spacing has no word here, so no line spacing is written for it.
        case rdlsSpaceBetween:
            break;
        case rdlsLineHeightAtLeast:
            RDAppendWordInt(Stream, "\\sl", S->GetAsTwips(P.LineSpacing));
            Stream.append("\\slmult0");
            break;
        case rdlsLineHeightExact:
            RDAppendWordInt(Stream, "\\sl", -S->GetAsTwips(P.LineSpacing));
            Stream.append("\\slmult0");
            break;
    }
}

// Any style without a case of its own, single included, maps to "s", the single-line border.
const char* BorderSuffix(TRDBorderStyle Style)
{
    switch (Style) {
        case rdbDouble:
            return "db";
        case rdbTriple:
            return "triple";
        case rdbThickInside:
            return "thtnmg";
        case rdbThickOutside:
            return "tnthmg";
        default:
            return "s";
    }
}

// All sides share one width and colour. Thick styles swap their thin/thick order for the right and
// bottom sides (D2): rdbThickInside gives "\brdrthtnmg" on the left and top but "\brdrtnthmg" on
// the right and bottom.
void WriteBorder(QByteArray& Stream, const TCustomRDParaInfo& P, TCustomRDRTFTables* RTFTables,
                 const TRDStyle* S)
{
    const TRDBorder& B = P.Border;
    if (B.Style == rdbNone || B.Color == TAlphaColorNull)
        return;
    // Asks for the border between consecutive paragraphs as well.
    Stream.append("\\brdrbtw");
    const bool Thick = B.Style == rdbThickInside || B.Style == rdbThickOutside;
    QByteArray D1 = QByteArray("\\brdr") + BorderSuffix(B.Style);
    QByteArray D2 = B.Style == rdbThickInside    ? QByteArray("\\brdrtnthmg")
                    : B.Style == rdbThickOutside ? QByteArray("\\brdrthtnmg")
                                                 : D1;
    QByteArray Tail;
    // A missing table or an unknown colour falls back to index 0, the automatic colour.
    const int ColorNo = RTFTables ? RTFTables->GetColorIndex(B.Color) : -1;
    RDAppendWordInt(Tail, "\\brdrcf", ColorNo < 0 ? 0 : ColorNo);
    // Thick styles draw two lines, so the width is doubled: width 1 goes out as the twips of 2.
    RDAppendWordInt(Tail, "\\brdrw", S->GetAsTwips(Thick ? B.Width * 2 : B.Width));
    D1 += Tail;
    D2 += Tail;
    // A hidden side writes nothing. A negative offset is written as a "\brsp" of 0. Each side word
    // is followed by its own spacing and description.
    auto Side = [&](bool Visible, const char* Word, TRDStyleLength Offset, const QByteArray& D) {
        if (!Visible)
            return;
        Stream.append(Word);
        RDAppendWordInt(Stream, "\\brsp", S->GetAsTwips(Offset < 0 ? 0 : Offset));
        Stream.append(D);
    };
    Side(B.VisibleBorders.Left, "\\brdrl", B.BorderOffsets.Left, D1);
    Side(B.VisibleBorders.Top, "\\brdrt", B.BorderOffsets.Top, D1);
    Side(B.VisibleBorders.Right, "\\brdrr", B.BorderOffsets.Right, D2);
    Side(B.VisibleBorders.Bottom, "\\brdrb", B.BorderOffsets.Bottom, D2);
}

// The space above or below a paragraph outside its border: the border's lines
// and their distance from the text are inside the paragraph's spacing.
TRDStyleLength SpaceOutsideBorder(const TCustomRDParaInfo& P, TRDStyleLength Space, bool Visible,
                                  TRDStyleLength Offset)
{
    // Example: SpaceBefore 10, a top offset of 2 and a total border width of 3 leave 5; anything
    // below 0 becomes 0. Nothing is taken off unless the side is visible and the border has a
    // style and a width.
    const TRDBorder& B = P.Border;
    if (B.Style != rdbNone && B.Width > 0 && Visible)
        Space -= (Offset < 0 ? 0 : Offset) + B.GetTotalWidth();
    return Space < 0 ? 0 : Space;
}

} // namespace

// Writes direction, spacing, keep options, indents, tabs, alignment, outline level, shading,
// border and the outer space, in that order.
void TCustomRDParaInfo::SaveRTFToStream(QByteArray& Stream, TCustomRDRTFTables* RTFTables,
                                        TRDStyleLength MinAllowedTabPos, const TRDAnsiString& FILIText,
                                        TRDStyle* ARDStyle) const
{
    if (BiDiMode == rdbdLeftToRight)
        Stream.append("\\ltrpar");
    else if (BiDiMode == rdbdRightToLeft)
        Stream.append("\\rtlpar");
    WriteLineSpacing(Stream, *this, ARDStyle);
    if (Options.Contains(rdpaoKeepLinesTogether))
        Stream.append("\\keep");
    if (Options.Contains(rdpaoKeepWithNext))
        Stream.append("\\keepn");
    if (Options.Contains(rdpaoWidowOrphanControl))
        Stream.append("\\widctlpar");
    // A non-empty FILIText, such as a list's indent words, replaces "\fi" and "\li".
    if (!FILIText.isEmpty()) {
        Stream.append(FILIText);
    } else {
        RDAppendWordInt(Stream, "\\fi", ARDStyle->GetAsTwips(FirstIndent));
        RDAppendWordInt(Stream, "\\li", ARDStyle->GetAsTwips(LeftIndent));
    }
    WriteRTFTabs(Stream, *this, MinAllowedTabPos, ARDStyle);
    // An alignment outside the letter table is written as left.
    const auto Align = static_cast<std::size_t>(Alignment);
    Stream.append("\\q");
    Stream.append(Align < std::size(KAlignmentLetters) ? KAlignmentLetters[Align] : "l");
    RDAppendWordInt(Stream, "\\ri", ARDStyle->GetAsTwips(RightIndent));
    // RTF counts outline levels from 0, so heading level 1 goes out as "\outlinelevel0".
    if (IsHeading(9))
        RDAppendWordInt(Stream, "\\outlinelevel", OutlineLevel - 1);
    if (Background.Color != TAlphaColorNull && RTFTables)
        WriteRTFColorWord(Stream, "\\cbpat", RTFTables->GetShadingColorIndex(Background.Color));
    WriteBorder(Stream, *this, RTFTables, ARDStyle);
    // Space before and after go out without the border's part, which is inside the paragraph (see
    // SpaceOutsideBorder).
    RDAppendWordInt(Stream, "\\sb",
                    ARDStyle->GetAsTwips(SpaceOutsideBorder(*this, SpaceBefore, Border.VisibleBorders.Top,
                                                            Border.BorderOffsets.Top)));
    RDAppendWordInt(Stream, "\\sa",
                    ARDStyle->GetAsTwips(SpaceOutsideBorder(*this, SpaceAfter, Border.VisibleBorders.Bottom,
                                                            Border.BorderOffsets.Bottom)));
}
