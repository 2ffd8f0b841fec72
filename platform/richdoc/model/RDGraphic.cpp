#include "platform/richdoc/model/RDGraphic.h"

#include "platform/picture/JpegFile.h"
#include "platform/picture/MemoryBudget.h"
#include "platform/picture/PictureScale.h"
#include "platform/picture/PictureTurn.h"
#include "platform/picture/PngFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

TRDGraphicFM::~TRDGraphicFM() = default;

void TRDGraphicFM::SaveToStream(QIODevice& Stream, bool AllowFormatFallback) const
{
    QByteArray Bytes;
    SaveToStream(Bytes, AllowFormatFallback);
    if (Stream.write(Bytes) != Bytes.size())
        throw ERichDocError(QStringLiteral("Cannot write the picture: %1").arg(Stream.errorString()));
}

void TRDGraphicFM::LoadFromStream(QIODevice& Stream)
{
    LoadFromBytes(Stream.readAll());
}

// ------------------------------------------------------------ decoding

namespace {

struct TFormatRow
{
    TRDGraphicType Type;
    const char* QtName;
};

constexpr TFormatRow KFormatRows[] = {
    {rdgtBitmap, "bmp"}, {rdgtIcon, "ico"},  {rdgtJPEG, "jpeg"}, {rdgtPNG, "png"},
    {rdgtGIF, "gif"},    {rdgtTIFF, "tiff"}, {rdgtSVG, "svg"},   {rdgtWebP, "webp"},
};

TRDGraphicType TypeOfQtFormat(const QByteArray& Format)
{
    const QByteArray F = Format.toLower();
    if (F == "jpg")
        return rdgtJPEG;
    if (F == "tif")
        return rdgtTIFF;
    for (const auto& R : KFormatRows)
        if (F == R.QtName)
            return R.Type;
    return rdgtOther;
}

bool AcceptableSize(const QSize& Size)
{
    return Size.isValid() && !Size.isEmpty() &&
           static_cast<qint64>(Size.width()) * Size.height() <= RDMaxPicturePixels;
}

// Qt's reader of the one format named, over the picture's bytes in memory: a plugin that reads other files
// never sees them.
struct TFormatReader
{
    TFormatReader(std::unique_ptr<QIODevice> From, const QByteArray& Format) : Device(std::move(From))
    {
        Reader.setDevice(Device.get());
        Reader.setFormat(Format);
        Reader.setAutoDetectImageFormat(false);
    }

    static std::unique_ptr<QIODevice> BufferOf(const QByteArray& Bytes)
    {
        auto Buffer = std::make_unique<QBuffer>();
        Buffer->setData(Bytes);
        Buffer->open(QIODevice::ReadOnly);
        return Buffer;
    }

    std::unique_ptr<QIODevice> Device;
    QImageReader Reader;
};

// Why a picture whose header the decoder may read cannot be decoded; empty when it may be.
QString HeaderProblem(const TRDPictureInfo& Info)
{
    if (Info.Jpeg && Info.Jpeg->Scans > KMaxJpegScans)
        // A decoder makes a pass over all of the picture for each scan: refused before it starts.
        return QStringLiteral("The picture cannot be decoded: it has %1 scans, more than any camera or "
                              "program writes")
            .arg(Info.Jpeg->Scans);
    // What libjpeg would hold or do for it, whatever its size in pixels.
    if (Info.Jpeg)
        if (QString Cost = JpegCostProblem(*Info.Jpeg); !Cost.isEmpty())
            return Cost;
    if (!Info.Stored.isValid())
        return {};
    const qint64 Pixels = qint64(Info.Stored.width()) * Info.Stored.height();
    const qint64 Most = Info.MostStoredPixels();
    if (Pixels == 0)
        return QStringLiteral("The picture cannot be decoded: its header gives it no pixels");
    if (Pixels <= Most)
        // What any other reader would hold for it, the picture included.
        return Info.Picture ? PictureCostProblem(*Info.Picture) : QString();
    return QStringLiteral("The picture is too large (%1 x %2 pixels): this program shows pictures of "
                          "up to %3 million pixels%4")
        .arg(Info.Stored.width())
        .arg(Info.Stored.height())
        .arg(Most / 1'000'000)
        .arg(Info.Jpeg && !Info.ScalesWhileDecoding()
                 ? QStringLiteral(", and JPEG photos of one scan of up to %1 million")
                       .arg(RDMaxScaledJpegPixels / 1'000'000)
                 : QString());
}

// A size that a JPEG's decoder gives at its scale Num/8, or a pixel less where that is not whole:
// asked for it, the decoder scales by Num/8 (it picks the smallest scale that gives at least the
// size asked).
QSize JpegEighthsSize(const TJpegHeader& Header, int Num)
{
    return QSize(int(std::max<qint64>(1, qint64(Header.Width) * Num / 8)),
                 int(std::max<qint64>(1, qint64(Header.Height) * Num / 8)));
}

// What a decode at Target (stored orientation) takes; Scaled is empty where it is the stored size.
qint64 DecodeMemoryAt(const TRDPictureInfo& Info, const QSize& Target)
{
    return RDPictureDecodeMemory(Info, Target.isValid() && Target != Info.Stored ? Target : QSize());
}

} // namespace

