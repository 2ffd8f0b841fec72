// Formatting conversion and style mapping of the builder: the parser's
// character and paragraph properties become text and paragraph styles of the
// document's style collection, found by value or added.
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include "platform/richdoc/model/RDUtils.h"
#include "rtf/read/parser/RDRTFReader.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Given to text whose character properties are protected (see TextStyleFromCharProps);
// TextStyleMatches compares Protection, so a stored style must carry exactly this set to be
// reused.
constexpr TRDProtectOptions KProtectedTextOptions = {rdprStyleProtect, rdprModifyProtect, rdprDeleteProtect,
                                                     rdprDoNotAutoSwitch, rdprSticking};
// Replaces the whole protection set of note-reference text, even text that was also marked
// protected.
constexpr TRDProtectOptions KNoteReferenceOptions = {rdprDoNotAutoSwitch};

// Sizes of 0 (and nonsense below) are read as half a point.
int TextSize(const TRDRTFCharProperties& CP)
{
    // The result is also the divisor for VShift in TextStyleFromCharProps, so the floor of 1 keeps
    // that division away from zero.
    return std::max(CP.SizeDouble(), 1);
}

// A side that is absent and a side whose kind is rtf_brdr_None both count as unbordered.
bool SideHasKind(const TRDRTFParaBorder& Border, TRDRTFSide Side)
{
    const TRDRTFBorderSide* S = Border.Side(Side);
    return S && S->FBorderType != rtf_brdr_None;
}

// Gives 0 when the paragraph has no border object or lacks that side.
int32_t AdditionalSpaceTw(const TRDRTFParaProperties& PP, TRDRTFSide Side)
{
    const TRDRTFParaBorder* Border = PP.BorderOrNull();
    const TRDRTFBorderSide* S = Border ? Border->Side(Side) : nullptr;
    return S ? S->GetAdditionalSpaceTw() : 0;
}

// The total drawn thickness: lines times Width plus gaps times InternalWidth, e.g. rdbDouble with
// Width 2 and InternalWidth 1 gives 5. Values outside the switch give 0.
TRDStyleLength BorderThickness(const TRDParaBorderValues& B)
{
    switch (B.Style) {
        case rdbNone:
            return 0;
        case rdbSingle:
            return B.Width;
        case rdbDouble:
            return 2 * B.Width + B.InternalWidth;
        case rdbTriple:
            return 3 * B.Width + 2 * B.InternalWidth;
        case rdbThickInside:
        case rdbThickOutside:
            return 3 * B.Width + B.InternalWidth;
    }
    return 0;
}

// Without a border, only a style with no border matches. With one, InternalWidth is compared only
// for non-single styles, because a single line has no gap. A style with a background must keep its
// background offsets equal to the border's, as SetParaBorder sets them.
bool SameParaBorder(const TCustomRDParaInfo& S, const TCustomRDParaInfo& Expected, bool HasBorder)
{
    if (!HasBorder)
        return S.Border.Style == rdbNone;
    const TRDBorder& B = S.Border;
    const TRDBorder& E = Expected.Border;
    if (B.Style != E.Style || B.Width != E.Width || B.Color != E.Color)
        return false;
    if (E.Style != rdbSingle && B.InternalWidth != E.InternalWidth)
        return false;
    if (!(B.VisibleBorders == E.VisibleBorders) || !B.BorderOffsets.IsEqual(E.BorderOffsets))
        return false;
    return S.Background.Color == TAlphaColorNull || B.BorderOffsets.IsEqual(S.Background.BorderOffsets);
}

// Mirrors ParaStyleFromParaProps: justify expects the default last line and distribute expects a
// justified one; for other alignments the stored value is ignored.
bool SameLastLineAlignment(const TCustomRDParaInfo& S, TRDAlignment Alignment)
{
    if (Alignment == rdaJustify)
        return S.LastLineAlignment == rdllaDefault;
    if (Alignment == rdaDistribute)
        return S.LastLineAlignment == rdllaJustify;
    return true;
}

} // namespace

// ------------------------------------------------------------ free helpers

