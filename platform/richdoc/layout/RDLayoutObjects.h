// Items shown as a picture they make themselves: image-list pictures and controls.
#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;
class TCustomRDItemInfo;
class TRDStyle;

// The size of the item's picture in pixels; 0 x 0 for an item that shows none.
QSizeF RDObjectPictureSize(const TCustomRDItemInfo& Item, const TRDStyle& Style);
// Draws the item's picture into Rect.
void RDDrawObjectPicture(const TCustomRDItemInfo& Item, const TRDStyle& Style, QPainter& Canvas,
                         const QRectF& Rect);
