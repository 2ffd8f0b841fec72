// Style templates: the per-property comparison and copying that their valid
// property sets rest on, the parent chain, and the collection.
#include "platform/richdoc/model/RDStyleTemplates.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStylePropertyVisitors.h"

#include <algorithm>

namespace {

// Deeper based-on chains are cut: a chain read from a file may be as long as
// the file, and every application of a template walks its chain.
constexpr int KMaxTemplateChain = 50;

// Fn runs at most once, through the matching case of the visitor. Same starts true, so a property
// value that no case names counts as equal.
template <class TProperty, class TInfo>
bool SameProperty(TProperty P, const TInfo& A, const TInfo& B)
{
    bool Same = true;
    // Overload resolution picks the comparison. Flags compare set membership, font names compare
    // case-insensitively, and other storage uses ==. For line spacing, the tied amount and kind
    // compare as one tuple, so a change in either marks the property.
    RDVisitStyleProperty(P, A, B, [&Same](const auto& X, const auto& Y) { Same = RDSameStorage(X, Y); });
    return Same;
}

// Dest and Source are visited in that order, so the lambda's first argument is always Dest's
// storage.
template <class TProperty, class TInfo>
void CopyProperty(TProperty P, TInfo& D, const TInfo& S)
{
    // X is taken as auto&& so that both the temporary proxies (flag, font name) and plain fields
    // bind. The proxies write through the references they hold, while plain fields and the line
    // spacing tie are assigned directly.
    RDVisitStyleProperty(P, D, S, [](auto&& X, const auto& Y) { RDCopyStorage(X, Y); });
}

} // namespace

TRDParaOption RDParaOptionOf(TRDParaInfoProperty P)
{
    switch (P) {
        case rdpiNoWrap:
            return rdpaoNoWrap;
        case rdpiReadOnly:
            return rdpaoReadOnly;
        case rdpiStyleProtect:
            return rdpaoStyleProtect;
        case rdpiDoNotWantReturns:
            return rdpaoDoNotWantReturns;
        case rdpiKeepLinesTogether:
            return rdpaoKeepLinesTogether;
        case rdpiKeepWithNext:
            return rdpaoKeepWithNext;
        // Only the seven flag properties reach here from the visitor, and the last of them,
        // rdpiWidowOrphanControl, falls to this default.
        default:
            return rdpaoWidowOrphanControl;
    }
}

// Each index from 0 to KFontInfoPropertyCount - 1 is cast to a property and compared. For example,
// two styles that differ only in being bold yield a set holding rdfiBold alone.
TRDFontInfoProperties RDModifiedTextProperties(const TCustomRDFontInfo& A, const TCustomRDFontInfo& B)
{
    TRDFontInfoProperties Result;
    for (int P = 0; P < KFontInfoPropertyCount; ++P) {
        const auto Prop = static_cast<TRDFontInfoProperty>(P);
        if (!SameProperty(Prop, A, B))
            Result.Include(Prop);
    }
    return Result;
}

TRDParaInfoProperties RDModifiedParaProperties(const TCustomRDParaInfo& A, const TCustomRDParaInfo& B)
{
    TRDParaInfoProperties Result;
    for (int P = 0; P < KParaInfoPropertyCount; ++P) {
        const auto Prop = static_cast<TRDParaInfoProperty>(P);
        if (!SameProperty(Prop, A, B))
            Result.Include(Prop);
    }
    return Result;
}

// An empty Properties set leaves Dest untouched. Only listed properties are copied, each through
// the same visitor that compares them.
void RDCopyTextProperties(TCustomRDFontInfo& Dest, const TCustomRDFontInfo& Source,
                          TRDFontInfoProperties Properties)
{
    for (int P = 0; P < KFontInfoPropertyCount; ++P)
        if (Properties.Contains(static_cast<TRDFontInfoProperty>(P)))
            CopyProperty(static_cast<TRDFontInfoProperty>(P), Dest, Source);
}

