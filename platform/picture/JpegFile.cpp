#include "platform/picture/JpegFile.h"

#include "platform/picture/PictureTurn.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

enum TWalkEnd { weFrame, weFirstScan, weEnd };

struct TWalk
{
    std::optional<TJpegHeader> Header;
    // Where the walk stopped: the first scan's marker for weFirstScan.
    qsizetype StoppedAt = 0;
};

// Where a metadata segment stands and what it is, for a copy without it.
struct TMetadataSegment
{
    qsizetype At = 0;
    qsizetype Size = 0;
    uchar Marker = 0;
};

bool IsFrameHeader(uchar Marker)
{
    return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

bool IsMetadata(uchar Marker)
{
    return (Marker >= 0xE0 && Marker <= 0xEF) || Marker == 0xFE;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool IsStandalone(uchar Marker)
{
    return Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7);
}

// Walks entropy-coded data from At to the marker that ends them, at the first FF of the run
// before it; -1 when the file ends first. Inside the data, FF 00 is a stuffed FF byte (after any
// number of FFs, as libjpeg reads it) and restart markers belong to the scan.
qsizetype ScanDataEnd(const uchar* B, qsizetype Size, qsizetype At)
{
    while (At < Size) {
        const auto* Ff = static_cast<const uchar*>(std::memchr(B + At, 0xFF, size_t(Size - At)));
        if (!Ff)
            return -1;
        At = Ff - B;
        qsizetype Last = At;
        while (Last + 1 < Size && B[Last + 1] == 0xFF)
            ++Last;
        if (Last + 1 >= Size)
            return -1;
        const uchar Next = B[Last + 1];
        if (Next != 0x00 && !(Next >= 0xD0 && Next <= 0xD7))
            return At;
        At = Last + 2;
    }
    return -1;
}

// Whether tables of the given sizes fill Body exactly: SizeAt gives the size of the table that
// starts at an offset, or 0 when it cannot be one.
template <typename TSizeAt>
bool TablesFill(const uchar* Body, int Length, TSizeAt SizeAt)
{
    int At = 0;
    while (At < Length) {
        const int Size = SizeAt(Body + At, Length - At);
        if (Size <= 0 || Size > Length - At)
            return false;
        At += Size;
    }
    return Length > 0;
}

int QuantTableSize(const uchar* Table, int)
{
    const int Precision = Table[0] >> 4;
    return Precision > 1 ? 0 : 1 + 64 * (Precision + 1);
}

int HuffmanTableSize(const uchar* Table, int Left)
{
    if (Left < 17 || (Table[0] >> 4) > 1)
        return 0;
    int Symbols = 0;
    for (int I = 1; I <= 16; ++I)
        Symbols += Table[I];
    return 17 + Symbols;
}

// Whether a segment's length is one its kind allows. Decoders and PDF readers differ on what they
// do with any other: libjpeg refuses the file, a reader may show nothing where it stands. Frame
// headers are checked as they are read; kinds not known here allow no length.
bool LengthAllowed(uchar Marker, const uchar* Segment, int Length)
{
    const uchar* Body = Segment + 4;
    const int BodyLength = Length - 2;
    if (IsMetadata(Marker) || IsFrameHeader(Marker))
        return true;
    switch (Marker) {
        case 0xDB: // quantisation tables
            return TablesFill(Body, BodyLength, QuantTableSize);
        case 0xC4: // Huffman tables
            return TablesFill(Body, BodyLength, HuffmanTableSize);
        case 0xDA: // start of scan: one to four components
            return BodyLength >= 1 && Body[0] >= 1 && Body[0] <= 4 && BodyLength == 4 + 2 * Body[0];
        case 0xDD: // restart interval
        case 0xDC: // number of lines
            return BodyLength == 2;
        case 0xCC: // arithmetic coding conditioning: two bytes a table
            return BodyLength > 0 && BodyLength % 2 == 0;
        default:
            return false;
    }
}

// The Orientation tag of an APP1 segment's EXIF data; 0 when it has none.
int ExifOrientation(const uchar* Body, int Length)
{
    if (Length < 6 || std::memcmp(Body, "Exif\0\0", 6) != 0)
        return 0;
    return ExifDataOrientation(Body + 6, Length - 6);
}

bool ReadFrame(const uchar* Segment, int Length, uchar Marker, TJpegHeader& Header)
{
    if (Length < 8)
        return false;
    const uchar* Frame = Segment + 4;
    Header.Precision = Frame[0];
    Header.Height = (Frame[1] << 8) | Frame[2];
    Header.Width = (Frame[3] << 8) | Frame[4];
    Header.Components = Frame[5];
    Header.FrameMarker = Marker;
    // A height of 0 waits for a later DNL marker: no size the header can give.
    if (Header.Width <= 0 || Header.Height <= 0 || Header.Components <= 0 ||
        Length != 8 + 3 * Header.Components)
        return false;
    for (int C = 0; C < Header.Components; ++C) {
        const uchar* Entry = Frame + 6 + 3 * C;
        Header.FrameComponents.push_back({Entry[0], Entry[1] >> 4, Entry[1] & 15});
    }
    return true;
}

bool IsProgressiveFrame(int Marker)
{
    // SOF2, SOF6, SOF10 and SOF14 (libjpeg refuses the differential SOF6 and SOF14).
    return (Marker & 0x03) == 0x02;
}

// The frame as libjpeg lays it out in blocks. Sampling factors it refuses (0, or past 4) are
// taken as 1: it decodes nothing of such a frame, and the figures only need to stay finite.
struct TGeometry
{
    qint64 Width = 0;
    qint64 Height = 0;
    int MaxH = 1;
    int MaxV = 1;

    explicit TGeometry(const TJpegHeader& Header) : Width(Header.Width), Height(Header.Height)
    {
        for (const TJpegComponent& C : Header.FrameComponents) {
            MaxH = std::max(MaxH, H(C));
            MaxV = std::max(MaxV, V(C));
        }
    }
    static int H(const TJpegComponent& C) { return C.H >= 1 && C.H <= 4 ? C.H : 1; }
    static int V(const TJpegComponent& C) { return C.V >= 1 && C.V <= 4 ? C.V : 1; }
    static qint64 Up(qint64 Value, qint64 Step) { return (Value + Step - 1) / Step; }
    static qint64 RoundUp(qint64 Value, qint64 Step) { return Up(Value, Step) * Step; }
    qint64 BlocksWide(const TJpegComponent& C) const { return Up(Width * H(C), MaxH * 8); }
    qint64 BlocksHigh(const TJpegComponent& C) const { return Up(Height * V(C), MaxV * 8); }
    qint64 McusWide() const { return Up(Width, MaxH * 8); }
    qint64 McusHigh() const { return Up(Height, MaxV * 8); }
};

// What a scan header asks of libjpeg: the frame components it names, in its order.
struct TScanHeader
{
    // The count its header gives; 0 when libjpeg refuses the header.
    int Count = 0;
    int Components[4] = {};
};

// Reads a scan header at At as libjpeg does, past the file's end too, where its source gives
// fake end markers (FF D9 over and over). A component is the first of the frame's first four
// with the id named whose place in the scan's list is not yet taken, as libjpeg looks it up;
// a name it cannot find, or finds twice, refuses the header.
TScanHeader ReadScanHeader(const uchar* B, qsizetype Size, qsizetype At, const TJpegHeader& Header)
{
    const auto Byte = [&](qsizetype I) -> int {
        return I < Size ? B[I] : ((I - Size) % 2 == 0 ? 0xFF : 0xD9);
    };
    TScanHeader Scan;
    const int Length = (Byte(At + 2) << 8) | Byte(At + 3);
    const int Count = Byte(At + 4);
    if (Count < 1 || Count > 4 || Length != 2 * Count + 6)
        return Scan;
    const int Known = std::min(Header.Components, 4);
    for (int I = 0; I < Count; ++I) {
        const int Id = Byte(At + 5 + 2 * I);
        int Found = -1;
        for (int C = I; C < Known && Found < 0; ++C)
            if (Header.FrameComponents[size_t(C)].Id == Id)
                Found = C;
        for (int Before = 0; Before < I && Found >= 0; ++Before)
            if (Scan.Components[Before] == Found)
                Found = -1;
        if (Found < 0)
            return Scan;
        Scan.Components[I] = Found;
    }
    Scan.Count = Count;
    return Scan;
}

// The blocks a scan takes libjpeg over: every block of its one component, or every MCU of the
// frame with the blocks each holds of the scan's components.
qint64 ScanBlocks(const TScanHeader& Scan, const TJpegHeader& Header)
{
    const TGeometry G(Header);
    if (Scan.Count == 1) {
        const TJpegComponent& C = Header.FrameComponents[size_t(Scan.Components[0])];
        return G.BlocksWide(C) * G.BlocksHigh(C);
    }
    qint64 PerMcu = 0;
    for (int I = 0; I < Scan.Count; ++I) {
        const TJpegComponent& C = Header.FrameComponents[size_t(Scan.Components[I])];
        PerMcu += TGeometry::H(C) * TGeometry::V(C);
    }
    return G.McusWide() * G.McusHigh() * PerMcu;
}

// Walks the markers up to Until as libjpeg reads them, so that the frame and the scans the walk
// measures are the ones a decoder will read; every metadata segment walked goes into Metadata
// when given. Between segments libjpeg discards any byte that is no FF, every fill FF before a
// marker and every stuffed FF 00; the walk does the same, before the frame as after it.
TWalk Walk(const QByteArray& Bytes, TWalkEnd Until, std::vector<TMetadataSegment>* Metadata = nullptr)
{
    const auto* B = reinterpret_cast<const uchar*>(Bytes.constData());
    const qsizetype Size = Bytes.size();
    TWalk Result;
    if (Size < 4 || B[0] != 0xFF || B[1] != 0xD8)
        return Result;
    TJpegHeader Header;
    bool HaveFrame = false;
    bool Scanned = false;
    bool HaveExif = false;
    qsizetype At = 2;
    // libjpeg reads no scan after one whose header it refuses, nor a second one of a picture
    // that streams.
    bool ScansEnd = false;
    const auto CountScan = [&](qsizetype Where) {
        const TScanHeader Scan = ReadScanHeader(B, Size, Where, Header);
        if (Header.Scans == 0)
            Header.FirstScanComponents = Scan.Count;
        if (ScansEnd)
            return;
        if (Scan.Count == 0) {
            ScansEnd = true;
            return;
        }
        Header.ScanBlocks += ScanBlocks(Scan, Header);
        ScansEnd = !JpegKeepsWholePicture(Header);
    };
    const auto Stop = [&](qsizetype Where) {
        Result.StoppedAt = Where;
        if (HaveFrame)
            Result.Header = Header;
        return Result;
    };
    while (At < Size) {
        if (B[At] != 0xFF) {
            const auto* Ff = static_cast<const uchar*>(std::memchr(B + At, 0xFF, size_t(Size - At)));
            Header.SegmentsSound = false;
            if (!Ff)
                return Stop(Size);
            At = Ff - B;
        }
        // A run of FF bytes, then the marker; the run goes with the segment when one is stripped,
        // lest a fill byte left behind pair with what follows into a marker.
        const qsizetype RunStart = At;
        while (At + 1 < Size && B[At + 1] == 0xFF)
            ++At;
        if (At + 1 >= Size)
            return Stop(Size);
        const uchar Marker = B[At + 1];
        if (Marker == 0x00) {
            // A stuffed byte out of place: discarded with its FF.
            Header.SegmentsSound = false;
            At += 2;
            continue;
        }
        if (IsStandalone(Marker)) {
            At += 2;
            continue;
        }
        if (Marker < 0xC0)
            // Reserved markers: libjpeg refuses them between segments, but inside a scan with
            // restart markers it looks past them for the next marker. The walk cannot know which.
            return Result;
        if (Marker == 0xD8)
            // A second start: libjpeg refuses the file there and reads no further.
            return Stop(At);
        if (Marker == 0xD9) {
            Header.Complete = HaveFrame && Scanned;
            return Stop(At);
        }
        if (At + 4 > Size)
            return Stop(At);
        const int Length = (B[At + 2] << 8) | B[At + 3];
        // libjpeg reads on right after a length below 2 in the segments it skips, and refuses the
        // file in any other.
        const bool ReadOn = Length < 2;
        if (ReadOn && !IsMetadata(Marker) && Marker != 0xDC)
            return Stop(At);
        if (!ReadOn && At + 2 + Length > Size) {
            // libjpeg reads on past the end as if the file ended in end markers: a scan header cut
            // off there may still be read as a scan.
            if (Marker == 0xDA && HaveFrame) {
                CountScan(At);
                ++Header.Scans;
            }
            return Stop(At);
        }
        const qsizetype End = ReadOn ? At + 4 : At + 2 + Length;
        if (IsMetadata(Marker)) {
            ++Header.MetadataSegments;
            if (Metadata)
                Metadata->push_back({RunStart, End - RunStart, Marker});
        }
        if (ReadOn) {
            Header.SegmentsSound = false;
            At = End;
            continue;
        }
        if (!LengthAllowed(Marker, B + At, Length))
            Header.SegmentsSound = false;
        // The first EXIF segment is the camera's; later ones are no reader's concern.
        if (Marker == 0xE1 && !HaveExif && Length >= 8 && std::memcmp(B + At + 4, "Exif\0\0", 6) == 0) {
            HaveExif = true;
            Header.Orientation = ExifOrientationTurn(ExifOrientation(B + At + 4, Length - 2));
        }
        if (IsFrameHeader(Marker)) {
            if (HaveFrame || !ReadFrame(B + At, Length, Marker, Header))
                return Result;
            HaveFrame = true;
            if (Until == weFrame)
                return Stop(At);
        }
        if (Marker == 0xDA) {
            if (!HaveFrame)
                return Stop(At);
            CountScan(At);
            if (Until == weFirstScan)
                return Stop(At);
            ++Header.Scans;
            const qsizetype DataEnd = ScanDataEnd(B, Size, End);
            if (DataEnd < 0)
                return Stop(Size);
            Scanned = true;
            At = DataEnd;
            continue;
        }
        At = End;
    }
    return Stop(At);
}

} // namespace

