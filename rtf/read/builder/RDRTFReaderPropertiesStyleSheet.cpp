// The style sheet of a document that uses style templates: its entries become
// the document's style templates, and the text and paragraph styles made while
// reading refer to them.
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/parser/RDRTFStyleSheet.h"

namespace {

// A character style with exactly this name, compared case-sensitively, makes no template;
// MakesTemplate is where it is left out.
const QString KDefaultParagraphFont = QStringLiteral("Default Paragraph Font");

// A character style that names a linked entry gets no template of its own; it shares the template
// of the entry it links to.
bool IsLinkedCharStyle(const TRDRTFStyleSheetEntry& E)
{
    return E.FStyleType == rtf_sst_Char && E.FLinkIndex >= 0;
}

// Paragraph styles always make a template, character styles only when unlinked and not the default
// paragraph font, and entries of any other type make none.
bool MakesTemplate(const TRDRTFStyleSheetEntry& E)
{
    if (E.FStyleType == rtf_sst_Par)
        return true;
    return E.FStyleType == rtf_sst_Char && E.FLinkIndex < 0 && E.FName != KDefaultParagraphFont;
}

// A bounds-checked lookup: any index below 0 or past the end gives -1, the same value as an entry
// without a template, so sheet indexes read from the file can be passed as they are. Example: with
// a map of 3 entries, index 5 and index -1 both give -1.
int MapAt(const TRDIntegerList& Map, int64_t Index)
{
    return Index >= 0 && Index < static_cast<int64_t>(Map.size()) ? Map[static_cast<std::size_t>(Index)] : -1;
}

// A based-on loop in the templates would make every template of it its own
// ancestor; each loop is cut where the walk first comes back into it.
void BreakParentLoops(TRDStyleTemplateCollection& Templates)
{
    // KOnPath marks templates on the walk begun at Start; KDone marks those whose chain is already
    // known to end.
    enum : uint8_t { KUnseen, KOnPath, KDone };
    std::vector<uint8_t> State(static_cast<std::size_t>(Templates.Count()), KUnseen);
    std::vector<int> Path;
    for (int Start = 0; Start < Templates.Count(); ++Start) {
        Path.clear();
        int I = Start;
        while (I >= 0 && State[static_cast<std::size_t>(I)] == KUnseen) {
            State[static_cast<std::size_t>(I)] = KOnPath;
            Path.push_back(I);
            const int Parent = Templates.FindById(Templates.GetItem(I)->ParentId);
            // Example: with A based on B, B on C and C on A, the walk from A puts A, B and C on
            // the path and cuts C's parent, leaving the chain A, B, C that ends at C.
            if (Parent >= 0 && State[static_cast<std::size_t>(Parent)] == KOnPath) {
                Templates.GetItem(I)->ParentId = -1;
                break;
            }
            I = Parent;
        }
        // Marking the whole path done makes later walks stop as soon as they reach it, so each
        // template is walked at most once.
        for (int P : Path)
            State[static_cast<std::size_t>(P)] = KDone;
    }
}

} // namespace

// ------------------------------------------------------------- set-up

void TRDRTFReaderProperties::SetupStyleSheet()
{
    const TRDDataRootProperties* Root = RDData->GetRootProperties();
    FStyleTemplateToTemplateMap.reset();
    FRTFStyleTemplates.reset();
    FRTFParaStyleTemplate = nullptr;
    FParaStyleTemplate = nullptr;
    // Templates are read only when the document uses them, both style modes add styles as needed,
    // and the insert mode keeps source templates. The existence of FStyleTemplateMap is what the
    // mapping methods below test to know this.
    if (Root->UseStyleTemplates && FTextStyleMode == rdrsAddIfNeeded && FParaStyleMode == rdrsAddIfNeeded &&
        Root->StyleTemplateInsertMode != rdstimIgnoreSourceStyleTemplates) {
        Reader->OnStyleSheet = [this](TCustomRDMSWordReader* Sender) { DoStyleSheet(Sender); };
        FStyleTemplateMap = std::make_unique<TRDIntegerList>();
    } else {
        FStyleTemplateMap.reset();
    }
}

// Frees the per-read state; with FStyleTemplateMap null, the mapping methods go back to their
// no-sheet path.
void TRDRTFReaderProperties::DoneStyleSheet()
{
    FStyleTemplateMap.reset();
    FStyleTemplateToTemplateMap.reset();
    FRTFStyleTemplates.reset();
    FRTFParaStyleTemplate = nullptr;
    FParaStyleTemplate = nullptr;
}