void RTFBorderToRDBorder(TRDRTFBorderType Kind, int32_t WidthEMU, TRDBorderStyle& Style,
                         TRDStyleLength& Width, TRDStyleLength& InternalWidth, const TRDStyle& RDStyle,
                         bool Reversed)
{
    // Kinds that never set InternalWidth (none, single, hairline, default) keep this one-pixel
    // value.
    InternalWidth = RDStyle.StandardPixelsToUnits(1);
    // A bordered side with no width is drawn as 3175 EMU, a quarter point.
    const double W = Kind != rtf_brdr_None && WidthEMU <= 0 ? 3175.0 : static_cast<double>(WidthEMU);
    // Reversed is set when the main side is right or bottom; it swaps the thick and thin order.
    const TRDBorderStyle Thick = Reversed ? rdbThickOutside : rdbThickInside;
    const TRDBorderStyle Thin = Reversed ? rdbThickInside : rdbThickOutside;
    auto Emu = [&](double V) { return RDStyle.EMUToUnits(RDRound(V)); };
    const TRDStyleLength Tw15 = RDStyle.TwipsToUnits(15);
    switch (Kind) {
        case rtf_brdr_None:
            Style = rdbNone;
            Width = 0;
            return;
        case rtf_brdr_DoubleThickness:
            Style = rdbSingle;
            Width = Emu(2 * W);
            return;
        case rtf_brdr_Hairline:
            Style = rdbSingle;
            Width = 1;
            return;
        case rtf_brdr_Double:
        case rtf_brdr_DoubleWavy:
            Style = rdbDouble;
            Width = Emu(W);
            InternalWidth = Emu(W);
            return;
        case rtf_brdr_Triple:
            Style = rdbTriple;
            Width = Emu(W);
            InternalWidth = Emu(W);
            return;
        // Example: W = 3175 gives (3175 + 9525) / 3 = 4233.3, rounded to 4233 EMU before the
        // conversion.
        case rtf_brdr_ThickThinSmall:
            Style = Thick;
            Width = Emu((W + 9525) / 3);
            InternalWidth = Tw15;
            return;
        case rtf_brdr_ThinThickSmall:
            Style = Thin;
            Width = Emu((W + 9525) / 3);
            InternalWidth = Tw15;
            return;
        case rtf_brdr_ThinThickThinSmall:
            Style = rdbTriple;
            Width = Emu((W + 19050) / 3);
            InternalWidth = Tw15;
            return;
        // The medium variants split W, half to the lines and half to the gap.
        case rtf_brdr_ThickThinMed:
            Style = Thick;
            Width = Emu(W / 2);
            InternalWidth = Emu(W / 2);
            return;
        case rtf_brdr_ThinThickMed:
            Style = Thin;
            Width = Emu(W / 2);
            InternalWidth = Emu(W / 2);
            return;
        case rtf_brdr_ThinThickThinMed:
            Style = rdbTriple;
            // Each of the three lines is 2W/3 and each gap is W.
            Width = Emu(2 * W / 3);
            InternalWidth = Emu(W);
            return;
        // The large variants use a fixed 15-twip line and put W into the gap.
        case rtf_brdr_ThickThinLarge:
            Style = Thick;
            Width = Tw15;
            InternalWidth = Emu(W);
            return;
        case rtf_brdr_ThinThickLarge:
            Style = Thin;
            Width = Tw15;
            InternalWidth = Emu(W);
            return;
        case rtf_brdr_ThinThickThinLarge:
            Style = rdbTriple;
            Width = Tw15;
            InternalWidth = Emu(W);
            return;
        // Every other kind becomes a single line of width W.
        default:
            Style = rdbSingle;
            Width = Emu(W);
            return;
    }
}

// Each indent or spacing grows to at least its offset plus the thickness minus one. Example: left
// offset 4 with a single line of width 2 gives T = 1 and Left = max(Left, 5). Nothing changes when
// the border has no offsets.
void ExtendByBorder(const TRDParaBorderValues& Border, TRDStyleLength& Left, TRDStyleLength& Right,
                    TRDStyleLength& Before, TRDStyleLength& After)
{
    if (!Border.Offsets)
        return;
    const TRDStyleLength T = BorderThickness(Border) - 1;
    Left = std::max(Left, Border.Offsets->Left + T);
    Right = std::max(Right, Border.Offsets->Right + T);
    Before = std::max(Before, Border.Offsets->Top + T);
    After = std::max(After, Border.Offsets->Bottom + T);
}