void RDCopyParaProperties(TCustomRDParaInfo& Dest, const TCustomRDParaInfo& Source,
                          TRDParaInfoProperties Properties)
{
    for (int P = 0; P < KParaInfoPropertyCount; ++P)
        if (Properties.Contains(static_cast<TRDParaInfoProperty>(P)))
            CopyProperty(static_cast<TRDParaInfoProperty>(P), Dest, Source);
}

// ----------------------------------------------------------- TRDStyleTemplate

void TRDStyleTemplate::SetName(const QString& AName)
{
    // Setting the same name returns early, so the owner is not told of a change that did not
    // happen.
    if (AName == FName)
        return;
    // The old name is saved before FName is overwritten, because the owner needs both: the old
    // name to find the stale entry and the new one to index.
    const QString Old = FName;
    FName = AName;
    if (FOwner)
        FOwner->NameChanged(*this, Old);
}

TRDStyleTemplate* TRDStyleTemplate::Parent() const
{
    // A negative ParentId means no parent. A template that belongs to no collection cannot resolve
    // any id.
    return FOwner && ParentId >= 0 ? FOwner->FindItemById(ParentId) : nullptr;
}

TRDStyleTemplate* TRDStyleTemplate::Next() const
{
    return FOwner && NextId >= 0 ? FOwner->FindItemById(NextId) : nullptr;
}

// The chain starts with this template and climbs through Parent().
std::vector<const TRDStyleTemplate*> TRDStyleTemplate::Chain() const
{
    std::vector<const TRDStyleTemplate*> Result{this};
    // The size check counts this template too, so at most KMaxTemplateChain templates are
    // returned.
    for (const TRDStyleTemplate* T = Parent(); T && static_cast<int>(Result.size()) < KMaxTemplateChain;
         T = T->Parent()) {
        // Stops at the first repeat. A cycle A → B → A gives [A, B].
        if (std::find(Result.begin(), Result.end(), T) != Result.end())
            break;
        Result.push_back(T);
    }
    return Result;
}

void TRDStyleTemplate::CalculateModifiedProperties()
{
    const TRDStyleTemplate* P = Parent();
    // A template that names itself as parent is treated as having none, so it is compared with the
    // defaults.
    if (!P || P == this) {
        CalculateModifiedProperties2();
        return;
    }
    ValidTextProperties = RDModifiedTextProperties(TextStyle, P->TextStyle);
    // A character template carries no paragraph properties of its own. Other kinds compare their
    // paragraph style with the parent's.
    ValidParaProperties =
        Kind == rdstkText ? TRDParaInfoProperties() : RDModifiedParaProperties(ParaStyle, P->ParaStyle);
}

void TRDStyleTemplate::CalculateModifiedProperties2()
{
    ValidTextProperties = RDModifiedTextProperties(TextStyle, TFontInfo());
    ValidParaProperties =
        Kind == rdstkText ? TRDParaInfoProperties() : RDModifiedParaProperties(ParaStyle, TParaInfo());
}

void TRDStyleTemplate::ApplyToParaStyle(TCustomRDParaInfo& Style) const
{
    // Work starts as a full TParaInfo holding Style's base fields. The copies below act on this
    // scratch object, and Style changes only once, through Assign.
    TParaInfo Work;
    static_cast<TCustomRDParaInfo&>(Work) = Style;
    const auto ChainUp = Chain();
    // The chain is walked from its root down, so a child's valid property overwrites its
    // ancestor's. Style.ModifiedProperties is read from Style itself, which stays unchanged until
    // Assign, so the directly formatted properties are skipped at every level.
    for (auto It = ChainUp.rbegin(); It != ChainUp.rend(); ++It)
        RDCopyParaProperties(Work, (*It)->ParaStyle, (*It)->ValidParaProperties - Style.ModifiedProperties);
    // The result records which template produced it.
    Work.StyleTemplateId = FId;
    Work.ModifiedProperties = {};
    Style.Assign(Work);
}

void TRDStyleTemplate::ApplyToTextStyle(TCustomRDFontInfo& Style, const TRDStyleTemplate* ParaTemplate) const
{
    ApplyTemplatesToTextStyle(Style, this, ParaTemplate);
}