// ------------------------------------------------------------- the event

void TRDRTFReaderProperties::DoStyleSheet(TCustomRDMSWordReader* /*Sender*/)
{
    // Pointers into the old collections are dropped before those collections are rebuilt or
    // merged.
    FParaStyleTemplate = nullptr;
    FRTFParaStyleTemplate = nullptr;
    // When inserting, the sheet becomes a collection of its own, which is merged into the
    // document's templates; FStyleTemplateToTemplateMap then turns an index in that collection
    // into an index in the document's.
    if (InsertFlag) {
        // A second sheet in one read is refused, since FRTFStyleTemplates still holds the first.
        if (FRTFStyleTemplates)
            throw ERichDocError(QStringLiteral("RTF must have a single style sheet"));
        FRTFStyleTemplates = std::make_unique<TRDStyleTemplateCollection>();
        FStyleTemplateToTemplateMap = std::make_unique<TRDIntegerList>();
        StyleSheetToTemplates(*FRTFStyleTemplates, *FStyleTemplateMap);
        FRDStyle->StyleTemplates.MergeWith(*FRTFStyleTemplates, *FStyleTemplateToTemplateMap,
                                           RDData->GetRootProperties()->StyleTemplateInsertMode);
        return;
    }
    // When loading, the sheet replaces the document's templates, so FStyleTemplateMap gives
    // document indexes directly. The existing styles, made under the old templates, then start
    // over.
    StyleSheetToTemplates(FRDStyle->StyleTemplates, *FStyleTemplateMap);
    ResetStylesToNormalTemplate();
}

// The document starts over with one text and one paragraph style, both
// formatted by the normal template; headers and footers start the same.
void TRDRTFReaderProperties::ResetStylesToNormalTemplate()
{
    FRDStyle->TextStyles.Clear();
    FRDStyle->ParaStyles.Clear();
    TFontInfo* Text = FRDStyle->TextStyles.Add();
    TParaInfo* Para = FRDStyle->ParaStyles.Add();
    if (TRDStyleTemplate* Normal = FRDStyle->StyleTemplates.NormalStyleTemplate()) {
        Normal->ApplyToParaStyle(*Para);
        TRDStyleTemplate::ApplyTemplatesToTextStyle(*Text, nullptr, Normal);
    }
    CurrentRDData->AfterAddStyle(Text);
    CurrentRDData->AfterAddStyle(Para);
    for (int Kind = rtf_hf_Header; Kind <= rtf_hf_FooterF; ++Kind) {
        TCustomRDData* HF = GetHFRDData(static_cast<TRDRTFHeaderFooterType>(Kind));
        if (!HF)
            continue;
        TRDStyle* HFStyle = HF->GetRDStyle();
        // A header or footer that shares the main style already had its styles cleared and
        // refilled above; only a separate one gets copies of the two new styles.
        if (HFStyle && HFStyle != FRDStyle) {
            HFStyle->TextStyles.Clear();
            HFStyle->ParaStyles.Clear();
            HFStyle->TextStyles.AddCopy(*Text);
            HFStyle->ParaStyles.AddCopy(*Para);
        }
        HF->AfterAddStyle(Text);
        HF->AfterAddStyle(Para);
    }
}

// ------------------------------------------------------------- conversion

