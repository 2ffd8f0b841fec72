// The style sheet written from the style templates: every template is one
// entry (a paragraph template with a linked character style two), with the
// "Default Paragraph Font" that Word expects before the first character style.
#include "rtf/write/RDRTFStyleSheetWriting.h"

#include "rtf/write/RDRTFText.h"
#include "rtf/write/RDRTFWriterState.h"

namespace {

// Starts from a default-constructed TFontInfo and has ApplyTemplatesToTextStyle apply T to it; the
// result is the character formatting written for the template's entry.
TFontInfo EffectiveTextStyle(const TRDStyleTemplate& T)
{
    TFontInfo Font;
    TRDStyleTemplate::ApplyTemplatesToTextStyle(Font, &T, nullptr);
    return Font;
}

// A root character template that leaves the font unset gets no font entry; a
// root paragraph template fixes the document's font (Arial stands in). A
// template based on another names the font it inherits: a reader starts each
// entry from the document's default font, not from the based-on style's.
int AddTemplateFont(TCustomRDRTFTables& Tables, const TRDStyleTemplate& T)
{
    // Three cases, checked in order. A based-on template that sets neither name nor charset gets
    // its effective font. A root text template with neither gets -1. Every other template gets its
    // own name and charset, with Arial or the default charset filling in whichever is unset, so a
    // template that sets only a charset gets Arial in that charset.
    const TRDFontInfoProperties Valid = T.ValidTextProperties;
    const bool HasName = Valid.Contains(rdfiFontName), HasCharset = Valid.Contains(rdfiCharset);
    if (T.Parent() && !HasName && !HasCharset)
        return Tables.AddFontFromStyle(EffectiveTextStyle(T));
    if (T.Kind == rdstkText && !HasName && !HasCharset)
        return -1;
    return Tables.AddFontName(HasName ? T.TextStyle.FontName : QStringLiteral("Arial"),
                              HasCharset ? T.TextStyle.Charset : DEFAULT_CHARSET);
}

// The size is left to the reader's inheritance only where nothing up the
// chain fixes one and the entry inherits at all.
bool SizeInherited(const TRDStyleTemplate& T, bool LinkedCharStyle)
{
    // A root paragraph template that is not being written as a linked character entry always
    // writes its size. Any other template inherits its size unless some template in T.Chain() sets
    // one.
    if (!LinkedCharStyle && T.Kind != rdstkText && !T.Parent())
        return false;
    for (const TRDStyleTemplate* Up : T.Chain())
        if (Up->ValidTextProperties.Contains(rdfiSize))
            return false;
    return true;
}

} // namespace

std::unique_ptr<TRDIntegerList> RDMakeStyleTemplateFonts(TCustomRDRTFTables& Tables,
                                                         const TRDStyleTemplateCollection& Templates)
{
    // One entry per template, in collection order, so entry N is template N's font number or -1;
    // adding the fonts also registers them in the tables.
    auto Result = std::make_unique<TRDIntegerList>();
    Result->reserve(static_cast<std::size_t>(Templates.Count()));
    for (int N = 0; N < Templates.Count(); ++N)
        Result->push_back(AddTemplateFont(Tables, *Templates.GetItem(N)));
    return Result;
}

void RDAddStyleTemplateColors(TCustomRDRTFTables& Tables, const TRDStyleTemplateCollection& Templates)
{
    // Registers every colour a template sets, so that later colour lookups while the entries are
    // written find a number. Text colours go through AddColor, and background and paragraph
    // shading colours go through AddShadingColor.
    for (int N = 0; N < Templates.Count(); ++N) {
        const TRDStyleTemplate& T = *Templates.GetItem(N);
        const TFontInfo& F = T.TextStyle;
        const TRDFontInfoProperties Text = T.ValidTextProperties;
        if (Text.Contains(rdfiColor))
            Tables.AddColor(F.Color);
        if (Text.Contains(rdfiBackColor))
            Tables.AddShadingColor(F.BackColor);
        if (Text.Contains(rdfiHoverColor))
            Tables.AddColor(F.HoverColor);
        if (Text.Contains(rdfiHoverBackColor))
            Tables.AddShadingColor(F.HoverBackColor);
        if (Text.Contains(rdfiUnderlineColor))
            Tables.AddColor(F.UnderlineColor);
        if (T.ValidParaProperties.Contains(rdpiBorder_Color))
            Tables.AddColor(T.ParaStyle.Border.Color);
        if (T.ValidParaProperties.Contains(rdpiBackground_Color))
            Tables.AddShadingColor(T.ParaStyle.Background.Color);
    }
}

// ------------------------------------------------------------- the writer

void TRDRTFWriterState::MakeStyleSheetMap()
{
    TCustomRDRTFTables* T = Tables();
    // The map follows the order in which SaveStyleTemplate numbers entries. For example, templates
    // Para, ParaText and Text give 0, -1, 1, 1, 2: the -1 is the Default Paragraph Font, and the
    // ParaText template appears twice.
    T->ClearStyleSheetMap();
    bool DefaultFontAdded = false;
    const TRDStyleTemplateCollection& Templates = RDStyle->StyleTemplates;
    for (int N = 0; N < Templates.Count(); ++N) {
        const TRDStyleTemplateKind Kind = Templates.GetItem(N)->Kind;
        // The Default Paragraph Font slot is added once, before the first template that is not a
        // plain paragraph template.
        if (Kind != rdstkPara && !DefaultFontAdded) {
            T->AddStyleSheetMap(-1);
            DefaultFontAdded = true;
        }
        T->AddStyleSheetMap(N);
        // A paragraph template with a linked character style takes two consecutive numbers, its
        // paragraph entry followed by its character entry.
        if (Kind == rdstkParaText)
            T->AddStyleSheetMap(N);
    }
}