bool JpegKeepsWholePicture(const TJpegHeader& Header)
{
    return IsProgressiveFrame(Header.FrameMarker) || Header.FirstScanComponents < Header.Components;
}

qint64 JpegDecoderMemory(const TJpegHeader& Header)
{
    const TGeometry G(Header);
    // Tables, structures and the slop of libjpeg's pools; then one output row of four bytes a
    // pixel. Rows are padded and each allocation has a header.
    qint64 Bytes = qint64(1) << 20;
    const auto Row = [](qint64 Samples) { return TGeometry::RoundUp(Samples, 64) + 64; };
    Bytes += Row(G.Width * 4);
    const bool Whole = JpegKeepsWholePicture(Header);
    for (const TJpegComponent& C : Header.FrameComponents) {
        // The band: at most (M + 2) row groups of v * 8 / M rows each at scale M/8, as wide as
        // the component's blocks; and the upsampler's rows of the output's width.
        Bytes += Row(G.BlocksWide(C) * 8) * 24 * TGeometry::V(C);
        Bytes += Row(G.Width) * G.MaxV;
        if (Whole)
            Bytes += TGeometry::RoundUp(G.BlocksWide(C), TGeometry::H(C)) *
                     TGeometry::RoundUp(G.BlocksHigh(C), TGeometry::V(C)) * 128;
    }
    return Bytes;
}

