#include "platform/picture/PictureFile.h"

#include "platform/picture/JpegFile.h"
#include "platform/picture/PictureScale.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <bitset>
#include <set>
#include <vector>

#include <zlib.h>

namespace {

// The reader's fixed costs beside what a picture's size gives: its structures, zlib's window and
// state, Qt's handler and device. Measured below 200 KB for every format.
constexpr qint64 KReaderOverhead = 256 * 1024;

// Figures past any memory are held at this, so that the sums of a few of them stay exact enough
// to be refused and never overflow.
constexpr qint64 KMostFigure = qint64(1) << 50;

// A product of sizes, held at KMostFigure.
qint64 Times(qint64 A, qint64 B)
{
    if (A <= 0 || B <= 0)
        return 0;
    return A > KMostFigure / B ? KMostFigure : A * B;
}

// Bytes read with their bounds checked by the caller (Has).
struct TBytes
{
    explicit TBytes(const QByteArray& Bytes)
        : B(reinterpret_cast<const uchar*>(Bytes.constData())), Size(Bytes.size())
    {}
    TBytes(const uchar* Data, qsizetype Length) : B(Data), Size(Length) {}

    bool Has(qint64 At, qint64 Count) const
    {
        return At >= 0 && Count >= 0 && At <= Size && Count <= Size - At;
    }
    quint32 U8(qint64 At) const { return B[At]; }
    quint32 U16(qint64 At, bool Big) const
    {
        return Big ? (quint32(B[At]) << 8) | B[At + 1] : (quint32(B[At + 1]) << 8) | B[At];
    }
    quint32 U24(qint64 At) const { return B[At] | (quint32(B[At + 1]) << 8) | (quint32(B[At + 2]) << 16); }
    quint32 U32(qint64 At, bool Big) const
    {
        return Big ? (U16(At, true) << 16) | U16(At + 2, true) : (U16(At + 2, false) << 16) | U16(At, false);
    }
    bool Is(qint64 At, const char* Text, qint64 Count) const
    {
        return Has(At, Count) && std::equal(B + At, B + At + Count, reinterpret_cast<const uchar*>(Text));
    }

    const uchar* B;
    qsizetype Size;
};

TPictureHeader Broken(const QString& Why)
{
    TPictureHeader Header;
    Header.Problem = QStringLiteral("The picture cannot be decoded: %1").arg(Why);
    return Header;
}

// Sizes past what an int holds cannot be a QImage's.
bool SizeFits(qint64 Width, qint64 Height)
{
    return Width > 0 && Height > 0 && Width <= 0x7FFFFFFF && Height <= 0x7FFFFFFF;
}

// ------------------------------------------------------------------ PNG

constexpr char KPngSignature[] = "\x89PNG\r\n\x1a\n";

bool IsCritical(const uchar* Type)
{
    return (Type[0] & 0x20) == 0;
}

// The chunks a decoder is given: the critical ones and the transparency, which changes the pixels.
bool PngKeeps(const uchar* Type)
{
    return IsCritical(Type) || std::equal(Type, Type + 4, reinterpret_cast<const uchar*>("tRNS"));
}

// Calls Visit(At, Length, Type) for each whole chunk after the signature, up to IEND; stops at a
// chunk that the file cuts off. Every step passes a chunk of twelve bytes at least.
template <typename TVisit>
void PngChunks(const TBytes& B, TVisit Visit)
{
    for (qint64 At = 8; B.Has(At, 12);) {
        const qint64 Length = B.U32(At, true);
        if (Length > 0x7FFFFFFF || !B.Has(At + 12, Length))
            return;
        Visit(At, Length, B.B + At + 4);
        if (B.Is(At + 4, "IEND", 4))
            return;
        At += 12 + Length;
    }
}

// The format Qt's PNG reader gives a picture of the colour type and bit depth.
QImage::Format PngFormat(int ColourType, int Depth, bool Transparency)
{
    switch (ColourType) {
        case 0:
            if (Depth == 1)
                return QImage::Format_Mono;
            if (Depth == 16)
                return Transparency ? QImage::Format_RGBA64 : QImage::Format_Grayscale16;
            return Depth == 8 && !Transparency ? QImage::Format_Grayscale8 : QImage::Format_Indexed8;
        case 3:
            return Depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        default: {
            const bool Alpha = (ColourType & 4) || Transparency;
            if (Depth == 16)
                return Alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
            return Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        }
    }
}

bool PngDepthAllowed(int ColourType, int Depth)
{
    switch (ColourType) {
        case 0:
            return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8 || Depth == 16;
        case 3:
            return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8;
        case 2:
        case 4:
        case 6:
            return Depth == 8 || Depth == 16;
        default:
            return false;
    }
}

// What the device holds: a stored block, the chunk it goes in and the piece being given, zlib's
// state and window, and the buffer of the device's reader.
constexpr qint64 KPngDeviceMemory = 320 * 1024;

bool PngStreamsRows(const TBytes& B);

TPictureHeader PngHeader(const TBytes& B)
{
    if (!B.Is(0, KPngSignature, 8) || !B.Has(8, 25) || B.U32(8, true) != 13 || !B.Is(12, "IHDR", 4))
        return Broken(QStringLiteral("its header is broken"));
    const qint64 Width = B.U32(16, true);
    const qint64 Height = B.U32(20, true);
    const int Depth = int(B.U8(24));
    const int ColourType = int(B.U8(25));
    if (!SizeFits(Width, Height) || !PngDepthAllowed(ColourType, Depth) || B.U8(26) != 0 || B.U8(27) != 0 ||
        B.U8(28) > 1)
        return Broken(QStringLiteral("its header is broken"));
    bool Palette = false, Transparency = false, Pixels = false;
    qint64 Kept = 8;
    PngChunks(B, [&](qint64, qint64 Length, const uchar* Type) {
        const QByteArrayView Name(Type, 4);
        Palette = Palette || Name == "PLTE";
        // libpng takes a transparency chunk only before the pixels.
        Transparency = Transparency || (Name == "tRNS" && !Pixels);
        Pixels = Pixels || Name == "IDAT";
        if (PngKeeps(Type))
            Kept += 12 + Length;
    });
    if (ColourType == 3 && !Palette)
        return Broken(QStringLiteral("its palette is missing"));
    if (!Pixels)
        return Broken(QStringLiteral("it holds no pixels"));
    TPictureHeader Header;
    Header.Size = QSize(int(Width), int(Height));
    Header.Format = PngFormat(ColourType, Depth, Transparency);
    Header.Frames = 1;
    const int Channels = ColourType == 2 ? 3 : ColourType == 4 ? 2 : ColourType == 6 ? 4 : 1;
    const qint64 RowBytes = (Width * Channels * Depth + 7) / 8 + 1;
    // libpng's row and the row before it, and Qt's table of rows.
    Header.ReaderMemory =
        PictureImageBytes(Header.Format, Header.Size) + 2 * RowBytes + Height * 8 + KReaderOverhead;
    // The device that inflates the rows gives the reader the kept chunks without a copy.
    const bool Streams = PngStreamsRows(B);
    Header.DecoderCopy = Streams || Kept == B.Size ? 0 : Kept;
    if (Streams)
        Header.ReaderMemory += KPngDeviceMemory;
    Header.ScalesWhileDecoding =
        B.U8(28) == 0 && (Header.Format == QImage::Format_RGB32 || Header.Format == QImage::Format_ARGB32);
    return Header;
}

// The bytes libpng inflates the rows into: each row of each pass and its filter byte.
qint64 PngRowsBytes(const TBytes& B)
{
    const qint64 Width = B.U32(16, true), Height = B.U32(20, true);
    const int Depth = int(B.U8(24)), ColourType = int(B.U8(25));
    const int Channels = ColourType == 2 ? 3 : ColourType == 4 ? 2 : ColourType == 6 ? 4 : 1;
    const auto Rows = [&](qint64 Columns, qint64 Count) {
        return Columns > 0 && Count > 0 ? Times(Count, (Columns * Channels * Depth + 7) / 8 + 1) : 0;
    };
    if (B.U8(28) == 0)
        return Rows(Width, Height);
    // Adam7: each pass's first column and row and its steps.
    static constexpr int KPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 Total = 0;
    for (const auto& P : KPasses)
        Total += Rows((Width - P[0] + P[2] - 1) / P[2], (Height - P[1] + P[3] - 1) / P[3]);
    return Total;
}

// Where the compressed rows of a PNG end. libpng inflates all of a picture's data, however far its
// stream runs on past the last row; the data is cut after the last block that ends before the
// rows do, and the rest of the rows follows uncompressed, the stream ended there.
struct TPngRowsCut
{
    // The compressed data to give in the place of the picture's; empty when it needs no cut.
    QByteArray Data;
    QString Problem;
};

// The IDAT chunks that libpng reads: those in a row.
std::vector<std::pair<qint64, qint64>> PngDataChunks(const TBytes& B)
{
    std::vector<std::pair<qint64, qint64>> Chunks;
    bool Ended = false;
    PngChunks(B, [&](qint64 At, qint64 Length, const uchar* Type) {
        const bool Data = std::equal(Type, Type + 4, reinterpret_cast<const uchar*>("IDAT"));
        if (Data && !Ended)
            Chunks.emplace_back(At + 8, Length);
        Ended = Ended || (!Data && !Chunks.empty());
    });
    return Chunks;
}

// Deflate gives at most 1032 bytes a byte: data that cannot give much more than the rows needs no
// look.
bool PngMayRunOn(qint64 Compressed, qint64 Rows)
{
    return Times(Compressed, 1032) > 2 * Rows + (qint64(16) << 20);
}

// Whether the data of a PNG may run on past its rows far enough to be inflated by the device that
// stops with them (PngDecoderDevice).
bool PngStreamsRows(const TBytes& B)
{
    qint64 Compressed = 0;
    for (const auto& Chunk : PngDataChunks(B))
        Compressed += Chunk.second;
    return PngMayRunOn(Compressed, PngRowsBytes(B));
}

// Inflates the chunks' data into Keep (from the output's byte Keep.From on, up to Until) or
// nowhere; stops once Until bytes are out. Gives the bytes out, whether the stream ended, and the
// last point where a block ended no later than Rows bytes out: the data's bytes used, the bits
// of the last one unused, and the bytes out there.
struct TInflated
{
    qint64 Out = 0;
    bool Ended = false;
    qint64 BlockIn = 0;
    int BlockBits = 0;
    qint64 BlockOut = 0;
    uLong Check = 0;
};

TInflated PngInflate(const TBytes& B, const std::vector<std::pair<qint64, qint64>>& Chunks, qint64 Rows,
                     qint64 Until, QByteArray* Keep, qint64 KeepFrom)
{
    TInflated Result;
    z_stream Z{};
    if (inflateInit(&Z) != Z_OK)
        return Result;
    Result.Check = adler32(0, nullptr, 0);
    std::vector<Bytef> Scratch(64 * 1024);
    qint64 In = 0;
    for (const auto& [At, Length] : Chunks) {
        qint64 Left = Length;
        const Bytef* Next = B.B + At;
        bool Stop = false;
        while (!Stop && (Left > 0 || Z.avail_in > 0)) {
            if (Z.avail_in == 0) {
                const uInt Take = uInt(std::min<qint64>(Left, 1 << 30));
                Z.next_in = const_cast<Bytef*>(Next);
                Z.avail_in = Take;
                Next += Take;
                Left -= Take;
            }
            const uInt Room = uInt(std::min<qint64>(qint64(Scratch.size()), Until - Result.Out));
            Z.next_out = Scratch.data();
            Z.avail_out = Room;
            const uInt InBefore = Z.avail_in;
            const int Status = inflate(&Z, Z_BLOCK);
            const qint64 Made = Room - Z.avail_out;
            In += InBefore - Z.avail_in;
            if (Keep) {
                const qint64 Ahead = std::min(Made, std::max<qint64>(0, Rows - Result.Out));
                Result.Check = adler32(Result.Check, Scratch.data(), uInt(Ahead));
                const qint64 From = std::max<qint64>(0, KeepFrom - Result.Out);
                if (From < Ahead)
                    Keep->append(reinterpret_cast<const char*>(Scratch.data() + From), Ahead - From);
            }
            Result.Out += Made;
            if ((Z.data_type & 128) && Result.Out <= Rows) {
                Result.BlockIn = In;
                Result.BlockBits = Z.data_type & 7;
                Result.BlockOut = Result.Out;
            }
            if (Status == Z_STREAM_END)
                Result.Ended = true;
            Stop = Status == Z_STREAM_END || (Status != Z_OK && Status != Z_BUF_ERROR) ||
                   Result.Out >= Until || (Status == Z_BUF_ERROR && Z.avail_in > 0);
        }
        if (Stop)
            break;
    }
    inflateEnd(&Z);
    return Result;
}

// Bits written after some bits of a last byte, least significant first, as deflate packs them.
struct TBitWriter
{
    QByteArray& Out;
    quint32 Bits = 0;
    int Count = 0;
    void Put(quint32 Value, int Length)
    {
        Bits |= Value << Count;
        Count += Length;
        while (Count >= 8) {
            Out.append(char(Bits & 0xFF));
            Bits >>= 8;
            Count -= 8;
        }
    }
    void Align()
    {
        if (Count > 0)
            Put(0, 8 - Count);
    }
};

// Allowed: the most the cut data may take.
TPngRowsCut PngCutRows(const TBytes& B, qint64 Allowed)
{
    const std::vector<std::pair<qint64, qint64>> Chunks = PngDataChunks(B);
    qint64 Compressed = 0;
    for (const auto& Chunk : Chunks)
        Compressed += Chunk.second;
    const qint64 Rows = PngRowsBytes(B);
    if (!PngMayRunOn(Compressed, Rows))
        return {};
    const TInflated Walk = PngInflate(B, Chunks, Rows, Rows + 1, nullptr, 0);
    if (Walk.Out <= Rows)
        return {};
    // The data up to that block, the rest of the rows in stored blocks after it, the last one
    // final, and the check of all the rows.
    const qint64 Rest = Rows - Walk.BlockOut;
    const qint64 Blocks = std::max<qint64>(1, (Rest + 65534) / 65535);
    if (Walk.BlockIn + Rest + Blocks * 5 + 5 > Allowed)
        return {{},
                QStringLiteral("The picture cannot be decoded: its compressed pixels run on past its rows")};
    QByteArray Rows2;
    Rows2.reserve(Rest);
    const TInflated Kept = PngInflate(B, Chunks, Rows, Rows, &Rows2, Walk.BlockOut);
    if (Kept.Out != Rows || Rows2.size() != Rest)
        return {{}, QStringLiteral("The picture cannot be decoded: its compressed pixels are broken")};
    TPngRowsCut Cut;
    Cut.Data.reserve(Walk.BlockIn + Rest + Blocks * 5 + 4);
    qint64 Taken = 0;
    for (const auto& [At, Length] : Chunks) {
        const qint64 Take = std::min(Length, Walk.BlockIn - Taken);
        Cut.Data.append(reinterpret_cast<const char*>(B.B + At), Take);
        Taken += Take;
    }
    TBitWriter Bits{Cut.Data};
    if (Walk.BlockBits > 0) {
        // The last byte's used bits stand before the first stored block's header.
        const int Used = 8 - Walk.BlockBits;
        const quint32 Last = uchar(Cut.Data.back());
        Cut.Data.chop(1);
        Bits.Put(Last & ((1u << Used) - 1), Used);
    }
    for (qint64 From = 0, Block = 0; Block < Blocks; ++Block) {
        const qint64 Length = std::min<qint64>(65535, Rest - From);
        Bits.Put(Block + 1 == Blocks ? 1 : 0, 3);
        Bits.Align();
        Bits.Put(quint32(Length), 16);
        Bits.Put(quint32(~Length) & 0xFFFF, 16);
        Cut.Data.append(Rows2.constData() + From, Length);
        From += Length;
    }
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Cut.Data.append(char((Kept.Check >> Shift) & 0xFF));
    return Cut;
}

void AppendChunk(QByteArray& Out, const char* Type, const char* Data, qint64 Length)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out.append(char((Length >> Shift) & 0xFF));
    const qsizetype From = Out.size();
    Out.append(Type, 4);
    Out.append(Data, Length);
    const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Out.constData() + From), uInt(Length + 4));
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out.append(char((Crc >> Shift) & 0xFF));
}

