// The PDF export: the print component's registered PDF saver. It draws the
// pages that the print component paginates, one PDF page each, through the
// PDF document facility.
#pragma once

#include "platform/pdfdoc/SkCanvas.h"
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/print/RDPDFSaver.h"

#include <memory>

class ISkDocument;

// Hands a PDF page's canvas to the GUI canvas, at its size in whole points.
class TSkPDFCanvasWrapper : public ISkCanvasWrapper
{
public:
    TSkPDFCanvasWrapper(std::shared_ptr<ISkCanvas> ACanvas, int APageWidth, int APageHeight);
    std::shared_ptr<ISkCanvas> GetCanvas() override { return FCanvas; }
    void CanvasEnd() override {}
    int GetCanvasHeight() override { return FPageHeight; }
    float GetCanvasScale() override { return 1.0f; }
    int GetCanvasWidth() override { return FPageWidth; }

private:
    std::shared_ptr<ISkCanvas> FCanvas;
    int FPageWidth;
    int FPageHeight;
};

// The GUI canvas of a PDF page: a class of its own, so that it can be told
// apart from screen and bitmap canvases.
class TSkPDFCanvas : public TSkCanvasCustom
{
public:
    using TSkCanvasCustom::TSkCanvasCustom;
};

// The rich-text canvas of a PDF page. Pages are drawn straight into the PDF,
// so nothing may try to copy this canvas into a bitmap.
class TRDFMXCanvasPDFSkia : public TRDFMXCanvasSkia
{
public:
    using TRDFMXCanvasSkia::TRDFMXCanvasSkia;
    bool CanBeAssignedToBitmap() const override { return false; }
    // A photo goes into the page as its own encoded bytes where the page embeds picture files.
    void DrawPicture(const TRDGraphicFM& Graphic, const QRectF& Target) override;
    // The page keeps the letters its glyphs show, for readers to search and copy.
    bool WantsGlyphTexts() const override;

protected:
    void NoteGlyphTexts(const QGlyphRun& Run, const TRDGlyphTexts* Texts) override;
};

// What the steps of one save share.
struct TRDPDFSaveJob
{
    TCustomRDPrint* RDP = nullptr;
    // The arguments; a report's page size in pixels at 96 per inch.
    int PageWidth = -1;
    int PageHeight = -1;
    ISkDocument* Document = nullptr;
    // The page in PDF points.
    float Width = 0;
    float Height = 0;
    // The last page whose pictures are ready to be drawn.
    int PicturesPreparedTo = 0;
};

class TRDSkiaPDFSaver : public TRDPDFSaver
{
public:
    // Raises ERichDocError when RDP is a TRDPrint whose virtual printer is off,
    // touching no file. Otherwise writes the pages into FileName through a
    // temporary file that replaces it only when the whole document is written;
    // any failure gives false and leaves an existing file as it was.
    bool SaveToPDF(TCustomRDPrint* RDP, const QString& FileName, int PageWidth, int PageHeight,
                   PRDPDFMetadata PDFInfo) override;

protected:
    // Draws page PageNo (from 1) as one PDF page; page 1 also paginates.
    virtual void DrawPage(TRDPDFSaveJob& Job, int PageNo);

private:
    void WriteDocument(TRDPDFSaveJob& Job, ISkDocument& Document);
    static void SetPageSize(TRDPDFSaveJob& Job);
    static void PreparePage(TRDPDFSaveJob& Job, int PageNo, QPainter* Canvas);
    static void PreparePictures(TRDPDFSaveJob& Job, int PageNo, QPainter* Canvas);
};

// Registers the saver with the print component (main() calls it before the
// window exists) and takes it away again. Calls are counted: the saver stays
// registered until every registration has been taken back.
void RegisterRDSkiaPDFSaver();
void UnregisterRDSkiaPDFSaver();