QString TabLeaderText(TRDRTFTabLeader Leader)
{
    switch (Leader) {
        case rtf_tl_None:
            return QString();
        case rtf_tl_Dot:
            return QStringLiteral(".");
        case rtf_tl_MiddleDot:
            return QString(QChar(0x00B7));
        case rtf_tl_Hyphen:
            return QStringLiteral("-");
        case rtf_tl_Underline:
            return QStringLiteral("_");
        case rtf_tl_EqualSign:
            return QStringLiteral("=");
    }
    return QString();
}

// Relies on the two enumerations listing the same alignments with the same values.
TRDTabAlign TabAlignFromRTF(TRDRTFTabAlign Align)
{
    return static_cast<TRDTabAlign>(Align);
}

// ------------------------------------------------------------ conversion

void TRDRTFReaderProperties::TextStyleFromCharProps(const TRDRTFCharProperties& CP, TCustomRDFontInfo& TS,
                                                    QString& SymbolFontName, bool UseComparer)
{
    // SymbolFontName is only filled when a symbol font is converted below, so a previous value
    // must not leak through.
    SymbolFontName.clear();
    TS.Style = CP.Style();
    const int Size = TextSize(CP);
    TS.SizeDouble = static_cast<float>(Size);
    TS.Color = CP.FColor;
    TS.BackColor = CP.FBackColor;
    QString FontName;
    TRDFontCharset Charset = DEFAULT_CHARSET;
    Reader->GetFontFromCharProps(CP, FontName, Charset);
    // An unnamed font takes the first text style's name, or the default TFontInfo name when the
    // collection is empty.
    if (FontName.isEmpty())
        FontName =
            FRDStyle->TextStyles.Count() > 0 ? FRDStyle->TextStyles[0]->FontName : TFontInfo().FontName;
    if (RDGetSymbolFontKind(FontName) == TRDSymbolFontKind::rdsfkNone) {
        // Charsets 77 and 254 become ANSI_CHARSET; FUseCharsetForUnicode then overrides any
        // charset for non-symbol fonts.
        if (Charset == 77 || Charset == 254)
            Charset = ANSI_CHARSET;
        if (FUseCharsetForUnicode)
            Charset = FCharsetForUnicode;
    } else if (FConvertSymbolFonts) {
        // The original symbol font name is reported to the caller, while the text itself uses the
        // document's default Unicode symbol font.
        SymbolFontName = FontName;
        FontName = FRDStyle->DefaultUnicodeSymbolFontName;
        Charset = ANSI_CHARSET;
    } else {
        Charset = SYMBOL_CHARSET;
    }
    TS.FontName = FontName;
    TS.Charset = Charset;
    TS.CharScale = CP.FCharScaleX;
    // A pixel cannot show a spacing of a few twips; keep such text in the
    // plain style.
    const bool Tiny = FRDStyle->Units == rduPixels && std::abs(static_cast<int64_t>(CP.FCharSpacingTw)) < 7;
    // With pixel units, a spacing of 6 twips becomes 0 and a spacing of 7 is converted.
    TS.CharSpacing = Tiny ? 0 : FRDStyle->TwipsToUnits(CP.FCharSpacingTw);
    TS.SubSuperScriptType = static_cast<TRDSubSuperScriptType>(CP.FSScriptType);
    // VShift is a percentage of the size. Example: FVShiftPt 6 with Size 24 gives 25.
    TS.VShift = RDRound(static_cast<double>(CP.FVShiftPt) * 100.0 / Size);
    // Only the three flags below are set afresh; the reset stops flags from a reused TS surviving.
    TS.StyleEx = {};
    TS.StyleEx.Set(rdfsAllCaps, CP.FStyleEx.Contains(rtf_fs_AllCaps));
    TS.StyleEx.Set(rdfsSmallCaps, CP.FStyleEx.Contains(rtf_fs_SmallCaps));
    TS.StyleEx.Set(rdfsDoubleStrikeOut, CP.FStyleEx.Contains(rtf_fs_DoubleStrike));
    TS.UnderlineType = static_cast<TRDUnderlineType>(CP.FUnderlineType);
    TS.UnderlineColor = CP.FUnderlineColor;
    TS.Options.Set(rdteoHidden, CP.FHidden);
    // Right-to-left text, and left-to-right text inside a right-to-left
    // paragraph, keep their direction whatever the document's: a word processor
    // must see them as they were when the text is written back.
    const bool RtlPara = Reader->CurParaProps().FBiDiMode == rtf_bidi_RTL;
    // Complex-script text is written back as right-to-left, with its associated words.
    if (CP.FIsCS)
        TS.BiDiMode = rdbdRightToLeft;
    else
        TS.BiDiMode =
            CurrentRDData->GetBiDiMode() != rdbdUnspecified || CP.FBiDiMode == rtf_bidi_RTL || RtlPara
                ? static_cast<TRDBiDiMode>(CP.FBiDiMode)
                : rdbdUnspecified;
    TS.Protection = CP.FIsProtected ? KProtectedTextOptions : TRDProtectOptions{};
    // The comparer is only asked here when UseComparer is set; FindExactTextStyle passes false and
    // checks AreMatched separately instead.
    if (UseComparer && StyleComparer)
        StyleComparer->AssignFromRTF(TS, CP);
}

