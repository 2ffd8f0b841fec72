/*
 * Keeps a snapshot image of a widget placed in the text. Setting the widget takes its picture, a
 * copied item gets the picture but not the widget, and the factory learns to build these items the
 * first time RDCreateControlItem runs.
 */
#include "platform/richdoc/model/RDControlItem.h"

#include <QPixmap>

TRDControlItemInfo::TRDControlItemInfo(TCustomRDData* RDData) : TRDRectItemInfo(RDData)
{
    StyleNo = rdsoComponent;
}

TRDControlItemInfo::~TRDControlItemInfo() = default;

void TRDControlItemInfo::SetControl(QWidget* Control)
{
    FControl = Control;
    RefreshPicture();
}

void TRDControlItemInfo::RefreshPicture()
{
    // FControl is a QPointer, so a widget already destroyed reads as null here and leaves a null
    // image.
    FPicture = FControl ? FControl->grab().toImage() : QImage();
}

void TRDControlItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDRectItemInfo::Assign(Source);
    // A copy shows the same picture; a widget has one place only, so the copy has none.
    if (auto* S = dynamic_cast<const TRDControlItemInfo*>(&Source)) {
        FControl = nullptr;
        FPicture = S->FPicture;
    }
}

std::unique_ptr<TRDControlItemInfo> RDCreateControlItem(TCustomRDData* RDData, QWidget* Control)
{
    // The static initializer runs once, so registration happens before the first item is built and
    // is skipped on later calls.
    static const bool Registered = [] {
        RDRegisterItemClass(rdsoComponent,
                            [](TCustomRDData* D) { return std::make_unique<TRDControlItemInfo>(D); });
        return true;
    }();
    (void)Registered;
    auto Item = std::make_unique<TRDControlItemInfo>(RDData);
    Item->SetControl(Control);
    return Item;
}
