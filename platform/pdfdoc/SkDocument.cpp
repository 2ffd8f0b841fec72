#include "platform/pdfdoc/SkDocument.h"

#include "platform/picture/JpegFile.h"
#include "platform/picture/PictureTurn.h"

#include "platform/pdfdoc/SkGlyphTextDevice.h"
#include "platform/pdfdoc/SkImageDevice.h"
#include "platform/pdfdoc/SkPDFGlyphTexts.h"
#include "platform/pdfdoc/SkPDFImages.h"
#include "platform/pdfdoc/SkPDFMetadataWriter.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <optional>
#include <utility>

ISkCanvas::~ISkCanvas() = default;
ISkDocument::~ISkDocument() = default;

namespace {

// The writer's resolution: one device unit is one point, so the painter draws
// in points and a font of 12 points is 12 units high, as on a canvas of the
// graphics library.
constexpr int KWriterDpi = 72;
constexpr float KMaxPagePoints = 14400.0f; // the largest page PDF readers accept
constexpr qsizetype KTailBytes = 4096;

// Passes the writer's bytes on to the caller's stream. It notes a refusal,
// which the writer itself would ignore, keeps the last bytes for the trailer,
// and swallows everything once detached: a document given up must never write
// into a stream that may be gone.
class TSkPDFStream final : public QIODevice
{
public:
    explicit TSkPDFStream(QIODevice* Target) : FTarget(Target) {}
    void Detach() { FTarget = nullptr; }
    bool Failed() const { return FFailed; }
    const QString& FailReason() const { return FFailReason; }
    qint64 Written() const { return FWritten; }
    const QByteArray& Tail() const { return FTail; }
    bool isSequential() const override { return true; }
    // What the writer writes from now on is held back for the caller, who
    // passes it on (changed) with Forward.
    void BeginCapture()
    {
        FCapturing = true;
        FCaptureStart = FWriterBytes;
    }
    QByteArray EndCapture()
    {
        FCapturing = false;
        return std::exchange(FCapture, {});
    }
    // The writer's offset of the first byte held back.
    qint64 CaptureStart() const { return FCaptureStart; }
    void Forward(QByteArrayView Bytes);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* Data, qint64 Len) override;

private:
    QIODevice* FTarget;
    bool FFailed = false;
    QString FFailReason;
    qint64 FWritten = 0;
    // The writer's own count: it differs from FWritten once objects are replaced.
    qint64 FWriterBytes = 0;
    QByteArray FTail;
    bool FCapturing = false;
    qint64 FCaptureStart = 0;
    QByteArray FCapture;
};

qint64 TSkPDFStream::writeData(const char* Data, qint64 Len)
{
    if (!FTarget)
        return Len;
    if (FFailed)
        return -1;
    FWriterBytes += Len;
    if (FCapturing)
        FCapture.append(Data, Len);
    else
        Forward(QByteArrayView(Data, Len));
    return FFailed ? -1 : Len;
}

void TSkPDFStream::Forward(QByteArrayView Bytes)
{
    if (!FTarget || FFailed)
        return;
    if (FTarget->write(Bytes.data(), Bytes.size()) != Bytes.size()) {
        FFailed = true;
        FFailReason = FTarget->errorString();
        return;
    }
    FWritten += Bytes.size();
    FTail.append(Bytes);
    if (FTail.size() > 2 * KTailBytes)
        FTail.remove(0, FTail.size() - KTailBytes);
}

class TSkPDFDocument;

// The writer of a document, which also takes picture files (ISkEncodedImageDevice) and the
// text of glyphs (ISkGlyphTextDevice).
class TSkPDFWriter final : public QPdfWriter, public ISkEncodedImageDevice, public ISkGlyphTextDevice
{
public:
    TSkPDFWriter(QIODevice* Stream, TSkPDFDocument& Document) : QPdfWriter(Stream), FDocument(Document) {}
    bool DrawEncodedImage(QPainter& Painter, const QRectF& Target, const QByteArray& Encoded, int MaxSide,
                          const std::function<QImage()>& Decode) override;
    void PrepareEncodedImages(const std::vector<TSkEncodedImage>& Images) override;
    void NoteGlyphTexts(QPainter& Painter, const QGlyphRun& Run, const QList<QStringView>& Texts,
                        const QList<int>& Clusters) override;

private:
    TSkPDFDocument& FDocument;
};

