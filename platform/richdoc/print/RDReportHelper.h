// A report page by page: a document of its own, laid out for a page width and
// formatted one page at a time for a page height, with no margins.
#pragma once

#include "platform/richdoc/print/RDPrint.h"

#include <memory>

class TRichDocRDData;
class TRDStyle;

class TRDReportHelper : public TCustomRDPrint
{
public:
    // Style is the collection of the report's document (not owned); nullptr
    // gives it one of its own.
    explicit TRDReportHelper(TRDStyle* Style = nullptr);
    ~TRDReportHelper() override;

    TRichDocRDData* RDData() const { return FData.get(); }
    // The canvas a page after the first is drawn on while the PDF saver works.
    QPainter* PrinterCanvas = nullptr;

    // Starts formatting the report for APageWidth (pixels at 96 per inch).
    void Init(QPainter* ACanvas, float APageWidth);
    // Formats one more page of at most AMaxHeight; false when none is left.
    bool FormatNextPage(float AMaxHeight);
    // Hands the report to the registered saver with its own page size.
    bool SavePDF(const QString& FileName, int PageWidth, int PageHeight, PRDPDFMetadata PDFInfo = nullptr);

    int PageWidthPx() const override { return FPageWidth; }
    int PageHeightPx() const override { return FPageHeight; }

protected:
    const TCustomRDData* SourceData() const override;

private:
    std::unique_ptr<TRichDocRDData> FData;
    std::vector<TRDPrintPage> FAllPages;
    bool FSplit = false;
    int FPageWidth = 794;
    int FPageHeight = 1123;
};
