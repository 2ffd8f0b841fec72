#include "platform/pdfdoc/SkPDFImages.h"

#include "platform/gui/BackgroundPriority.h"
#include "platform/pdfdoc/SkDocument.h"
#include "platform/picture/JpegFile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QThreadPool>
#include <QPainter>

#include <algorithm>

namespace {

// Quality of pixels written as JPEG, as the writer itself writes opaque pictures.
constexpr int KJpegQuality = 94;

[[noreturn]] void Unexpected(const char* What)
{
    throw ESkDocumentError(QStringLiteral("The PDF writer wrote an unexpected picture object (%1)")
                               .arg(QLatin1StringView(What)));
}

// zlib's format without the length that qCompress puts in front: what /FlateDecode reads.
QByteArray Deflate(const QByteArray& Raw)
{
    return qCompress(Raw).mid(4);
}

QByteArray ImageDictionary(int Width, int Height, const char* ColorSpace, qsizetype Length, bool Dct)
{
    return "<<\n/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(Width) + "\n/Height " +
           QByteArray::number(Height) + "\n/BitsPerComponent 8\n/ColorSpace " + ColorSpace + "\n/Length " +
           QByteArray::number(Length) + (Dct ? "\n/Filter /DCTDecode\n" : "\n/Filter /FlateDecode\n");
}

// The whole number that starts at At and ends before Stop; -1 when there is none.
qint64 NumberAt(const QByteArray& Bytes, qsizetype At, char Stop, qsizetype* End = nullptr)
{
    const qsizetype To = Bytes.indexOf(Stop, At);
    if (To <= At || To - At > 18)
        return -1;
    bool Ok = false;
    const qint64 Value = QByteArrayView(Bytes).sliced(At, To - At).toLongLong(&Ok);
    if (End)
        *End = To;
    return Ok && Value >= 0 ? Value : -1;
}

} // namespace

std::optional<TSkJpegInfo> SkPassThroughJpeg(const QByteArray& Bytes)
{
    // A file cut off inside its scans would show as part of a picture.
    const std::optional<TJpegHeader> Header = JpegReadHeader(Bytes, true);
    if (!Header)
        return std::nullopt;
    // A reader decodes the frame its decoder finds, which must be the one measured here; a file
    // whose header libjpeg refuses is no file to hand a reader either.
    const std::optional<TJpegDecoderFrame> Frame = JpegDecoderReadFrame(Bytes);
    return Frame && JpegSameFrame(*Header, *Frame) ? SkPassThroughJpeg(*Header) : std::nullopt;
}

std::optional<TSkJpegInfo> SkPassThroughJpeg(const TJpegHeader& Header)
{
    // Baseline, extended and progressive Huffman frames only: readers differ on the rest. Four
    // components are CMYK, which Adobe's files store inverted: decoded, they print right.
    // A segment of a length its kind does not allow makes readers differ: some show nothing.
    // A flood of metadata holds a reader's decoder as it holds ours, and so does a picture whose
    // decoding would hold more memory or pass over more blocks than the program allows its own.
    if (!Header.Complete || !Header.SegmentsSound || Header.Scans > KMaxJpegScans ||
        !JpegCostProblem(Header).isEmpty() || Header.MetadataSegments > KMaxJpegMetadataSegments ||
        Header.FrameMarker > 0xC2 || Header.Precision != 8 ||
        (Header.Components != 1 && Header.Components != 3))
        return std::nullopt;
    return TSkJpegInfo{Header.Width, Header.Height, Header.Components, Header.Orientation};
}

QByteArray SkEncodeOpaqueJpeg(const QImage& Pixels)
{
    if (Pixels.isNull() || Pixels.hasAlphaChannel())
        return {};
    QByteArray Jpeg;
    QBuffer Buffer(&Jpeg);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "jpeg");
    Writer.setQuality(KJpegQuality);
    if (!Writer.write(Pixels.convertedTo(QImage::Format_RGB888)))
        return {};
    // The buffer grew by doubling; a print keeps every encoded picture until its PDF is written.
    Jpeg.squeeze();
    return Jpeg;
}