// B starts from its defaults, so a paragraph without a border yields no offsets and no style.
void TRDRTFReaderProperties::ParaBorderFromParaProps(const TRDRTFParaProperties& PP,
                                                     TRDParaBorderValues& B) const
{
    B = TRDParaBorderValues();
    if (!PP.HasBorder())
        return;
    const TRDRTFParaBorder& Border = *PP.BorderOrNull();
    auto Space = [&](TRDRTFSide Side) {
        const TRDRTFBorderSide* S = Border.Side(Side);
        return S ? FRDStyle->TwipsToUnits(S->FSpaceTw) : 0;
    };
    B.Offsets =
        TRDRect{Space(rtf_side_Left), Space(rtf_side_Top), Space(rtf_side_Right), Space(rtf_side_Bottom)};
    // The main side is the first of top, left and bottom that has a kind; otherwise it is right,
    // whose kind may be none and then gives rdbNone.
    TRDRTFSide Main = rtf_side_Right;
    for (TRDRTFSide Side : {rtf_side_Top, rtf_side_Left, rtf_side_Bottom})
        if (SideHasKind(Border, Side)) {
            Main = Side;
            break;
        }
    const TRDRTFBorderSide* S = Border.Side(Main);
    // When the side is missing, the offsets are kept but the style stays at its defaults.
    if (!S)
        return;
    B.Color = S->FColor;
    RTFBorderToRDBorder(S->FBorderType, S->FWidthEMU, B.Style, B.Width, B.InternalWidth, *FRDStyle,
                        Main == rtf_side_Right || Main == rtf_side_Bottom);
}

void TRDRTFReaderProperties::ParaStyleFromParaProps(const TRDRTFParaProperties& PP, TCustomRDParaInfo& P,
                                                    const TRDParaBorderValues& Border)
{
    P.Alignment = static_cast<TRDAlignment>(PP.FAlignment);
    P.LastLineAlignment = PP.FAlignment == rtf_al_Distribute ? rdllaJustify : rdllaDefault;
    TRDStyleLength Left = FRDStyle->TwipsToUnits(PP.FLeftIndentTw);
    TRDStyleLength Right = FRDStyle->TwipsToUnits(PP.FRightIndentTw);
    const bool HasBorder = PP.HasBorder();
    // A bordered paragraph adds the border's extra space to its spacing before ExtendByBorder
    // widens it past the border, so this order matters.
    const double BeforeTw =
        static_cast<double>(PP.FSpaceBeforeTw) + (HasBorder ? AdditionalSpaceTw(PP, rtf_side_Top) : 0);
    const double AfterTw =
        static_cast<double>(PP.FSpaceAfterTw) + (HasBorder ? AdditionalSpaceTw(PP, rtf_side_Bottom) : 0);
    TRDStyleLength Before = FRDStyle->TwipsToUnits(BeforeTw);
    TRDStyleLength After = FRDStyle->TwipsToUnits(AfterTw);
    ExtendByBorder(Border, Left, Right, Before, After);
    P.LeftIndent = Left;
    P.RightIndent = Right;
    P.FirstIndent = FRDStyle->TwipsToUnits(PP.FFirstIndentTw);
    P.SpaceBefore = Before;
    P.SpaceAfter = After;
    P.OutlineLevel = PP.FOutlineLevel;
    P.BiDiMode = CurrentRDData->GetBiDiMode() != rdbdUnspecified || PP.FBiDiMode == rtf_bidi_RTL
                     ? static_cast<TRDBiDiMode>(PP.FBiDiMode)
                     : rdbdUnspecified;
    SetLineSpacing(PP, P);
    P.Background.Color = PP.FColor;
    // Options and tabs are rebuilt from scratch, so nothing from a reused P survives.
    P.Options = {};
    P.Options.Set(rdpaoKeepLinesTogether, PP.FKeepLinesTogether);
    P.Options.Set(rdpaoKeepWithNext, PP.FKeepWithNext);
    P.Options.Set(rdpaoWidowOrphanControl, Reader->GetWidowOrphanControl(PP));
    P.Tabs.Clear();
    if (const TRDRTFTabList* Tabs = PP.TabsOrNull())
        for (int I = 0; I < Tabs->Count(); ++I) {
            const TRDRTFTab& T = (*Tabs)[I];
            P.Tabs.Add(TRDTabInfo{FRDStyle->TwipsToUnits(T.FPositionTW), TabAlignFromRTF(T.FAlign),
                                  TabLeaderText(T.FLeader)});
        }
    // Without a border, P.Border is left as it was.
    if (HasBorder)
        SetParaBorder(PP, P, Border);
}