// The kept chunks, and the data cut where the rows end when it runs on past them. Null with the
// reason when the cut would not be smaller than the chunks kept; null with Same set when the file
// is to be given as it is. The copy begins with Room bytes left for a container's header (an
// icon's directory).
QByteArray PngForDecoder(const TBytes& B, QString* Problem = nullptr, bool* Same = nullptr,
                         qsizetype Room = 0)
{
    // A file shorter than its signature holds no chunk: it goes as it is, for its reader to refuse.
    if (!B.Has(0, 8)) {
        if (Same) {
            *Same = true;
            return {};
        }
        QByteArray Copy(Room, '\0');
        return Copy.append(reinterpret_cast<const char*>(B.B), B.Size);
    }
    qint64 Kept = 8, KeptData = 0;
    PngChunks(B, [&](qint64, qint64 Length, const uchar* Type) {
        if (PngKeeps(Type))
            Kept += 12 + Length;
        if (std::equal(Type, Type + 4, reinterpret_cast<const uchar*>("IDAT")))
            KeptData += 12 + Length;
    });
    // The cut copy is never larger than the one of all the data.
    const TPngRowsCut Cut = B.Has(0, 33) ? PngCutRows(B, KeptData - 12) : TPngRowsCut{};
    if (!Cut.Problem.isEmpty()) {
        if (Problem)
            *Problem = Cut.Problem;
        return {};
    }
    if (Cut.Data.isEmpty() && Kept == B.Size && Same) {
        *Same = true;
        return {};
    }
    QByteArray Copy;
    Copy.reserve(Room + (Cut.Data.isEmpty() ? Kept : Kept - KeptData + 12 + Cut.Data.size()));
    Copy.resize(Room, '\0');
    if (Cut.Data.isEmpty() && Kept == B.Size)
        return Copy.append(reinterpret_cast<const char*>(B.B), B.Size);
    Copy.append(reinterpret_cast<const char*>(B.B), 8);
    bool Data = false;
    PngChunks(B, [&](qint64 At, qint64 Length, const uchar* Type) {
        if (!PngKeeps(Type))
            return;
        if (!Cut.Data.isEmpty() && std::equal(Type, Type + 4, reinterpret_cast<const uchar*>("IDAT"))) {
            // One chunk of the cut data in the place of them all.
            if (!Data)
                AppendChunk(Copy, "IDAT", Cut.Data.constData(), Cut.Data.size());
            Data = true;
            return;
        }
        Copy.append(reinterpret_cast<const char*>(B.B + At), 12 + Length);
    });
    return Copy;
}

