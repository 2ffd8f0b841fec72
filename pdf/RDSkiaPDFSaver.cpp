/*
 * Writes a print component's pages into a PDF file. SaveToPDF opens a save file and a PDF
 * document, and WriteDocument sets the page size in points, draws page 1 (which paginates), then
 * draws the remaining pages. Each page gets a new canvas: PreparePage points the print component
 * or report at its painter, PreparePictures decodes upcoming deferred pictures in batches, then
 * DrawPreview draws the page. TRDPDFSaveJob carries the page size and the picture progress from
 * one page to the next. A counted registration installs the saver once and removes it when the
 * last registration is taken back.
 */
#include "pdf/RDSkiaPDFSaver.h"

#include "platform/pdfdoc/SkDocument.h"
#include "platform/pdfdoc/SkGlyphTextDevice.h"
#include "platform/pdfdoc/SkImageDevice.h"
#include "platform/richdoc/model/RDDeferredGraphic.h"
#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/print/RDReportHelper.h"

#include <QPainter>
#include <QSaveFile>
#include <QThread>
#include <cmath>

namespace {

// Pages are laid out in pixels at 96 per inch; PDF measures in points.
constexpr float KPointsPerPixel = 72.0f / 96.0f;

// Copies the metadata fields into the PDF library's own form.
TSkPDFMetadata ToSkMetadata(const TRDPDFMetadata& Info)
{
    TSkPDFMetadata M;
    M.Title = Info.Title;
    M.Author = Info.Author;
    M.Subject = Info.Subject;
    M.Keywords = Info.Keywords;
    M.Creator = Info.Creator;
    M.Producer = Info.Producer;
    M.Creation = Info.Creation;
    M.Modified = Info.Modified;
    M.RasterDPI = Info.RasterDPI;
    M.PDFA = Info.PDFA;
    M.EncodingQuality = Info.EncodingQuality;
    return M;
}

// The source's page canvas points at the page being drawn and at nothing
// else: it is cleared when the page ends, also when drawing failed.
class TPageCanvasReset
{
public:
    explicit TPageCanvasReset(TCustomRDPrint* RDP) : FRDP(RDP) {}
    // Runs when DrawPage's inner scope ends, also during an exception; print components that are
    // neither kind are left as they are.
    ~TPageCanvasReset()
    {
        if (auto* Print = dynamic_cast<TRDPrint*>(FRDP))
            Print->VirtualPrinter.Canvas = nullptr;
        else if (auto* Report = dynamic_cast<TRDReportHelper*>(FRDP))
            Report->PrinterCanvas = nullptr;
    }
    TPageCanvasReset(const TPageCanvasReset&) = delete;
    TPageCanvasReset& operator=(const TPageCanvasReset&) = delete;

private:
    TCustomRDPrint* FRDP;
};

// A function-local static, so the count exists on first use whatever the order of static
// initialisation.
int& RegistrationCount()
{
    static int Count = 0;
    return Count;
}

} // namespace

TSkPDFCanvasWrapper::TSkPDFCanvasWrapper(std::shared_ptr<ISkCanvas> ACanvas, int APageWidth, int APageHeight)
    : FCanvas(std::move(ACanvas)), FPageWidth(APageWidth), FPageHeight(APageHeight)
{}

bool TRDSkiaPDFSaver::SaveToPDF(TCustomRDPrint* RDP, const QString& FileName, int PageWidth, int PageHeight,
                                PRDPDFMetadata PDFInfo)
{
    // This check comes before the null check and before any file is opened, so it throws instead
    // of returning false.
    if (auto* Print = dynamic_cast<TRDPrint*>(RDP); Print && !Print->VirtualPrinter.Active)
        throw ERichDocError(QStringLiteral("This feature requires VirtualPrinter.Active = True"));
    if (!RDP)
        return false;
    // Any exception from opening, drawing or committing becomes false; QSaveFile destroyed without
    // commit discards its temporary file.
    try {
        // The file of that name is replaced only by a complete document.
        QSaveFile File(FileName);
        if (!File.open(QIODevice::WriteOnly))
            return false;
        TRDPDFSaveJob Job;
        Job.RDP = RDP;
        Job.PageWidth = PageWidth;
        Job.PageHeight = PageHeight;
        {
            // The document goes before the file: given up, it writes nothing more.
            const std::shared_ptr<ISkDocument> Document =
                PDFInfo ? TSkDocument::MakePDF(&File, ToSkMetadata(*PDFInfo)) : TSkDocument::MakePDF(&File);
            // No document means the PDF could not be started; the uncommitted save file is
            // dropped.
            if (!Document)
                return false;
            WriteDocument(Job, *Document);
        }
        // commit puts the temporary file in FileName's place and reports whether writing and
        // renaming succeeded.
        return File.commit();
    } catch (...) {
        return false;
    }
}

