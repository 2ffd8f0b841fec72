// The drawing canvas of the rich-text pack: a thin layer over a QPainter that
// draws laid-out documents the same way on screen, on images and on PDF pages.
#pragma once

#include "platform/richdoc/model/RDTypes.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QList>
#include <QStringView>

#include <vector>

class QPainter;
class QImage;
class QGlyphRun;
class TRDGraphicFM;

// The unit of every layout is a pixel at 96 per inch. Fonts of a layout carry
// their size in points measured against a 96 dpi device; the canvas converts
// them for the device it draws on, so a PDF writer or a high-dpi screen shows
// the same text at the same place.
constexpr qreal RDLayoutDpi = 96.0;

// What the glyphs of a run show: the text of each cluster, and for each glyph its cluster.
struct TRDGlyphTexts
{
    const QList<QStringView>& Texts;
    const QList<int>& Clusters;
};

// A picture drawn as a broken picture: where it stands on the device, and why it is broken.
struct TRDBrokenPictureDrawn
{
    QRectF Rect;
    QString Problem;
};

class TRDFMXCanvas
{
public:
    // AFontColor is the colour of text whose style has no colour (0).
    TRDFMXCanvas(QPainter* ACanvas, TAlphaColor AFontColor);
    virtual ~TRDFMXCanvas();
    TRDFMXCanvas(const TRDFMXCanvas&) = delete;
    TRDFMXCanvas& operator=(const TRDFMXCanvas&) = delete;

    QPainter* Canvas() const { return FCanvas; }
    TAlphaColor FontColor() const { return FFontColor; }
    void SetFontColor(TAlphaColor Value) { FFontColor = Value; }
    // A canvas that draws straight into a document page (PDF) says no, so that
    // nothing tries to copy it into a bitmap.
    virtual bool CanBeAssignedToBitmap() const { return true; }
    // The printed page being drawn and the number of pages, for page-number
    // fields; 0 on screen.
    int PageNo() const { return FPageNo; }
    int PageCount() const { return FPageCount; }
    void SetPage(int PageNo, int PageCount)
    {
        FPageNo = PageNo;
        FPageCount = PageCount;
    }

    void FillRect(const QRectF& R, TAlphaColor Color);
    void FrameRect(const QRectF& R, TAlphaColor Color, qreal Width);
    void DrawLine(const QPointF& A, const QPointF& B, TAlphaColor Color, qreal Width,
                  Qt::PenStyle Style = Qt::SolidLine);
    // Text at a baseline origin. Color 0 draws in FontColor.
    void DrawText(const QPointF& Origin, const QString& Text, const QFont& LayoutFont, TAlphaColor Color);
    // Glyphs positioned by the layout, scaled horizontally by ScaleX around Origin. Texts, for a
    // canvas that wants them, say which letters the glyphs show.
    void DrawGlyphRun(const QPointF& Origin, const QGlyphRun& Run, TAlphaColor Color, qreal ScaleX = 1.0,
                      const TRDGlyphTexts* Texts = nullptr);
    // A canvas over a device that keeps the text of what it draws (PDF) wants the glyphs' texts.
    virtual bool WantsGlyphTexts() const { return false; }
    void DrawImage(const QRectF& Target, const QImage& Image);
    // Every picture of a document is drawn here, so that a canvas over a device that embeds
    // picture files (PDF) can hand the graphic's own bytes on; by default the graphic draws
    // itself.
    virtual void DrawPicture(const TRDGraphicFM& Graphic, const QRectF& Target);
    // Has the pictures drawn broken listed in To (none when null), for a view that says why.
    void RecordBrokenPictures(std::vector<TRDBrokenPictureDrawn>* To) { FBrokenPictures = To; }
    void SetClipRect(const QRectF& R);
    void Save();
    void Restore();

    // The font as the painter's device must be given it to show LayoutFont's size.
    QFont DeviceFont(const QFont& LayoutFont);
    static QColor ToQColor(TAlphaColor Color);

protected:
    // Told of every glyph run just before it is drawn, with what its glyphs show when known.
    virtual void NoteGlyphTexts(const QGlyphRun& Run, const TRDGlyphTexts* Texts);

private:
    QPainter* FCanvas;
    TAlphaColor FFontColor;
    int FPageNo = 0;
    int FPageCount = 0;
    std::vector<TRDBrokenPictureDrawn>* FBrokenPictures = nullptr;
    // The last converted font, so a line of one style converts once.
    QFont FLastLayoutFont;
    QFont FLastDeviceFont;
    bool FHasLastFont = false;
};

// The canvas the PDF export derives its page canvas from.
class TRDFMXCanvasSkia : public TRDFMXCanvas
{
public:
    using TRDFMXCanvas::TRDFMXCanvas;
};