// Gives Qt's PNG reader a PNG's kept chunks, its compressed pixels inflated by the device as the
// reader asks for them and handed on in stored blocks, as far as its rows need and no further.
class TPngRowsDevice : public QIODevice
{
public:
    TPngRowsDevice(const QByteArray& Bytes, std::vector<std::pair<qint64, qint64>> Data, qint64 Rows)
        : FBytes(Bytes), FData(std::move(Data)), FRows(Rows)
    {
        const TBytes B(FBytes);
        PngChunks(B, [&](qint64 At, qint64 Length, const uchar* Type) {
            if (PngKeeps(Type))
                FChunks.push_back(
                    {At, 12 + Length, std::equal(Type, Type + 4, reinterpret_cast<const uchar*>("IDAT"))});
        });
        if (inflateInit(&FZ) == Z_OK)
            FInflating = true;
        FCheck = adler32(0, nullptr, 0);
        FBlock.resize(65535);
        open(QIODevice::ReadOnly);
    }
    ~TPngRowsDevice() override
    {
        if (FInflating)
            inflateEnd(&FZ);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return FPending.size() - FAt + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* Data, qint64 Most) override
    {
        qint64 Given = 0;
        while (Given < Most) {
            if (FAt == FPending.size()) {
                FPending.clear();
                FAt = 0;
                if (!Next())
                    break;
                continue;
            }
            const qint64 Take = std::min(Most - Given, qint64(FPending.size() - FAt));
            std::copy_n(FPending.constData() + FAt, Take, Data + Given);
            FAt += Take;
            Given += Take;
        }
        return Given == 0 && Most > 0 ? -1 : Given;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct TChunk
    {
        qint64 At, Length;
        bool Data;
    };

    // Puts the next piece into FPending: the signature, a kept chunk, or a chunk of the rows.
    bool Next()
    {
        if (!FStarted) {
            FStarted = true;
            FPending = FBytes.left(8);
            return true;
        }
        while (FChunk < FChunks.size()) {
            const TChunk& C = FChunks[FChunk];
            if (!C.Data) {
                ++FChunk;
                FPending = FBytes.mid(C.At, C.Length);
                return true;
            }
            if (!FRowsDone) {
                RowsChunk();
                return true;
            }
            ++FChunk;
        }
        return false;
    }

    // Inflates up to a stored block's worth of the rows.
    qint64 Inflate()
    {
        FZ.next_out = reinterpret_cast<Bytef*>(FBlock.data());
        FZ.avail_out = uInt(std::min<qint64>(qint64(FBlock.size()), FRows - FOut));
        const uInt Room = FZ.avail_out;
        while (FInflating && FZ.avail_out > 0) {
            if (FZ.avail_in == 0) {
                if (FInput == FData.size())
                    break;
                FZ.next_in = const_cast<Bytef*>(
                    reinterpret_cast<const Bytef*>(FBytes.constData() + FData[FInput].first));
                FZ.avail_in = uInt(FData[FInput].second);
                ++FInput;
                continue;
            }
            const int Status = inflate(&FZ, Z_NO_FLUSH);
            if (Status != Z_OK) {
                // Ended or broken: the rows end here, short if they must, as the reader would find.
                inflateEnd(&FZ);
                FInflating = false;
            }
        }
        const qint64 Made = Room - FZ.avail_out;
        FCheck = adler32(FCheck, reinterpret_cast<const Bytef*>(FBlock.constData()), uInt(Made));
        FOut += Made;
        return Made;
    }

    void RowsChunk()
    {
        QByteArray Body;
        Body.reserve(4 + 2 + 5 + FBlock.size() + 4);
        Body.append("IDAT", 4);
        if (!FHeaderGiven) {
            Body.append("\x78\x01", 2);
            FHeaderGiven = true;
        }
        const qint64 Made = Inflate();
        const bool Last = FOut == FRows || !FInflating || (FInput == FData.size() && FZ.avail_in == 0);
        Body.append(char(Last ? 1 : 0));
        Body.append(char(Made & 0xFF)).append(char((Made >> 8) & 0xFF));
        Body.append(char(~Made & 0xFF)).append(char((~Made >> 8) & 0xFF));
        Body.append(FBlock.constData(), Made);
        if (Last) {
            for (int Shift = 24; Shift >= 0; Shift -= 8)
                Body.append(char((FCheck >> Shift) & 0xFF));
            FRowsDone = true;
        }
        const qint64 Length = Body.size() - 4;
        FPending.reserve(Body.size() + 8);
        for (int Shift = 24; Shift >= 0; Shift -= 8)
            FPending.append(char((Length >> Shift) & 0xFF));
        FPending.append(Body);
        const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Body.constData()), uInt(Body.size()));
        for (int Shift = 24; Shift >= 0; Shift -= 8)
            FPending.append(char((Crc >> Shift) & 0xFF));
    }

    const QByteArray FBytes;
    const std::vector<std::pair<qint64, qint64>> FData;
    const qint64 FRows;
    std::vector<TChunk> FChunks;
    size_t FChunk = 0;
    bool FStarted = false;
    bool FHeaderGiven = false;
    bool FRowsDone = false;
    z_stream FZ{};
    bool FInflating = false;
    size_t FInput = 0;
    qint64 FOut = 0;
    uLong FCheck = 0;
    QByteArray FBlock;
    QByteArray FPending;
    qsizetype FAt = 0;
};

// ------------------------------------------------------------------ BMP