void TRDStyleTemplate::ApplyTemplatesToTextStyle(TCustomRDFontInfo& Style,
                                                 const TRDStyleTemplate* TextTemplate,
                                                 const TRDStyleTemplate* ParaTemplate)
{
    TFontInfo Work;
    static_cast<TCustomRDFontInfo&>(Work) = Style;
    // The paragraph template is applied first, then the text template, so for a property both set,
    // the text template's chain wins. Each chain runs root first, as in ApplyToParaStyle.
    for (const TRDStyleTemplate* Top : {ParaTemplate, TextTemplate}) {
        if (!Top)
            continue;
        const auto ChainUp = Top->Chain();
        for (auto It = ChainUp.rbegin(); It != ChainUp.rend(); ++It)
            RDCopyTextProperties(Work, (*It)->TextStyle,
                                 (*It)->ValidTextProperties - Style.ModifiedProperties);
    }
    // An absent template leaves -1 as its id.
    Work.StyleTemplateId = TextTemplate ? TextTemplate->FId : -1;
    Work.ParaStyleTemplateId = ParaTemplate ? ParaTemplate->FId : -1;
    Work.ModifiedProperties = {};
    Style.Assign(Work);
}

void TRDStyleTemplate::UpdateModifiedParaStyleProperties(TCustomRDParaInfo& Style) const
{
    // Expected starts from the defaults with no modified properties, so every valid property of
    // the chain is applied to it.
    TParaInfo Expected;
    ApplyToParaStyle(Expected);
    // Every property in which Style differs from the template result is marked, including
    // properties no template sets, which are compared with the defaults.
    Style.ModifiedProperties = RDModifiedParaProperties(Style, Expected);
}

void TRDStyleTemplate::UpdateModifiedTextStyleProperties(TCustomRDFontInfo& Style,
                                                         const TRDStyleTemplate* TextTemplate,
                                                         const TRDStyleTemplate* ParaTemplate)
{
    TFontInfo Expected;
    ApplyTemplatesToTextStyle(Expected, TextTemplate, ParaTemplate);
    Style.ModifiedProperties = RDModifiedTextProperties(Style, Expected);
}

void TRDStyleTemplate::AssignFormatting(const TRDStyleTemplate& Source)
{
    if (&Source == this)
        return;
    // Goes through SetName so the owner's name index follows. The id, owner, ParentId and NextId
    // are not touched.
    SetName(Source.FName);
    Kind = Source.Kind;
    QuickAccess = Source.QuickAccess;
    TextStyle.Assign(Source.TextStyle);
    ParaStyle.Assign(Source.ParaStyle);
    ValidTextProperties = Source.ValidTextProperties;
    ValidParaProperties = Source.ValidParaProperties;
}

// ------------------------------------------------- TRDStyleTemplateCollection

TRDStyleTemplate* TRDStyleTemplateCollection::GetItem(int Index) const
{
    // For example, index 5 in a three-item collection reports "(0..2)".
    if (Index < 0 || Index >= Count())
        throw ERichDocError(
            QStringLiteral("Style template index %1 out of range (0..%2)").arg(Index).arg(Count() - 1));
    return FItems[static_cast<std::size_t>(Index)].get();
}

TRDStyleTemplate* TRDStyleTemplateCollection::Add()
{
    // The template is owned by FItems. Its raw pointer stays valid while it remains in the
    // collection.
    auto& T = FItems.emplace_back(std::make_unique<TRDStyleTemplate>());
    // FNextId only grows, and Clear does not reset it, so ids stay unique across clears.
    T->FId = FNextId++;
    T->FOwner = this;
    FIndexById[T->FId] = Count() - 1;
    return T.get();
}

void TRDStyleTemplateCollection::Clear()
{
    FItems.clear();
    FIndexById.clear();
    FIndexByName.clear();
    // An empty hash is an accurate index of an empty collection.
    FNamesIndexed = true;
}

int TRDStyleTemplateCollection::FindById(int Id) const
{
    const auto It = FIndexById.find(Id);
    return It == FIndexById.end() ? -1 : It->second;
}