TRDPictureDecode RDPlanPictureDecode(const TRDPictureInfo& Info,
                                     const std::function<QSize(const QSize&)>& Wanted)
{
    TRDPictureDecode Plan;
    if (!Info.Problem.isEmpty()) {
        Plan.Problem = Info.Problem;
        return Plan;
    }
    const QSize Size = Info.Stored;
    QSize Target = Wanted && Size.isValid() ? TurnedSize(Wanted(Info.Shown()), Info.Turn) : Size;
    if (Target.isValid() && Target.isEmpty()) {
        Plan.Problem = QStringLiteral("The picture cannot be shown at %1 x %2 pixels")
                           .arg(Target.width())
                           .arg(Target.height());
        return Plan;
    }
    // A JPEG drawn at more than one picture may hold is decoded smaller, by the eighths its
    // decoder scales by while it decodes: the picture is drawn a little soft rather than not at all.
    if (Info.Jpeg && Target.isValid() &&
        (!AcceptableSize(Target) || DecodeMemoryAt(Info, Target) > KMaxJpegDecoderMemory)) {
        QSize Fits;
        for (int Num = 8; Num >= 1 && !Fits.isValid(); --Num) {
            const QSize Smaller = JpegEighthsSize(*Info.Jpeg, Num);
            if (Smaller.width() <= Target.width() && Smaller.height() <= Target.height() &&
                AcceptableSize(Smaller) && DecodeMemoryAt(Info, Smaller) <= KMaxJpegDecoderMemory)
                Fits = Smaller;
        }
        if (!Fits.isValid()) {
            // Even its eighth with its copies is too much: the eighth brought down to what is left.
            const QSize Eighth = JpegEighthsSize(*Info.Jpeg, 1);
            const qint64 EighthPixels = qint64(Eighth.width()) * Eighth.height();
            const qint64 Left = KMaxJpegDecoderMemory - (DecodeMemoryAt(Info, Eighth) - 8 * EighthPixels);
            if (Left > 0) {
                const double Factor = std::sqrt(double(Left) / 8 / double(EighthPixels));
                const QSize Smaller(int(Eighth.width() * Factor), int(Eighth.height() * Factor));
                if (!Smaller.isEmpty() && DecodeMemoryAt(Info, Smaller) <= KMaxJpegDecoderMemory)
                    Fits = Smaller;
            }
        }
        if (!Fits.isValid()) {
            Plan.Problem =
                QStringLiteral("The picture cannot be decoded: its decoder would hold %1 MB for it "
                               "at an eighth of its size, more than the %2 MB this program gives "
                               "one picture")
                    .arg(DecodeMemoryAt(Info, JpegEighthsSize(*Info.Jpeg, 1)) / 1'000'000)
                    .arg(KMaxJpegDecoderMemory / 1'000'000);
            return Plan;
        }
        Target = Fits;
    }
    if (Target.isValid() && !AcceptableSize(Target)) {
        Plan.Problem = QStringLiteral("The picture cannot be shown at %1 x %2 pixels")
                           .arg(Target.width())
                           .arg(Target.height());
        return Plan;
    }
    Plan.Size = Target;
    Plan.Memory = DecodeMemoryAt(Info, Target);
    // Everything the decode holds at this size, its scaling and turning included.
    if (Info.Picture)
        Plan.Problem = PictureCostProblem(Plan.Memory, Target.isValid() ? Target : Size);
    return Plan;
}

