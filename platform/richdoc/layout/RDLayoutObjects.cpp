/*
 * Gives the size and the drawing of items that make their own pictures: image-list bullets and
 * controls. Both functions pick the kind by the item's dynamic type in the same order, so the size
 * measured and the image drawn come from the same source.
 */
#include "platform/richdoc/layout/RDLayoutObjects.h"

#include "platform/richdoc/model/RDControlItem.h"
#include "platform/richdoc/model/RDImageListItems.h"

#include <QPainter>

QSizeF RDObjectPictureSize(const TCustomRDItemInfo& Item, const TRDStyle& Style)
{
    QSize Size;
    if (const auto* Bullet = dynamic_cast<const TRDBulletItemInfo*>(&Item))
        Size = Bullet->DisplaySize(Style);
    else if (const auto* Control = dynamic_cast<const TRDControlItemInfo*>(&Item))
        Size = Control->Picture().size();
    // Any other item, and an empty picture, yield 0 x 0.
    return Size.isEmpty() ? QSizeF(0, 0) : QSizeF(Size);
}

void RDDrawObjectPicture(const TCustomRDItemInfo& Item, const TRDStyle& Style, QPainter& Canvas,
                         const QRectF& Rect)
{
    QImage Image;
    if (const auto* Bullet = dynamic_cast<const TRDBulletItemInfo*>(&Item))
        Image = Bullet->DisplayImage(Style);
    else if (const auto* Control = dynamic_cast<const TRDControlItemInfo*>(&Item))
        Image = Control->Picture();
    // Nothing is drawn for a null image or an empty rectangle; the image is scaled into Rect.
    if (!Image.isNull() && !Rect.isEmpty())
        Canvas.drawImage(Rect, Image);
}
