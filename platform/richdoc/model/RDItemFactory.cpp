// The item factory and the item classes it knows. The registrations live
// here, apart from the item base, so that the base knows none of the classes
// derived from it.
#include "platform/richdoc/model/RDItem.h"

#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

// Maps style numbers to functions that build document items, and keeps one shared instance for the
// whole program. The constructor fills the table with the built-in non-text kinds, and
// RegisterItemClass lets other code add a kind or replace one. CreateItemByStyleNo makes a text
// item for any number of 0 or above and searches the table only for negative numbers. It returns
// nullptr when no entry matches. RDItemFactory builds the shared instance on its first call, and
// RDCreateItemByStyleNo goes through it.
TRDItemFactory::TRDItemFactory()
{
    RegisterItemClass(rdsoTab, [](TCustomRDData* Data) { return std::make_unique<TRDTabItemInfo>(Data); });
    RegisterItemClass(rdsoPicture,
                      [](TCustomRDData* Data) { return std::make_unique<TRDGraphicItemInfo>(Data); });
    RegisterItemClass(rdsoHotPicture,
                      [](TCustomRDData* Data) { return std::make_unique<TRDHotGraphicItemInfo>(Data); });
    RegisterItemClass(rdsoBreak,
                      [](TCustomRDData* Data) { return std::make_unique<TRDBreakItemInfo>(Data); });
    RegisterItemClass(rdsoTable, RDCreateTableItemForFactory);
    // RDRegisterFieldItemClasses adds further kinds. A later registration of the same style number
    // replaces that entry, so the order of these calls decides which creator wins.
    RDRegisterFieldItemClasses(*this);
    RegisterItemClass(rdsoFootnote,
                      [](TCustomRDData* Data) { return std::make_unique<TRDFootnoteItemInfo>(Data); });
    RegisterItemClass(rdsoEndnote,
                      [](TCustomRDData* Data) { return std::make_unique<TRDEndnoteItemInfo>(Data); });
    RegisterItemClass(rdsoNoteReference,
                      [](TCustomRDData* Data) { return std::make_unique<TRDNoteReferenceItemInfo>(Data); });
    RegisterItemClass(rdsoSidenote,
                      [](TCustomRDData* Data) { return std::make_unique<TRDSidenoteItemInfo>(Data); });
    RegisterItemClass(rdsoTextBox,
                      [](TCustomRDData* Data) { return std::make_unique<TRDTextBoxItemInfo>(Data); });
}

std::unique_ptr<TCustomRDItemInfo> TRDItemFactory::CreateTextItem(TCustomRDData* RDData) const
{
    return std::make_unique<TRDTextItemInfo>(RDData);
}

std::unique_ptr<TRDTabItemInfo> TRDItemFactory::CreateTabItem(TCustomRDData* RDData) const
{
    return std::make_unique<TRDTabItemInfo>(RDData);
}

std::unique_ptr<TCustomRDItemInfo> TRDItemFactory::CreateItemByStyleNo(TCustomRDData* RDData,
                                                                       int StyleNo) const
{
    // Non-negative numbers never reach the table. For example, StyleNo 3 gives a text item whose
    // StyleNo is 3.
    if (StyleNo >= 0) {
        auto Item = CreateTextItem(RDData);
        Item->StyleNo = StyleNo;
        return Item;
    }
    // This is a linear search. RegisterItemClass keeps one entry per number, so at most one entry
    // matches.
    for (const auto& [No, Creator] : FCreators)
        if (No == StyleNo)
            return Creator(RDData);
    return nullptr;
}

void TRDItemFactory::RegisterItemClass(int StyleNo, TRDItemCreator Creator)
{
    // Replacing the creator in place keeps each style number unique and keeps the entry where it
    // is in the list.
    for (auto& [No, C] : FCreators)
        if (No == StyleNo) {
            C = std::move(Creator);
            return;
        }
    FCreators.emplace_back(StyleNo, std::move(Creator));
}

TRDItemFactory& RDItemFactory()
{
    // The function-local static is built on the first call, and the language makes that first
    // construction thread-safe.
    static TRDItemFactory Factory;
    return Factory;
}

std::unique_ptr<TCustomRDItemInfo> RDCreateItemByStyleNo(TCustomRDData* RDData, int StyleNo)
{
    return RDItemFactory().CreateItemByStyleNo(RDData, StyleNo);
}