namespace {

// Reads the header first so that an absurd size is refused before any pixel memory is
// allocated. Only the raster format that the bytes begin with is asked: a plugin that reads other
// files (SVG with external references, say) never sees document data. A JPEG is read at the
// smallest scale of its DCT that still gives the wanted size, then brought to that size. The
// picture comes back turned as its orientation says, the way cameras and every viewer show it;
// Wanted is asked with the turned size.
QImage DecodePicture(const QByteArray& Bytes, const TRDPictureInfo& Info,
                     const std::function<QSize(const QSize&)>& Wanted, QByteArray& Format)
{
    // Qt's own allocation limit would refuse large photos well below our cap.
    static const bool LimitRaised = [] {
        if (QImageReader::allocationLimit() < 512)
            QImageReader::setAllocationLimit(512);
        return true;
    }();
    (void)LimitRaised;
    const TRDPictureDecode Plan = RDPlanPictureDecode(Info, Wanted);
    if (!Plan.Problem.isEmpty())
        throw ERichDocError(Plan.Problem);
    const QSize Size = Info.Stored;
    const QSize Target = Plan.Size;
    const QSize Scaled = Target.isValid() && Target != Size ? Target : QSize();
    const qint64 Memory = Plan.Memory;
    // Decodes in flight, on every thread, share one budget.
    const TMemoryBudget::TShare Share = RDPictureDecodeBudget().Take(Memory);
    QImage Image;
    if (Info.Jpeg) {
        const QByteArray ForDecoder = JpegForDecoder(Bytes, *Info.Jpeg);
        // The limits above hold for the frame the walk measured: the decoder must read that one.
        if (const QString Mismatch = JpegFrameMismatch(ForDecoder, *Info.Jpeg); !Mismatch.isEmpty())
            throw ERichDocError(Mismatch);
        QString Reason;
        Format = "jpeg";
        Image = JpegDecode(ForDecoder, *Info.Jpeg, Scaled, &Reason);
        if (Image.isNull())
            throw ERichDocError(Reason);
        if (Target.isValid() && Image.size() != Target)
            Image = Image.scaled(Target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Only a reader that scales while it decodes is asked for the smaller picture: Qt's
        // reader would scale any other by QImage::scaled, beside a converted copy of the whole.
        const bool ReaderScales = Scaled.isValid() && Info.Picture && Info.Picture->ScalesWhileDecoding &&
                                  Scaled.width() <= Size.width() && Scaled.height() <= Size.height();
        const QSize Read = ReaderScales ? Scaled : Size;
        {
            // Without the text and profiles that the reader would otherwise read beside the
            // pixels. The reader and its copy are gone before the picture is scaled.
            // A PNG's pixels are inflated once, by the device, and only as far as its rows need.
            std::unique_ptr<QIODevice> Device = Info.Decoder == "png" ? PngDecoderDevice(Bytes) : nullptr;
            if (!Device) {
                QString Problem;
                Device = TFormatReader::BufferOf(PictureForDecoder(Bytes, Info.Decoder, &Problem));
                if (!Problem.isEmpty())
                    throw ERichDocError(Problem);
            }
            TFormatReader Source(std::move(Device), Info.Decoder);
            QImageReader& Reader = Source.Reader;
            Reader.setAutoTransform(false);
            if (ReaderScales)
                Reader.setScaledSize(Scaled);
            Format = Reader.format();
            Image = Reader.read();
            if (Image.isNull())
                throw ERichDocError(
                    QStringLiteral("The picture cannot be decoded: %1").arg(Reader.errorString()));
        }
        // The limits and the budget were reckoned for the picture the walk measured.
        if (Read.isValid() && Image.size() != Read)
            throw ERichDocError(QStringLiteral("The picture cannot be decoded: its decoder gave %1 x %2 "
                                               "pixels where its header says %3 x %4")
                                    .arg(Image.width())
                                    .arg(Image.height())
                                    .arg(Read.width())
                                    .arg(Read.height()));
        if (Target.isValid() && Target != Read) {
            Image = PictureScaled(Image, Target);
            if (Image.isNull())
                throw ERichDocError(QStringLiteral("The picture cannot be scaled to %1 x %2 pixels")
                                        .arg(Target.width())
                                        .arg(Target.height()));
        }
    }
    if (static_cast<qint64>(Image.width()) * Image.height() > RDMaxPicturePixels)
        throw ERichDocError(QStringLiteral("The picture is too large"));
    return TurnedImage(Image, Info.Turn);
}

} // namespace

void RDDrawBrokenPicture(QPainter& Canvas, const QRectF& Rect)
{
    Canvas.save();
    Canvas.fillRect(Rect, QColor(0xF2, 0xF2, 0xF2));
    Canvas.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 1));
    Canvas.drawRect(Rect.adjusted(0.5, 0.5, -0.5, -0.5));
    // The sign stands in the middle of what can be seen of the place: a picture many times the
    // size of the view would otherwise show an empty frame.
    QRectF Seen = Rect;
    if (Canvas.hasClipping())
        Seen &= Canvas.clipBoundingRect();
    if (const QPaintDevice* Device = Canvas.device()) {
        bool Invertible = false;
        const QTransform Back = Canvas.combinedTransform().inverted(&Invertible);
        if (Invertible)
            Seen &= Back.mapRect(QRectF(0, 0, Device->width(), Device->height()));
    }
    if (Seen.isEmpty())
        Seen = Rect;
    const double Side = std::min({Seen.width(), Seen.height(), 32.0}) / 2;
    if (Side >= 4) {
        const QPointF C = Seen.center();
        Canvas.setPen(QPen(QColor(0xC0, 0x30, 0x30), 2));
        Canvas.drawLine(C + QPointF(-Side, -Side), C + QPointF(Side, Side));
        Canvas.drawLine(C + QPointF(-Side, Side), C + QPointF(Side, -Side));
    }
    Canvas.restore();
}

