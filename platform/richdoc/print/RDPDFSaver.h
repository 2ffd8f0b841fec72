// The print component's PDF saver slot. The print component writes no PDF
// itself: SavePDF hands the job to the saver registered here (the PDF export
// registers one at start-up).
#pragma once

#include <QString>
#include <memory>

class TCustomRDPrint;

// Metadata of a PDF document; dates are days since 30 December 1899.
struct TRDPDFMetadata
{
    QString Title;
    QString Author;
    QString Subject;
    QString Keywords;
    QString Creator;
    QString Producer;
    double Creation = 0;
    double Modified = 0;
    float RasterDPI = 72;
    bool PDFA = false;
    int EncodingQuality = 101;
};
using PRDPDFMetadata = const TRDPDFMetadata*;

class TRDPDFSaver
{
public:
    virtual ~TRDPDFSaver();
    // Writes the pages of RDP into FileName. PageWidth and PageHeight of -1 take
    // the page size from the print component. True when the file was written.
    virtual bool SaveToPDF(TCustomRDPrint* RDP, const QString& FileName, int PageWidth, int PageHeight,
                           PRDPDFMetadata PDFInfo) = 0;
};

// The registered saver, or nullptr.
TRDPDFSaver* RDGetPDFSaver();
// Frees the saver registered before and registers Saver (nullptr clears the slot).
void RDRegisterPDFSaver(std::unique_ptr<TRDPDFSaver> Saver);