// Qt's BMP reader gives 1-bit pictures as Mono, 4- and 8-bit ones through a palette, the others
// in 32 bits.
QImage::Format BmpFormat(int Bits, bool Alpha)
{
    if (Bits == 1)
        return QImage::Format_Mono;
    if (Bits == 4 || Bits == 8)
        return QImage::Format_Indexed8;
    return Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

TPictureHeader BmpHeader(const TBytes& B)
{
    if (!B.Is(0, "BM", 2) || !B.Has(14, 12))
        return Broken(QStringLiteral("its header is broken"));
    const quint32 InfoSize = B.U32(14, false);
    qint64 Width = 0, Height = 0;
    int Bits = 0;
    quint32 Compression = 0;
    bool Alpha = false;
    if (InfoSize == 12) {
        Width = B.U16(18, false);
        Height = B.U16(20, false);
        Bits = int(B.U16(24, false));
    } else {
        if (InfoSize < 40 || !B.Has(14, 40))
            return Broken(QStringLiteral("its header is broken"));
        Width = qint32(B.U32(18, false));
        Height = qint32(B.U32(22, false));
        Bits = int(B.U16(28, false));
        Compression = B.U32(30, false);
        // An alpha mask, which a header of 56 bytes or more holds: the picture may have alpha
        // (counted as if it has, which costs more to scale).
        const qint64 MaskAt = 14 + 52;
        Alpha = (Bits == 16 || Bits == 32) && B.Has(MaskAt, 4) && B.U32(MaskAt, false) != 0 &&
                (InfoSize >= 56 || Compression == 6);
    }
    Height = Height < 0 ? -Height : Height;
    if (!SizeFits(Width, Height))
        return Broken(QStringLiteral("its header gives it no pixels"));
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
        return Broken(QStringLiteral("its header gives %1 bits a pixel").arg(Bits));
    TPictureHeader Header;
    Header.Size = QSize(int(Width), int(Height));
    Header.Format = BmpFormat(Bits, Alpha);
    Header.Frames = 1;
    // One row of the file's pixels at a time, read into a row as long as the picture's own.
    Header.ReaderMemory =
        PictureImageBytes(Header.Format, Header.Size) +
        std::max((Width * Bits + 31) / 32 * 4, PictureImageBytes(Header.Format, QSize(int(Width), 1))) +
        KReaderOverhead;
    return Header;
}

// ------------------------------------------------------------------ ICO

// Qt's icon reader decodes the directory's first picture: a PNG in it as a PNG, any other as a
// bitmap of at most 256 pixels a side (larger ones it refuses).
constexpr int KMostIconSide = 256;
// A PNG in an icon is decoded whole, then converted at its full size to be scaled to the size it
// is drawn: twice its pixels. Icons store PNGs of 256 pixels a side, some tools 512 or 1024; one
// of more than this is no icon's picture.
constexpr int KMostIconPngSide = 4096;

struct TIconEntry
{
    qint64 Offset = 0;
    qint64 Length = 0;
    int Width = 0;
    int Height = 0;
    int Bits = 0;
};

// The bytes of the first picture: Qt's icon reader reads no more than the directory gives.
TBytes IconPicture(const TBytes& B, const TIconEntry& Entry)
{
    return TBytes(B.B + Entry.Offset, std::min(B.Size - Entry.Offset, qsizetype(Entry.Length)));
}

bool IconEntry(const TBytes& B, TIconEntry& Entry)
{
    if (!B.Has(0, 22) || B.U16(0, false) != 0 || B.U16(2, false) != 1 || B.U16(4, false) == 0)
        return false;
    Entry.Width = int(B.U8(6));
    Entry.Height = int(B.U8(7));
    Entry.Bits = int(B.U16(12, false));
    Entry.Length = B.U32(14, false);
    Entry.Offset = B.U32(18, false);
    return B.Has(Entry.Offset, 0);
}

TPictureHeader IconHeader(const TBytes& B)
{
    TIconEntry Entry;
    if (!IconEntry(B, Entry))
        return Broken(QStringLiteral("its directory is broken"));
    const TBytes Picture = IconPicture(B, Entry);
    TPictureHeader Header;
    if (Picture.Is(0, KPngSignature, 8)) {
        // Qt's PNG reader reads all of it: the icon's reader scales it after.
        Header = PngHeader(Picture);
        Header.ScalesWhileDecoding = false;
        if (Header.Size.width() > KMostIconPngSide || Header.Size.height() > KMostIconPngSide)
            return Broken(QStringLiteral("its picture is not an icon's size"));
    } else {
        if (!Picture.Has(0, 40))
            return Broken(QStringLiteral("its picture's header is broken"));
        const int Bits = Picture.U16(14, false) ? int(Picture.U16(14, false)) : Entry.Bits;
        const qint64 Colours = Picture.U32(32, false) ? qint64(Picture.U32(32, false))
                               : Bits <= 8            ? 1 << Bits
                                                      : 0;
        if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
            return Broken(QStringLiteral("its picture has %1 bits a pixel").arg(Bits));
        const bool Palette = Bits <= 8;
        if (Palette && Colours > 256)
            return Broken(QStringLiteral("its picture has more than 256 colours"));
        const qint64 Width = Entry.Width ? Entry.Width : qint32(Picture.U32(4, false));
        const qint64 Height = Entry.Height ? Entry.Height : qint32(Picture.U32(8, false)) / 2;
        if (Width <= 0 || Height <= 0 || Width > KMostIconSide || Height > KMostIconSide)
            return Broken(QStringLiteral("its picture is not an icon's size"));
        Header.Size = QSize(int(Width), int(Height));
        Header.Format = QImage::Format_ARGB32_Premultiplied;
        // The picture as read, its mask, and the picture with the mask applied, each in 32 bits
        // at most.
        Header.ReaderMemory = 3 * PictureImageBytes(QImage::Format_ARGB32, Header.Size) +
                              PictureImageBytes(QImage::Format_Mono, Header.Size) + KReaderOverhead;
    }
    Header.Frames = int(B.U16(4, false));
    // The copy holds the directory of one entry and its picture (a PNG without its text).
    const bool Png = Picture.Is(0, KPngSignature, 8);
    const qint64 Data = Png ? (Header.DecoderCopy ? Header.DecoderCopy : Picture.Size) : Picture.Size;
    Header.DecoderCopy = 22 + Data;
    // The icon's reader reads a PNG's bytes into two copies of its own, held while it decodes.
    if (Png)
        Header.ReaderMemory += 2 * Data;
    return Header;
}

QByteArray IconForDecoder(const TBytes& B, QString* Problem)
{
    TIconEntry Entry;
    if (!IconEntry(B, Entry))
        return QByteArray(reinterpret_cast<const char*>(B.B), B.Size);
    const TBytes Picture = IconPicture(B, Entry);
    // The directory of one icon, its picture right after it, made in one block of its size.
    constexpr qsizetype KDirectory = 22;
    QByteArray Copy;
    if (Picture.Is(0, KPngSignature, 8)) {
        Copy = PngForDecoder(Picture, Problem, nullptr, KDirectory);
        if (Copy.isEmpty())
            return {};
    } else {
        Copy.reserve(KDirectory + Picture.Size);
        Copy.resize(KDirectory, '\0');
        Copy.append(reinterpret_cast<const char*>(Picture.B), Picture.Size);
    }
    std::copy(B.B, B.B + 18, Copy.data());
    Copy[4] = 1;
    Copy[5] = 0;
    const quint32 Length = quint32(Copy.size() - KDirectory);
    for (int I = 0; I < 4; ++I) {
        Copy[14 + I] = char((Length >> (8 * I)) & 0xFF);
        Copy[18 + I] = char((KDirectory >> (8 * I)) & 0xFF);
    }
    return Copy;
}

// ------------------------------------------------------------------ GIF

struct TGifFrame
{
    qint64 Left = 0, Top = 0, Width = 0, Height = 0;
    int Disposal = 0;
    bool Transparent = false;
};

// Walks a GIF's blocks as Qt's reader reads them: the frames it holds and the first one. Each
// step passes a byte at least.
// Qt's reader takes a graphic control block's first sub-block whatever its size (a size of 0 is
// no end there, nor in an application block), and keeps the bytes it read in one small buffer:
// the flags of a control block that holds none are whatever an earlier block left in their place.
int GifFrames(const TBytes& B, qint64 At, TGifFrame& First)
{
    int Frames = 0;
    int Disposal = 0;
    bool Transparent = false;
    std::array<uchar, 11> Hold{};
    const auto SkipSubBlocks = [&B](qint64 From) {
        while (B.Has(From, 1) && B.U8(From) != 0)
            From += 1 + B.U8(From);
        return From + 1;
    };
    // The first sub-block of a control or application block, into the buffer: its size, then
    // its bytes. Returns where the next sub-block's size stands.
    const auto HoldFirstBlock = [&](qint64 From, qsizetype Most) {
        const qint64 Length = B.U8(From);
        for (qint64 I = 0; I <= Length && I < Most && B.Has(From + I, 1); ++I)
            Hold[size_t(I)] = uchar(B.U8(From + I));
        return From + 1 + Length;
    };
    while (B.Has(At, 1)) {
        const quint32 Introducer = B.U8(At);
        if (Introducer == 0x21 && B.Has(At, 3)) {
            const quint32 Label = B.U8(At + 1);
            if (Label == 0xF9) {
                const qint64 Next = HoldFirstBlock(At + 2, 5);
                // Taken once the block's first sub-block is read whole.
                if (B.Has(Next, 0)) {
                    Disposal = int(Hold[1] >> 2) & 7;
                    Transparent = (Hold[1] & 1) != 0;
                }
                At = SkipSubBlocks(Next);
            } else if (Label == 0xFF) {
                At = HoldFirstBlock(At + 2, 11);
                // The loop count's sub-block of a NETSCAPE block goes into the buffer's start.
                if (std::equal(Hold.begin() + 1, Hold.begin() + 9, "NETSCAPE") && B.Has(At, 1) &&
                    B.U8(At) != 0)
                    for (qint64 I = 0; I < qint64(B.U8(At)) && I < 3 && B.Has(At + 1 + I, 1); ++I)
                        Hold[size_t(I)] = uchar(B.U8(At + 1 + I));
                At = SkipSubBlocks(At);
            } else {
                At = SkipSubBlocks(At + 2);
            }
        } else if (Introducer == 0x2C && B.Has(At, 10)) {
            if (Frames++ == 0)
                First = {B.U16(At + 1, false),
                         B.U16(At + 3, false),
                         B.U16(At + 5, false),
                         B.U16(At + 7, false),
                         Disposal,
                         Transparent};
            const quint32 Flags = B.U8(At + 9);
            At += 10 + ((Flags & 0x80) ? 3 << ((Flags & 7) + 1) : 0);
            At = SkipSubBlocks(At + 1);
        } else {
            break;
        }
    }
    return Frames;
}

TPictureHeader GifHeader(const TBytes& B)
{
    if (!(B.Is(0, "GIF87a", 6) || B.Is(0, "GIF89a", 6)) || !B.Has(6, 7))
        return Broken(QStringLiteral("its header is broken"));
    const quint32 Flags = B.U8(10);
    TGifFrame First;
    TPictureHeader Header;
    Header.Frames = GifFrames(B, 13 + ((Flags & 0x80) ? 3 << ((Flags & 7) + 1) : 0), First);
    if (Header.Frames == 0)
        return Broken(QStringLiteral("it holds no picture"));
    // Qt's reader draws the frames on the screen the file gives; where it gives none across or
    // down, the first frame's reach sets it.
    qint64 Width = B.U16(6, false), Height = B.U16(8, false);
    Width = Width ? Width : First.Left + First.Width;
    Height = Height ? Height : First.Top + First.Height;
    if (!SizeFits(Width, Height))
        return Broken(QStringLiteral("its header gives it no pixels"));
    Header.Size = QSize(int(Width), int(Height));
    Header.Format = First.Transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    Header.ReaderMemory = PictureImageBytes(Header.Format, Header.Size) + KReaderOverhead;
    // A frame to be disposed of by restoring what it covers keeps a copy of that on the screen.
    if (First.Disposal == 3) {
        // The part of the frame on the screen, at least a pixel.
        const auto Span = [](qint64 From, qint64 Length, qint64 Screen) {
            return std::min(Screen - 1, From + Length - 1) - std::min(Screen - 1, From) + 1;
        };
        Header.ReaderMemory += PictureImageBytes(
            QImage::Format_RGB32, QSize(int(std::max<qint64>(1, Span(First.Left, First.Width, Width))),
                                        int(std::max<qint64>(1, Span(First.Top, First.Height, Height)))));
    }
    return Header;
}

// ------------------------------------------------------------------ TIFF

struct TTiffFields
{
    qint64 Width = 0, Height = 0;
    int Bits = 1, Samples = 1, Compression = 1, Photometric = -1, Planar = 1, SampleFormat = 1;
    int Orientation = 1, ExtraSample = -1, Predictor = 1;
    qint64 RowsPerStrip = 0xFFFFFFFF;
    qint64 TileWidth = 0, TileHeight = 0;
    qint64 Strips = 0;
    // The largest strip or tile as stored: libtiff reads one whole before it decodes it.
    qint64 LargestBlock = 0;
    // The fields that list where the strips or tiles stand and their lengths: the type, count
    // and place of their values; the strips' first, the tiles' second.
    struct TList
    {
        quint32 Type = 0;
        qint64 Count = 0, At = 0;
    };
    TList Offsets[2], Lengths[2];
    bool BlocksWalked = false;
    bool Tiled = false;
    // The bytes of the values the directory points to, which libtiff reads with it: those of the
    // fields that describe the pixels, and those of the others (text, profiles, metadata).
    qint64 Values = 0;
    qint64 OtherValues = 0;
};

int TiffTypeSize(quint32 Type)
{
    static constexpr int KSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return Type < std::size(KSizes) ? KSizes[Type] : 0;
}

// The fields that say how the pixels are stored, the ones a decoder is given.
bool TiffKeeps(quint32 Tag)
{
    static constexpr quint16 KKept[] = {254, 255, 256, 257, 258, 259, 262, 266, 273, 274, 277,
                                        278, 279, 280, 281, 284, 317, 320, 322, 323, 324, 325,
                                        338, 339, 340, 341, 347, 529, 530, 531, 532};
    return std::find(std::begin(KKept), std::end(KKept), Tag) != std::end(KKept);
}

// Other fields' values worth a copy of the file to leave out.
constexpr qint64 KMostTiffOtherValues = 64 * 1024;

// The size of TiffForDecoder's copy.
qint64 TiffCopySize(const TBytes& B, bool Big)
{
    const qint64 At = B.U32(4, Big);
    const qint64 Count = B.U16(At, Big);
    qint64 Kept = 0;
    for (qint64 I = 0; I < Count; ++I)
        Kept += TiffKeeps(B.U16(At + 2 + I * 12, Big)) ? 1 : 0;
    return B.Size + (B.Size & 1) + 2 + Kept * 12 + 4;
}

// The largest of a field's N short or long values (those the file holds).
qint64 TiffLargest(const TBytes& B, bool Big, quint32 Type, qint64 N, qint64 At)
{
    const int Size = Type == 3 ? 2 : Type == 4 ? 4 : 0;
    qint64 Largest = 0;
    for (qint64 I = 0; Size > 0 && I < N && B.Has(At + I * Size, Size); ++I)
        Largest =
            std::max<qint64>(Largest, Size == 2 ? B.U16(At + I * Size, Big) : B.U32(At + I * Size, Big));
    return std::min<qint64>(Largest, B.Size);
}

// Reads the first directory; false when it is cut off.
bool TiffReadFields(const TBytes& B, bool Big, qint64 At, TTiffFields& F)
{
    if (!B.Has(At, 2))
        return false;
    const qint64 Count = B.U16(At, Big);
    if (!B.Has(At + 2, Count * 12))
        return false;
    std::bitset<400> Seen;
    for (qint64 I = 0; I < Count; ++I) {
        const qint64 E = At + 2 + I * 12;
        const quint32 Tag = B.U16(E, Big), Type = B.U16(E + 2, Big);
        const qint64 N = B.U32(E + 4, Big);
        const qint64 Size = N * TiffTypeSize(Type);
        const qint64 ValueAt = Size > 4 ? qint64(B.U32(E + 8, Big)) : E + 8;
        if (Size > 4 && B.Has(ValueAt, Size))
            (TiffKeeps(Tag) ? F.Values : F.OtherValues) += Size;
        // The first value of an integer field, of whichever width libtiff accepts it in.
        qint64 V = 0;
        const int Width = TiffTypeSize(Type);
        if ((Type == 1 || Type == 3 || Type == 4 || Type == 6 || Type == 8 || Type == 9) && N >= 1 &&
            B.Has(ValueAt, Width))
            V = Width == 1 ? B.U8(ValueAt) : Width == 2 ? B.U16(ValueAt, Big) : B.U32(ValueAt, Big);
        // libtiff takes a field's first entry and ignores any other of the same tag.
        if (Tag < Seen.size()) {
            if (Seen[Tag])
                continue;
            Seen[Tag] = true;
        }
        switch (Tag) {
            case 256:
                F.Width = V;
                break;
            case 257:
                F.Height = V;
                break;
            case 258:
                F.Bits = int(V);
                break;
            case 259:
                F.Compression = int(V);
                break;
            case 262:
                F.Photometric = int(V);
                break;
            case 273:
                F.Strips = N;
                F.Offsets[0] = {Type, N, ValueAt};
                break;
            case 279:
            case 325:
                F.LargestBlock = TiffLargest(B, Big, Type, N, ValueAt);
                F.Lengths[Tag == 325] = {Type, N, ValueAt};
                break;
            case 274:
                F.Orientation = int(V);
                break;
            case 277:
                F.Samples = int(V);
                break;
            case 278:
                F.RowsPerStrip = V;
                break;
            case 284:
                F.Planar = int(V);
                break;
            case 317:
                F.Predictor = int(V);
                break;
            case 322:
                F.TileWidth = V;
                F.Tiled = true;
                break;
            case 323:
                F.TileHeight = V;
                break;
            case 324:
                F.Strips = N;
                F.Offsets[1] = {Type, N, ValueAt};
                break;
            case 338:
                F.ExtraSample = int(V);
                break;
            case 339:
                F.SampleFormat = int(V);
                break;
            default:
                break;
        }
    }
    return true;
}

// The directories of a file: its pages. Each is visited once, and their count is bounded.
int TiffPages(const TBytes& B, bool Big, qint64 First)
{
    std::set<qint64> Seen;
    for (qint64 At = First; At != 0 && B.Has(At, 2) && Seen.size() < 65536 && Seen.insert(At).second;) {
        const qint64 Next = At + 2 + qint64(B.U16(At, Big)) * 12;
        if (!B.Has(Next, 4))
            break;
        At = B.U32(Next, Big);
    }
    return int(Seen.size());
}

// The format Qt's TIFF reader gives: Mono, grey and palette pictures of 8 bits and lone 16-bit grey
// samples as they are, RGB of 16-bit and float samples in 64 or 128 bits, everything else (grey
// with alpha of any depth among them) in 32 bits through libtiff's RGBA reading.
QImage::Format TiffFormat(const TTiffFields& F)
{
    const bool Grey = F.Photometric == 0 || F.Photometric == 1;
    const bool Float = F.SampleFormat == 3;
    const bool Rgb = F.Photometric == 2;
    if (Grey && F.Bits == 1 && F.Samples == 1)
        return QImage::Format_Mono;
    if (F.Photometric == 1 && F.Bits == 8 && F.Samples == 1)
        return QImage::Format_Grayscale8;
    if (F.Photometric == 1 && F.Bits == 16 && F.Samples == 1 && !Float)
        return QImage::Format_Grayscale16;
    if ((Grey || F.Photometric == 3) && F.Bits == 8 && F.Samples == 1)
        return QImage::Format_Indexed8;
    if (F.Samples < 4) {
        if (F.Bits == 16 && Rgb)
            return Float ? QImage::Format_RGBX16FPx4 : QImage::Format_RGBX64;
        if (F.Bits == 32 && Float && Rgb)
            return QImage::Format_RGBX32FPx4;
        return QImage::Format_RGB32;
    }
    // Samples read as they are: premultiplied when the file says its alpha is associated. Where a
    // reading is not known, the straight format is taken, which costs more to scale.
    const bool Premultiplied = F.ExtraSample == 1;
    if (F.Bits == 16 && Rgb && F.Samples == 4)
        return Float ? (Premultiplied ? QImage::Format_RGBA16FPx4_Premultiplied : QImage::Format_RGBA16FPx4)
                     : (Premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64);
    if (F.Bits == 32 && Float && Rgb && F.Samples == 4)
        return Premultiplied ? QImage::Format_RGBA32FPx4_Premultiplied : QImage::Format_RGBA32FPx4;
    // libtiff's RGBA reading premultiplies any alpha the file names; four samples without one
    // (CMYK) come straight.
    return F.ExtraSample == 1 || F.ExtraSample == 2 ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_ARGB32;
}

bool TiffThroughRgba(QImage::Format Format)
{
    return Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32 ||
           Format == QImage::Format_ARGB32_Premultiplied;
}

// Compression codes of libtiff.
constexpr int KTiffLzma = 34925, KTiffZstd = 50000, KTiffWebp = 50001;

// Compressions whose decoders hold no more than a strip or tile (none, CCITT, LZW, JPEG, Deflate,
// PackBits), and those whose decoders' state TiffCodecMemory figures from their streams.
bool TiffCompressionKnown(int Compression)
{
    for (int Known : {1, 2, 3, 4, 5, 7, 8, 32773, 32946, KTiffLzma, KTiffZstd, KTiffWebp})
        if (Compression == Known)
            return true;
    return false;
}

// What the decoder of a ZSTD, LZMA or WebP strip or tile keeps beside it, read from the streams
// themselves; 0 for other compressions.
qint64 TiffCodecMemory(const TBytes& B, bool Big, const TTiffFields& F);

qint64 TiffReaderMemory(const TTiffFields& F, QImage::Format Format, const QSize& Size)
{
    const int PerPixel = F.Planar == 2 ? 1 : F.Samples;
    const qint64 Planes = F.Planar == 2 ? F.Samples : 1;
    const qint64 Line = (Times(Times(F.Width, PerPixel), F.Bits) + 7) / 8;
    // libtiff reads one uncompressed strip that holds all of the picture as strips of about 8 KB.
    const bool Chopped = !F.Tiled && F.RowsPerStrip >= F.Height && F.Compression == 1 && F.Planar != 2 &&
                         F.LargestBlock >= Times(Line, F.Height);
    qint64 Block = 0;
    if (F.Tiled) {
        Block = Times((Times(Times(F.TileWidth, PerPixel), F.Bits) + 7) / 8, F.TileHeight);
    } else {
        qint64 Rows = std::clamp<qint64>(F.RowsPerStrip, 1, F.Height);
        if (Chopped)
            Rows = std::min(Rows, std::max<qint64>(1, 8192 / std::max<qint64>(Line, 1)));
        Block = Times(Rows, Line);
    }
    // libtiff reads the values and copies them; Qt reads a profile once more. The decoder's copy
    // leaves out the other fields when their values are many.
    const qint64 Values = F.Values + (F.OtherValues > KMostTiffOtherValues ? 0 : F.OtherValues);
    // libtiff holds the offset and length of every strip or tile the picture's size asks for,
    // whatever the file lists.
    const auto Blocks = [](qint64 Length, qint64 Step) { return Step > 0 ? (Length + Step - 1) / Step : 1; };
    const qint64 Strips =
        std::max(F.Strips, Times(F.Tiled ? Times(Blocks(F.Width, F.TileWidth), Blocks(F.Height, F.TileHeight))
                                         : Blocks(F.Height, std::clamp<qint64>(F.RowsPerStrip, 1, F.Height)),
                                 Planes));
    qint64 Memory = PictureImageBytes(Format, Size) + Values * 3 + Times(Strips, 16) + KReaderOverhead;
    // libtiff's RGBA reading decodes a strip or tile of every plane; Qt's own reading of the other
    // formats a tile at a time, or row by row.
    if (TiffThroughRgba(Format))
        Memory += Times(Block, Planes);
    else if (F.Tiled)
        Memory += Block;
    // The stored strip or tile being decoded.
    Memory += Chopped ? Block : F.LargestBlock;
    // libjpeg's buffers for a strip or tile: at most its coefficients, two bytes a sample.
    if (F.Compression == 7)
        Memory += Times(2 * Block, Planes);
    // The floating-point predictor undoes its byte order in a copy of what it is given.
    if (F.Predictor == 3)
        Memory += Times(Block, Planes);
    // libwebp decodes a strip into a buffer of its own when it is read a row at a time.
    if (F.Compression == KTiffWebp && !F.Tiled && !TiffThroughRgba(Format))
        Memory += Block;
    return Memory;
}

TPictureHeader TiffHeader(const TBytes& B)
{
    const bool Big = B.Is(0, "MM", 2);
    if (!B.Has(0, 8) || B.U16(2, Big) != 42)
        return Broken(QStringLiteral("its header is broken"));
    TTiffFields F;
    if (!TiffReadFields(B, Big, B.U32(4, Big), F))
        return Broken(QStringLiteral("its first directory is broken"));
    if (!SizeFits(F.Width, F.Height))
        return Broken(QStringLiteral("its header gives it no pixels"));
    if (F.Samples < 1 || F.Bits < 1 || F.Bits > 64 || (F.Tiled && (F.TileWidth <= 0 || F.TileHeight <= 0)))
        return Broken(QStringLiteral("its header is broken"));
    if (!TiffCompressionKnown(F.Compression))
        return Broken(
            QStringLiteral("its compression (%1) is not one this program decodes").arg(F.Compression));
    TPictureHeader Header;
    Header.Size = QSize(int(F.Width), int(F.Height));
    Header.Format = TiffFormat(F);
    Header.Frames = TiffPages(B, Big, B.U32(4, Big));
    Header.Turn = ExifOrientationTurn(F.Orientation);
    Header.ReaderMemory =
        std::min(KMostFigure, TiffReaderMemory(F, Header.Format, Header.Size) + TiffCodecMemory(B, Big, F));
    if (F.OtherValues > KMostTiffOtherValues)
        Header.DecoderCopy = TiffCopySize(B, Big);
    return Header;
}

// The file with a first directory of its own after it: the fields that describe the pixels, as
// they are (their values stay where they were), and no page after it.
QByteArray TiffForDecoder(const QByteArray& Bytes)
{
    const TBytes B(Bytes);
    const bool Big = B.Is(0, "MM", 2);
    TTiffFields F;
    if (!B.Has(0, 8) || B.U16(2, Big) != 42 || !TiffReadFields(B, Big, B.U32(4, Big), F) ||
        F.OtherValues <= KMostTiffOtherValues)
        return Bytes;
    const qint64 At = B.U32(4, Big);
    const qint64 Count = B.U16(At, Big);
    QByteArray Copy;
    Copy.reserve(TiffCopySize(B, Big));
    Copy.append(Bytes);
    if (Copy.size() & 1)
        Copy.append('\0');
    const qint64 NewAt = Copy.size();
    quint32 Kept = 0;
    for (qint64 I = 0; I < Count; ++I)
        Kept += TiffKeeps(B.U16(At + 2 + I * 12, Big)) ? 1 : 0;
    Copy.append(char(Big ? Kept >> 8 : Kept & 0xFF)).append(char(Big ? Kept & 0xFF : Kept >> 8));
    for (qint64 I = 0; I < Count; ++I)
        if (TiffKeeps(B.U16(At + 2 + I * 12, Big)))
            Copy.append(Bytes.constData() + At + 2 + I * 12, 12);
    Copy.append(4, '\0');
    for (int I = 0; I < 4; ++I)
        Copy[4 + I] = char((NewAt >> (8 * (Big ? 3 - I : I))) & 0xFF);
    return Copy;
}

// ------------------------------------------------------------------ WebP

struct TWebpBitstream
{
    qint64 Width = 0, Height = 0;
    bool Lossless = false;
    bool Alpha = false;
    // An ALPH chunk's compression: 0 none, 1 lossless.
    int AlphaCompression = -1;
};

// The size a VP8 or VP8L bitstream gives for itself.
bool WebpBitstream(const TBytes& B, qint64 At, qint64 Length, bool Lossless, TWebpBitstream& S)
{
    S.Lossless = Lossless;
    if (Lossless) {
        if (Length < 5 || !B.Has(At, 5) || B.U8(At) != 0x2F)
            return false;
        const quint32 Bits = B.U32(At + 1, false);
        S.Width = (Bits & 0x3FFF) + 1;
        S.Height = ((Bits >> 14) & 0x3FFF) + 1;
        S.Alpha = (Bits >> 28) & 1;
        return true;
    }
    if (Length < 10 || !B.Has(At, 10) || !B.Is(At + 3, "\x9d\x01\x2a", 3))
        return false;
    S.Width = B.U16(At + 6, false) & 0x3FFF;
    S.Height = B.U16(At + 8, false) & 0x3FFF;
    return S.Width > 0 && S.Height > 0;
}

// Calls Visit(At, Length, Type) for each chunk from At on; stops where the file or the RIFF ends.
template <typename TVisit>
void WebpChunks(const TBytes& B, qint64 At, qint64 End, TVisit Visit)
{
    while (At + 8 <= End && B.Has(At, 8)) {
        const qint64 Length = B.U32(At + 4, false);
        if (!B.Has(At + 8, Length) || At + 8 + Length > End)
            return;
        if (!Visit(At, Length, QByteArrayView(B.B + At, 4)))
            return;
        At += 8 + Length + (Length & 1);
    }
}

// What libwebp holds to decode a bitstream of the size into the reader's picture: a lossless one
// its own ARGB copy and rows of it, a lossy one rows of macroblocks, and a plane for its alpha
// with a lossless alpha's copy.
qint64 WebpDecoderMemory(const TWebpBitstream& S)
{
    const qint64 Pixels = S.Width * S.Height;
    if (S.Lossless)
        return Pixels * 4 + S.Width * 17 * 4;
    qint64 Memory = S.Width * 64;
    if (S.AlphaCompression >= 0)
        // The decoder's plane and the alpha's own; a lossless alpha's ARGB copy besides.
        Memory += Pixels * (S.AlphaCompression == 1 ? 6 : 2);
    return Memory;
}

TPictureHeader WebpHeader(const TBytes& B)
{
    if (!B.Is(0, "RIFF", 4) || !B.Is(8, "WEBP", 4) || !B.Has(12, 8))
        return Broken(QStringLiteral("its header is broken"));
    const qint64 End = std::min<qint64>(B.Size, qint64(B.U32(4, false)) + 8);
    TWebpBitstream First;
    bool Found = false, Extended = false, Animated = false, CanvasAlpha = false;
    qint64 CanvasWidth = 0, CanvasHeight = 0;
    int Frames = 0;
    WebpChunks(B, 12, End, [&](qint64 At, qint64 Length, QByteArrayView Type) {
        // libwebp finds the canvas in a VP8X chunk after chunks it skips, too: the first one counts.
        if (Type == "VP8X" && !Extended && Length >= 10) {
            Extended = true;
            Animated = B.U8(At + 8) & 0x02;
            CanvasAlpha = B.U8(At + 8) & 0x10;
            CanvasWidth = qint64(B.U24(At + 12)) + 1;
            CanvasHeight = qint64(B.U24(At + 15)) + 1;
        } else if (Type == "ALPH" && !Found && Length >= 1) {
            First.AlphaCompression = int(B.U8(At + 8) & 3);
        } else if ((Type == "VP8 " || Type == "VP8L") && !Found) {
            Found = WebpBitstream(B, At + 8, Length, Type == "VP8L", First);
            Frames = 1;
            return Found;
        } else if (Type == "ANMF" && Length >= 16) {
            ++Frames;
            // The first frame that holds a picture is the one decoded; the frame's own chunks
            // follow its header of sixteen bytes.
            if (!Found) {
                First.AlphaCompression = -1;
                WebpChunks(B, At + 24, At + 8 + Length,
                           [&](qint64 In, qint64 InLength, QByteArrayView InType) {
                               if (InType == "ALPH" && InLength >= 1)
                                   First.AlphaCompression = int(B.U8(In + 8) & 3);
                               if (InType == "VP8 " || InType == "VP8L") {
                                   Found = WebpBitstream(B, In + 8, InLength, InType == "VP8L", First);
                                   return false;
                               }
                               return true;
                           });
                // The reader's picture of the frame is as large as its header says.
                First.Width = std::max<qint64>(First.Width, qint64(B.U24(At + 14)) + 1);
                First.Height = std::max<qint64>(First.Height, qint64(B.U24(At + 17)) + 1);
            }
        }
        return true;
    });
    if (!Found)
        return Broken(QStringLiteral("it holds no picture"));
    TPictureHeader Header;
    const qint64 Width = Extended ? CanvasWidth : First.Width;
    const qint64 Height = Extended ? CanvasHeight : First.Height;
    Header.Size = QSize(int(Width), int(Height));
    const bool Alpha = Extended ? CanvasAlpha : First.Alpha;
    // An animation's canvas has alpha, whatever its frames have.
    Header.Format = Alpha || Animated ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    Header.Frames = Frames;
    Header.Lossless = First.Lossless;
    // Qt's reader keeps the file, decodes the first frame into a picture of its own, and draws an
    // animation's frame on a canvas it keeps, which it gives in a copy.
    const QSize Frame(int(First.Width), int(First.Height));
    const qint64 FrameBytes = PictureImageBytes(Header.Format, Frame);
    Header.TransientMemory = WebpDecoderMemory(First) + (Animated ? FrameBytes : 0);
    Header.ReaderMemory =
        B.Size + FrameBytes + WebpDecoderMemory(First) + KReaderOverhead + qint64(Frames) * 64;
    if (Animated)
        Header.ReaderMemory += 2 * PictureImageBytes(Header.Format, Header.Size);
    return Header;
}

// The chunks a decoder is given: all but the profile, metadata and unknown ones.
bool WebpKeeps(QByteArrayView Type)
{
    for (const char* Kept : {"VP8X", "VP8 ", "VP8L", "ALPH", "ANIM", "ANMF"})
        if (Type == Kept)
            return true;
    return false;
}

// The bytes of the copy without the chunks a decoder is not given; 0 when it drops none.
qint64 WebpCopySize(const TBytes& B)
{
    if (!B.Is(0, "RIFF", 4) || !B.Is(8, "WEBP", 4))
        return 0;
    const qint64 End = std::min<qint64>(B.Size, qint64(B.U32(4, false)) + 8);
    bool Dropped = false;
    qint64 Kept = 12;
    WebpChunks(B, 12, End, [&](qint64, qint64 Length, QByteArrayView Type) {
        Dropped = Dropped || !WebpKeeps(Type);
        Kept += WebpKeeps(Type) ? 8 + Length + (Length & 1) : 0;
        return true;
    });
    return Dropped ? Kept : 0;
}

QByteArray WebpForDecoder(const QByteArray& Bytes)
{
    const TBytes B(Bytes);
    if (WebpCopySize(B) == 0)
        return Bytes;
    const qint64 End = std::min<qint64>(B.Size, qint64(B.U32(4, false)) + 8);
    QByteArray Copy;
    Copy.reserve(WebpCopySize(B));
    Copy.append(Bytes.constData(), 12);
    WebpChunks(B, 12, End, [&](qint64 At, qint64 Length, QByteArrayView Type) {
        if (WebpKeeps(Type))
            Copy.append(Bytes.constData() + At, 8 + Length + (Length & 1));
        if (Type == "VP8X" && At == 12 && Length >= 1)
            // No profile, EXIF or XMP flags for chunks no longer there.
            Copy[20] = char(Copy[20] & ~0x2C);
        return true;
    });
    const quint32 Riff = quint32(Copy.size() - 8);
    for (int I = 0; I < 4; ++I)
        Copy[4 + I] = char((Riff >> (8 * I)) & 0xFF);
    return Copy;
}

// ------------------------------------------------------------------ TIFF codecs

// Steps of the walks through a TIFF's ZSTD, LZMA and WebP streams (frames, blocks, chunks, strips)
// past any genuine picture's; past them the codec is taken to hold the most it may.
constexpr qint64 KMostCodecSteps = qint64(1) << 22;

// zstd's decoder: its context, and the largest window it accepts (by default: libtiff sets none).
constexpr qint64 KZstdContext = 192 * 1024;
constexpr qint64 KZstdMostWindow = qint64(1) << 27;
constexpr qint64 KZstdBlock = 128 * 1024;
// liblzma's stream, block and LZMA decoders with their probability tables, beside the dictionary.
constexpr qint64 KLzmaState = 64 * 1024;
constexpr qint64 KLzmaMostDictionary = 0xFFFFFFFF;

// Calls Visit(At, Length) for each strip or tile as stored, cut to the file; stops when Visit
// returns false.
template <typename TVisit>
void TiffEachBlock(const TBytes& B, bool Big, const TTiffFields& F, TVisit Visit)
{
    const TTiffFields::TList& Offsets = F.Offsets[F.Tiled ? 1 : 0];
    const TTiffFields::TList& Lengths = F.Lengths[F.Tiled ? 1 : 0];
    const auto Value = [&](const TTiffFields::TList& List, qint64 I) -> qint64 {
        const int Size = List.Type == 3 ? 2 : List.Type == 4 ? 4 : 0;
        const qint64 At = List.At + I * Size;
        if (Size == 0 || !B.Has(At, Size))
            return -1;
        return Size == 2 ? B.U16(At, Big) : B.U32(At, Big);
    };
    const qint64 Count = std::min(Offsets.Count, Lengths.Count);
    for (qint64 I = 0; I < Count; ++I) {
        const qint64 At = Value(Offsets, I), Length = Value(Lengths, I);
        if (At < 0 || Length < 0)
            return;
        if (At < B.Size && Length > 0 && !Visit(At, std::min(Length, B.Size - At)))
            return;
    }
}

// What zstd allocates for the frames of a strip: its input buffer of a block and its output
// buffer of a window (the frame's content when smaller), the largest frame's. -1 when the steps
// run out.
qint64 ZstdStreamMemory(const TBytes& B, qint64 At, qint64 End, qint64& Steps)
{
    qint64 Most = 0;
    while (At + 4 <= End) {
        if (--Steps < 0)
            return -1;
        const quint32 Magic = B.U32(At, false);
        if ((Magic & 0xFFFFFFF0) == 0x184D2A50) {
            // A skippable frame.
            if (At + 8 > End)
                break;
            At += 8 + qint64(B.U32(At + 4, false));
            continue;
        }
        if (Magic != 0xFD2FB528 || At + 5 > End)
            break;
        const quint32 Descriptor = B.U8(At + 4);
        const bool Single = Descriptor & 0x20;
        static constexpr int KDictionaryBytes[] = {0, 1, 2, 4};
        const int ContentBytes = (Descriptor >> 6) == 0 ? (Single ? 1 : 0) : 1 << (Descriptor >> 6);
        qint64 P = At + 5;
        quint64 Window = 0;
        if (!Single) {
            if (P + 1 > End)
                break;
            const quint32 W = B.U8(P++);
            const quint64 Base = quint64(1) << (10 + (W >> 3));
            Window = Base + Base / 8 * (W & 7);
        }
        P += KDictionaryBytes[Descriptor & 3];
        if (P + ContentBytes > End)
            break;
        quint64 Content = ~quint64(0);
        if (ContentBytes == 1)
            Content = B.U8(P);
        else if (ContentBytes == 2)
            Content = B.U16(P, false) + 256;
        else if (ContentBytes == 4)
            Content = B.U32(P, false);
        else if (ContentBytes == 8)
            Content = B.U32(P, false) | (quint64(B.U32(P + 4, false)) << 32);
        P += ContentBytes;
        if (Single)
            Window = Content;
        Window = std::max<quint64>(Window, 1024);
        // A frame of a larger window is refused before anything is allocated for it.
        if (Window > quint64(KZstdMostWindow))
            break;
        const qint64 Block = std::min<qint64>(qint64(Window), KZstdBlock);
        const qint64 Output = qint64(std::min<quint64>(Content, Window + Block + KZstdBlock + 64));
        Most = std::max(Most, std::max<qint64>(Block, 4) + Output);
        // Its blocks, to the last.
        for (bool Last = false; !Last;) {
            if (--Steps < 0)
                return -1;
            if (P + 3 > End)
                return Most;
            const quint32 Header = B.U24(P);
            Last = Header & 1;
            // A block of one byte repeated stores the byte alone.
            P += 3 + (((Header >> 1) & 3) == 1 ? 1 : qint64(Header >> 3));
        }
        At = P + ((Descriptor & 4) ? 4 : 0);
    }
    return Most;
}

// The dictionary liblzma allocates for the blocks of a strip's xz stream: the largest block's.
// -1 when the steps run out.
qint64 XzStreamMemory(const TBytes& B, qint64 At, qint64 End, qint64& Steps)
{
    if (At + 12 > End || !B.Is(At,
                               "\xFD"
                               "7zXZ\0",
                               6))
        return 0;
    static constexpr int KCheckBytes[] = {0, 4, 4, 4, 8, 8, 8, 16, 16, 16, 32, 32, 32, 64, 64, 64};
    const int Check = KCheckBytes[B.U8(At + 7) & 0x0F];
    qint64 Most = 0;
    for (qint64 P = At + 12; P < End && B.U8(P) != 0;) {
        if (--Steps < 0)
            return -1;
        // A block's header; a first byte of 0 begins the index.
        const qint64 HeaderEnd = P + (qint64(B.U8(P)) + 1) * 4;
        if (HeaderEnd > End)
            break;
        qint64 Q = P + 2;
        const auto Number = [&](qint64& Value) {
            Value = 0;
            for (int I = 0; I < 9 && Q < HeaderEnd; ++I) {
                const quint32 Byte = B.U8(Q++);
                Value |= qint64(Byte & 0x7F) << (7 * I);
                if (!(Byte & 0x80))
                    return Value >= 0;
            }
            return false;
        };
        const quint32 Flags = B.U8(P + 1);
        qint64 Stored = -1, Unpacked = 0;
        if ((Flags & 0x40) && !Number(Stored))
            break;
        if ((Flags & 0x80) && !Number(Unpacked))
            break;
        qint64 Dictionary = -1;
        for (quint32 Filter = 0; Filter <= (Flags & 3); ++Filter) {
            qint64 Id = 0, PropertiesBytes = 0;
            if (!Number(Id) || !Number(PropertiesBytes) || PropertiesBytes > HeaderEnd - Q) {
                Dictionary = -1;
                break;
            }
            if (Id == 0x21 && PropertiesBytes == 1) {
                const int D = int(B.U8(Q) & 0x3F);
                Dictionary = D > 40    ? -1
                             : D == 40 ? KLzmaMostDictionary
                                       : qint64(2 | (D & 1)) << (D / 2 + 11);
            }
            Q += PropertiesBytes;
        }
        // Without a dictionary it can take, liblzma refuses the block before it allocates one.
        if (Dictionary < 0)
            break;
        Most = std::max(Most, std::max<qint64>(Dictionary, 4096) + 16);
        // The block's data: its length as the header gives it, else its LZMA2 chunks to their end.
        qint64 D = HeaderEnd;
        if (Stored >= 0) {
            D += Stored;
        } else {
            for (;;) {
                if (--Steps < 0)
                    return -1;
                if (D >= End)
                    return Most;
                const quint32 Control = B.U8(D);
                if (Control == 0) {
                    ++D;
                    break;
                }
                if (Control > 2 && Control < 0x80)
                    return Most;
                const int HeaderBytes = Control <= 2 ? 3 : ((Control >> 5) & 3) >= 2 ? 6 : 5;
                if (D + HeaderBytes > End)
                    return Most;
                D += HeaderBytes + 1 + B.U16(D + (Control <= 2 ? 1 : 3), true);
            }
        }
        // Padding to four bytes, and the check.
        P = D + (4 - (D - P) % 4) % 4 + Check;
    }
    return Most;
}

// What libwebp holds beside its output to decode a strip's or tile's picture, which libtiff
// takes only at the strip's or tile's own size.
qint64 WebpBlobMemory(const TBytes& B, qint64 At, qint64 End, qint64 Width, qint64 Height, qint64& Steps)
{
    const TBytes Blob(B.B + At, End - At);
    TWebpBitstream S;
    bool Found = false;
    if (Blob.Is(0, "RIFF", 4) && Blob.Is(8, "WEBP", 4))
        WebpChunks(Blob, 12, std::min<qint64>(Blob.Size, qint64(Blob.U32(4, false)) + 8),
                   [&](qint64 In, qint64 Length, QByteArrayView Type) {
                       if (--Steps < 0)
                           return false;
                       if (Type == "ALPH" && Length >= 1)
                           S.AlphaCompression = int(Blob.U8(In + 8) & 3);
                       if (Type == "VP8 " || Type == "VP8L") {
                           Found = WebpBitstream(Blob, In + 8, Length, Type == "VP8L", S);
                           return false;
                       }
                       return true;
                   });
    if (Steps < 0)
        return -1;
    if (!Found)
        return 0;
    S.Width = Width;
    S.Height = Height;
    return WebpDecoderMemory(S);
}

qint64 TiffCodecMemory(const TBytes& B, bool Big, const TTiffFields& F)
{
    if (F.Compression != KTiffZstd && F.Compression != KTiffLzma && F.Compression != KTiffWebp)
        return 0;
    const qint64 Width = F.Tiled ? F.TileWidth : F.Width;
    const qint64 Height = F.Tiled ? F.TileHeight : std::clamp<qint64>(F.RowsPerStrip, 1, F.Height);
    qint64 Steps = KMostCodecSteps, Most = 0;
    TiffEachBlock(B, Big, F, [&](qint64 At, qint64 Length) {
        if (--Steps < 0)
            return false;
        const qint64 End = At + Length;
        const qint64 Memory = F.Compression == KTiffZstd   ? ZstdStreamMemory(B, At, End, Steps)
                              : F.Compression == KTiffLzma ? XzStreamMemory(B, At, End, Steps)
                                                           : WebpBlobMemory(B, At, End, Width, Height, Steps);
        Most = std::max(Most, Memory);
        return Memory >= 0;
    });
    if (Steps < 0) {
        // The most the codec may hold.
        TWebpBitstream Worst;
        Worst.Width = Width;
        Worst.Height = Height;
        Worst.AlphaCompression = 1;
        Most = F.Compression == KTiffZstd   ? 2 * KZstdBlock + KZstdMostWindow + KZstdBlock + 64
               : F.Compression == KTiffLzma ? KLzmaMostDictionary + 16
                                            : Times(Times(Width, Height), 4) + WebpDecoderMemory(Worst);
    }
    return Most + (F.Compression == KTiffZstd ? KZstdContext : F.Compression == KTiffLzma ? KLzmaState : 0);
}

} // namespace