// RTF gives line spacing as \sl (twips; negative for an exact height) with
// \slmult saying whether it is a multiple of single spacing (240).
void TRDRTFReaderProperties::SetLineSpacing(const TRDRTFParaProperties& PP, TCustomRDParaInfo& P) const
{
    // Examples: multiple spacing with 360 gives 150%; without \slmult, 280 gives at least 280
    // twips, and -300 gives exactly 300 twips if that is taller than 3 pixels, otherwise it stays
    // at 100%.
    const int64_t L = PP.FLineSpacing;
    P.LineSpacingType = rdlsPercent;
    P.LineSpacing = 100;
    if (PP.FLineSpacingMulti) {
        // \sl0 and negative values with \slmult1 mean single spacing, not none.
        if (L > 0)
            P.LineSpacing = RDRTFClamp32(L * 100 / 240);
    } else if (L > 0) {
        P.LineSpacing = FRDStyle->TwipsToUnits(static_cast<double>(L));
        P.LineSpacingType = rdlsLineHeightAtLeast;
    } else {
        const TRDStyleLength Height = FRDStyle->TwipsToUnits(-static_cast<double>(L));
        if (Height > FRDStyle->StandardPixelsToUnits(3)) {
            P.LineSpacing = Height;
            P.LineSpacingType = rdlsLineHeightExact;
        }
    }
}

void TRDRTFReaderProperties::SetParaBorder(const TRDRTFParaProperties& PP, TCustomRDParaInfo& P,
                                           const TRDParaBorderValues& Border) const
{
    // The caller checks HasBorder first, because BorderOrNull is dereferenced here.
    const TRDRTFParaBorder& RTFBorder = *PP.BorderOrNull();
    P.Border.Style = Border.Style;
    P.Border.Width = Border.Width;
    P.Border.InternalWidth = Border.InternalWidth;
    P.Border.Color = Border.Color;
    P.Border.VisibleBorders =
        TRDBooleanRect{SideHasKind(RTFBorder, rtf_side_Left), SideHasKind(RTFBorder, rtf_side_Top),
                       SideHasKind(RTFBorder, rtf_side_Right), SideHasKind(RTFBorder, rtf_side_Bottom)};
    if (Border.Offsets) {
        // The background takes the same offsets, which SameParaBorder later requires.
        P.Border.BorderOffsets = *Border.Offsets;
        P.Background.BorderOffsets = *Border.Offsets;
    }
}

// ------------------------------------------------------------ text styles

