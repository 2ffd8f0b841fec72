// The pictures of a PDF document that the document embeds itself. QPdfWriter
// only takes pixels, so each picture is drawn as a one-pixel placeholder of its
// own; the image object the writer makes for it is then replaced by one that
// holds the picture: a JPEG's own bytes, or its pixels encoded here. Replacing
// objects moves the ones after them, so the cross-reference table is rewritten
// at the end.
#pragma once

#include "platform/pdfdoc/SkImageDevice.h"
#include "platform/picture/JpegFile.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QImageIOHandler>
#include <functional>
#include <optional>
#include <vector>

// What a PDF reader needs to show a JPEG as it is.
struct TSkJpegInfo
{
    int Width = 0;
    int Height = 0;
    int Components = 0;
    // How it is turned on the page to stand upright.
    QImageIOHandler::Transformations Turn = QImageIOHandler::TransformationNone;
};

// The JPEG's facts when every PDF reader shows it right as it is: 8 bits,
// baseline or progressive, grey or colour, every segment of a length its kind
// allows, no more scans and metadata segments than encoders write, ended by its
// end marker, its frame read by libjpeg as the walk read it. None for anything else
// (CMYK, 12 bits, arithmetic coding, a broken segment, a cut-off file), which is
// embedded from its decoded pixels instead.
std::optional<TSkJpegInfo> SkPassThroughJpeg(const QByteArray& Bytes);
// The same for a JPEG whose header was read, scans walked.
std::optional<TSkJpegInfo> SkPassThroughJpeg(const TJpegHeader& Header);

// The JPEG that a lossy PDF document embeds for opaque pixels which cannot go in as their own
// file; it goes in as it is. Empty for pixels with transparency or that cannot be encoded.
QByteArray SkEncodeOpaqueJpeg(const QImage& Pixels);

class TSkPDFImageStore
{
public:
    // Lossless: pixels are never written as JPEG. Opaque: transparency, which PDF/A-1 forbids,
    // is put on white.
    TSkPDFImageStore(bool Lossless, bool Opaque) : FLossless(Lossless), FOpaque(Opaque) {}

    // The picture's number, made on first sight of the file (Decode is asked
    // then, when the file cannot go in as it is); -1 when it cannot be decoded.
    int Find(const QByteArray& Encoded, int MaxSide, const std::function<QImage()>& Decode);
    // Decodes and encodes, all cores at once, the pictures Find would have to decode.
    void Prepare(const std::vector<TSkEncodedImage>& Images);
    // What to draw for picture Index; the writer embeds it the first time only.
    const QImage& Placeholder(int Index) const { return FImages[size_t(Index)].Placeholder; }
    bool Embedded(int Index) const { return FImages[size_t(Index)].Embedded; }
    // How picture Index, embedded as its file stores it, is turned where it is drawn.
    QImageIOHandler::Transformations Turn(int Index) const { return FImages[size_t(Index)].Turn; }
    // The bytes a writer wrote with one image object replaced.
    struct TReplaced
    {
        QByteArray Bytes;
        // Where the replaced objects ended in the writer's bytes.
        qsizetype End = 0;
        // The object after the image: where it was and where it is now.
        qsizetype OldSecond = 0;
        qsizetype NewSecond = 0;
    };
    // Written are the bytes the writer wrote while drawing Index's placeholder
    // for the first time; returns them with its image object replaced by the
    // picture's. The object after it, the writer's length of the placeholder's
    // stream, is no longer needed and carries the picture's transparency when
    // it has one. Raises ESkDocumentError when the bytes hold no such object.
    TReplaced ReplaceImageObject(int Index, const QByteArray& Written);

private:
    struct TImage
    {
        QImage Placeholder;
        int Width = 0;
        int Height = 0;
        bool Gray = false;
        bool Dct = false;
        QImageIOHandler::Transformations Turn = QImageIOHandler::TransformationNone;
        QByteArray Data;
        QByteArray Mask; // Flate-encoded alpha; empty when opaque
        bool Embedded = false;
    };
    bool EncodePixels(TImage& Image, QImage Pixels) const;
    // Whether the file goes in as it is; then Image holds it.
    static bool TakeAsItIs(TImage& Image, const QByteArray& Encoded, int MaxSide);
    // Numbers the picture; -1 for none, a file that cannot be decoded.
    int Add(const QByteArray& Encoded, std::optional<TImage> Image);

    bool FLossless;
    bool FOpaque;
    // The number of a file known here, -1 for one that cannot be decoded; none when unknown.
    std::optional<int> Known(const QByteArray& Encoded) const;

    std::vector<TImage> FImages;
    QHash<QByteArray, int> FIndex;
    // The same, by where the bytes are: a picture used again shares its bytes, and finding it
    // so reads none of them. FIndex keeps the bytes alive, so no other file can take the place.
    QHash<const char*, int> FIndexByData;
};

// Where the writer's objects land once some have been replaced: offsets in
// the writer's output map to offsets in the file.
class TSkPDFOffsets
{
public:
    // The writer's bytes up to WriterEnd became Growth bytes longer (or shorter).
    void Moved(qint64 WriterEnd, qint64 Growth);
    // The object at WriterOffset is at FileOffset, whatever the moves say.
    void Place(qint64 WriterOffset, qint64 FileOffset) { FPlaced.insert(WriterOffset, FileOffset); }
    qint64 Map(qint64 WriterOffset) const;
    bool Unmoved() const { return FMoves.empty() && FPlaced.isEmpty(); }

    // The writer's last bytes, from the writer's offset WriterStart: the rest of
    // its objects, the cross-reference table, the trailer and startxref. Returns
    // them with the table and startxref pointing where the objects are. Raises
    // ESkDocumentError when the bytes hold no table.
    QByteArray RewriteXref(const QByteArray& Tail, qint64 WriterStart) const;

private:
    std::vector<std::pair<qint64, qint64>> FMoves; // writer end, total growth up to it
    QHash<qint64, qint64> FPlaced;
};
