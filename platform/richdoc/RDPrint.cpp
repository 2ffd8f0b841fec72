/*
 * Lays out a document for printing, splits the laid-out lines into pages, and draws one page at a
 * time for preview, or hands itself to a registered PDF saver. Paginate formats the source at the
 * content width left by the margins and gives the lines to TPaginator; DrawPreview then paints
 * only the lines recorded for the page asked for. The layout and page list are rebuilt by Paginate
 * and cleared when the source changes, so FormatPages must run before pages can be drawn. The PDF
 * saver lives in one process-wide slot.
 */
#include "platform/richdoc/RDPrint.h"

#include "platform/richdoc/RDFMXCanvas.h"
#include "platform/richdoc/RDLayoutEngine.h"
#include "platform/richdoc/RDLayoutPainter.h"

#include <QPainter>
#include <algorithm>

// ------------------------------------------------------------------ the saver slot

TRDPDFSaver::~TRDPDFSaver() = default;

namespace {

std::unique_ptr<TRDPDFSaver>& SaverSlot()
{
    // Registering a new saver replaces and destroys the previous one; RDGetPDFSaver returns null
    // until one is registered.
    static std::unique_ptr<TRDPDFSaver> Slot;
    return Slot;
}

// Splits laid-out lines into pages: never inside a line (so a picture, a rule
// or a table row moves whole), with page breaks and keep rules of paragraphs.
class TPaginator
{
public:
    TPaginator(const TRDDocLayout& L, qreal PageHeight, std::vector<TRDPrintPage>& Pages)
        : FL(L), FHeight(std::max<qreal>(PageHeight, 1)), FPages(Pages)
    {}
    void Run();

private:
    void NewPage(int Line);
    bool Fits(int FirstLine, int LastLine) const;
    // The line where a page that must start at or before Line starts, with
    // the paragraph's keep rules applied.
    int KeepStart(int Line) const;

    const TRDDocLayout& FL;
    qreal FHeight;
    std::vector<TRDPrintPage>& FPages;
};

qreal LineBottom(const TRDLayoutLine& L)
{
    return L.Top + L.Height;
}

void TPaginator::NewPage(int Line)
{
    // The previous page is closed at the line above the new one; the last page is closed at the
    // end of Run.
    if (!FPages.empty())
        FPages.back().LastLine = Line - 1;
    TRDPrintPage P;
    P.FirstLine = Line;
    P.Top = FL.Lines[Line].Top;
    FPages.push_back(P);
}

bool TPaginator::Fits(int FirstLine, int LastLine) const
{
    // The 0.01 absorbs rounding: lines from a top of 100 to a bottom of 600.005 still fit a height
    // of 500.
    return LineBottom(FL.Lines[LastLine]) - FL.Lines[FirstLine].Top <= FHeight + 0.01;
}

int TPaginator::KeepStart(int Line) const
{
    const int PageFirst = FPages.back().FirstLine;
    int Start = Line;
    // Keep the lines of a paragraph together when it asks and when it fits.
    const TRDLayoutPara* P = &FL.Paras[FL.Lines[Line].Para];
    // The paragraph moves whole only when it started after the page's first line and its full
    // length fits on one page; otherwise the break falls inside it.
    if (P->KeepLinesTogether && P->FirstLine > PageFirst &&
        Fits(P->FirstLine, P->FirstLine + P->LineCount - 1))
        Start = P->FirstLine;
    // A paragraph that keeps with the next moves along when the next begins here.
    for (int Guard = 0; Guard < 64; ++Guard) {
        const TRDLayoutPara& Cur = FL.Paras[FL.Lines[Start].Para];
        if (Start != Cur.FirstLine || Cur.FirstLine == 0)
            break;
        const TRDLayoutPara& Prev = FL.Paras[FL.Lines[Start - 1].Para];
        if (!Prev.KeepWithNext)
            break;
        // A previous paragraph that keeps its lines together moves whole; otherwise only its last
        // line goes along.
        const int PrevStart = Prev.KeepLinesTogether ? Prev.FirstLine : Prev.FirstLine + Prev.LineCount - 1;
        if (PrevStart <= PageFirst)
            break;
        Start = PrevStart;
    }
    // If the start reached the page's first line, the keep rules are dropped and the break falls
    // at Line. This way the new page always begins after the current page's first line, and Run
    // keeps moving forward.
    return Start > PageFirst ? Start : Line;
}

void TPaginator::Run()
{
    FPages.clear();
    if (FL.Lines.empty())
        return;
    NewPage(0);
    for (int I = 1; I < int(FL.Lines.size()); ++I) {
        const TRDLayoutLine& L = FL.Lines[I];
        const TRDLayoutPara& P = FL.Paras[L.Para];
        if (P.FirstLine == I && P.PageBreakBefore) {
            NewPage(I);
            continue;
        }
        if (Fits(FPages.back().FirstLine, I))
            continue;
        // The line (never split: a picture or a rule moves whole) goes on the next page.
        const int Start = KeepStart(I);
        NewPage(Start);
        I = std::max(I, Start);
    }
    FPages.back().LastLine = int(FL.Lines.size()) - 1;
}

} // namespace

