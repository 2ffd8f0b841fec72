// Pictures of the document model. A picture keeps the bytes it was loaded from
// so that a JPEG or PNG is written back unchanged.
#pragma once

#include "platform/picture/JpegFile.h"
#include "platform/picture/PictureFile.h"
#include "platform/picture/PictureTurn.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QPainter;
struct TRDPictureSource;

enum TRDGraphicType : uint8_t {
    rdgtBitmap,
    rdgtIcon,
    rdgtMetafile,
    rdgtJPEG,
    rdgtPNG,
    rdgtGIF,
    rdgtTIFF,
    rdgtAnyMap,
    rdgtSVG,
    rdgtWDP,
    rdgtWebP,
    rdgtOther
};

// The most pixels a picture is decoded to, and the most a picture may store when its decoder
// cannot scale it down while it decodes (every format but a sequential JPEG).
constexpr qint64 RDMaxPicturePixels = 100'000'000;
// The most a sequential JPEG may store: its decoder scales it down to an eighth on each side while
// it decodes, so memory stays that of the pixels it gives. Phones with 200 MP sensors write
// 16320 x 12240; past this the decoding alone takes seconds.
constexpr qint64 RDMaxScaledJpegPixels = 270'000'000;
// What the pictures being decoded at the same time, on every thread, may hold together: a decode
// waits until its figure (RDPictureDecodeMemory) fits beside those running, and one past it runs
// alone. Any picture that passes the limits decodes alone within it.
constexpr qint64 RDMaxDecodingMemory = 512'000'000;
// A decode's share past which the allocator's heaps first give back what they hold free: twice
// the largest block glibc keeps in them, above what a print-sized camera photo takes.
constexpr qint64 RDLargeDecodeMemory = 64'000'000;
// What one document's pictures may decode to together; pictures past it keep
// their bytes and show as broken pictures.
constexpr qint64 RDMaxDocumentPicturePixels = 200'000'000;

// What a picture file's header says, read once without decoding: what the decoders, the panels,
// the print and the PDF's pass-through all go by.
struct TRDPictureInfo
{
    TRDGraphicType Type = rdgtOther;
    // Qt's name of the one decoder that may read the file; empty when none may.
    QByteArray Decoder;
    // The size as stored; invalid when the header gives none.
    QSize Stored;
    // How the stored picture is to be turned to stand upright.
    QImageIOHandler::Transformations Turn = QImageIOHandler::TransformationNone;
    // A JPEG's markers, every scan walked.
    std::optional<TJpegHeader> Jpeg;
    // Any other format's header: what its reader gives and holds.
    std::optional<TPictureHeader> Picture;
    // Why the file cannot be decoded, as far as its header says; empty when it may be.
    QString Problem;

    // The size as shown, upright.
    QSize Shown() const { return Stored.isValid() ? TurnedSize(Stored, Turn) : Stored; }
    // Whether the decoder scales the picture down while it decodes, holding no more than a few
    // rows of the stored pixels: a JPEG of one sequential scan.
    bool ScalesWhileDecoding() const;
    // The most pixels the picture may store to be decoded.
    qint64 MostStoredPixels() const
    {
        return ScalesWhileDecoding() ? RDMaxScaledJpegPixels : RDMaxPicturePixels;
    }
};

// Reads a picture file's header.
TRDPictureInfo RDReadPictureInfo(const QByteArray& Bytes);
// The memory a decode of the picture holds, decoded at Scaled (all of it when Scaled is empty):
// what its decoder holds and the pixels it gives, with the copies made of them.
qint64 RDPictureDecodeMemory(const TRDPictureInfo& Info, const QSize& Scaled);
// How a picture is decoded for the size Wanted gives for its turned size (all of it without
// Wanted): the size its decode gives, in its stored orientation (a JPEG drawn past what one
// picture may hold is given smaller), and what that decode holds (RDPictureDecodeMemory); or why
// it cannot be decoded.
struct TRDPictureDecode
{
    QSize Size;
    qint64 Memory = 0;
    QString Problem;
};
TRDPictureDecode RDPlanPictureDecode(const TRDPictureInfo& Info,
                                     const std::function<QSize(const QSize&)>& Wanted = nullptr);
// The budget that decodes in flight share (RDMaxDecodingMemory).
class TMemoryBudget;
TMemoryBudget& RDPictureDecodeBudget();

