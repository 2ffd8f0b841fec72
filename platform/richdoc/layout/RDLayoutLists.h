// List markers in the layout: what a marker shows and where it hangs.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"

class TCustomRDData;
class TRDLayoutFont;
struct TRDTextLook;

struct TRDMarkerShape
{
    bool Valid = false;
    QString Text; // as drawn (symbol fonts already mapped)
    TRDLayoutFont* Font = nullptr;
    TAlphaColor Color = 0;
    bool Underline = false;
    bool StrikeOut = false;
    qreal Width = 0;  // advance of the text
    qreal Indent = 0; // the level's marker indent, pixels
    TRDMarkerAlignment Alignment = rdmaLeft;
    // A picture bullet: its picture, drawn Width x PictureHeight on the baseline.
    const TRDGraphicFM* Picture = nullptr;
    qreal PictureHeight = 0;
    // An image-list marker: its image, drawn at its own size on the baseline.
    QImage Image;
    // x of the text's left edge for the marker's alignment at its indent.
    qreal Left() const;
    // The marker's font as a text look, to measure its text like a text's.
    TRDTextLook Look() const;
};

// The marker item ItemNo of Data as it is shown; not Valid for a marker
// without a list level.
TRDMarkerShape RDMarkerShape(const TCustomRDData& Data, int ItemNo);

// The box of marker ItemNo on its line: its width, its extent above and below
// the baseline and the x of its text (all 0 for a marker that shows nothing).
void RDMeasureMarker(const TCustomRDData& Data, int ItemNo, qreal& Width, qreal& Ascent, qreal& Descent,
                     qreal& MarkerLeft);

// Places a marker on its paragraph's first line, whose text would start at
// LineLeft: X becomes the marker's x; answers the marker's advance, which
// brings the text to LineLeft, or just past the marker when it does not fit
// before it (like a word processor's tab after the number).
qreal RDPlaceMarker(qreal MarkerLeft, qreal Width, qreal LineLeft, qreal& X);

// Numbers the document's markers, its cells' included, when it has any (the
// layout shows the numbers the markers hold); a cell is numbered with its table's document.
void RDPrepareMarkers(const TCustomRDData& Data);