void TRDSkiaPDFSaver::WriteDocument(TRDPDFSaveJob& Job, ISkDocument& Document)
{
    Job.Document = &Document;
    SetPageSize(Job);
    // The pages are counted only once page 1 has paginated the document.
    DrawPage(Job, 1);
    const int Count = Job.RDP->PagesCount();
    // Page 1 is already drawn, so a document of zero or one pages skips the loop.
    for (int N = 2; N <= Count; ++N)
        DrawPage(Job, N);
    // Closing finishes the PDF before SaveToPDF commits the file.
    Document.Close();
}

void TRDSkiaPDFSaver::SetPageSize(TRDPDFSaveJob& Job)
{
    // A report takes its size from the arguments; a TRDPrint takes its virtual printer's page size
    // instead.
    int Width = Job.PageWidth;
    int Height = Job.PageHeight;
    if (auto* Print = dynamic_cast<TRDPrint*>(Job.RDP)) {
        Width = Print->VirtualPrinter.PageWidth;
        Height = Print->VirtualPrinter.PageHeight;
    }
    // 794 x 1123 pixels at 96 per inch is an A4 page of 595.5 x 842.25 points.
    Job.Width = float(Width) * KPointsPerPixel;
    Job.Height = float(Height) * KPointsPerPixel;
}

void TRDSkiaPDFSaver::DrawPage(TRDPDFSaveJob& Job, int PageNo)
{
    const std::shared_ptr<ISkCanvas> PageCanvas = Job.Document->BeginPage(Job.Width, Job.Height);
    // The wrapper gets whole points: 595.5 x 842.25 rounds to 596 x 842.
    auto Wrapper = std::make_shared<TSkPDFCanvasWrapper>(PageCanvas, int(std::lround(Job.Width)),
                                                         int(std::lround(Job.Height)));
    TSkPDFCanvas Canvas(Wrapper);
    // RDCanvas draws through Canvas's painter, so both must live until EndScene.
    TRDFMXCanvasPDFSkia RDCanvas(Canvas.Painter(), TAlphaColors::Black);
    Canvas.BeginScene(nullptr, 0);
    {
        // Reset is scoped inside the scene, so the component's canvas is cleared before EndScene
        // ends the painter.
        TPageCanvasReset Reset(Job.RDP);
        PreparePage(Job, PageNo, Canvas.Painter());
        PreparePictures(Job, PageNo, Canvas.Painter());
        // The page rectangle in points scales the pixel page by 72/96.
        Job.RDP->DrawPreview(PageNo, &RDCanvas, QRectF(0, 0, Job.Width, Job.Height));
    }
    Canvas.EndScene();
    // The scene ends before the page does, so all drawing is done before the document closes the
    // page.
    Job.Document->EndPage();
}

void TRDSkiaPDFSaver::PreparePage(TRDPDFSaveJob& Job, int PageNo, QPainter* Canvas)
{
    if (auto* Print = dynamic_cast<TRDPrint*>(Job.RDP)) {
        // The virtual printer's canvas is set again for every page, since each page has its own
        // painter.
        Print->VirtualPrinter.Canvas = Canvas;
        // Paginating on page 1 is what makes PagesCount valid for WriteDocument's loop.
        if (PageNo == 1)
            Print->FormatPages(TRDDisplayOptions{rddoImages, rddoComponents, rddoBullets});
    } else if (auto* Report = dynamic_cast<TRDReportHelper*>(Job.RDP)) {
        if (PageNo == 1) {
            // A report is initialised with the page width in pixels, then formatted page by page
            // until FormatNextPage returns false.
            Report->Init(Canvas, float(Job.PageWidth));
            while (Report->FormatNextPage(float(Job.PageHeight))) {
            }
        } else {
            // Later pages only need the new painter.
            Report->PrinterCanvas = Canvas;
        }
    }
}