TRDStyleTemplate* TRDStyleTemplateCollection::FindItemById(int Id) const
{
    const int Index = FindById(Id);
    return Index < 0 ? nullptr : FItems[static_cast<std::size_t>(Index)].get();
}

void TRDStyleTemplateCollection::NameChanged(const TRDStyleTemplate& T, const QString& OldName)
{
    // While the index is stale, nothing is updated; the next look-up by name rebuilds it.
    if (!FNamesIndexed)
        return;
    const int Index = FindById(T.FId);
    const auto Old = FIndexByName.constFind(OldName);
    // The entry for the old name points at this template. Finding which other template, if any,
    // should take it over would need a full scan, so the whole index is marked stale instead.
    if (Old != FIndexByName.constEnd() && Old.value() == Index) {
        // Another template may carry the old name too; the next look-up re-indexes.
        FNamesIndexed = false;
        return;
    }
    const auto New = FIndexByName.constFind(T.FName);
    // The hash keeps the lowest index per name. With templates 0 and 2 named "A", renaming
    // template 1 to "A" leaves the entry at 0, while renaming template 3 to "A" changes nothing.
    if (!T.FName.isEmpty() && (New == FIndexByName.constEnd() || New.value() > Index))
        FIndexByName.insert(T.FName, Index);
}

void TRDStyleTemplateCollection::IndexNames() const
{
    if (FNamesIndexed)
        return;
    // The index is rebuilt in full whenever a rename has made it stale.
    FIndexByName.clear();
    // Walks backwards, so an earlier template overwrites a later one of the same name and the hash
    // ends with the first index. Empty names are never stored.
    for (int I = Count() - 1; I >= 0; --I)
        if (!FItems[static_cast<std::size_t>(I)]->FName.isEmpty())
            FIndexByName.insert(FItems[static_cast<std::size_t>(I)]->FName, I);
    FNamesIndexed = true;
}

int TRDStyleTemplateCollection::FindItemByName(const QString& Name) const
{
    // Unnamed templates are not indexed: a damaged style sheet may hold
    // thousands of them, and they are looked for by nobody but this scan.
    if (Name.isEmpty()) {
        for (int I = 0; I < Count(); ++I)
            if (FItems[static_cast<std::size_t>(I)]->FName.isEmpty())
                return I;
        return -1;
    }
    IndexNames();
    // An absent name gives -1.
    return FIndexByName.value(Name, -1);
}

TRDStyleTemplate* TRDStyleTemplateCollection::NormalStyleTemplate() const
{
    const int Index = FindItemByName(QStringLiteral("Normal"));
    if (Index < 0)
        return nullptr;
    TRDStyleTemplate* T = FItems[static_cast<std::size_t>(Index)].get();
    // Only the first template named "Normal" is looked at. If that one is a character template,
    // the result is nullptr.
    return T->Kind == rdstkText ? nullptr : T;
}

// For example, with "Heading" and "Heading (2)" taken, the result is "Heading (3)". The loop ends
// because the collection holds finitely many names.
QString TRDStyleTemplateCollection::MakeNameUnique(const QString& Name) const
{
    if (FindItemByName(Name) < 0)
        return Name;
    for (int N = 2;; ++N) {
        const QString Candidate = QStringLiteral("%1 (%2)").arg(Name).arg(N);
        if (FindItemByName(Candidate) < 0)
            return Candidate;
    }
}