QString RDPictureProblem(const QByteArray& Bytes)
{
    const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    if (!Info.Problem.isEmpty())
        return Info.Problem;
    // What the picture would hold decoded, at the smallest size it may be decoded to.
    if (QString Cost = RDPlanPictureDecode(Info).Problem; !Cost.isEmpty())
        return Cost;
    return QStringLiteral("The picture cannot be decoded: its file is damaged");
}

namespace {

// The reader's figure at the size read (with its scaling's copies), and the turned copies of what
// it gives.
qint64 PictureDecodeMemory(const TRDPictureInfo& Info, const TPictureHeader& Picture, const QSize& Scaled)
{
    const bool Scales = Scaled.isValid() && Scaled != Info.Stored;
    const QSize Given = Scales ? Scaled : Info.Stored;
    const QImage::Format Format = Scales ? PictureScaledFormat(Picture.Format) : Picture.Format;
    // Mirrored and turned pictures keep their format.
    const qint64 Turned = PictureImageBytes(Format, Given);
    const int Turns =
        (Info.Turn & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip) ? 1 : 0) +
        (Info.Turn & QImageIOHandler::TransformationRotate90 ? 1 : 0);
    return PictureReadMemory(Picture, Scaled) + Turns * Turned;
}

} // namespace

bool TRDPictureInfo::ScalesWhileDecoding() const
{
    // Progressive scans, or a first scan that leaves components out, keep every coefficient of
    // the picture until the last.
    return Jpeg && Jpeg->Scans == 1 && !JpegKeepsWholePicture(*Jpeg) &&
           (Jpeg->FrameMarker == 0xC0 || Jpeg->FrameMarker == 0xC1 || Jpeg->FrameMarker == 0xC9);
}

