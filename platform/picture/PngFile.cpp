#include "platform/picture/PngFile.h"

#include "platform/picture/PictureScale.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

#include <zlib.h>

namespace PictureWalk {

namespace {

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

} // namespace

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

namespace {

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

} // namespace

QByteArray PngForDecoder(const TBytes& B, QString* Problem, bool* Same, qsizetype Room)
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

namespace {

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

} // namespace

} // namespace PictureWalk

std::unique_ptr<QIODevice> PngDecoderDevice(const QByteArray& Bytes)
{
    using namespace PictureWalk;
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
