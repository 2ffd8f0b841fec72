/*
 * Turns a list-marker item into what the layout draws and the box it takes on its paragraph's
 * first line. RDMarkerShape finds the marker's list level and builds one of three forms: a picture
 * bullet, an image-list image, or text in the level's font, measured with the same shaped walk as
 * body text. RDMeasureMarker reduces that shape to a width, an ascent, a descent and a left edge.
 * RDPlaceMarker turns these into the marker's x and the advance that brings the text to its line
 * start. RDPrepareMarkers has the markers numbered, so the text form shows the numbers the markers
 * hold.
 */
#include "platform/richdoc/layout/RDLayoutLists.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/layout/RDLayoutShape.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDUtils.h"

#include <algorithm>

namespace {

// One cap for every marker: the picture height, the picture width and the font's pixel size all
// stay within it.
constexpr qreal KMaxMarkerPixels = RDMaxMarkerPixels;

} // namespace

TRDTextLook TRDMarkerShape::Look() const
{
    TRDTextLook Result;
    // A picture or image marker leaves Font null, so its look comes out not Valid.
    Result.Valid = Font != nullptr;
    Result.Font = Font;
    Result.Color = Color;
    return Result;
}

qreal TRDMarkerShape::Left() const
{
    // Indent is the alignment point: left-aligned text starts at it, right-aligned text ends at
    // it, centred text straddles it. With Indent 40 and Width 10, right gives 30 and centre gives
    // 35. The result can be negative, and RDMeasureMarker raises it to 0.
    switch (Alignment) {
        case rdmaRight:
            return Indent - Width;
        case rdmaCenter:
            return Indent - Width / 2;
        default:
            return Indent;
    }
}

namespace {

// A picture bullet stands as tall as its marker font's size, as word processors show it.
TRDMarkerShape PictureMarkerShape(const TRDStyle& Style, const TRDListLevel& L)
{
    TRDMarkerShape S;
    const TRDGraphicFM* Picture = L.Picture.Get();
    // A missing picture, or one without area, leaves the shape invalid, so the marker takes no
    // room.
    if (!Picture || Picture->Width() <= 0 || Picture->Height() <= 0)
        return S;
    S.Picture = Picture;
    // The point size becomes pixels: 12 pt times 96/72 is 16 px. The result is kept at least 4 px
    // and at most the cap.
    S.PictureHeight = std::clamp<qreal>(L.Font.Size * KPointsToPixels, 4, KMaxMarkerPixels);
    // The width keeps the picture's aspect ratio. A 32x16 picture drawn 16 tall is 32 wide, but
    // never wider than the cap.
    S.Width = std::min<qreal>(S.PictureHeight * Picture->Width() / Picture->Height(), KMaxMarkerPixels);
    // Only indents from 0 to 10000 px are kept.
    S.Indent = std::clamp<qreal>(RDStylePixels(Style, L.MarkerIndent), 0, 10000);
    S.Alignment = L.MarkerAlignment;
    S.Valid = true;
    return S;
}

} // namespace