// ------------------------------------------------------------ TSkPDFImageStore

int TSkPDFImageStore::Find(const QByteArray& Encoded, int MaxSide, const std::function<QImage()>& Decode)
{
    if (const std::optional<int> Index = Known(Encoded))
        return *Index;
    TImage Image;
    if (!TakeAsItIs(Image, Encoded, MaxSide) && !EncodePixels(Image, Decode ? Decode() : QImage()))
        return Add(Encoded, std::nullopt);
    return Add(Encoded, std::move(Image));
}

std::optional<int> TSkPDFImageStore::Known(const QByteArray& Encoded) const
{
    if (const auto Same = FIndexByData.constFind(Encoded.constData()); Same != FIndexByData.cend())
        return *Same;
    if (const auto Equal = FIndex.constFind(Encoded); Equal != FIndex.cend())
        return *Equal;
    return std::nullopt;
}

bool TSkPDFImageStore::TakeAsItIs(TImage& Image, const QByteArray& Encoded, int MaxSide)
{
    const std::optional<TSkJpegInfo> Jpeg = SkPassThroughJpeg(Encoded);
    if (!Jpeg || (MaxSide > 0 && std::max(Jpeg->Width, Jpeg->Height) > MaxSide))
        return false;
    Image.Width = Jpeg->Width;
    Image.Height = Jpeg->Height;
    Image.Gray = Jpeg->Components == 1;
    Image.Dct = true;
    Image.Turn = Jpeg->Turn;
    Image.Data = Encoded;
    return true;
}

int TSkPDFImageStore::Add(const QByteArray& Encoded, std::optional<TImage> Image)
{
    int Index = -1;
    if (Image) {
        // Each picture its own placeholder: the writer tells images apart by their cache keys.
        Image->Placeholder = QImage(1, 1, QImage::Format_RGB32);
        Image->Placeholder.fill(Qt::white);
        Index = int(FImages.size());
        FImages.push_back(std::move(*Image));
    }
    FIndex.insert(Encoded, Index);
    FIndexByData.insert(Encoded.constData(), Index);
    return Index;
}

void TSkPDFImageStore::Prepare(const std::vector<TSkEncodedImage>& Images)
{
    std::vector<const TSkEncodedImage*> Work;
    QHash<QByteArray, bool> Taken;
    for (const TSkEncodedImage& I : Images) {
        TImage AsItIs;
        if (!I.Decode || TakeAsItIs(AsItIs, I.Encoded, I.MaxSide) || Known(I.Encoded) ||
            Taken.contains(I.Encoded))
            continue;
        Taken.insert(I.Encoded, true);
        Work.push_back(&I);
    }
    if (Work.empty())
        return;
    std::vector<TImage> Ready(Work.size());
    std::vector<char> Encoded(Work.size(), 0);
    // Each job holds a photo's decoded pixels and their copy for the encoder at once: on half the
    // cores a print of many photos stays near the memory of a few, and the window keeps the rest.
    QThreadPool Pool;
    Pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
    for (size_t I = 0; I < Work.size(); ++I)
        Pool.start([&, I] {
            LowerThreadPriority();
            Encoded[I] = EncodePixels(Ready[I], Work[I]->Decode());
        });
    Pool.waitForDone();
    for (size_t I = 0; I < Work.size(); ++I) {
        if (Encoded[I])
            Add(Work[I]->Encoded, std::move(Ready[I]));
        else
            Add(Work[I]->Encoded, std::nullopt);
    }
}