void TRDRTFReaderProperties::StyleSheetToTemplates(TRDStyleTemplateCollection& Templates, TRDIntegerList& Map)
{
    const TRDRTFStyleSheet& Sheet = Reader->StyleSheet();
    Templates.Clear();
    // One entry per sheet entry, -1 for those without a template. Map[I] is the index in
    // Templates, which holds because templates are added in sheet order.
    Map.assign(static_cast<std::size_t>(Sheet.Count()), -1);
    for (int I = 0; I < Sheet.Count(); ++I) {
        const TRDRTFStyleSheetEntry& E = Sheet[I];
        if (!MakesTemplate(E))
            continue;
        Map[static_cast<std::size_t>(I)] = Templates.Count();
        TRDStyleTemplate* T = Templates.Add();
        T->SetName(E.FName);
        T->QuickAccess = E.FQuickAccess;
        // A paragraph style with a linked character style becomes a paragraph-and-text template,
        // since LinkTemplates maps text in that character style to it.
        if (E.FStyleType == rtf_sst_Char)
            T->Kind = rdstkText;
        else
            T->Kind = E.FLinkIndex >= 0 ? rdstkParaText : rdstkPara;
        QString SymbolFontName;
        TextStyleFromCharProps(E.FCharProps, T->TextStyle, SymbolFontName);
        TRDParaBorderValues Border;
        ParaBorderFromParaProps(E.FParaProps, Border);
        ParaStyleFromParaProps(E.FParaProps, T->ParaStyle, Border);
    }
    // Linking needs every template to exist, and loops can only be found once every ParentId is
    // set; the modified properties are computed after both, when each parent chain is final.
    LinkTemplates(Templates, Map);
    BreakParentLoops(Templates);
    for (int I = 0; I < Templates.Count(); ++I) {
        TRDStyleTemplate* T = Templates.GetItem(I);
        T->CalculateModifiedProperties();
        // A root character style in the RTF defaults fixes neither size nor font.
        if (T->Kind == rdstkText && !T->Parent()) {
            // Only these exact values are dropped from the valid properties; any other size or
            // font on a root character template stays valid.
            if (T->TextStyle.SizeDouble == 24)
                T->ValidTextProperties.Exclude(rdfiSize);
            if (T->TextStyle.FontName.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
                T->ValidTextProperties.Exclude(rdfiFontName);
        }
    }
}

void TRDRTFReaderProperties::LinkTemplates(TRDStyleTemplateCollection& Templates, TRDIntegerList& Map)
{
    const TRDRTFStyleSheet& Sheet = Reader->StyleSheet();
    // Linked character styles first, so that every entry's map value is final.
    for (int I = 0; I < Sheet.Count(); ++I)
        if (IsLinkedCharStyle(Sheet[I]))
            Map[static_cast<std::size_t>(I)] = MapAt(Map, Sheet[I].FLinkIndex);
    // Entries with no template are skipped, and so are linked character styles, whose map value is
    // their partner's template, so they do not set its parent or next.
    for (int I = 0; I < Sheet.Count(); ++I) {
        const TRDRTFStyleSheetEntry& E = Sheet[I];
        const int Own = Map[static_cast<std::size_t>(I)];
        if (Own < 0 || IsLinkedCharStyle(E))
            continue;
        TRDStyleTemplate* T = Templates.GetItem(Own);
        // An entry based on itself, or on an entry mapped to the same template (such as a
        // paragraph style based on its own linked character style), gets no parent.
        const int Parent = E.FBasedOnIndex != I ? MapAt(Map, E.FBasedOnIndex) : -1;
        if (Parent >= 0 && Parent != Own) {
            const TRDStyleTemplate* P = Templates.GetItem(Parent);
            // Example: a character style based on a paragraph style becomes paragraph-and-text.
            if (T->Kind == rdstkText && P->Kind != rdstkText)
                T->Kind = rdstkParaText;
            T->ParentId = P->GetId();
        }
        // Unlike the parent, the next template may be the template itself.
        const int Next = E.FNextIndex != I ? MapAt(Map, E.FNextIndex) : -1;
        if (Next >= 0)
            T->NextId = Templates.GetItem(Next)->GetId();
    }
}

// ------------------------------------------------------------- style mapping

void TRDRTFReaderProperties::ApplyTemplatesToTextStyle(TCustomRDFontInfo& TextStyle, bool Hypertext,
                                                       int ParaNo)
{
    const TRDDataRootProperties* Root = RDData->GetRootProperties();
    if (!FStyleTemplateMap && !Root->UseStyleTemplates)
        return;
    // The template of the paragraph's style, with ParaNo first made valid by ValidParaStyleNo; -1
    // when there are no paragraph styles.
    const int ParaTemplateId = FRDStyle->ParaStyles.Count() > 0
                                   ? FRDStyle->ParaStyles[FRDStyle->ValidParaStyleNo(ParaNo)]->StyleTemplateId
                                   : -1;
    // Templates are used but no sheet is mapped. Only hyperlink text gets a template, the one
    // named "Hyperlink", and only if the document has it.
    if (!FStyleTemplateMap) {
        if (Hypertext) {
            const int Link = FRDStyle->StyleTemplates.FindItemByName(QStringLiteral("Hyperlink"));
            if (Link >= 0)
                TextStyle.StyleTemplateId = FRDStyle->StyleTemplates.GetItem(Link)->GetId();
        }
        TextStyle.ParaStyleTemplateId = ParaTemplateId;
        return;
    }
    const bool TargetFormatting = Root->StyleTemplateInsertMode == rdstimUseTargetFormatting;
    const int SheetIndex = static_cast<int>(Reader->CurCharProps().FStyleSheetIndex);
    // T indexes FRTFStyleTemplates when inserting (FStyleTemplateToTemplateMap is set) and the
    // document's templates when loading.
    const int T = SheetIndex >= 0 ? MapAt(*FStyleTemplateMap, SheetIndex) : -1;
    if (T >= 0 && FStyleTemplateToTemplateMap) {
        const int D = MapAt(*FStyleTemplateToTemplateMap, T);
        TRDStyleTemplate* Target = D >= 0 ? FRDStyle->StyleTemplates.GetItem(D) : nullptr;
        // The paragraph templates used here are the ones ApplyTemplatesToParaStyle chose for the
        // current paragraph, so it must have run for that paragraph first. The style passes
        // through the source templates and then through the merged document templates.
        if (TargetFormatting) {
            TRDStyleTemplate::UpdateModifiedTextStyleProperties(TextStyle, FRTFStyleTemplates->GetItem(T),
                                                                FRTFParaStyleTemplate);
            TRDStyleTemplate::ApplyTemplatesToTextStyle(TextStyle, Target, FParaStyleTemplate);
        }
        TextStyle.StyleTemplateId = Target ? Target->GetId() : -1;
    } else if (T >= 0) {
        TextStyle.StyleTemplateId = FRDStyle->StyleTemplates.GetItem(T)->GetId();
    } else if (FStyleTemplateToTemplateMap && TargetFormatting) {
        TRDStyleTemplate::UpdateModifiedTextStyleProperties(TextStyle, nullptr, FRTFParaStyleTemplate);
        TRDStyleTemplate::ApplyTemplatesToTextStyle(TextStyle, nullptr, FParaStyleTemplate);
    }
    TextStyle.ParaStyleTemplateId = ParaTemplateId;
}

void TRDRTFReaderProperties::ApplyTemplatesToParaStyle(TCustomRDParaInfo& ParaInfo)
{
    // Cleared on each call, so the two pointers describe only the paragraph being styled now.
    FRTFParaStyleTemplate = nullptr;
    FParaStyleTemplate = nullptr;
    const TRDDataRootProperties* Root = RDData->GetRootProperties();
    TRDStyleTemplateCollection& Templates = FRDStyle->StyleTemplates;
    if (!FStyleTemplateMap) {
        if (Root->UseStyleTemplates && Templates.NormalStyleTemplate()) {
            FParaStyleTemplate = Templates.NormalStyleTemplate();
            ParaInfo.StyleTemplateId = FParaStyleTemplate->GetId();
        }
        return;
    }
    const bool TargetFormatting = Root->StyleTemplateInsertMode == rdstimUseTargetFormatting;
    // With target formatting while inserting, the paragraph is first passed through the source
    // template and then through the merged document one; otherwise it only takes the document
    // template's id.
    auto UseTemplates = [&] {
        if (FStyleTemplateToTemplateMap && TargetFormatting) {
            if (FRTFParaStyleTemplate)
                FRTFParaStyleTemplate->UpdateModifiedParaStyleProperties(ParaInfo);
            if (FParaStyleTemplate)
                FParaStyleTemplate->ApplyToParaStyle(ParaInfo);
        } else if (FParaStyleTemplate) {
            ParaInfo.StyleTemplateId = FParaStyleTemplate->GetId();
        }
    };
    const int SheetIndex = static_cast<int>(Reader->CurParaProps().FStyleSheetIndex);
    const int T = SheetIndex >= 0 ? MapAt(*FStyleTemplateMap, SheetIndex) : -1;
    if (T >= 0 && FStyleTemplateToTemplateMap) {
        // D is -1 when the merged template has no document counterpart; FParaStyleTemplate is then
        // null and UseTemplates sets no id from it.
        const int D = MapAt(*FStyleTemplateToTemplateMap, T);
        FRTFParaStyleTemplate = FRTFStyleTemplates->GetItem(T);
        FParaStyleTemplate = D >= 0 ? Templates.GetItem(D) : nullptr;
        UseTemplates();
    } else if (T >= 0) {
        FParaStyleTemplate = Templates.GetItem(T);
        ParaInfo.StyleTemplateId = FParaStyleTemplate->GetId();
    }
    // Paragraphs that name no style are in the normal style.
    if (ParaInfo.StyleTemplateId <= 0) {
        // The source side of this fallback exists only when inserting; when loading, only the
        // document's normal template applies.
        FRTFParaStyleTemplate = FRTFStyleTemplates ? FRTFStyleTemplates->NormalStyleTemplate() : nullptr;
        FParaStyleTemplate = Templates.NormalStyleTemplate();
        UseTemplates();
    }
}