int TRDRTFReaderProperties::GetCurrentTextStyleNo(bool NoteReference, int ParaNo, QString& SymbolFontName)
{
    SymbolFontName.clear();
    // Three modes: a fixed number, the closest existing style, or an exact style that is found or
    // added.
    if (FTextStyleMode == rdrsUseSpecified)
        return FTextStyleNo;
    const bool Hypertext = IsCurHypertext();
    if (FTextStyleMode == rdrsUseClosest)
        return FindClosestTextStyle(Hypertext, NoteReference, ParaNo, SymbolFontName);
    if (RDData->GetRootProperties()->UseStyleTemplates) {
        TFontInfo Temp;
        FillTextStyle(Temp, Hypertext, NoteReference, ParaNo, SymbolFontName);
        const int CountBefore = FRDStyle->TextStyles.Count();
        const int Found = FRDStyle->FindTextStyle(Temp);
        // FindTextStyle may append the style it searched for; a change in the count is how the
        // addition is detected, so that AfterAddStyle runs for it.
        if (FRDStyle->TextStyles.Count() != CountBefore)
            CurrentRDData->AfterAddStyle(FRDStyle->TextStyles[Found]);
        return Found;
    }
    const int Found = FindExactTextStyle(Hypertext, NoteReference, SymbolFontName);
    if (Found >= 0)
        return Found;
    TFontInfo* Added = FRDStyle->TextStyles.Add();
    FillTextStyle(*Added, Hypertext, NoteReference, ParaNo, SymbolFontName);
    CurrentRDData->AfterAddStyle(Added);
    // The last index is taken as the new style's.
    return FRDStyle->TextStyles.Count() - 1;
}

// The style a new text style for the current characters would be, before an
// embedding's comparer adds its own touches.
void TRDRTFReaderProperties::ExpectedTextStyle(TCustomRDFontInfo& TS, bool Hypertext, bool NoteReference,
                                               QString& SymbolFontName, bool UseComparer)
{
    // TS is marked as a jump style exactly when the text is hypertext.
    TS.Standard = false;
    TS.Jump = Hypertext;
    TextStyleFromCharProps(Reader->CurCharProps(), TS, SymbolFontName, UseComparer);
    if (NoteReference)
        TS.Protection = KNoteReferenceOptions;
}

bool TRDRTFReaderProperties::TextStyleMatches(const TFontInfo& S, const TCustomRDFontInfo& E,
                                              bool Hypertext) const
{
    // Fields such as Standard are not compared.
    if (S.SizeDouble != E.SizeDouble || S.Color != E.Color || S.BackColor != E.BackColor ||
        !(S.Style == E.Style))
        return false;
    if (S.BiDiMode != E.BiDiMode || S.Charset != E.Charset || S.CharScale != E.CharScale ||
        S.CharSpacing != E.CharSpacing)
        return false;
    // Compared with what a new style would get, so that protected, all-caps and
    // note-reference text finds its style again on the next read.
    if (!(S.StyleEx == E.StyleEx) || !(S.Protection == E.Protection))
        return false;
    if (S.SubSuperScriptType != E.SubSuperScriptType || S.VShift != E.VShift ||
        S.UnderlineType != E.UnderlineType || S.UnderlineColor != E.UnderlineColor)
        return false;
    if (S.Options.Contains(rdteoHidden) != E.Options.Contains(rdteoHidden))
        return false;
    // Hypertext needs a jump style. Other text may reuse a jump style only when
    // FUseHypertextStyles is set.
    if (Hypertext ? !S.Jump : (S.Jump && !FUseHypertextStyles))
        return false;
    // Font names match regardless of case.
    return S.FontName.compare(E.FontName, Qt::CaseInsensitive) == 0;
}

int TRDRTFReaderProperties::FindExactTextStyle(bool Hypertext, bool NoteReference, QString& SymbolFontName)
{
    TFontInfo Expected;
    ExpectedTextStyle(Expected, Hypertext, NoteReference, SymbolFontName, false);
    const TFontInfos& Styles = FRDStyle->TextStyles;
    // Only styles sharing Expected's key are scanned, and the first one that passes both checks
    // wins.
    for (int I : Styles.SameKeyStyles(Expected)) {
        const TFontInfo& S = *Styles[I];
        if (!TextStyleMatches(S, Expected, Hypertext))
            continue;
        if (StyleComparer && !StyleComparer->AreMatched(S, Reader->CurCharProps()))
            continue;
        return I;
    }
    return -1;
}

void TRDRTFReaderProperties::FillTextStyle(TCustomRDFontInfo& TextStyle, bool Hypertext, bool NoteReference,
                                           int ParaNo, QString& SymbolFontName)
{
    // Unlike FindExactTextStyle, the comparer is applied here, and templates are applied after it.
    ExpectedTextStyle(TextStyle, Hypertext, NoteReference, SymbolFontName, true);
    ApplyTemplatesToTextStyle(TextStyle, Hypertext, ParaNo);
}

// ------------------------------------------------------------ paragraph styles