TRDMarkerShape RDMarkerShape(const TCustomRDData& Data, int ItemNo)
{
    TRDMarkerShape S;
    // For an item that is not a marker, M is null. L then stays null, and every path below returns
    // an invalid shape.
    const auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(ItemNo));
    const TRDStyle* Style = Data.GetRDStyle();
    const TRDListLevel* L = M ? M->GetLevelInfo(Style) : nullptr;
    if (L && L->ListType == rdlstPicture)
        return PictureMarkerShape(*Style, *L);
    if (L && (L->ListType == rdlstImageList || L->ListType == rdlstImageListCounter)) {
        S.Image = M->ImageListImage(*L);
        // An image list that yields no image leaves the marker invalid.
        if (S.Image.isNull())
            return S;
        S.Width = S.Image.width();
        S.PictureHeight = S.Image.height();
        S.Indent = std::clamp<qreal>(RDStylePixels(*Style, L->MarkerIndent), 0, 10000);
        S.Alignment = L->MarkerAlignment;
        S.Valid = true;
        return S;
    }
    // A level that is neither a picture type nor one that uses a font shows nothing.
    if (!L || !L->UsesFont())
        return S;
    S.Text = M->DisplayString;
    QString Family = L->Font.Name;
    // A bullet in a symbol font keeps the font when the system has it; else the
    // layout font shows the Unicode character it stands for.
    TRDFontKey Key;
    Key.Family = Family;
    // At least 1 px, so the font key never asks for a zero or negative size.
    Key.PixelSize = std::clamp<qreal>(L->Font.Size * KPointsToPixels, 1, KMaxMarkerPixels);
    Key.Bold = L->Font.Style.Contains(fsBold);
    Key.Italic = L->Font.Style.Contains(fsItalic);
    S.Font = RDGetLayoutFont(Key);
    S.Color = L->Font.Color;
    S.Underline = L->Font.Style.Contains(fsUnderline);
    S.StrikeOut = L->Font.Style.Contains(fsStrikeOut);
    const TRDTextLook MarkerLook = S.Look();
    // The text is measured through the marker's own look, so its width matches how the shaped text
    // is drawn.
    S.Width = RDTextAdvance(S.Text, MarkerLook);
    S.Indent = std::clamp<qreal>(RDStylePixels(*Style, L->MarkerIndent), 0, 10000);
    S.Alignment = L->MarkerAlignment;
    S.Valid = true;
    return S;
}

void RDMeasureMarker(const TCustomRDData& Data, int ItemNo, qreal& Width, qreal& Ascent, qreal& Descent,
                     qreal& MarkerLeft)
{
    const TRDMarkerShape S = RDMarkerShape(Data, ItemNo);
    // All outputs are zeroed before the validity check, so an invalid marker reports an empty box.
    Width = Ascent = Descent = MarkerLeft = 0;
    if (!S.Valid)
        return;
    Width = S.Width;
    const bool Shown = S.Picture || !S.Image.isNull();
    // A picture or image stands on the baseline: its whole height is ascent and nothing hangs
    // below. A text marker takes its font's ascent and descent.
    Ascent = Shown ? S.PictureHeight : S.Font->Ascent();
    Descent = Shown ? 0 : S.Font->Descent();
    // This keeps a right-aligned or centred marker with a small indent from starting left of the
    // line.
    MarkerLeft = std::max<qreal>(S.Left(), 0);
}

qreal RDPlaceMarker(qreal MarkerLeft, qreal Width, qreal LineLeft, qreal& X)
{
    // The least space between a marker that overruns the line start and the text.
    constexpr qreal KGap = 4;
    X = MarkerLeft;
    // A zero-width marker just brings the text to LineLeft, and gives 0 when it already stands
    // past it.
    if (Width <= 0)
        return std::max<qreal>(LineLeft - MarkerLeft, 0);
    // With MarkerLeft 20, Width 10 and LineLeft 40, 34 <= 40, so the advance is 20 and the text
    // starts at 40. With LineLeft 30, the advance is 14 and the text starts at 34.
    if (MarkerLeft + Width + KGap <= LineLeft)
        return LineLeft - MarkerLeft;
    return Width + KGap;
}

void RDPrepareMarkers(const TCustomRDData& Data)
{
    // A cell's markers are numbered with its table's document, which is laid out first.
    if (dynamic_cast<const TRDTableCellData*>(&Data))
        return;
    // The callback answers false at a marker. A walk that does not run through therefore means the
    // document holds at least one marker.
    const bool HasMarkers =
        !RDForEachItem(Data, [](TCustomRDItemInfo& Item) { return Item.StyleNo != rdsoListMarker; });
    // The numbers are derived from the document, kept on the markers.
    if (HasMarkers)
        RDCalcMarkers(const_cast<TCustomRDData&>(Data));
}
