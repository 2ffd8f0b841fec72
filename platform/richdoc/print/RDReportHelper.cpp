/*
 * Gives a report a document of its own and paginates it lazily. Init lays the document out for the
 * page width and drops all earlier pages. The first FormatNextPage after that splits the whole
 * layout once, at the height it is given. Each later call then moves one of those ready pages into
 * FPages. Heights passed on later calls are ignored until Init runs again.
 */
#include "platform/richdoc/print/RDReportHelper.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"

#include <cmath>

TRDReportHelper::TRDReportHelper(TRDStyle* Style) : FData(std::make_unique<TRichDocRDData>(Style))
{
    // Zero margins make the margin rectangle the whole page, so a page of the report fills the
    // width and height it was formatted for.
    TopMarginMM = BottomMarginMM = LeftMarginMM = RightMarginMM = 0;
}

TRDReportHelper::~TRDReportHelper() = default;

const TCustomRDData* TRDReportHelper::SourceData() const
{
    return FData.get();
}

void TRDReportHelper::Init(QPainter*, float APageWidth)
{
    // The width is rounded and kept at least 1, so 793.6 gives 794, and a zero or negative width
    // still gives a one-pixel layout.
    FPageWidth = std::max(1, int(std::lround(APageWidth)));
    TRDLayoutOptions Opt;
    Opt.Width = FPageWidth;
    TRDLayoutEngine::Format(*FData, Opt, FLayout);
    FPages.clear();
    FAllPages.clear();
    FSplit = false;
}

bool TRDReportHelper::FormatNextPage(float AMaxHeight)
{
    if (!FSplit) {
        // This is rounded and kept at least 1 in the same way; only the first call after Init sets
        // the height.
        FPageHeight = std::max(1, int(std::lround(AMaxHeight)));
        SplitPages(FLayout, FPageHeight, FAllPages);
        FSplit = true;
    }
    if (FPages.size() >= FAllPages.size())
        return false;
    // Before the push, FPages.size() is the index of the next page: after two successful calls,
    // the third copies FAllPages[2].
    FPages.push_back(FAllPages[FPages.size()]);
    return true;
}

bool TRDReportHelper::SavePDF(const QString& FileName, int PageWidth, int PageHeight, PRDPDFMetadata PDFInfo)
{
    TRDPDFSaver* Saver = RDGetPDFSaver();
    if (!Saver)
        return false;
    return Saver->SaveToPDF(this, FileName, PageWidth, PageHeight, PDFInfo);
}