QString JpegCostProblem(const TJpegHeader& Header)
{
    if (const qint64 Memory = JpegDecoderMemory(Header); Memory > KMaxJpegDecoderMemory)
        return QStringLiteral("The picture cannot be decoded: its decoder would hold %1 MB for it, more "
                              "than the %2 MB this program gives one picture")
            .arg((Memory + 999'999) / 1'000'000)
            .arg(KMaxJpegDecoderMemory / 1'000'000);
    if (Header.ScanBlocks > KMaxJpegScanBlocks)
        return QStringLiteral("The picture cannot be decoded: its %1 scans take its decoder over %2 "
                              "million blocks, more than any camera or program writes (%3 million)")
            .arg(Header.Scans)
            .arg((Header.ScanBlocks + 999'999) / 1'000'000)
            .arg(KMaxJpegScanBlocks / 1'000'000);
    return {};
}

std::optional<TJpegHeader> JpegReadHeader(const QByteArray& Bytes, bool WalkScans)
{
    return Walk(Bytes, WalkScans ? weEnd : weFirstScan).Header;
}

QByteArray JpegForDecoder(const QByteArray& Bytes)
{
    const std::optional<TJpegHeader> Header = JpegReadHeader(Bytes, true);
    return Header ? JpegForDecoder(Bytes, *Header) : Bytes;
}

QByteArray JpegForDecoder(const QByteArray& Bytes, const TJpegHeader& Header)
{
    if (Header.MetadataSegments <= KMaxJpegMetadataSegments)
        return Bytes;
    std::vector<TMetadataSegment> Metadata;
    Walk(Bytes, weEnd, &Metadata);
    QByteArray Kept;
    Kept.reserve(Bytes.size());
    bool App0 = false;
    bool App14 = false;
    qsizetype From = 0;
    // Everything between the segments dropped is kept as it is: markers, tables, scans and
    // whatever the walk could not read.
    for (const TMetadataSegment& Segment : Metadata) {
        bool& Seen = Segment.Marker == 0xE0 ? App0 : App14;
        if ((Segment.Marker == 0xE0 || Segment.Marker == 0xEE) && !Seen) {
            Seen = true;
            continue;
        }
        Kept.append(QByteArrayView(Bytes).sliced(From, Segment.At - From));
        From = Segment.At + Segment.Size;
    }
    Kept.append(QByteArrayView(Bytes).sliced(From));
    Kept.squeeze();
    return Kept;
}

bool JpegSameFrame(const TJpegHeader& Header, const TJpegDecoderFrame& Frame)
{
    // Frame markers: C0 to C3 and C5 to C7 Huffman, C9 to CB and CD to CF arithmetic; C2, C6, CA
    // and CE progressive.
    const bool Arithmetic = Header.FrameMarker >= 0xC8;
    return Header.Width == Frame.Width && Header.Height == Frame.Height &&
           Header.Components == Frame.Components && Header.Precision == Frame.Precision &&
           IsProgressiveFrame(Header.FrameMarker) == Frame.Progressive && Arithmetic == Frame.Arithmetic;
}