class TSkPDFPageCanvas final : public ISkCanvas
{
public:
    TSkPDFPageCanvas(QPainter* APainter, float AWidth, float AHeight)
        : FPainter(APainter), FWidth(AWidth), FHeight(AHeight)
    {}
    QPainter* Painter() const override { return FPainter; }
    float Width() const override { return FWidth; }
    float Height() const override { return FHeight; }
    void Invalidate() { FPainter = nullptr; }

private:
    QPainter* FPainter;
    float FWidth;
    float FHeight;
};

class TSkPDFDocument final : public ISkDocument
{
public:
    TSkPDFDocument(QIODevice* AStream, const TSkPDFMetadata* AMetadata);
    ~TSkPDFDocument() override;
    std::shared_ptr<ISkCanvas> BeginPage(float AWidth, float AHeight) override;
    void EndPage() override;
    void Close() override;
    bool DrawEncodedImage(QPainter& Painter, const QRectF& Target, const QByteArray& Encoded, int MaxSide,
                          const std::function<QImage()>& Decode);
    void PrepareEncodedImages(const std::vector<TSkEncodedImage>& Images) { FImages->Prepare(Images); }
    void NoteGlyphTexts(QPainter& Painter, const QGlyphRun& Run, const QList<QStringView>& Texts,
                        const QList<int>& Clusters);

private:
    void StartPage();
    bool NewWriterPage();
    void EndWriter();
    void ThrowIfFailed();

    TSkPDFStream FStream;
    TSkPDFWriter FWriter;
    std::unique_ptr<TSkPDFImageStore> FImages;
    TSkPDFOffsets FOffsets;
    TSkPDFGlyphTexts FGlyphTexts;
    QPainter FPainter;
    std::optional<TSkPDFMetadata> FMetadata;
    std::shared_ptr<TSkPDFPageCanvas> FPage;
    bool FLossless = false;
    int FPageCount = 0;
    bool FClosed = false;
};

