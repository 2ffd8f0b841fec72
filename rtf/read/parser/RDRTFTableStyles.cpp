/*
 * Implements the table-style containers: an item holds one table part's character, paragraph and
 * row formatting, a collection holds items keyed by override type, and a style sheet holds styles.
 * Items own their row properties and styles own their item collections through unique_ptr, made by
 * factory calls in the constructors. Assign copies contents into objects that already exist, so
 * each side keeps its own objects. Indexed access goes through ItemAt, which raises ERichDocError
 * for an index out of range.
 */
#include "rtf/read/parser/RDRTFTableStyles.h"

namespace {

// Shared range check for both containers; What names the container in the message, e.g. index 5 of
// a 3-item collection raises "Table style item index 5 out of range".
template <class T>
T& ItemAt(const std::vector<std::unique_ptr<T>>& Items, int Index, const char* What)
{
    if (Index < 0 || Index >= static_cast<int>(Items.size()))
        throw ERichDocError(QStringLiteral("%1 index %2 out of range").arg(QLatin1String(What)).arg(Index));
    return *Items[static_cast<std::size_t>(Index)];
}

} // namespace

TRDRTFTableStyleItem::TRDRTFTableStyleItem(TRDRTFTableStyleOverrideType AType) : StyleOverrideType(AType)
{
    // Not virtual here: a descendant replaces the row in its own constructor.
    FRowProperties = TRDRTFTableStyleItem::CreateRowProperties();
}

std::unique_ptr<TRDRTFRowProperties> TRDRTFTableStyleItem::CreateRowProperties() const
{
    return std::make_unique<TRDRTFRowProperties>();
}

void TRDRTFTableStyleItem::Assign(const TRDRTFTableStyleItem& Source)
{
    if (&Source == this)
        return;
    StyleOverrideType = Source.StyleOverrideType;
    FCharProperties.Assign(Source.FCharProperties);
    FParaProperties.Assign(Source.FParaProperties);
    // Copies into the existing row object instead of replacing it, so a row of a descendant's own
    // kind stays in place.
    FRowProperties->Assign(*Source.FRowProperties, true);
}

TRDRTFTableStyleItem& TRDRTFTableStyleItemsCollection::AddNew(TRDRTFTableStyleOverrideType AType)
{
    return *FItems.emplace_back(std::make_unique<TRDRTFTableStyleItem>(AType));
}

// A linear scan from the front, so when two items share a type, only the first is ever returned.
int TRDRTFTableStyleItemsCollection::FindItem(TRDRTFTableStyleOverrideType AType, bool AllowAdd)
{
    for (int I = 0; I < Count(); ++I)
        if (FItems[static_cast<std::size_t>(I)]->StyleOverrideType == AType)
            return I;
    if (!AllowAdd)
        return -1;
    // AddNew appends, so the new item's index is Count() - 1.
    AddNew(AType);
    return Count() - 1;
}

TRDRTFTableStyleItem* TRDRTFTableStyleItemsCollection::FindItemObj(TRDRTFTableStyleOverrideType AType,
                                                                   bool AllowAdd)
{
    const int Index = FindItem(AType, AllowAdd);
    return Index < 0 ? nullptr : FItems[static_cast<std::size_t>(Index)].get();
}

TRDRTFTableStyleItem& TRDRTFTableStyleItemsCollection::GetItem(int Index) const
{
    return ItemAt(FItems, Index, "Table style item");
}

void TRDRTFTableStyleItemsCollection::SetItem(int Index, const TRDRTFTableStyleItem& Value)
{
    GetItem(Index).Assign(Value);
}

void TRDRTFTableStyleItemsCollection::Assign(const TRDRTFTableStyleItemsCollection& Source)
{
    if (&Source == this)
        return;
    // Items are recreated rather than matched by position, so the result has Source's count and
    // order, each item a fresh copy of the source one.
    FItems.clear();
    for (const auto& Item : Source.FItems)
        AddNew(Item->StyleOverrideType).Assign(*Item);
}

TRDRTFTableStyle::TRDRTFTableStyle()
{
    // The qualified call skips virtual dispatch, which a constructor could not use anyway; a
    // descendant replaces the collection through MakeItems.
    FItems = TRDRTFTableStyle::CreateItemsCollection();
}

std::unique_ptr<TRDRTFTableStyleItemsCollection> TRDRTFTableStyle::CreateItemsCollection() const
{
    return std::make_unique<TRDRTFTableStyleItemsCollection>();
}

TRDRTFTableStyle& TRDRTFTableStyleSheet::GetItem(int Index) const
{
    return ItemAt(FItems, Index, "Table style");
}

void TRDRTFTableStyleSheet::SetItem(int Index, const TRDRTFTableStyle& Value)
{
    GetItem(Index).Assign(Value);
}