int TRDRTFReaderProperties::GetCurrentParaStyleNo()
{
    if (FParaStyleMode == rdrsUseSpecified)
        return FParaStyleNo;
    if (FParaStyleMode == rdrsUseClosest)
        return FindClosestParaStyle();
    TRDParaBorderValues Border;
    // The border is worked out once and shared by filling and matching.
    ParaBorderFromParaProps(Reader->CurParaProps(), Border);
    if (RDData->GetRootProperties()->UseStyleTemplates) {
        TParaInfo Temp;
        FillParaStyle(Temp, Border);
        const int CountBefore = FRDStyle->ParaStyles.Count();
        const int Found = FRDStyle->FindParaStyle(Temp);
        if (FRDStyle->ParaStyles.Count() != CountBefore)
            CurrentRDData->AfterAddStyle(FRDStyle->ParaStyles[Found]);
        return Found;
    }
    const int Found = FindExactParaStyle(Border);
    if (Found >= 0)
        return Found;
    TParaInfo* Added = FRDStyle->ParaStyles.Add();
    FillParaStyle(*Added, Border);
    CurrentRDData->AfterAddStyle(Added);
    return FRDStyle->ParaStyles.Count() - 1;
}

// A paragraph with a list marker takes the first-line indent of the marker's
// level; filling and matching use the same value so the style is found again.
void TRDRTFReaderProperties::ExpectedParaStyle(TCustomRDParaInfo& P, const TRDParaBorderValues& Border)
{
    P.Standard = false;
    ParaStyleFromParaProps(Reader->CurParaProps(), P, Border);
    if (LastMarkerIndex >= 0)
        P.FirstIndent = LastMarkerFirstIndent;
}

bool TRDRTFReaderProperties::ParaStyleMatches(const TCustomRDParaInfo& S, const TCustomRDParaInfo& E,
                                              bool HasBorder) const
{
    if (S.Alignment != E.Alignment || S.LeftIndent != E.LeftIndent || S.RightIndent != E.RightIndent ||
        S.FirstIndent != E.FirstIndent)
        return false;
    if (S.SpaceBefore != E.SpaceBefore || S.SpaceAfter != E.SpaceAfter || S.OutlineLevel != E.OutlineLevel)
        return false;
    // A style with any opacity other than 100000 is never reused.
    if (S.Background.Color != E.Background.Color || S.Background.Opacity != 100000 ||
        S.BiDiMode != E.BiDiMode)
        return false;
    if (!(S.Options == E.Options) || S.LineSpacingType != E.LineSpacingType || S.LineSpacing != E.LineSpacing)
        return false;
    if (!SameLastLineAlignment(S, E.Alignment))
        return false;
    // Tabs only count when SpacesInTab is zero or less.
    if (FRDStyle->SpacesInTab <= 0 && !S.Tabs.IsEqual(E.Tabs))
        return false;
    return SameParaBorder(S, E, HasBorder);
}

int TRDRTFReaderProperties::FindExactParaStyle(const TRDParaBorderValues& Border)
{
    TParaInfo Expected;
    ExpectedParaStyle(Expected, Border);
    // HasBorder comes from the parser's paragraph, not from Border.
    const bool HasBorder = Reader->CurParaProps().HasBorder();
    const TParaInfos& Styles = FRDStyle->ParaStyles;
    for (int I : Styles.SameKeyStyles(Expected))
        if (ParaStyleMatches(*Styles[I], Expected, HasBorder))
            return I;
    return -1;
}

void TRDRTFReaderProperties::FillParaStyle(TCustomRDParaInfo& ParaInfo, const TRDParaBorderValues& Border)
{
    ExpectedParaStyle(ParaInfo, Border);
    ApplyTemplatesToParaStyle(ParaInfo);
}

void TRDRTFReaderProperties::ApplyParaStyleToParagraph(TCustomRDData* ARDData, int FirstItemNo)
{
    const int ParaNo = GetCurrentParaStyleNo();
    // If the first item already has the number, the rest of the paragraph is taken to have it too.
    if (ARDData->GetItemPara(FirstItemNo) == ParaNo)
        return;
    // Items are restyled from FirstItemNo up to, but not including, the next paragraph start.
    for (int I = FirstItemNo; I < ARDData->ItemCount(); ++I) {
        if (I > FirstItemNo && ARDData->IsParaStart(I))
            break;
        ARDData->GetItem(I)->ParaNo = ParaNo;
    }
}
