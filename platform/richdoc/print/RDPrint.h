// The print component: paginates a document for a page less its margins and
// draws single pages on any canvas. There is no printer on this system: pages
// go to the virtual printer (a page size at 96 pixels per inch) and from there
// to the registered PDF saver.
#pragma once

#include "platform/richdoc/edit/CustomRichDoc.h"
#include "platform/richdoc/layout/RDLayout.h"
#include "platform/richdoc/print/RDPDFSaver.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QPointer>
#include <QRectF>
#include <array>
#include <vector>

class QPainter;
class TCustomRDData;
class TRDFMXCanvas;
class TRDGraphicFM;

enum TRDDisplayOption : uint8_t { rddoImages, rddoComponents, rddoBullets };
using TRDDisplayOptions = TRDSet<TRDDisplayOption>;

class TRDVirtualPrinterProperties
{
public:
    bool Active = false;
    // Page size in pixels at 96 per inch (A4 by default).
    int PageWidth = 794;
    int PageHeight = 1123;
    // The canvas of the page being drawn while the PDF saver works; else nullptr.
    QPainter* Canvas = nullptr;
};

// One formatted page: a run of laid-out lines.
struct TRDPrintPage
{
    int FirstLine = 0;
    int LastLine = -1;
    qreal Top = 0; // layout y that lands on the top margin
    // A table's heading rows repeated above the page's first row: lines HeadFirstLine..HeadLastLine,
    // HeadHeight tall; the page's own lines start below them.
    int HeadFirstLine = -1;
    int HeadLastLine = -1;
    qreal HeadHeight = 0;
};

class TCustomRDPrint
{
public:
    TCustomRDPrint();
    virtual ~TCustomRDPrint();
    TCustomRDPrint(const TCustomRDPrint&) = delete;
    TCustomRDPrint& operator=(const TCustomRDPrint&) = delete;

    // Margins in millimetres.
    double TopMarginMM = 20;
    double BottomMarginMM = 20;
    double LeftMarginMM = 20;
    double RightMarginMM = 20;

    int PagesCount() const { return int(FPages.size()); }
    // Draws page PageNo (from 1) into PageRect, the whole page with its margins
    // scaled to the rectangle's width. Pages out of range draw nothing.
    void DrawPreview(int PageNo, TRDFMXCanvas* RDCanvas, const QRectF& PageRect);
    // True when a PDF saver is registered.
    bool CanSavePDF() const;

    // Pagination of the last format, for tests and the PDF saver.
    const std::vector<TRDPrintPage>& Pages() const { return FPages; }
    const TRDDocLayout& PrintLayout() const { return FLayout; }

    // The pictures of page PageNo (from 1) in the order they are drawn, those in tables and
    // boxes left out, so that they can be got ready before the page is drawn.
    std::vector<const TRDGraphicFM*> PagePictures(int PageNo) const;

    // The header or footer drawn on page PageNo (from 1), nullptr for none; laid out by the
    // last format.
    const TRDDocLayout* PageHeaderFooterLayout(int PageNo, bool Footer) const;

    static double MMToPixels(double MM) { return MM * 96.0 / 25.4; }
    // Splits a layout into pages of Height.
    static void SplitPages(const TRDDocLayout& Layout, qreal Height, std::vector<TRDPrintPage>& Pages);

    // The page as drawn by DrawPreview, in pixels at 96 per inch.
    virtual int PageWidthPx() const = 0;
    virtual int PageHeightPx() const = 0;

protected:
    // The document printed, or nullptr.
    virtual const TCustomRDData* SourceData() const = 0;
    // The content rectangle: the page less its margins, and less the room that headers and
    // footers of the last format need.
    QRectF ContentRect() const;
    QRectF MarginRect() const;
    // Lays the source out for the page's text width and splits it into pages.
    void Paginate();

    TRDDocLayout FLayout;
    std::vector<TRDPrintPage> FPages;

private:
    // Headers and footers of the source, each laid out for the text width (empty ones not).
    struct THeaderFooter
    {
        const TCustomRDData* Data = nullptr;
        TRDDocLayout Layout;
    };
    void FormatHeadersFooters(const TCustomRDData& Source, qreal Width);
    int PageHeaderFooterKind(int PageNo, bool Footer) const;
    void DrawHeaderFooter(int PageNo, bool Footer, TRDFMXCanvas& RDCanvas) const;
    std::array<THeaderFooter, KHeaderFooterKinds> FHeaderFooter;
    // Distances of the header from the top edge and of the footer from the bottom edge, in pixels.
    qreal FHeaderY = 48;
    qreal FFooterY = 48;
    bool FTitlePage = false;
    bool FFacingPages = false;
    qreal FHeaderRoom = 0;
    qreal FFooterRoom = 0;
};

class TRDPrint : public TCustomRDPrint
{
public:
    TRDPrint();
    ~TRDPrint() override;

    TRDVirtualPrinterProperties VirtualPrinter;

    // The editor (shown or hidden) whose document is printed; not owned.
    void AssignSource(TCustomRichDoc* Source);
    TCustomRichDoc* Source() const;
    // Paginates the whole source for the virtual printer's page less the
    // margins; returns the number of pages.
    int FormatPages(TRDDisplayOptions PrintOptions);
    // Hands the PDF to the registered saver; false when there is none.
    bool SavePDF(const QString& FileName, PRDPDFMetadata PDFInfo = nullptr);

    int PageWidthPx() const override { return VirtualPrinter.PageWidth; }
    int PageHeightPx() const override { return VirtualPrinter.PageHeight; }

protected:
    const TCustomRDData* SourceData() const override;

private:
    // Guarded: the print document is freed before the component.
    QPointer<TCustomRichDoc> FSource;
};