int TRDRTFWriterState::StyleSheetIndexOfParent(const TRDStyleTemplate& T, bool CharStyle) const
{
    const int P = RDStyle->StyleTemplates.FindById(T.ParentId);
    // Returns -1 when the parent id names no template; otherwise returns the number of the
    // parent's paragraph or character entry, chosen by CharStyle, from the map.
    return P < 0 ? -1 : Tables()->GetStyleSheetIndex(P, CharStyle);
}

void TRDRTFWriterState::SaveStyleSheetFromTemplates()
{
    // Without tables there is no map or font numbers, so the style sheet group is not written at
    // all.
    if (!Tables())
        return;
    MakeStyleSheetMap();
    Stream.append("{\\stylesheet");
    // S is the next style sheet number. DefaultFontNo becomes the number of the Default Paragraph
    // Font entry once that entry is written, and both carry over from one template to the next.
    int S = 0;
    int DefaultFontNo = -1;
    for (int N = 0; N < RDStyle->StyleTemplates.Count(); ++N)
        SaveStyleTemplate(N, S, DefaultFontNo);
    Stream.append('}');
}

void TRDRTFWriterState::SaveStyleTemplate(int N, int& S, int& DefaultFontNo)
{
    const TRDStyleTemplateCollection& Templates = RDStyle->StyleTemplates;
    const TRDStyleTemplate& T = *Templates.GetItem(N);
    // Written at the same point where the map holds its -1 slot, so the numbers here agree with
    // GetStyleSheetIndex.
    if (T.Kind != rdstkPara && DefaultFontNo < 0) {
        RDAppendWordInt(Stream, "{\\*\\cs", S);
        Stream.append(" \\additive \\ssemihidden \\sunhideused Default Paragraph Font;}");
        DefaultFontNo = S++;
    }
    if (T.Kind == rdstkText) {
        RDAppendWordInt(Stream, "{\\*\\cs", S);
        Stream.append(" \\additive");
    } else {
        RDAppendWordInt(Stream, "{\\s", S);
        TParaInfo Para;
        T.ApplyToParaStyle(Para);
        // The template's paragraph formatting is applied to a fresh TParaInfo and written as the
        // entry's paragraph words.
        SaveParaStyleStart(-1, true, nullptr, &Para);
    }
    // A text template's parent is looked up among character entries; any other template's parent
    // is looked up among paragraph entries.
    const int Parent = T.Parent() ? StyleSheetIndexOfParent(T, T.Kind == rdstkText) : -1;
    if (Parent >= 0)
        RDAppendWordInt(Stream, "\\sbasedon", Parent);
    const TRDStyleTemplate* Next = T.Next();
    // A template whose next style is itself writes no \snext.
    if (Next && Next != &T) {
        const int NextNo = Tables()->GetStyleSheetIndex(Templates.FindById(T.NextId), T.Kind == rdstkText);
        if (NextNo >= 0)
            RDAppendWordInt(Stream, "\\snext", NextNo);
    }
    // The linked character entry is written directly after this one, so its number is S + 1 before
    // S advances.
    if (T.Kind == rdstkParaText)
        RDAppendWordInt(Stream, "\\slink", S + 1);
    // Without the font list, or with -1 for this template, no \f is written.
    const int FontNo = StyleTemplateToFont ? StyleTemplateToFont->Get(N, -1) : -1;
    if (FontNo >= 0)
        RDAppendWordInt(Stream, "\\f", FontNo);
    const TFontInfo Font = EffectiveTextStyle(T);
    SaveTextStyleStart(-1, true, &Font, SizeInherited(T, false));
    Stream.append(ExtraCode(rd_rtfs_StyleTemplate, &T, N, true));
    Stream.append(MakeRTFTextWithAnsi(T.Name(), RDStyle->DefCodePage, DuplicateAnsi()));
    Stream.append(";}");
    ++S;
    if (T.Kind == rdstkParaText)
        SaveLinkedCharStyle(N, S, DefaultFontNo, Font);
}

void TRDRTFWriterState::SaveLinkedCharStyle(int N, int& S, int DefaultFontNo, const TFontInfo& TextStyle)
{
    const TRDStyleTemplateCollection& Templates = RDStyle->StyleTemplates;
    const TRDStyleTemplate& T = *Templates.GetItem(N);
    RDAppendWordInt(Stream, "{\\*\\cs", S);
    Stream.append(" \\additive");
    RDAppendWordInt(Stream, "\\slink", S - 1);
    if (const TRDStyleTemplate* Parent = T.Parent()) {
        const TRDStyleTemplate* Normal = Templates.NormalStyleTemplate();
        // A linked character style based on the Normal template is based on the Default Paragraph
        // Font entry; otherwise it is based on the parent's character entry, and gets no \sbasedon
        // if the parent has none.
        const int P = Parent == Normal ? DefaultFontNo : StyleSheetIndexOfParent(T, true);
        if (P >= 0)
            RDAppendWordInt(Stream, "\\sbasedon", P);
    }
    const int FontNo = StyleTemplateToFont ? StyleTemplateToFont->Get(N, -1) : -1;
    if (FontNo >= 0)
        RDAppendWordInt(Stream, "\\f", FontNo);
    SaveTextStyleStart(-1, true, &TextStyle, SizeInherited(T, true));
    Stream.append(ExtraCode(rd_rtfs_StyleTemplateText, &T, N, true));
    // The entry's name is the template's name followed by " Text", passed through the collection's
    // MakeNameUnique.
    ++S;
    Stream.append(MakeRTFTextWithAnsi(Templates.MakeNameUnique(T.Name() + QStringLiteral(" Text")),
                                      RDStyle->DefCodePage, DuplicateAnsi()));
    Stream.append(";}");
}