TRDPDFSaver* RDGetPDFSaver()
{
    return SaverSlot().get();
}

void RDRegisterPDFSaver(std::unique_ptr<TRDPDFSaver> Saver)
{
    SaverSlot() = std::move(Saver);
}

// ------------------------------------------------------------------ TCustomRDPrint

TCustomRDPrint::TCustomRDPrint() = default;
TCustomRDPrint::~TCustomRDPrint() = default;

bool TCustomRDPrint::CanSavePDF() const
{
    return RDGetPDFSaver() != nullptr;
}

QRectF TCustomRDPrint::ContentRect() const
{
    // Margins are clamped to 0..1000 mm and the content size to at least 1 pixel, so margin values
    // never yield an empty or negative rectangle.
    const qreal L = MMToPixels(std::clamp(LeftMarginMM, 0.0, 1000.0));
    const qreal R = MMToPixels(std::clamp(RightMarginMM, 0.0, 1000.0));
    const qreal T = MMToPixels(std::clamp(TopMarginMM, 0.0, 1000.0));
    const qreal B = MMToPixels(std::clamp(BottomMarginMM, 0.0, 1000.0));
    const qreal W = std::max<qreal>(PageWidthPx() - L - R, 1);
    const qreal H = std::max<qreal>(PageHeightPx() - T - B, 1);
    return QRectF(L, T, W, H);
}

void TCustomRDPrint::Paginate()
{
    FLayout.Clear();
    FPages.clear();
    const TCustomRDData* Data = SourceData();
    if (!Data)
        return;
    const QRectF Content = ContentRect();
    TRDLayoutOptions Opt;
    Opt.Width = Content.width();
    Opt.WordWrap = true;
    Opt.MaxObjectHeight = Content.height();
    TRDLayoutEngine::Format(*Data, Opt, FLayout);
    SplitPages(FLayout, Content.height(), FPages);
}

void TCustomRDPrint::SplitPages(const TRDDocLayout& Layout, qreal Height, std::vector<TRDPrintPage>& Pages)
{
    TPaginator(Layout, Height, Pages).Run();
}

void TCustomRDPrint::DrawPreview(int PageNo, TRDFMXCanvas* RDCanvas, const QRectF& PageRect)
{
    const TCustomRDData* Data = SourceData();
    // PageNo is 1-based; an out-of-range number, a missing canvas or painter, or a missing source
    // draws nothing.
    if (!RDCanvas || !RDCanvas->Canvas() || !Data || PageNo < 1 || PageNo > PagesCount())
        return;
    const TRDPrintPage& Page = FPages[PageNo - 1];
    const QRectF Content = ContentRect();
    QPainter& P = *RDCanvas->Canvas();
    P.save();
    P.translate(PageRect.topLeft());
    // Scale maps page pixels to the preview rectangle: a 794-pixel page shown 397 wide is drawn at
    // 0.5.
    const qreal Scale = PageWidthPx() > 0 ? PageRect.width() / PageWidthPx() : 1.0;
    P.scale(Scale, Scale);
    // Nothing leaves the page; borders and backgrounds may reach into the margins.
    P.setClipRect(QRectF(0, 0, PageWidthPx(), PageHeightPx()), Qt::IntersectClip);
    // Subtracting Page.Top lifts the page's first line to the top margin. A page starting at
    // layout y 1200 with a top margin of 76 draws that line at 76.
    TRDLayoutPainter::DrawLines(*Data, FLayout, *RDCanvas, QPointF(Content.left(), Content.top() - Page.Top),
                                Page.FirstLine, Page.LastLine);
    P.restore();
}

// ------------------------------------------------------------------ TRDPrint

TRDPrint::TRDPrint() = default;
TRDPrint::~TRDPrint() = default;

TCustomRichDoc* TRDPrint::Source() const
{
    return FSource.data();
}

void TRDPrint::AssignSource(TCustomRichDoc* Source)
{
    // Pages of the previous source are dropped, so FormatPages must run again before drawing.
    FSource = Source;
    FLayout.Clear();
    FPages.clear();
}

const TCustomRDData* TRDPrint::SourceData() const
{
    return FSource ? FSource->RDData() : nullptr;
}

// The display options are not used; pages are rebuilt from scratch on each call.
int TRDPrint::FormatPages(TRDDisplayOptions)
{
    Paginate();
    return PagesCount();
}

bool TRDPrint::SavePDF(const QString& FileName, PRDPDFMetadata PDFInfo)
{
    TRDPDFSaver* Saver = RDGetPDFSaver();
    // Without a registered saver, nothing is written and false is returned.
    if (!Saver)
        return false;
    return Saver->SaveToPDF(this, FileName, -1, -1, PDFInfo);
}