// Page boxes are written in whole points, so a size close to a standard paper
// size is taken as that size (A4 rather than 595.5 x 842.25).
QPageLayout PageLayoutFor(float AWidth, float AHeight)
{
    const QSizeF Upright(std::min(AWidth, AHeight), std::max(AWidth, AHeight));
    const QPageSize Size(Upright, QPageSize::Point);
    return QPageLayout(Size, AWidth > AHeight ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

TSkPDFDocument::TSkPDFDocument(QIODevice* AStream, const TSkPDFMetadata* AMetadata)
    : FStream(AStream), FWriter(&FStream, *this)
{
    FStream.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    FWriter.setResolution(KWriterDpi);
    FLossless = AMetadata && AMetadata->EncodingQuality > 100;
    FImages = std::make_unique<TSkPDFImageStore>(FLossless, AMetadata && AMetadata->PDFA);
    if (!AMetadata)
        return;
    FMetadata = *AMetadata;
    FWriter.setTitle(AMetadata->Title);
    FWriter.setCreator(AMetadata->Creator);
    if (AMetadata->PDFA)
        FWriter.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    FWriter.setDocumentXmpMetadata(TSkPDFMetadataWriter::XmpPacket(*AMetadata));
}

TSkPDFDocument::~TSkPDFDocument()
{
    if (FClosed)
        return;
    // Given up: let the writer finish into nothing.
    FStream.Detach();
    if (FPage) {
        FPage->Invalidate();
        FPainter.restore();
    }
    if (FPainter.isActive())
        FPainter.end();
}

std::shared_ptr<ISkCanvas> TSkPDFDocument::BeginPage(float AWidth, float AHeight)
{
    if (FClosed)
        throw ESkDocumentError(QStringLiteral("The PDF document is closed"));
    if (!(AWidth >= 1 && AWidth <= KMaxPagePoints && AHeight >= 1 && AHeight <= KMaxPagePoints))
        throw ESkDocumentError(
            QStringLiteral("Invalid PDF page size: %1 x %2 points").arg(AWidth).arg(AHeight));
    if (FPage)
        EndPage();
    FWriter.setPageLayout(PageLayoutFor(AWidth, AHeight));
    StartPage();
    FPage = std::make_shared<TSkPDFPageCanvas>(&FPainter, AWidth, AHeight);
    return FPage;
}

void TSkPDFDocument::StartPage()
{
    if (FPageCount == 0) {
        if (!FPainter.begin(&FWriter))
            throw ESkDocumentError(QStringLiteral("The PDF document cannot be started"));
    } else if (!NewWriterPage()) {
        throw ESkDocumentError(QStringLiteral("A new PDF page cannot be started"));
    }
    ++FPageCount;
    ThrowIfFailed();
    // Each page starts from a clean state in points, whatever the last one left.
    FPainter.save();
    FPainter.resetTransform();
    FPainter.setRenderHint(QPainter::LosslessImageRendering, FLossless);
}

void TSkPDFDocument::EndPage()
{
    if (!FPage)
        throw ESkDocumentError(QStringLiteral("No PDF page is open"));
    FPage->Invalidate();
    FPage.reset();
    FPainter.restore();
    ThrowIfFailed();
}

void TSkPDFDocument::Close()
{
    if (FClosed)
        return;
    if (FPage)
        EndPage();
    if (FPageCount == 0)
        throw ESkDocumentError(QStringLiteral("A PDF document needs at least one page"));
    FClosed = true;
    EndWriter();
    ThrowIfFailed();
    if (FMetadata)
        FStream.write(TSkPDFMetadataWriter::InfoUpdate(FStream.Tail(), FStream.Written(), *FMetadata));
    ThrowIfFailed();
}

// The writer writes the page drawn last as it starts the next: the spans that say the text of
// glyph groups go into its content then.
bool TSkPDFDocument::NewWriterPage()
{
    if (!FGlyphTexts.PageHasSpans()) {
        FGlyphTexts.PageWritten();
        return FWriter.newPage();
    }
    FStream.BeginCapture();
    const bool Started = FWriter.newPage();
    const qint64 From = FStream.CaptureStart();
    QByteArray Page = FStream.EndCapture();
    qsizetype Split = 0;
    FGlyphTexts.RewritePage(Page, From, FOffsets, Split);
    FStream.Forward(Page);
    return Started;
}

// The writer's last bytes hold its fonts, whose maps to text are replaced, and the
// cross-reference table, which must point where the objects are once pictures and
// maps have replaced some.
void TSkPDFDocument::EndWriter()
{
    if (FOffsets.Unmoved() && FGlyphTexts.Empty()) {
        FPainter.end();
        return;
    }
    FStream.BeginCapture();
    FPainter.end();
    const qint64 From = FStream.CaptureStart();
    QByteArray Tail = FStream.EndCapture();
    // The last page comes first, then the fonts; the moves are recorded in that order.
    qsizetype Split = 0;
    const qint64 PageGrowth = FGlyphTexts.RewritePage(Tail, From, FOffsets, Split);
    QByteArray Rest = Tail.sliced(Split);
    Tail.truncate(Split);
    // The table stands that much further into the rewritten bytes.
    const qint64 Growth = PageGrowth + FGlyphTexts.Rewrite(Rest, From + Split - PageGrowth, FOffsets);
    Tail += Rest;
    FStream.Forward(FOffsets.Unmoved() ? Tail : FOffsets.RewriteXref(Tail, From - Growth));
}

void TSkPDFDocument::NoteGlyphTexts(QPainter& Painter, const QGlyphRun& Run, const QList<QStringView>& Texts,
                                    const QList<int>& Clusters)
{
    // The writer leaves out text whose clip is empty, so its glyphs take no number.
    const bool Hidden = Painter.hasClipping() && Painter.clipBoundingRect().isEmpty();
    if (FPage && &Painter == &FPainter && !Hidden)
        FGlyphTexts.Note(Run, Texts, Clusters);
}

bool TSkPDFDocument::DrawEncodedImage(QPainter& Painter, const QRectF& Target, const QByteArray& Encoded,
                                      int MaxSide, const std::function<QImage()>& Decode)
{
    if (!FPage || &Painter != &FPainter) {
        // Not a page of ours to embed into: the writer gets the pixels.
        const QImage Pixels = Decode ? Decode() : QImage();
        if (!Pixels.isNull())
            Painter.drawImage(Target, Pixels);
        return !Pixels.isNull();
    }
    const int Index = FImages->Find(Encoded, MaxSide, Decode);
    if (Index < 0)
        return false;
    // The writer embeds the placeholder the first time it is drawn, while it is drawn.
    Painter.save();
    Painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const qint64 FileFrom = FStream.Written();
    FStream.BeginCapture();
    // A file embedded as it is stores its pixels as the camera held it; the placement turns them.
    if (const QImageIOHandler::Transformations Turn = FImages->Turn(Index);
        Turn != QImageIOHandler::TransformationNone) {
        Painter.setTransform(TurnedPlacement(Turn, Target), true);
        Painter.drawImage(QRectF(0, 0, 1, 1), FImages->Placeholder(Index));
    } else {
        Painter.drawImage(Target, FImages->Placeholder(Index));
    }
    const qint64 From = FStream.CaptureStart();
    const QByteArray Written = FStream.EndCapture();
    Painter.restore();
    // Nothing new to replace when the writer had embedded the placeholder before (or left it
    // out this time).
    if (FImages->Embedded(Index) || !Written.contains("/Subtype /Image\n")) {
        FStream.Forward(Written);
    } else {
        const TSkPDFImageStore::TReplaced Replaced = FImages->ReplaceImageObject(Index, Written);
        FOffsets.Moved(From + Replaced.End, Replaced.Bytes.size() - Written.size());
        FOffsets.Place(From + Replaced.OldSecond, FileFrom + Replaced.NewSecond);
        FStream.Forward(Replaced.Bytes);
    }
    ThrowIfFailed();
    return true;
}

bool TSkPDFWriter::DrawEncodedImage(QPainter& Painter, const QRectF& Target, const QByteArray& Encoded,
                                    int MaxSide, const std::function<QImage()>& Decode)
{
    return FDocument.DrawEncodedImage(Painter, Target, Encoded, MaxSide, Decode);
}

void TSkPDFWriter::PrepareEncodedImages(const std::vector<TSkEncodedImage>& Images)
{
    FDocument.PrepareEncodedImages(Images);
}

void TSkPDFWriter::NoteGlyphTexts(QPainter& Painter, const QGlyphRun& Run, const QList<QStringView>& Texts,
                                  const QList<int>& Clusters)
{
    FDocument.NoteGlyphTexts(Painter, Run, Texts, Clusters);
}

void TSkPDFDocument::ThrowIfFailed()
{
    if (FStream.Failed())
        throw ESkDocumentError(
            QStringLiteral("The PDF document cannot be written: %1").arg(FStream.FailReason()));
}

std::shared_ptr<ISkDocument> MakeDocument(QIODevice* AStream, const TSkPDFMetadata* AMetadata)
{
    if (!AStream || !AStream->isOpen() || !AStream->isWritable())
        return nullptr;
    return std::make_shared<TSkPDFDocument>(AStream, AMetadata);
}

} // namespace

std::shared_ptr<ISkDocument> TSkDocument::MakePDF(QIODevice* AStream)
{
    return MakeDocument(AStream, nullptr);
}

std::shared_ptr<ISkDocument> TSkDocument::MakePDF(QIODevice* AStream, const TSkPDFMetadata& AMetadata)
{
    return MakeDocument(AStream, &AMetadata);
}
