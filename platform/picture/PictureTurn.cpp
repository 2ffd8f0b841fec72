/*
 * Reads the EXIF Orientation value from TIFF-structured bytes, checking every offset against the
 * size given, and maps it to one of Qt's image transformations. PNG files are handled by finding
 * their eXIf chunk and reading that chunk's data the same way. The resulting turn is then applied
 * in one of three forms: to a size, to the pixels, or as a placement transform. The byte order is
 * fixed once by the TIFF header and passed to every read.
 */
#include "platform/picture/PictureTurn.h"

#include <iterator>

namespace {

// Motorola means big-endian ("MM"); for example, the bytes 00 2A read as 42 when Motorola is true
// and as 0x2A00 otherwise.
quint16 Read16(const uchar* P, bool Motorola)
{
    return Motorola ? quint16((P[0] << 8) | P[1]) : quint16((P[1] << 8) | P[0]);
}

// Joins two 16-bit halves, taking the high half first only for big-endian data.
quint32 Read32(const uchar* P, bool Motorola)
{
    return Motorola ? (quint32(Read16(P, true)) << 16) | Read16(P + 2, true)
                    : (quint32(Read16(P + 2, false)) << 16) | Read16(P, false);
}

} // namespace

int ExifDataOrientation(const uchar* Tiff, qint64 Size)
{
    // A header needs eight bytes: two for byte order, two for the value 42, and four for the first
    // directory's offset.
    if (Size < 8)
        return 0;
    const bool Motorola = Tiff[0] == 'M' && Tiff[1] == 'M';
    if (!Motorola && !(Tiff[0] == 'I' && Tiff[1] == 'I'))
        return 0;
    if (Read16(Tiff + 2, Motorola) != 42)
        return 0;
    const qint64 Directory = Read32(Tiff + 4, Motorola);
    // The directory's two-byte entry count must lie inside the data; the offset is read unsigned,
    // so it is never negative.
    if (Directory + 2 > Size)
        return 0;
    const int Entries = Read16(Tiff + Directory, Motorola);
    for (int I = 0; I < Entries; ++I) {
        // Each entry is 12 bytes long and follows the count, so the second entry starts at
        // Directory + 14.
        const qint64 Entry = Directory + 2 + qint64(I) * 12;
        if (Entry + 12 > Size)
            return 0;
        // The entry holds its tag at 0, type at 2, count at 4 and value at 8. The first
        // Orientation entry decides the result, and a malformed one gives 0.
        const uchar* E = Tiff + Entry;
        // A SHORT value of one, held in the entry itself.
        if (Read16(E, Motorola) == 0x0112)
            return Read16(E + 2, Motorola) == 3 && Read32(E + 4, Motorola) == 1 ? Read16(E + 8, Motorola) : 0;
    }
    return 0;
}

QImageIOHandler::Transformations ExifOrientationTurn(int Orientation)
{
    // As EXIF numbers them: 2 mirrored, 3 upside down, 4 flipped, 5 transposed, 6 to be turned a
    // quarter clockwise, 7 transversed, 8 to be turned a quarter anticlockwise.
    static constexpr QImageIOHandler::Transformation Turns[] = {
        QImageIOHandler::TransformationNone,      QImageIOHandler::TransformationNone,
        QImageIOHandler::TransformationMirror,    QImageIOHandler::TransformationRotate180,
        QImageIOHandler::TransformationFlip,      QImageIOHandler::TransformationFlipAndRotate90,
        QImageIOHandler::TransformationRotate90,  QImageIOHandler::TransformationMirrorAndRotate90,
        QImageIOHandler::TransformationRotate270,
    };
    // Index 0 and any value outside 0 to 8 give no turn.
    return Orientation >= 0 && Orientation < int(std::size(Turns)) ? Turns[Orientation]
                                                                   : QImageIOHandler::TransformationNone;
}

QImageIOHandler::Transformations PngOrientationTurn(const QByteArray& Bytes)
{
    const auto* B = reinterpret_cast<const uchar*>(Bytes.constData());
    const qsizetype Size = Bytes.size();
    if (!Bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QImageIOHandler::TransformationNone;
    // Chunks: length, type, data, CRC. Only an eXIf before the pixels counts, as browsers read it.
    for (qsizetype At = 8; At + 8 <= Size;) {
        const qint64 Length = Read32(B + At, true);
        const QByteArrayView Type(B + At + 4, 4);
        // The chunk's data and its four-byte CRC must fit in the file; for example, with At at 8
        // and Size at 100, Length can be at most 80.
        if (Type == "IDAT" || Length > Size - At - 12)
            break;
        if (Type == "eXIf")
            return ExifOrientationTurn(ExifDataOrientation(B + At + 8, Length));
        At += 12 + Length;
    }
    return QImageIOHandler::TransformationNone;
}

QSize TurnedSize(const QSize& Stored, QImageIOHandler::Transformations Turn)
{
    // In Qt, Rotate270 and both combined turns include the Rotate90 bit, so a 640×480 picture
    // turned by any of them becomes 480×640.
    return Turn.testFlag(QImageIOHandler::TransformationRotate90) ? Stored.transposed() : Stored;
}

QImage TurnedImage(const QImage& Stored, QImageIOHandler::Transformations Turn)
{
    if (Turn == QImageIOHandler::TransformationNone || Stored.isNull())
        return Stored;
    // Rotate180 is Mirror together with Flip in Qt, so mirrored() alone carries it out.
    QImage Image = Stored.mirrored(Turn.testFlag(QImageIOHandler::TransformationMirror),
                                   Turn.testFlag(QImageIOHandler::TransformationFlip));
    if (Turn.testFlag(QImageIOHandler::TransformationRotate90))
        Image = Image.transformed(QTransform().rotate(90));
    return Image;
}

QTransform TurnedPlacement(QImageIOHandler::Transformations Turn, const QRectF& Target)
{
    // In the unit square, in the order TurnedImage turns pixels.
    QTransform Unit;
    // Each step is multiplied on the right, so it applies after the earlier ones; Mirror maps x to
    // 1 − x.
    if (Turn.testFlag(QImageIOHandler::TransformationMirror))
        Unit *= QTransform(-1, 0, 0, 1, 1, 0);
    if (Turn.testFlag(QImageIOHandler::TransformationFlip))
        Unit *= QTransform(1, 0, 0, -1, 0, 1);
    if (Turn.testFlag(QImageIOHandler::TransformationRotate90))
        Unit *= QTransform(0, 1, -1, 0, 1, 0);
    // Then scales the unit square to Target's size and moves it to Target's corner.
    return Unit * QTransform(Target.width(), 0, 0, Target.height(), Target.x(), Target.y());
}