qint64 RDPictureDecodeMemory(const TRDPictureInfo& Info, const QSize& Scaled)
{
    if (Info.Jpeg) {
        const auto Bytes = [](const QSize& Size, qint64 PerPixel) {
            return Size.isValid() ? qint64(Size.width()) * Size.height() * PerPixel : 0;
        };
        // libjpeg's output at its scale, then the picture at its size drawn, scaled and turned.
        return JpegDecoderMemory(*Info.Jpeg) + Bytes(JpegDecodedSize(*Info.Jpeg, Scaled), 4) +
               Bytes(Scaled.isValid() ? Scaled : Info.Stored, 8);
    }
    // A picture of no format the program reads has no reader to hold anything.
    return Info.Picture ? PictureDecodeMemory(Info, *Info.Picture, Scaled) : 0;
}

TMemoryBudget& RDPictureDecodeBudget()
{
    // Blocks past 32 MB are mapped by the allocator and go back to the system when freed; smaller
    // ones stay in the heaps for the next picture of their size, which is what keeps a
    // print of many photos fast. Before a decode larger than any photo's, the heaps give back
    // what they hold free, so that it does not stand beside memory nobody uses.
    static TMemoryBudget Budget(RDMaxDecodingMemory, RDLargeDecodeMemory, ReleaseFreeHeapMemory);
    return Budget;
}

TRDPictureInfo RDReadPictureInfo(const QByteArray& Bytes)
{
    TRDPictureInfo Info;
    Info.Type = RDGraphicHandler().DetectGraphicType(Bytes);
    Info.Decoder = RDGraphicHandler().DecoderFormat(Bytes);
    if (Info.Decoder.isEmpty()) {
        Info.Problem = QStringLiteral("The picture is in no format this program reads");
        return Info;
    }
    if (Info.Decoder == "jpeg") {
        // Our own walk: Qt's reader would keep every metadata segment on the way.
        Info.Jpeg = JpegReadHeader(Bytes, true);
        if (!Info.Jpeg) {
            Info.Problem = QStringLiteral("The picture cannot be decoded: its header is broken");
            return Info;
        }
        Info.Stored = QSize(Info.Jpeg->Width, Info.Jpeg->Height);
        Info.Turn = Info.Jpeg->Orientation;
        // Every limit below is checked on the walk's figures: they must be the decoder's.
        Info.Problem = JpegFrameMismatch(Bytes, *Info.Jpeg);
        if (!Info.Problem.isEmpty())
            return Info;
    } else {
        // Our own walk: Qt's readers inflate text chunks to give a size, and give an icon's
        // directory's size rather than its picture's.
        Info.Picture = PictureReadHeader(Bytes, Info.Decoder);
        Info.Stored = Info.Picture->Size;
        Info.Turn = Info.Picture->Turn;
        Info.Problem = Info.Picture->Problem;
        if (!Info.Problem.isEmpty())
            return Info;
    }
    Info.Problem = HeaderProblem(Info);
    return Info;
}

QImage RDDecodePictureFile(const QByteArray& Bytes, const std::function<QSize(const QSize&)>& Wanted,
                           QString* Reason)
{
    return RDDecodePictureFile(Bytes, RDReadPictureInfo(Bytes), Wanted, Reason);
}

QImage RDDecodePictureFile(const QByteArray& Bytes, const TRDPictureInfo& Info,
                           const std::function<QSize(const QSize&)>& Wanted, QString* Reason)
{
    try {
        QByteArray Format;
        return DecodePicture(Bytes, Info, Wanted, Format);
    } catch (const ERichDocError& E) {
        if (Reason)
            *Reason = E.Message();
        return QImage();
    }
}

QSize RDFitDown(const QSize& Size, const QSize& Box)
{
    if (Box.isEmpty() || (Size.width() <= Box.width() && Size.height() <= Box.height()))
        return Size;
    const double Factor = std::min(double(Box.width()) / Size.width(), double(Box.height()) / Size.height());
    return QSize(std::max(1, int(std::nearbyint(Size.width() * Factor))),
                 std::max(1, int(std::nearbyint(Size.height() * Factor))));
}

// ------------------------------------------------------- TRDRasterGraphicFM

std::unique_ptr<TRDRasterGraphicFM> TRDRasterGraphicFM::CreateFromBitmap(const QImage& Bitmap)
{
    auto G = std::make_unique<TRDRasterGraphicFM>();
    G->SetBitmap(Bitmap);
    return G;
}