bool TSkPDFImageStore::EncodePixels(TImage& Image, QImage Pixels) const
{
    if (Pixels.isNull())
        return false;
    const int W = Pixels.width();
    const int H = Pixels.height();
    Image.Width = W;
    Image.Height = H;
    if (FOpaque && Pixels.hasAlphaChannel()) {
        QImage OnWhite(Pixels.size(), QImage::Format_RGB888);
        OnWhite.fill(Qt::white);
        QPainter P(&OnWhite);
        P.drawImage(0, 0, Pixels);
        P.end();
        Pixels = std::move(OnWhite);
    }
    const bool Alpha = Pixels.hasAlphaChannel();
    Pixels.convertTo(Alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (!Alpha && !FLossless) {
        Image.Data = SkEncodeOpaqueJpeg(Pixels);
        Image.Dct = !Image.Data.isEmpty();
        if (Image.Dct)
            return true;
    }
    QByteArray Rgb(qsizetype(W) * H * 3, Qt::Uninitialized);
    QByteArray Mask(Alpha ? qsizetype(W) * H : 0, Qt::Uninitialized);
    bool Opaque = true;
    for (int Y = 0; Y < H; ++Y) {
        const uchar* Line = Pixels.constScanLine(Y);
        char* Out = Rgb.data() + qsizetype(Y) * W * 3;
        if (!Alpha) {
            std::copy_n(Line, qsizetype(W) * 3, Out);
            continue;
        }
        char* MaskOut = Mask.data() + qsizetype(Y) * W;
        for (int X = 0; X < W; ++X, Line += 4) {
            std::copy_n(Line, 3, Out + qsizetype(X) * 3);
            MaskOut[X] = char(Line[3]);
            Opaque = Opaque && Line[3] == 0xFF;
        }
    }
    Image.Data = Deflate(Rgb);
    if (Alpha && !Opaque)
        Image.Mask = Deflate(Mask);
    return true;
}

TSkPDFImageStore::TReplaced TSkPDFImageStore::ReplaceImageObject(int Index, const QByteArray& Written)
{
    TImage& Image = FImages[size_t(Index)];
    const qsizetype Subtype = Written.indexOf("/Subtype /Image\n");
    const qsizetype ObjWord = Subtype < 0 ? -1 : Written.lastIndexOf(" 0 obj\n", Subtype);
    if (ObjWord < 0)
        Unexpected("no image object");
    const qsizetype Start = Written.lastIndexOf('\n', ObjWord) + 1;
    const qint64 Number = NumberAt(Written, Start, ' ');
    const qsizetype DictEnd = Written.indexOf(">>\nstream\n", Subtype);
    const qsizetype LengthKey = Written.indexOf("/Length ", Subtype);
    if (Number < 0 || DictEnd < 0 || LengthKey < 0 || LengthKey > DictEnd)
        Unexpected("no length");
    const qint64 LengthNo = NumberAt(Written, LengthKey + 8, ' ');
    const QByteArray LengthObj = QByteArray::number(LengthNo) + " 0 obj\n";
    // The stream ends where the object holding its length says; that object follows.
    const qsizetype Data = DictEnd + 10;
    const QByteArray Closing = "\nendstream\nendobj\n" + LengthObj;
    const qsizetype StreamEnd = Written.indexOf(Closing, Data);
    qsizetype LengthEnd = -1;
    const qint64 StreamLength =
        StreamEnd < 0 ? -1 : NumberAt(Written, StreamEnd + Closing.size(), '\n', &LengthEnd);
    if (LengthNo < 0 || StreamLength != StreamEnd - Data || Written.size() - LengthEnd < 8 ||
        QByteArrayView(Written).sliced(LengthEnd, 8) != "\nendobj\n")
        Unexpected("stream length");
    const bool Interpolate =
        QByteArrayView(Written).sliced(Start, DictEnd - Start).contains("/Interpolate true");

    TReplaced Result;
    Result.End = LengthEnd + 8;
    Result.OldSecond = StreamEnd + 18;
    QByteArray& Out = Result.Bytes;
    Out = Written.left(Start);
    Out += QByteArray::number(Number) + " 0 obj\n";
    Out += ImageDictionary(Image.Width, Image.Height, Image.Gray ? "/DeviceGray" : "/DeviceRGB",
                           Image.Data.size(), Image.Dct);
    if (Interpolate)
        Out += "/Interpolate true\n";
    if (!Image.Mask.isEmpty())
        Out += "/SMask " + QByteArray::number(LengthNo) + " 0 R\n";
    Out += ">>\nstream\n" + Image.Data + "\nendstream\nendobj\n";
    Result.NewSecond = Out.size();
    Out += LengthObj;
    if (Image.Mask.isEmpty())
        Out += "0";
    else
        Out += ImageDictionary(Image.Width, Image.Height, "/DeviceGray", Image.Mask.size(), false) +
               ">>\nstream\n" + Image.Mask + "\nendstream";
    Out += "\nendobj\n";
    Out += QByteArrayView(Written).sliced(Result.End);
    // Embedded once: the writer reuses the object for every later drawing.
    Image.Embedded = true;
    Image.Data.clear();
    Image.Mask.clear();
    return Result;
}

// ------------------------------------------------------------ TSkPDFOffsets

void TSkPDFOffsets::Moved(qint64 WriterEnd, qint64 Growth)
{
    const qint64 Total = (FMoves.empty() ? 0 : FMoves.back().second) + Growth;
    FMoves.emplace_back(WriterEnd, Total);
}

qint64 TSkPDFOffsets::Map(qint64 WriterOffset) const
{
    if (const auto Placed = FPlaced.constFind(WriterOffset); Placed != FPlaced.cend())
        return *Placed;
    const auto After = std::upper_bound(FMoves.begin(), FMoves.end(), WriterOffset,
                                        [](qint64 Offset, const auto& Move) { return Offset < Move.first; });
    return After == FMoves.begin() ? WriterOffset : WriterOffset + std::prev(After)->second;
}

QByteArray TSkPDFOffsets::RewriteXref(const QByteArray& Tail, qint64 WriterStart) const
{
    const qsizetype StartXref = Tail.lastIndexOf("startxref\n");
    qsizetype XrefEnd = -1;
    const qint64 Xref = StartXref < 0 ? -1 : NumberAt(Tail, StartXref + 10, '\n', &XrefEnd);
    const qsizetype Table = qsizetype(Xref - WriterStart);
    if (Xref < 0 || Table < 0 || Table >= StartXref ||
        !QByteArrayView(Tail).sliced(Table).startsWith("xref\n"))
        throw ESkDocumentError(QStringLiteral("The PDF writer wrote no cross-reference table"));
    QByteArray Out = Tail.left(Table + 5);
    qsizetype At = Table + 5;
    while (At < StartXref && !QByteArrayView(Tail).sliced(At).startsWith("trailer")) {
        qsizetype LineEnd = -1;
        const qsizetype Space = Tail.indexOf(' ', At);
        const qint64 Count = Space < 0 ? -1 : NumberAt(Tail, Space + 1, '\n', &LineEnd);
        if (Count < 0 || LineEnd + 1 + Count * 20 > StartXref)
            throw ESkDocumentError(
                QStringLiteral("The PDF writer wrote a cross-reference table unknown here"));
        Out += QByteArrayView(Tail).sliced(At, LineEnd + 1 - At);
        At = LineEnd + 1;
        for (qint64 I = 0; I < Count; ++I, At += 20) {
            const QByteArrayView Entry = QByteArrayView(Tail).sliced(At, 20);
            if (Entry[17] != 'n') {
                Out += Entry;
                continue;
            }
            const qint64 Offset = Entry.first(10).toLongLong();
            Out += QByteArray::number(Map(Offset)).rightJustified(10, '0');
            Out += Entry.sliced(10);
        }
    }
    Out += QByteArrayView(Tail).sliced(At, StartXref - At);
    Out += "startxref\n" + QByteArray::number(Map(Xref));
    Out += QByteArrayView(Tail).sliced(XrefEnd);
    return Out;
}