class TRDGraphicFM
{
public:
    virtual ~TRDGraphicFM();
    virtual TRDGraphicType GraphicType() const = 0;
    // The writer switches the type to have the picture saved in another format
    // and switches it back afterwards.
    virtual void SetGraphicType(TRDGraphicType Value) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool IsEmpty() const = 0;
    // Writes the picture file in GraphicType's format: the original bytes when
    // the type is the one loaded, else an encoding of the pixels. A type that
    // cannot be encoded is written as PNG with AllowFormatFallback, otherwise
    // ERichDocError is raised.
    virtual void SaveToStream(QByteArray& Stream, bool AllowFormatFallback = true) const = 0;
    void SaveToStream(QIODevice& Stream, bool AllowFormatFallback = true) const;
    // Loads a picture file; an undecodable one raises ERichDocError and leaves
    // the picture as it was.
    virtual void LoadFromBytes(const QByteArray& Bytes) = 0;
    void LoadFromStream(QIODevice& Stream);
    virtual void Draw(QPainter& Canvas, const QRectF& Rect, double Opacity = 1.0,
                      bool HighSpeed = false) const = 0;
    virtual std::unique_ptr<TRDGraphicFM> Clone() const = 0;
    // Why the picture shows as a broken picture; empty when it shows, or is yet to be decoded.
    virtual QString Problem() const { return {}; }

    // How the picture stood in the RTF it was read from (RDPictureSource.h): the writer puts it
    // back so. None for a picture made here, and none once its pixels or file are replaced.
    const TRDPictureSource* Source() const { return FSource.get(); }
    void SetSource(std::shared_ptr<const TRDPictureSource> Value) { FSource = std::move(Value); }

private:
    std::shared_ptr<const TRDPictureSource> FSource;
};

// A raster picture over QImage (PNG, JPEG, BMP, GIF, WebP, ...).
class TRDRasterGraphicFM : public TRDGraphicFM
{
public:
    TRDRasterGraphicFM() = default;
    // Wraps a bitmap (a BMP picture with no original bytes).
    static std::unique_ptr<TRDRasterGraphicFM> CreateFromBitmap(const QImage& Bitmap);

    TRDGraphicType GraphicType() const override { return FGraphicType; }
    void SetGraphicType(TRDGraphicType Value) override { FGraphicType = Value; }
    int Width() const override { return FShownSize.isValid() ? FShownSize.width() : FBitmap.width(); }
    int Height() const override { return FShownSize.isValid() ? FShownSize.height() : FBitmap.height(); }
    bool IsEmpty() const override { return FBitmap.isNull() && FOriginalBytes.isEmpty(); }
    void SaveToStream(QByteArray& Stream, bool AllowFormatFallback = true) const override;
    using TRDGraphicFM::SaveToStream;
    void LoadFromBytes(const QByteArray& Bytes) override;
    void Draw(QPainter& Canvas, const QRectF& Rect, double Opacity = 1.0,
              bool HighSpeed = false) const override;
    std::unique_ptr<TRDGraphicFM> Clone() const override;
    QString Problem() const override;

    const QImage& Bitmap() const { return FBitmap; }
    // Replacing the pixels drops the original bytes.
    void SetBitmap(const QImage& Bitmap);
    const QByteArray& OriginalBytes() const { return FOriginalBytes; }
    TRDGraphicType OriginalType() const { return FOriginalType; }

    // Keeps a picture file without decoding it, with the size its header gives. A pending
    // picture is decoded later (SetDecodedBitmap); one that is not (past a document's budget
    // of pixels) shows as a broken picture. Either way it is written back as it came.
    void LoadUndecoded(const QByteArray& Bytes, QSize Size, bool Pending);
    bool IsPending() const { return FPending; }
    bool IsUndecoded() const { return FBitmap.isNull() && !FOriginalBytes.isEmpty(); }
    // The pixels of a pending picture, at the size it is drawn at: the picture keeps the size its
    // header gives, and a change of format decodes its file again.
    void SetDecodedBitmap(const QImage& Bitmap);
    // A pending picture that will not be decoded, for the reason given: it shows as a broken
    // picture.
    void GiveUpDecoding(const QString& Why)
    {
        FPending = false;
        FProblem = Why;
    }

private:
    QImage FBitmap;
    // The size of a picture loaded undecoded, which its pixels may be smaller than.
    QSize FShownSize;
    bool FPending = false;
    // Why a picture left undecoded is not shown; read from its file when first asked otherwise.
    mutable QString FProblem;
    QByteArray FOriginalBytes;
    TRDGraphicType FGraphicType = rdgtBitmap;
    TRDGraphicType FOriginalType = rdgtBitmap;
};