void TRDRasterGraphicFM::SetBitmap(const QImage& Bitmap)
{
    FProblem.clear();
    FBitmap = Bitmap;
    FOriginalBytes.clear();
    SetSource(nullptr);
    FGraphicType = FOriginalType = rdgtBitmap;
    FShownSize = QSize();
    FPending = false;
}

void TRDRasterGraphicFM::LoadUndecoded(const QByteArray& Bytes, QSize Size, bool Pending)
{
    FProblem.clear();
    FBitmap = QImage();
    FOriginalBytes = Bytes;
    FGraphicType = FOriginalType = RDGraphicHandler().DetectGraphicType(Bytes);
    FShownSize = Size.isValid() ? Size : QSize(0, 0);
    FPending = Pending;
}

void TRDRasterGraphicFM::SetDecodedBitmap(const QImage& Bitmap)
{
    FProblem.clear();
    FBitmap = Bitmap;
    FPending = false;
}

void TRDRasterGraphicFM::LoadFromBytes(const QByteArray& Bytes)
{
    QByteArray Format;
    QImage Image = DecodePicture(Bytes, RDReadPictureInfo(Bytes), nullptr, Format);
    FBitmap = std::move(Image);
    FOriginalBytes = Bytes;
    SetSource(nullptr);
    FGraphicType = FOriginalType = TypeOfQtFormat(Format);
    FShownSize = QSize();
    FPending = false;
}

void TRDRasterGraphicFM::SaveToStream(QByteArray& Stream, bool AllowFormatFallback) const
{
    if (!FOriginalBytes.isEmpty() && FGraphicType == FOriginalType) {
        Stream.append(FOriginalBytes);
        return;
    }
    // A picture kept undecoded, or decoded smaller, is decoded whole when it must change its format.
    const bool AllPixels = !FBitmap.isNull() && (!FShownSize.isValid() || FBitmap.size() == FShownSize);
    QImage Image = AllPixels ? FBitmap : RDDecodePictureFile(FOriginalBytes);
    if (Image.isNull())
        throw ERichDocError(QStringLiteral("Cannot save an empty picture"));
    TRDGraphicType Type = FGraphicType;
    if (!RDGraphicHandler().CanWriteGraphicType(Type)) {
        if (!AllowFormatFallback)
            throw ERichDocError(QStringLiteral("This picture format cannot be written"));
        Type = rdgtPNG;
    }
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, TRDGraphicHandler::QtFormatName(Type));
    // JPEG and BMP have no alpha channel: composite onto white like a page.
    if ((Type == rdgtJPEG || Type == rdgtBitmap) && Image.hasAlphaChannel()) {
        QImage Opaque(Image.size(), QImage::Format_RGB32);
        Opaque.fill(Qt::white);
        QPainter P(&Opaque);
        P.drawImage(0, 0, Image);
        P.end();
        Image = Opaque;
    }
    if (Type == rdgtJPEG)
        Writer.setQuality(90);
    if (!Writer.write(Image))
        throw ERichDocError(QStringLiteral("Cannot encode the picture: %1").arg(Writer.errorString()));
    Stream.append(Buffer.data());
}

void TRDRasterGraphicFM::Draw(QPainter& Canvas, const QRectF& Rect, double Opacity, bool HighSpeed) const
{
    if (FBitmap.isNull()) {
        // A pending picture leaves its place empty until it is decoded.
        if (IsUndecoded() && !FPending)
            RDDrawBrokenPicture(Canvas, Rect);
        return;
    }
    const double OldOpacity = Canvas.opacity();
    const bool OldSmooth = Canvas.testRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.setOpacity(OldOpacity * Opacity);
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, !HighSpeed);
    Canvas.drawImage(Rect, FBitmap);
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, OldSmooth);
    Canvas.setOpacity(OldOpacity);
}

QString TRDRasterGraphicFM::Problem() const
{
    if (!FBitmap.isNull() || FPending || FOriginalBytes.isEmpty())
        return {};
    if (FProblem.isEmpty())
        FProblem = RDPictureProblem(FOriginalBytes);
    return FProblem;
}

