// The PDF document facility: a document written page by page into a stream,
// each page drawn through a canvas whose unit is the PDF point (1/72 inch).
// It stands over QPdfWriter; the output streams into the caller's device as it
// is made, so a long report never sits in memory as a whole.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class QIODevice;
class QPainter;

// Metadata of a PDF document. Empty strings and zero dates are left out; dates
// are local date-times in days since 30 December 1899. Without metadata the
// writer's defaults stand, and opaque pictures are written as JPEG.
struct TSkPDFMetadata
{
    QString Title;
    QString Author;
    QString Subject;
    QString Keywords;
    QString Creator;
    // Empty gives the writer's own name.
    QString Producer;
    double Creation = 0;
    double Modified = 0;
    // Accepted for completeness: nothing drawn here is rasterised.
    float RasterDPI = 72;
    // PDF/A-1b when true.
    bool PDFA = false;
    // Above 100 pictures are kept lossless; otherwise opaque pictures are
    // written as JPEG (of the writer's own fixed quality).
    int EncodingQuality = 101;
};

// A misuse of the facility or a document that could not be written.
class ESkDocumentError : public std::runtime_error
{
public:
    explicit ESkDocumentError(const QString& Msg) : std::runtime_error(Msg.toStdString()), FMessage(Msg) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// The canvas of one page. Its painter draws in PDF points with (0, 0) at the
// top left corner; it is nullptr once the page has ended.
class ISkCanvas
{
public:
    virtual ~ISkCanvas();
    virtual QPainter* Painter() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
};

class ISkDocument
{
public:
    virtual ~ISkDocument();
    // Starts a page of AWidth x AHeight points (ending a page still open). A
    // size within a few points of a standard paper size becomes that size, as
    // page boxes are written in whole points. Raises ESkDocumentError for a size
    // outside 1 to 14400 points or after Close.
    virtual std::shared_ptr<ISkCanvas> BeginPage(float AWidth, float AHeight) = 0;
    // Ends the page begun last; raises ESkDocumentError when none is open.
    virtual void EndPage() = 0;
    // Writes the rest of the document into the stream (ending a page still
    // open). Raises ESkDocumentError when the document has no page or the
    // stream refused bytes. Nothing is written after it.
    virtual void Close() = 0;
};

class TSkDocument
{
public:
    // A PDF document that writes into AStream, which must be open for writing
    // and outlive the document. A document released without Close writes
    // nothing more into the stream. nullptr when no document can be made.
    static std::shared_ptr<ISkDocument> MakePDF(QIODevice* AStream);
    static std::shared_ptr<ISkDocument> MakePDF(QIODevice* AStream, const TSkPDFMetadata& AMetadata);
};