TPictureHeader PictureReadHeader(const QByteArray& Bytes, const QByteArray& Format)
{
    const TBytes B(Bytes);
    TPictureHeader Header;
    if (Format == "png") {
        Header = PngHeader(B);
        // Qt's PNG reader takes no notice of eXIf; the program turns the picture as browsers do.
        Header.Turn = PngOrientationTurn(Bytes);
    } else if (Format == "bmp")
        Header = BmpHeader(B);
    else if (Format == "ico")
        Header = IconHeader(B);
    else if (Format == "gif")
        Header = GifHeader(B);
    else if (Format == "tiff")
        Header = TiffHeader(B);
    else if (Format == "webp")
        Header = WebpHeader(B);
    else
        return Broken(QStringLiteral("its format is not one this program reads"));
    if (Format == "webp" && Header.Problem.isEmpty())
        Header.DecoderCopy = WebpCopySize(B);
    Header.PictureBytes = PictureImageBytes(Header.Format, Header.Size);
    return Header;
}

QByteArray PictureForDecoder(const QByteArray& Bytes, const QByteArray& Format, QString* Problem)
{
    const TBytes B(Bytes);
    if (Format == "png") {
        bool Same = false;
        QByteArray Copy = PngForDecoder(B, Problem, &Same);
        return Same ? Bytes : Copy;
    }
    if (Format == "ico")
        return IconForDecoder(B, Problem);
    if (Format == "webp")
        return WebpForDecoder(Bytes);
    if (Format == "tiff")
        return TiffForDecoder(Bytes);
    return Bytes;
}