std::unique_ptr<TRDGraphicFM> TRDRasterGraphicFM::Clone() const
{
    return std::make_unique<TRDRasterGraphicFM>(*this);
}

bool RDSamePicture(const TRDGraphicFM* A, const TRDGraphicFM* B)
{
    if (A == B)
        return true;
    if (!A || !B || A->GraphicType() != B->GraphicType() || A->Width() != B->Width() ||
        A->Height() != B->Height())
        return false;
    QByteArray BytesA, BytesB;
    try {
        A->SaveToStream(BytesA);
        B->SaveToStream(BytesB);
    } catch (const ERichDocError&) {
        return false;
    }
    return BytesA == BytesB;
}

// --------------------------------------------------------- TRDGraphicHandler

TRDGraphicType TRDGraphicHandler::DetectGraphicType(const QByteArray& Bytes) const
{
    if (Bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return rdgtPNG;
    if (Bytes.startsWith("\xff\xd8\xff"))
        return rdgtJPEG;
    if (Bytes.startsWith("BM"))
        return rdgtBitmap;
    if (Bytes.startsWith("GIF87a") || Bytes.startsWith("GIF89a"))
        return rdgtGIF;
    if (Bytes.size() >= 12 && Bytes.startsWith("RIFF") && Bytes.mid(8, 4) == "WEBP")
        return rdgtWebP;
    if (Bytes.startsWith("II*\0") || Bytes.startsWith(QByteArray("MM\0*", 4)))
        return rdgtTIFF;
    if (Bytes.startsWith(QByteArray("\0\0\1\0", 4)))
        return rdgtIcon;
    return rdgtOther;
}

QByteArray TRDGraphicHandler::DecoderFormat(const QByteArray& Bytes) const
{
    switch (DetectGraphicType(Bytes)) {
        case rdgtBitmap:
        case rdgtIcon:
        case rdgtJPEG:
        case rdgtPNG:
        case rdgtGIF:
        case rdgtTIFF:
        case rdgtWebP:
            return QtFormatName(DetectGraphicType(Bytes));
        default:
            return QByteArray();
    }
}

std::unique_ptr<TRDGraphicFM> TRDGraphicHandler::MakeGraphicFromBytes(const QByteArray& Bytes) const
{
    if (Bytes.isEmpty())
        return nullptr;
    auto G = std::make_unique<TRDRasterGraphicFM>();
    try {
        G->LoadFromBytes(Bytes);
    } catch (const ERichDocError&) {
        return nullptr;
    }
    return G;
}

QSize TRDGraphicHandler::PictureSize(const QByteArray& Bytes) const
{
    return RDReadPictureInfo(Bytes).Shown();
}

std::unique_ptr<TRDGraphicFM> TRDGraphicHandler::MakeGraphicFromStream(QIODevice& Stream) const
{
    return MakeGraphicFromBytes(Stream.readAll());
}

std::unique_ptr<TRDGraphicFM> TRDGraphicHandler::CreateGraphic(TRDGraphicType Type) const
{
    auto G = std::make_unique<TRDRasterGraphicFM>();
    G->SetGraphicType(Type);
    return G;
}

QByteArray TRDGraphicHandler::QtFormatName(TRDGraphicType Type)
{
    for (const auto& R : KFormatRows)
        if (R.Type == Type)
            return R.QtName;
    return QByteArray();
}

bool TRDGraphicHandler::CanWriteGraphicType(TRDGraphicType Type) const
{
    // The plugin list does not change while the program runs.
    static const QList<QByteArray> KWritable = QImageWriter::supportedImageFormats();
    const QByteArray Name = QtFormatName(Type);
    return !Name.isEmpty() && Type != rdgtSVG && KWritable.contains(Name);
}

TRDGraphicType TRDGraphicHandler::GetWritableGraphicType(const TRDGraphicFM& Graphic) const
{
    return CanWriteGraphicType(Graphic.GraphicType()) ? Graphic.GraphicType() : rdgtPNG;
}

TRDGraphicHandler& RDGraphicHandler()
{
    static TRDGraphicHandler Handler;
    return Handler;
}
