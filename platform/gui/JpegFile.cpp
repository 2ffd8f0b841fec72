/*
 * Reads a JPEG's frame header by walking its marker segments, and thins out files that carry too
 * many metadata segments before they reach a decoder. Walk is the one parser: it steps from the
 * start-of-image marker over segments by their lengths, counts APPn and comment segments, reads
 * the single frame header and, depending on TWalkEnd, stops at the frame, at the first scan or at
 * end of image, skipping scan data through ScanDataEnd. JpegReadHeader returns what the walk
 * found; JpegForDecoder reuses the walk's stop position and copies segments only up to the first
 * scan.
 */
#include "platform/gui/JpegFile.h"

#include <cstring>

namespace {

enum TWalkEnd { weFrame, weFirstScan, weEnd };

struct TWalk
{
    std::optional<TJpegHeader> Header;
    // Where the walk stopped: the first scan's marker for weFirstScan.
    qsizetype StoppedAt = 0;
};

bool IsFrameHeader(uchar Marker)
{
    // Start-of-frame markers C0 to CF, minus C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // conditioning).
    return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

bool IsMetadata(uchar Marker)
{
    // APP0 to APP15 and the comment marker: the segments that are counted and thinned.
    return (Marker >= 0xE0 && Marker <= 0xEF) || Marker == 0xFE;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool IsStandalone(uchar Marker)
{
    return Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7);
}

// Walks entropy-coded data from At to the marker that ends them; -1 when the file ends first.
// Inside the data, FF 00 is a stuffed FF byte and restart markers belong to the scan.
qsizetype ScanDataEnd(const uchar* B, qsizetype Size, qsizetype At)
{
    while (At < Size) {
        const auto* Ff = static_cast<const uchar*>(std::memchr(B + At, 0xFF, size_t(Size - At)));
        if (!Ff)
            return -1;
        At = Ff - B;
        if (At + 1 >= Size)
            return -1;
        // FF 00 and FF D0..D7 skip two bytes, and FF FF steps one so that the second FF is tried
        // as the marker's start; anything else ends the data. Example: FF 00 FF D2 FF C4 gives the
        // offset of the FF before C4.
        const uchar Next = B[At + 1];
        if (Next == 0x00 || (Next >= 0xD0 && Next <= 0xD7))
            At += 2;
        else if (Next == 0xFF)
            ++At;
        else
            return At;
    }
    return -1;
}

bool ReadFrame(const uchar* Segment, int Length, uchar Marker, TJpegHeader& Header)
{
    // Length counts its own two bytes, so 8 covers the six fixed frame bytes read below; Segment
    // points at the FF, hence the 4-byte skip. Three components need a length of exactly 17.
    if (Length < 8)
        return false;
    const uchar* Frame = Segment + 4;
    Header.Precision = Frame[0];
    Header.Height = (Frame[1] << 8) | Frame[2];
    Header.Width = (Frame[3] << 8) | Frame[4];
    Header.Components = Frame[5];
    Header.FrameMarker = Marker;
    // A height of 0 waits for a later DNL marker: no size the header can give.
    return Header.Width > 0 && Header.Height > 0 && Header.Components > 0 &&
           Length == 8 + 3 * Header.Components;
}

TWalk Walk(const QByteArray& Bytes, TWalkEnd Until)
{
    const auto* B = reinterpret_cast<const uchar*>(Bytes.constData());
    const qsizetype Size = Bytes.size();
    TWalk Result;
    if (Size < 4 || B[0] != 0xFF || B[1] != 0xD8)
        return Result;
    TJpegHeader Header;
    bool HaveFrame = false;
    bool Scanned = false;
    qsizetype At = 2;
    const auto Stop = [&](qsizetype Where) {
        Result.StoppedAt = Where;
        if (HaveFrame)
            Result.Header = Header;
        return Result;
    };
    while (At + 2 <= Size) {
        if (B[At] != 0xFF)
            return Stop(At);
        const uchar Marker = B[At + 1];
        if (Marker == 0xFF) {
            ++At; // a fill byte
            continue;
        }
        if (IsStandalone(Marker)) {
            At += 2;
            continue;
        }
        if (Marker == 0xD9) {
            // Scanned is set only when scans are walked, so a weFirstScan walk never reports a
            // complete file.
            Header.Complete = HaveFrame && Scanned;
            return Stop(At);
        }
        if (At + 4 > Size)
            return Stop(At);
        const int Length = (B[At + 2] << 8) | B[At + 3];
        if (Length < 2 || At + 2 + Length > Size)
            return Stop(At);
        if (IsMetadata(Marker))
            ++Header.MetadataSegments;
        if (IsFrameHeader(Marker)) {
            // A second frame header or a malformed one yields no header at all, not even the
            // first.
            if (HaveFrame || !ReadFrame(B + At, Length, Marker, Header))
                return Result;
            HaveFrame = true;
            if (Until == weFrame)
                return Stop(At);
        }
        if (Marker == 0xDA) {
            if (!HaveFrame || Until == weFirstScan)
                return Stop(At);
            // The scan data start after the SOS segment, and At then lands on the marker that
            // ended them.
            const qsizetype End = ScanDataEnd(B, Size, At + 2 + Length);
            if (End < 0)
                return Stop(Size);
            Scanned = true;
            At = End;
            continue;
        }
        At += 2 + Length;
    }
    return Stop(At);
}

} // namespace

std::optional<TJpegHeader> JpegReadHeader(const QByteArray& Bytes, bool WalkScans)
{
    return Walk(Bytes, WalkScans ? weEnd : weFirstScan).Header;
}

QByteArray JpegForDecoder(const QByteArray& Bytes)
{
    const TWalk Header = Walk(Bytes, weFirstScan);
    // Files within the metadata limit, or without a readable frame, pass through unchanged.
    if (!Header.Header || Header.Header->MetadataSegments <= KMaxJpegMetadataSegments)
        return Bytes;
    const auto* B = reinterpret_cast<const uchar*>(Bytes.constData());
    QByteArray Kept = Bytes.left(2);
    bool App0 = false;
    bool App14 = false;
    qsizetype At = 2;
    // The walk above has checked every segment up to where it stopped.
    while (At < Header.StoppedAt) {
        if (B[At + 1] == 0xFF || IsStandalone(B[At + 1])) {
            At += B[At + 1] == 0xFF ? 1 : 2;
            continue;
        }
        const uchar Marker = B[At + 1];
        const qsizetype Length = 2 + ((B[At + 2] << 8) | B[At + 3]);
        bool& Seen = Marker == 0xE0 ? App0 : App14;
        // Keeps every non-metadata segment but only the first APP0 and the first APP14; other APPn
        // segments, comments and repeats are dropped.
        const bool Keep = !IsMetadata(Marker) || ((Marker == 0xE0 || Marker == 0xEE) && !Seen);
        if (Keep)
            Kept.append(Bytes.constData() + At, Length);
        if (Marker == 0xE0 || Marker == 0xEE)
            Seen = true;
        At += Length;
    }
    // From the first scan on, the bytes are copied as they are.
    Kept.append(QByteArrayView(Bytes).sliced(Header.StoppedAt));
    return Kept;
}
