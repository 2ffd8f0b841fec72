#pragma once

// A walk over a JPEG file's markers: its size and kind from the frame header, how its EXIF
// orientation turns it, whether its segments are sound, and its scans, without any decoder. The
// limits on a picture are checked on what it finds, so it reads markers as libjpeg does, and
// libjpeg's own header read is held against it before anything is decoded.
// Qt's reader has libjpeg keep every comment, APP1 and APP2 segment it meets, before the scans and
// between them, in a list it walks to its end for each new one: a cost that grows with the
// square of their number. So decoders are handed JpegForDecoder's bytes, never a file with more
// of them than a camera writes.

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <optional>
#include <vector>

// More metadata segments (APPn, COM) than any camera or editor writes.
inline constexpr int KMaxJpegMetadataSegments = 1000;
// More scans than any encoder writes: a standard progressive file has about ten, an optimised one
// a few dozen. Each scan is a pass over all of the picture's coefficients, so a file of many tiny
// scans holds a decoder for minutes; libjpeg-turbo advises refusing such files past 500.
inline constexpr int KMaxJpegScans = 500;

// A component of the frame, as its header lists it.
struct TJpegComponent
{
    int Id = 0;
    // Sampling factors: blocks of this component in each MCU, across and down.
    int H = 1;
    int V = 1;
};

struct TJpegHeader
{
    int Width = 0;
    int Height = 0;
    int Components = 0;
    int Precision = 0;
    // The frame header's marker: 0xC0 baseline, 0xC1 extended, 0xC2 progressive, ...
    int FrameMarker = 0;
    // The comments and APPn segments walked: all of them when the scans are walked.
    int MetadataSegments = 0;
    // How the picture is to be turned to stand upright, from the EXIF Orientation tag.
    QImageIOHandler::Transformations Orientation = QImageIOHandler::TransformationNone;
    // Every segment walked has a length its kind allows, and no stray bytes (stuffed zeros among
    // them) stand between them.
    bool SegmentsSound = true;
    // The frame's components, as its header lists them.
    std::vector<TJpegComponent> FrameComponents;
    // The components the first scan's header names; 0 when the walk met no scan.
    int FirstScanComponents = 0;
    // The scans walked: all of them when the scans are walked.
    int Scans = 0;
    // The blocks libjpeg decodes, summed over the scans it reads: each scan names its components,
    // and every block of each is a step of its decoder, data or none (MCUs rounded up whole in a
    // scan of several). A picture that streams reads its first scan only; libjpeg stops at the
    // first scan header it refuses. Known once the scans are walked.
    qint64 ScanBlocks = 0;
    // The file's scans reach its end marker (every scan walked, not a search for FF D9).
    bool Complete = false;
};

// What libjpeg may take to decode one picture: a genuine 100 MP 4:2:0 progressive photo holds
// about 300 MB of coefficients, a 36 MP 4:4:4 one about 220 MB.
inline constexpr qint64 KMaxJpegDecoderMemory = 400'000'000;
// The blocks libjpeg may pass over, summed over the scans: three times what libjpeg's own
// progressive script reads in a 100 MP 4:2:0 photo (about 12.5 million), which is what cameras,
// phones and editors write; a flood of empty scans over a large frame is far past it.
inline constexpr qint64 KMaxJpegScanBlocks = 40'000'000;

// Whether libjpeg keeps every coefficient of the picture until its last scan, as it decides it:
// for a progressive frame, or one whose first scan names fewer components than the frame.
// Otherwise it decodes one band of MCU rows at a time, and the picture streams.
bool JpegKeepsWholePicture(const TJpegHeader& Header);
// The memory libjpeg holds to decode the picture, at any scale, as its own accounting counts it:
// every coefficient of every component (each at its sampling, its blocks rounded up to whole
// MCUs) when it keeps the whole picture, else none; the rows of one band of MCUs for every
// component, its output rows, its tables and pools. Bytes.
qint64 JpegDecoderMemory(const TJpegHeader& Header);
// Why libjpeg may not be handed the picture for what it would hold or do to decode it (its scans
// walked): past KMaxJpegDecoderMemory or KMaxJpegScanBlocks. Empty when it may be.
QString JpegCostProblem(const TJpegHeader& Header);

// The header of a JPEG file, its markers read as libjpeg reads them; none when the bytes are no
// JPEG, its markers are broken before the frame header gives a size, or it holds a marker that
// libjpeg may either refuse or look past (a reserved one). The scan data are walked only when
// WalkScans is set.
std::optional<TJpegHeader> JpegReadHeader(const QByteArray& Bytes, bool WalkScans = false);

// The frame as the decoder itself reads it: libjpeg's own header read, up to the first scan,
// which takes no memory for pixels.
struct TJpegDecoderFrame
{
    int Width = 0;
    int Height = 0;
    int Components = 0;
    int Precision = 0;
    bool Progressive = false;
    bool Arithmetic = false;
};

// The frame libjpeg reads in Bytes; none when it refuses their header.
std::optional<TJpegDecoderFrame> JpegDecoderReadFrame(const QByteArray& Bytes);
// Whether the decoder reads the frame the walk measured: its size, components, precision and kind.
bool JpegSameFrame(const TJpegHeader& Header, const TJpegDecoderFrame& Frame);
// Why a decoder may not be handed Bytes, whose walked header is Header: empty when the decoder
// reads the frame the walk measured, or refuses the file itself (then it decodes nothing).
QString JpegFrameMismatch(const QByteArray& Bytes, const TJpegHeader& Header);

// Decodes a JPEG with libjpeg as Qt's JPEG reader does (the same library, settings and colours),
// at the smallest scale n/8 of its DCT that Qt's reader would pick for Scaled (all of it when
// Scaled is empty): RGB32, or Grayscale8 for one component; four components are CMYK as Adobe
// stores it. Header is the walk's of these very bytes, every scan walked: libjpeg may hold no
// more memory than JpegDecoderMemory(Header) and pass over no more blocks than Header.ScanBlocks;
// where it would, it stops. A null image, with the reason in Reason, when it cannot decode them.
QImage JpegDecode(const QByteArray& Bytes, const TJpegHeader& Header, const QSize& Scaled,
                  QString* Reason = nullptr);
// The size of the picture JpegDecode gives for Scaled.
QSize JpegDecodedSize(const TJpegHeader& Header, const QSize& Scaled);

// The bytes a decoder may read: the file itself, or, when it holds more metadata segments than
// KMaxJpegMetadataSegments anywhere (before, between or after its scans), a copy without its
// comments and APPn segments other than the first APP0 and APP14 (which say how the colours are
// stored). Other bytes come back as they are.
QByteArray JpegForDecoder(const QByteArray& Bytes);
// The same for a file whose header, scans walked, is known.
QByteArray JpegForDecoder(const QByteArray& Bytes, const TJpegHeader& Header);
