#include "platform/richdoc/print/RDPrint.h"

#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/model/RDFieldItems.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/paint/RDPainter.h"

#include <QPainter>
#include <algorithm>

// ------------------------------------------------------------------ the saver slot

TRDPDFSaver::~TRDPDFSaver() = default;

namespace {

std::unique_ptr<TRDPDFSaver>& SaverSlot()
{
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
    // Gives a page that starts inside a table the table's heading rows.
    void RepeatHeadingRows(TRDPrintPage& Page) const;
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
    if (!FPages.empty())
        FPages.back().LastLine = Line - 1;
    TRDPrintPage P;
    P.FirstLine = Line;
    P.Top = FL.Lines[Line].Top;
    RepeatHeadingRows(P);
    FPages.push_back(P);
}

void TPaginator::RepeatHeadingRows(TRDPrintPage& Page) const
{
    const TRDLayoutLine& L = FL.Lines[Page.FirstLine];
    const TRDLayoutPara& P = FL.Paras[L.Para];
    if (!L.Unbreakable || L.HeadingRow || Page.FirstLine == P.FirstLine || !FL.Lines[P.FirstLine].HeadingRow)
        return;
    int Last = P.FirstLine;
    while (Last + 1 < Page.FirstLine && FL.Lines[Last + 1].HeadingRow)
        ++Last;
    const qreal Height = LineBottom(FL.Lines[Last]) - FL.Lines[P.FirstLine].Top;
    // Headings that would leave little room for the rows themselves are not repeated.
    if (Height > FHeight / 2)
        return;
    Page.HeadFirstLine = P.FirstLine;
    Page.HeadLastLine = Last;
    Page.HeadHeight = Height;
}

bool TPaginator::Fits(int FirstLine, int LastLine) const
{
    return LineBottom(FL.Lines[LastLine]) - FL.Lines[FirstLine].Top + FPages.back().HeadHeight <=
           FHeight + 0.01;
}

int TPaginator::KeepStart(int Line) const
{
    const int PageFirst = FPages.back().FirstLine;
    int Start = Line;
    // Keep the lines of a paragraph together when it asks and when it fits.
    const TRDLayoutPara* P = &FL.Paras[FL.Lines[Line].Para];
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
        const int PrevStart = Prev.KeepLinesTogether ? Prev.FirstLine : Prev.FirstLine + Prev.LineCount - 1;
        if (PrevStart <= PageFirst)
            break;
        Start = PrevStart;
    }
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
    const QRectF M = MarginRect();
    // A header or footer taller than its margin pushes the text away from it.
    const qreal Top = std::max(M.top(), FHeaderRoom > 0 ? FHeaderY + FHeaderRoom : 0.0);
    const qreal Bottom = std::min(M.bottom(), FFooterRoom > 0 ? PageHeightPx() - FFooterY - FFooterRoom
                                                              : qreal(PageHeightPx()));
    // Headers and footers never leave less than a quarter of the page for the text.
    const qreal MinHeight = std::min<qreal>(M.height(), PageHeightPx() / 4.0);
    if (Bottom - Top < MinHeight)
        return M;
    return QRectF(M.left(), Top, M.width(), Bottom - Top);
}

QRectF TCustomRDPrint::MarginRect() const
{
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
    FHeaderRoom = FFooterRoom = 0;
    for (THeaderFooter& HF : FHeaderFooter) {
        HF.Data = nullptr;
        HF.Layout.Clear();
    }
    const TCustomRDData* Data = SourceData();
    if (!Data)
        return;
    FormatHeadersFooters(*Data, MarginRect().width());
    const QRectF Content = ContentRect();
    TRDLayoutOptions Opt;
    Opt.Width = Content.width();
    Opt.WordWrap = true;
    Opt.MaxObjectHeight = Content.height();
    TRDLayoutEngine::Format(*Data, Opt, FLayout);
    SplitPages(FLayout, Content.height(), FPages);
    // Page numbers take the room of the printed ones, which the page count
    // gives; that room may move lines onto one more page, so it is asked again.
    if (!RDDocumentHasPageFields(*Data))
        return;
    for (int Pass = 0; Pass < 3 && int(FPages.size()) != Opt.PrintPageCount; ++Pass) {
        Opt.PrintPageCount = std::max(int(FPages.size()), 1);
        TRDLayoutEngine::Format(*Data, Opt, FLayout);
        SplitPages(FLayout, Content.height(), FPages);
    }
}

void TCustomRDPrint::SplitPages(const TRDDocLayout& Layout, qreal Height, std::vector<TRDPrintPage>& Pages)
{
    TPaginator(Layout, Height, Pages).Run();
}

void TCustomRDPrint::DrawPreview(int PageNo, TRDFMXCanvas* RDCanvas, const QRectF& PageRect)
{
    const TCustomRDData* Data = SourceData();
    if (!RDCanvas || !RDCanvas->Canvas() || !Data || PageNo < 1 || PageNo > PagesCount())
        return;
    const TRDPrintPage& Page = FPages[PageNo - 1];
    const QRectF Content = ContentRect();
    QPainter& P = *RDCanvas->Canvas();
    P.save();
    P.translate(PageRect.topLeft());
    const qreal Scale = PageWidthPx() > 0 ? PageRect.width() / PageWidthPx() : 1.0;
    P.scale(Scale, Scale);
    // Nothing leaves the page; borders and backgrounds may reach into the margins.
    P.setClipRect(QRectF(0, 0, PageWidthPx(), PageHeightPx()), Qt::IntersectClip);
    RDCanvas->SetPage(PageNo, PagesCount());
    qreal Top = Content.top();
    if (Page.HeadFirstLine >= 0) {
        TRDPainter::DrawLines(*Data, FLayout, *RDCanvas,
                              QPointF(Content.left(), Top - FLayout.Lines[Page.HeadFirstLine].Top),
                              Page.HeadFirstLine, Page.HeadLastLine);
        Top += Page.HeadHeight;
    }
    TRDPainter::DrawLines(*Data, FLayout, *RDCanvas, QPointF(Content.left(), Top - Page.Top), Page.FirstLine,
                          Page.LastLine);
    DrawHeaderFooter(PageNo, false, *RDCanvas);
    DrawHeaderFooter(PageNo, true, *RDCanvas);
    RDCanvas->SetPage(0, 0);
    P.restore();
}