std::unique_ptr<QIODevice> PngDecoderDevice(const QByteArray& Bytes)
{
    const TBytes B(Bytes);
    if (!B.Has(0, 33))
        return nullptr;
    std::vector<std::pair<qint64, qint64>> Data = PngDataChunks(B);
    qint64 Compressed = 0;
    for (const auto& Chunk : Data)
        Compressed += Chunk.second;
    const qint64 Rows = PngRowsBytes(B);
    if (!PngMayRunOn(Compressed, Rows))
        return nullptr;
    return std::make_unique<TPngRowsDevice>(Bytes, std::move(Data), Rows);
}

QString PictureCostProblem(const TPictureHeader& Header)
{
    if (Header.ReaderMemory <= KMaxPictureDecoderMemory)
        return {};
    return QStringLiteral("The picture cannot be decoded: its decoder would hold %1 MB for it, more than "
                          "the %2 MB this program gives one picture")
        .arg((Header.ReaderMemory + 999'999) / 1'000'000)
        .arg(KMaxPictureDecoderMemory / 1'000'000);
}

QString PictureCostProblem(qint64 Memory, const QSize& Size)
{
    if (Memory <= KMaxPictureDecoderMemory)
        return {};
    return QStringLiteral("The picture cannot be decoded at %1 x %2 pixels: that would hold %3 MB, more "
                          "than the %4 MB this program gives one picture")
        .arg(Size.width())
        .arg(Size.height())
        .arg((Memory + 999'999) / 1'000'000)
        .arg(KMaxPictureDecoderMemory / 1'000'000);
}

qint64 PictureImageBytes(QImage::Format Format, const QSize& Size)
{
    if (!Size.isValid() || Format == QImage::Format_Invalid)
        return 0;
    const int Depth = QImage::toPixelFormat(Format).bitsPerPixel();
    return Times((qint64(Size.width()) * Depth + 31) / 32 * 4, Size.height());
}

namespace {

// The format QImage's smooth scaling works in for a picture of Format.
QImage::Format SmoothScalingFormat(QImage::Format Format)
{
    switch (Format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            return Format;
        case QImage::Format_RGBA64:
        case QImage::Format_Grayscale16:
            return QImage::Format_RGBA64_Premultiplied;
        case QImage::Format_RGBX16FPx4:
            return QImage::Format_RGBX32FPx4;
        case QImage::Format_RGBA16FPx4:
        case QImage::Format_RGBA16FPx4_Premultiplied:
        case QImage::Format_RGBA32FPx4:
            return QImage::Format_RGBA32FPx4_Premultiplied;
        default:
            return QImage::Format_ARGB32_Premultiplied;
    }
}

} // namespace

QImage::Format PictureScaledFormat(QImage::Format Format)
{
    const bool Palette = Format == QImage::Format_Mono || Format == QImage::Format_MonoLSB ||
                         Format == QImage::Format_Indexed8;
    return Palette ? SmoothScalingFormat(Format) : Format;
}

qint64 PictureReadMemory(const TPictureHeader& Header, const QSize& Scaled)
{
    const bool Scales = Scaled.isValid() && Scaled != Header.Size;
    if (!Scales)
        return Header.DecoderCopy + Header.ReaderMemory;
    if (Header.ScalesWhileDecoding && Scaled.width() <= Header.Size.width() &&
        Scaled.height() <= Header.Size.height())
        // The scaled picture in place of the whole one, a row of the file's and the sums of a
        // row of the scaled one.
        return Header.DecoderCopy + Header.ReaderMemory - Header.PictureBytes +
               PictureImageBytes(Header.Format, Scaled) + qint64(Header.Size.width()) * 8 +
               qint64(Scaled.width()) * 32;
    // The picture is scaled once the reader and the copy it was given are gone.
    return std::max(Header.DecoderCopy + Header.ReaderMemory,
                    Header.PictureBytes + PictureScaleMemory(Header.Format, Header.Size, Scaled));
}

qint64 PictureScaleMemory(QImage::Format Format, const QSize& From, const QSize& To)
{
    if (!From.isValid() || !To.isValid() || From == To)
        return 0;
    if (To.width() <= From.width() && To.height() <= From.height())
        return PictureScaleDownMemory(Format, From, To);
    // Made larger by QImage::scaled.
    const QImage::Format Working = SmoothScalingFormat(Format);
    qint64 Memory = PictureImageBytes(Working, To);
    if (Working != Format) {
        // It converts in place when the pixels keep their depth.
        Memory += PictureImageBytes(Format, From);
        if (QImage::toPixelFormat(Working).bitsPerPixel() != QImage::toPixelFormat(Format).bitsPerPixel())
            Memory += PictureImageBytes(Working, From);
    }
    if (PictureScaledFormat(Format) != Working)
        Memory += PictureImageBytes(Format, To);
    // The scaler's tables of the scaled picture's rows and columns.
    return Memory + (qint64(To.width()) + To.height()) * 16;
}

QImage PictureScaled(const QImage& Picture, const QSize& Size)
{
    if (Picture.isNull() || !Size.isValid() || Picture.size() == Size)
        return Picture;
    if (Size.width() <= Picture.width() && Size.height() <= Picture.height())
        return PictureScaledDown(Picture, Size);
    return Picture.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