void TRDStyleTemplateCollection::MergeWith(const TRDStyleTemplateCollection& Source, TRDIntegerList& Map,
                                           TRDStyleTemplateInsertMode Mode)
{
    // Map is rebuilt with one entry per Source template, in Source's order.
    Map.clear();
    std::vector<std::pair<const TRDStyleTemplate*, TRDStyleTemplate*>> Added;
    for (const auto& S : Source.FItems) {
        // Unnamed templates never match and are always added. A named template may match one added
        // earlier in this loop, because AssignFormatting renames it through SetName. Two Source
        // templates of the same name therefore both map to the first one's index.
        const int Existing = S->FName.isEmpty() ? -1 : FindItemByName(S->FName);
        if (Existing >= 0) {
            // Only rdstimUseSourceFormatting changes an existing template. The other modes leave
            // it as it is, and its links always stay as they are.
            if (Mode == rdstimUseSourceFormatting)
                GetItem(Existing)->AssignFormatting(*S);
            Map.push_back(Existing);
            continue;
        }
        // The new template gets its own fresh id. Its links are set only after the loop, because a
        // parent may come later in Source.
        TRDStyleTemplate* T = Add();
        T->AssignFormatting(*S);
        Map.push_back(Count() - 1);
        Added.emplace_back(S.get(), T);
    }
    // Links of added templates name Source's ids; they become ids here.
    auto Translate = [&](int SourceId) {
        // A Source id is turned into a Source index, then through Map into a local index, then
        // into that template's id here. An id Source does not know becomes -1.
        const int SourceIndex = Source.FindById(SourceId);
        return SourceIndex < 0 ? -1 : GetItem(Map[static_cast<std::size_t>(SourceIndex)])->FId;
    };
    // Only templates added by this merge get translated links.
    for (auto [S, T] : Added) {
        T->ParentId = Translate(S->ParentId);
        T->NextId = Translate(S->NextId);
    }
}

// ------------------------------------------------------------- documents

int TCustomRDData::GetStyleFromStyleTemplate(int StyleNo, int ParaNo)
{
    TRDStyle* Style = GetRDStyle();
    const TRDDataRootProperties* Root = GetRootProperties();
    // When templates are off, the style number is out of range, or there are no paragraph styles,
    // the text style stays as it is.
    if (!Style || !Root || !Root->UseStyleTemplates || StyleNo < 0 || StyleNo >= Style->TextStyles.Count() ||
        Style->ParaStyles.Count() == 0)
        return StyleNo;
    const TRDStyleTemplateCollection& Templates = Style->StyleTemplates;
    const int ParaId = Style->ParaStyles[Style->ValidParaStyleNo(ParaNo)]->StyleTemplateId;
    const TFontInfo& Old = *Style->TextStyles[StyleNo];
    // The text already follows this paragraph's template, so no new style is needed.
    if (Old.ParaStyleTemplateId == ParaId)
        return StyleNo;
    // What the text formats itself stays; what came from the old paragraph
    // template gives way to the new one's.
    TFontInfo Text;
    Text.Assign(Old);
    const TRDStyleTemplate* TextTemplate = Templates.FindItemById(Old.StyleTemplateId);
    // Marks, relative to the old templates, the properties this text formats directly. The apply
    // step below skips these.
    TRDStyleTemplate::UpdateModifiedTextStyleProperties(Text, TextTemplate,
                                                        Templates.FindItemById(Old.ParaStyleTemplateId));
    // The new paragraph template's formatting replaces what came from the old one, while the
    // marked properties keep their values.
    TRDStyleTemplate::ApplyTemplatesToTextStyle(Text, TextTemplate, Templates.FindItemById(ParaId));
    // An identical existing style is reused, so repeated calls do not add duplicates.
    const int Found = Style->TextStyles.FindSuchStyle(Text);
    if (Found >= 0)
        return Found;
    // AddCopy appends, so the new style's number is the last index.
    AfterAddStyle(Style->TextStyles.AddCopy(Text));
    return Style->TextStyles.Count() - 1;
}

void TCustomRDData::ModifyStyleNoByTemplate(TCustomRDItemInfo& Item, int StyleNo)
{
    // The source's characters keep their style under its new number.
    if (Item.SourcePieces) {
        // A non-text item keeps its text style as an associated style number, not in StyleNo.
        const int Old = Item.IsText() ? Item.StyleNo : Item.AssociatedTextStyleNo();
        for (TRDSourcePiece& P : *Item.SourcePieces)
            if (P.SourceStyleNo == Old)
                P.SourceStyleNo = StyleNo;
    }
    // A negative StyleNo marks a non-text item, whose associated text style is changed instead.
    if (Item.StyleNo < 0)
        Item.SetAssociatedTextStyleNo(StyleNo);
    else
        Item.StyleNo = StyleNo;
}