std::vector<const TRDGraphicFM*> TCustomRDPrint::PagePictures(int PageNo) const
{
    std::vector<const TRDGraphicFM*> Pictures;
    const TCustomRDData* Data = SourceData();
    if (!Data || PageNo < 1 || PageNo > PagesCount())
        return Pictures;
    const TRDPrintPage& Page = FPages[PageNo - 1];
    for (int L = std::max(Page.FirstLine, 0); L <= Page.LastLine && L < int(FLayout.Lines.size()); ++L) {
        const TRDLayoutLine& Line = FLayout.Lines[L];
        for (int F = Line.FirstFrag; F < Line.FirstFrag + Line.FragCount && F < int(FLayout.Frags.size());
             ++F) {
            if (FLayout.Frags[F].Kind != TRDFragKind::Picture)
                continue;
            const auto* Item =
                dynamic_cast<const TRDGraphicItemInfo*>(Data->GetItem(FLayout.Frags[F].ItemNo));
            if (Item && Item->Image)
                Pictures.push_back(Item->Image.get());
        }
    }
    return Pictures;
}

// ------------------------------------------------------------------ headers and footers

void TCustomRDPrint::FormatHeadersFooters(const TCustomRDData& Source, qreal Width)
{
    const TRDDataRootProperties* Root = Source.GetRootProperties();
    const TRDDocParameters* Params = Root->DocParameters.get();
    // Distances from the edges (half an inch unless the document says), at most a quarter page.
    const qreal MaxY = PageHeightPx() / 4.0;
    auto Pixels = [&](TRDLength Value) { return std::clamp(Params->ToTwips(Value) / 15.0, 0.0, MaxY); };
    FHeaderY = Params ? Pixels(Params->HeaderY) : 48;
    FFooterY = Params ? Pixels(Params->FooterY) : 48;
    FTitlePage = Params && Params->TitlePage;
    FFacingPages = Params && Params->FacingPages;
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind) {
        THeaderFooter& HF = FHeaderFooter[Kind];
        HF.Data = Root->GetHeaderFooter(static_cast<TRDFullHeaderFooterType>(Kind));
        if (!HF.Data || HF.Data->IsEmpty()) {
            HF.Data = nullptr;
            continue;
        }
        TRDLayoutOptions Opt;
        Opt.Width = Width;
        Opt.WordWrap = true;
        Opt.MaxObjectHeight = MaxY;
        TRDLayoutEngine::Format(*HF.Data, Opt, HF.Layout);
        qreal& Room = Kind % 2 == 0 ? FHeaderRoom : FFooterRoom;
        Room = std::max(Room, HF.Layout.Height);
    }
}

// The first page has its own header and footer when the document asks for a title page or
// gives one; even pages likewise with facing pages or an even-page variant.
int TCustomRDPrint::PageHeaderFooterKind(int PageNo, bool Footer) const
{
    const int Offset = Footer ? 1 : 0;
    const auto Has = [&](TRDFullHeaderFooterType Kind) {
        return FHeaderFooter[Kind + Offset].Data != nullptr;
    };
    if (PageNo == 1 && (FTitlePage || Has(rdfhftFirstPageHeader)))
        return rdfhftFirstPageHeader + Offset;
    if (PageNo % 2 == 0 && (FFacingPages || Has(rdfhftEvenPagesHeader)))
        return rdfhftEvenPagesHeader + Offset;
    return rdfhftNormalHeader + Offset;
}

const TRDDocLayout* TCustomRDPrint::PageHeaderFooterLayout(int PageNo, bool Footer) const
{
    if (PageNo < 1 || PageNo > PagesCount())
        return nullptr;
    const THeaderFooter& HF = FHeaderFooter[PageHeaderFooterKind(PageNo, Footer)];
    return HF.Data ? &HF.Layout : nullptr;
}

void TCustomRDPrint::DrawHeaderFooter(int PageNo, bool Footer, TRDFMXCanvas& RDCanvas) const
{
    const THeaderFooter& HF = FHeaderFooter[PageHeaderFooterKind(PageNo, Footer)];
    if (!HF.Data || HF.Layout.Lines.empty())
        return;
    const qreal Top = Footer ? PageHeightPx() - FFooterY - HF.Layout.Height : FHeaderY;
    TRDPainter::DrawLines(*HF.Data, HF.Layout, RDCanvas, QPointF(MarginRect().left(), Top), 0,
                          int(HF.Layout.Lines.size()) - 1);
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
    FSource = Source;
    FLayout.Clear();
    FPages.clear();
}

const TCustomRDData* TRDPrint::SourceData() const
{
    return FSource ? FSource->RDData() : nullptr;
}

int TRDPrint::FormatPages(TRDDisplayOptions)
{
    Paginate();
    return PagesCount();
}

bool TRDPrint::SavePDF(const QString& FileName, PRDPDFMetadata PDFInfo)
{
    TRDPDFSaver* Saver = RDGetPDFSaver();
    if (!Saver)
        return false;
    return Saver->SaveToPDF(this, FileName, -1, -1, PDFInfo);
}