// A picture held as a value: a copy clones it, which is cheap since the pixels
// and the file bytes are shared until written to.
class TRDGraphicValue
{
public:
    TRDGraphicValue() = default;
    explicit TRDGraphicValue(std::unique_ptr<TRDGraphicFM> Graphic) : FGraphic(std::move(Graphic)) {}
    TRDGraphicValue(const TRDGraphicValue& Source)
        : FGraphic(Source.FGraphic ? Source.FGraphic->Clone() : nullptr)
    {}
    TRDGraphicValue& operator=(const TRDGraphicValue& Source)
    {
        if (this != &Source)
            FGraphic = Source.FGraphic ? Source.FGraphic->Clone() : nullptr;
        return *this;
    }
    TRDGraphicValue(TRDGraphicValue&&) noexcept = default;
    TRDGraphicValue& operator=(TRDGraphicValue&&) noexcept = default;

    const TRDGraphicFM* Get() const { return FGraphic.get(); }
    TRDGraphicFM* Get() { return FGraphic.get(); }
    explicit operator bool() const { return FGraphic != nullptr; }

private:
    std::unique_ptr<TRDGraphicFM> FGraphic;
};

// Whether two pictures show the same thing: the same type, size and file bytes
// (both missing counts as the same).
bool RDSamePicture(const TRDGraphicFM* A, const TRDGraphicFM* B);

// The one registry of picture formats.
class TRDGraphicHandler
{
public:
    // The type of a picture file from its first bytes; rdgtOther when unknown.
    TRDGraphicType DetectGraphicType(const QByteArray& Bytes) const;
    // Qt's name of the raster format that the bytes begin with, the one decoder
    // that may read them; empty when they begin no raster format we read.
    QByteArray DecoderFormat(const QByteArray& Bytes) const;
    // A picture from file bytes; nullptr when the bytes are no picture we can
    // decode (or one above RDMaxPicturePixels).
    std::unique_ptr<TRDGraphicFM> MakeGraphicFromBytes(const QByteArray& Bytes) const;
    // The size a picture file's header gives, without decoding, turned as the picture's
    // orientation says (as it is shown); invalid when unknown.
    QSize PictureSize(const QByteArray& Bytes) const;
    std::unique_ptr<TRDGraphicFM> MakeGraphicFromStream(QIODevice& Stream) const;
    std::unique_ptr<TRDGraphicFM> CreateGraphic(TRDGraphicType Type) const;
    std::unique_ptr<TRDGraphicFM> Clone(const TRDGraphicFM& Graphic) const { return Graphic.Clone(); }
    // Whether pictures can be encoded in this format here.
    bool CanWriteGraphicType(TRDGraphicType Type) const;
    // The picture's own type when it can be written, else rdgtPNG.
    TRDGraphicType GetWritableGraphicType(const TRDGraphicFM& Graphic) const;
    // Qt's image format name of a type ("png", "jpeg", ...), empty when none.
    static QByteArray QtFormatName(TRDGraphicType Type);
};

TRDGraphicHandler& RDGraphicHandler();

// The broken-picture picture: a torn frame over the picture's place.
void RDDrawBrokenPicture(QPainter& Canvas, const QRectF& Rect);

// Why a picture file that could not be decoded is refused, as far as its header says without
// decoding it; a general reason when the header has none.
QString RDPictureProblem(const QByteArray& Bytes);

// Decodes a picture file with the limits of the model, turned as its orientation says, at the
// size Wanted gives for its turned size (all of it without Wanted); a null image when it cannot,
// with the reason in Reason when given. Safe on any thread.
QImage RDDecodePictureFile(const QByteArray& Bytes,
                           const std::function<QSize(const QSize&)>& Wanted = nullptr,
                           QString* Reason = nullptr);
// The same for a file whose header was read.
QImage RDDecodePictureFile(const QByteArray& Bytes, const TRDPictureInfo& Info,
                           const std::function<QSize(const QSize&)>& Wanted = nullptr,
                           QString* Reason = nullptr);

// Size brought down, proportions kept, to fit Box; as it is when it fits or Box is empty.
QSize RDFitDown(const QSize& Size, const QSize& Box);
