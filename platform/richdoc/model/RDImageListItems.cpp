/*
 * Implements the bullet and hotspot items, whose pictures come from a host image list, and
 * registers both kinds with the item factory. RDCreateBulletItem and RDCreateHotspotItem run the
 * registration before building the item, so RDCreateItemByStyleNo, and Clone through it, can
 * rebuild these kinds once either creator has been called. A bullet's display size starts from the
 * list's best size for its index. ImageWidth/ImageHeight override each axis through the style and
 * the result is clamped; DisplayImage then asks the list for a bitmap of that size.
 */
#include "platform/richdoc/model/RDImageListItems.h"

#include "platform/gui/ImageList.h"
#include "platform/richdoc/model/RDStyle.h"

#include <algorithm>

namespace {

// The function-local static initializer runs once, even when first calls race, so both kinds are
// registered together exactly once and every later call does nothing.
void RegisterImageListItems()
{
    static const bool Registered = [] {
        RDRegisterItemClass(rdsoBullet,
                            [](TCustomRDData* D) { return std::make_unique<TRDBulletItemInfo>(D); });
        RDRegisterItemClass(rdsoHotspot,
                            [](TCustomRDData* D) { return std::make_unique<TRDHotspotItemInfo>(D); });
        return true;
    }();
    (void)Registered;
}

} // namespace

TRDBulletItemInfo::TRDBulletItemInfo(TCustomRDData* RDData) : TRDRectItemInfo(RDData)
{
    StyleNo = rdsoBullet;
}

TRDBulletItemInfo::~TRDBulletItemInfo() = default;

QSize TRDBulletItemInfo::DisplaySize(const TRDStyle& Style) const
{
    // A missing list, or an index outside the list's destination count, gives an empty size, so
    // DisplayImage never asks the list for an index it lacks.
    if (!ImageList || ImageIndex < 0 || ImageIndex >= ImageList->DestinationCount())
        return {};
    const QSize Own = ImageList->BestSize(ImageIndex, QSize(KMaxImagePixels, KMaxImagePixels));
    if (Own.isEmpty())
        return {};
    // Each axis is chosen on its own: a positive length is converted through the style and 0 keeps
    // the list's size. For example, ImageWidth 0 with a set ImageHeight keeps the list's width and
    // uses the converted height.
    const int W = ImageWidth > 0 ? Style.GetAsStandardPixels(ImageWidth) : Own.width();
    const int H = ImageHeight > 0 ? Style.GetAsStandardPixels(ImageHeight) : Own.height();
    // The clamp keeps both sides between 1 and KMaxImagePixels, so a length that converts to 0
    // still yields a drawable picture.
    return {std::clamp(W, 1, KMaxImagePixels), std::clamp(H, 1, KMaxImagePixels)};
}

QImage TRDBulletItemInfo::DisplayImage(const TRDStyle& Style) const
{
    const QSize Size = DisplaySize(Style);
    // The empty-size check also covers a null ImageList, so ImageList is dereferenced only after
    // DisplaySize has validated it.
    return Size.isEmpty() ? QImage() : ImageList->Bitmap(ImageIndex, Size);
}

bool TRDBulletItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const
{
    // Bullets report themselves as images regardless of style, and every other property falls
    // through to the rectangle base.
    if (Prop == rdbpIsImage)
        return true;
    return TRDRectItemInfo::GetBoolValueEx(Prop, RDStyle);
}

void TRDBulletItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDRectItemInfo::Assign(Source);
    // When Source is not a bullet, only the base fields are copied and this item's list, index and
    // sizes stay as they were.
    if (auto* S = dynamic_cast<const TRDBulletItemInfo*>(&Source)) {
        ImageList = S->ImageList;
        ImageIndex = S->ImageIndex;
        ImageWidth = S->ImageWidth;
        ImageHeight = S->ImageHeight;
    }
}

TRDHotspotItemInfo::TRDHotspotItemInfo(TCustomRDData* RDData) : TRDBulletItemInfo(RDData)
{
    StyleNo = rdsoHotspot;
}

TRDHotspotItemInfo::~TRDHotspotItemInfo() = default;

bool TRDHotspotItemInfo::GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const
{
    // A hotspot is always a link, and it still reports itself as an image through the bullet's
    // override.
    if (Prop == rdbpJump)
        return true;
    return TRDBulletItemInfo::GetBoolValueEx(Prop, RDStyle);
}

void TRDHotspotItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDBulletItemInfo::Assign(Source);
    if (auto* S = dynamic_cast<const TRDHotspotItemInfo*>(&Source))
        HotImageIndex = S->HotImageIndex;
}

std::unique_ptr<TRDBulletItemInfo> RDCreateBulletItem(TCustomRDData* RDData, const TImageList* ImageList,
                                                      int ImageIndex)
{
    RegisterImageListItems();
    auto Item = std::make_unique<TRDBulletItemInfo>(RDData);
    Item->ImageList = ImageList;
    Item->ImageIndex = ImageIndex;
    return Item;
}

std::unique_ptr<TRDHotspotItemInfo> RDCreateHotspotItem(TCustomRDData* RDData, const TImageList* ImageList,
                                                        int ImageIndex, int HotImageIndex)
{
    RegisterImageListItems();
    auto Item = std::make_unique<TRDHotspotItemInfo>(RDData);
    Item->ImageList = ImageList;
    Item->ImageIndex = ImageIndex;
    Item->HotImageIndex = HotImageIndex;
    return Item;
}