// The pictures that are decoded to be drawn are decoded several pages at a time, on all cores,
// rather than one after another as the pages are drawn; only a few pages' worth at a time, so
// that memory holds no more than their encoded copies.
void TRDSkiaPDFSaver::PreparePictures(TRDPDFSaveJob& Job, int PageNo, QPainter* Canvas)
{
    auto* Device = Canvas ? dynamic_cast<ISkEncodedImageDevice*>(Canvas->device()) : nullptr;
    // Batching needs a device that takes encoded images; pages already covered by an earlier batch
    // return at once.
    if (!Device || PageNo <= Job.PicturesPreparedTo)
        return;
    // With 8 threads, a batch aims for 32 pictures.
    const size_t Enough = 4 * size_t(std::max(1, QThread::idealThreadCount()));
    // The current page is visited even when PagesCount is smaller.
    const int Pages = std::max(PageNo, Job.RDP->PagesCount());
    std::vector<TSkEncodedImage> Images;
    int Page = PageNo;
    // The current page is always taken whole; e.g. with Enough 32, page 1 holding 10 pictures and
    // page 2 holding 30, pages 1 and 2 are taken and page 3 stops the loop at 40.
    for (; Page <= Pages && (Page == PageNo || Images.size() < Enough); ++Page)
        for (const TRDGraphicFM* Picture : Job.RDP->PagePictures(Page))
            if (const auto* Deferred = dynamic_cast<const TRDDeferredGraphicFM*>(Picture))
                Images.push_back(
                    {Deferred->Bytes(), Deferred->MaxSide(), [Deferred] { return Deferred->Decode(); }});
    // Page is one past the last page gathered.
    Job.PicturesPreparedTo = Page - 1;
    Device->PrepareEncodedImages(Images);
}

void RegisterRDSkiaPDFSaver()
{
    // Post-increment: only the first call registers; later calls only count.
    if (RegistrationCount()++ > 0)
        return;
    RDRegisterPDFSaver(std::make_unique<TRDSkiaPDFSaver>());
}

void UnregisterRDSkiaPDFSaver()
{
    // With a count of zero this does nothing; the saver is removed only when the count falls to
    // zero.
    if (RegistrationCount() == 0 || --RegistrationCount() > 0)
        return;
    RDRegisterPDFSaver(nullptr);
}

void TRDFMXCanvasPDFSkia::DrawPicture(const TRDGraphicFM& Graphic, const QRectF& Target)
{
    const auto* Deferred = dynamic_cast<const TRDDeferredGraphicFM*>(&Graphic);
    auto* Device = Canvas() ? dynamic_cast<ISkEncodedImageDevice*>(Canvas()->device()) : nullptr;
    // Other pictures, or a device without encoded-image support, use the base class's drawing.
    if (!Deferred || !Device) {
        TRDFMXCanvasSkia::DrawPicture(Graphic, Target);
        return;
    }
    QPainter& Painter = *Canvas();
    // Smooth scaling is switched on for this picture and restored afterwards.
    const bool OldSmooth = Painter.testRenderHint(QPainter::SmoothPixmapTransform);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The device gets the bytes, the largest side and a decoder; false from it draws the
    // broken-picture mark instead.
    if (!Device->DrawEncodedImage(Painter, Target, Deferred->Bytes(), Deferred->MaxSide(),
                                  [Deferred] { return Deferred->Decode(); }))
        RDDrawBrokenPicture(Painter, Target);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, OldSmooth);
}

bool TRDFMXCanvasPDFSkia::WantsGlyphTexts() const
{
    return Canvas() && dynamic_cast<ISkGlyphTextDevice*>(Canvas()->device());
}

void TRDFMXCanvasPDFSkia::NoteGlyphTexts(const QGlyphRun& Run, const TRDGlyphTexts* Texts)
{
    auto* Device = Canvas() ? dynamic_cast<ISkGlyphTextDevice*>(Canvas()->device()) : nullptr;
    if (!Device)
        return;
    // Without Texts the run is still noted, with empty texts and clusters.
    if (Texts)
        Device->NoteGlyphTexts(*Canvas(), Run, Texts->Texts, Texts->Clusters);
    else
        Device->NoteGlyphTexts(*Canvas(), Run, {}, {});
}
