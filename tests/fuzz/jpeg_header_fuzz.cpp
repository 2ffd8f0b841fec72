// libFuzzer target: the JPEG marker walk (JpegReadHeader), on whose figures the program decides
// whether a picture may be decoded at all (its pixels, its scans, the memory and work of its
// decoder). Those limits hold only if the walk reads the file as the decoder does, so libjpeg,
// which the program decodes with, is the judge. Wherever both read a frame it must be the same
// frame, field by field (JpegSameFrame and JpegDecoderReadFrame must agree). Then, for a file of
// any size that the program would hand its decoder (not more scans than it allows), libjpeg's own
// account (LibjpegAccount) reads the bytes the program hands it (JpegForDecoder's), at a scale
// taken from the input, with max_memory_to_use at the walk's JpegDecoderMemory and its scans
// stopped past the walk's ScanBlocks: it may not run out of memory under that figure, must decide
// as JpegKeepsWholePicture does whether it keeps the whole picture, may not pass over more blocks
// than the walk counted, nor, having read every scan without error, other blocks or scans.
// A libjpeg error ends its read there, as it ends the program's decoding. A large frame is
// skimmed, its scans' data stepped over; where a frame is decoded, a skim of it must read the
// same scans, so that the skim judges large frames as a decoding would.
#include "platform/picture/JpegDecoder.h"
#include "platform/picture/JpegFile.h"
#include "LibjpegAccount.h"

#include <cstddef>
#include <cstdint>

namespace {

// Past either figure libjpeg's account skims the file (Large): it counts the coefficient arrays
// without taking them and steps over every scan's data, for a decoding past them is too slow for
// the fuzzer under the sanitizers. The memory is JpegCostTest's line; 300,000 blocks take libjpeg
// about 30 ms there.
constexpr qint64 KReadWholeMemory = 64'000'000;
constexpr qint64 KReadWholeBlocks = 300'000;

// The frame kinds, from the frame header's marker: SOF2, SOF6, SOF10 and SOF14 are progressive,
// SOF9 to SOF15 arithmetic-coded. Written out here rather than taken from the walk's code.
bool IsProgressive(int Marker)
{
    return Marker == 0xC2 || Marker == 0xC6 || Marker == 0xCA || Marker == 0xCE;
}

bool IsArithmetic(int Marker)
{
    return Marker >= 0xC9 && Marker <= 0xCF;
}

// libjpeg's header read. Only C frames lie between setjmp and longjmp: nothing with a destructor
// is skipped.
std::optional<TJpegDecoderFrame> LibjpegHeader(const uint8_t* Data, size_t Size)
{
    jpeg_decompress_struct Info;
    TJpegErrorJump Error;
    JpegUseErrorJump(Info, Error);
    if (setjmp(Error.Jump)) {
        jpeg_destroy_decompress(&Info);
        return std::nullopt;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
    const bool Read = jpeg_read_header(&Info, TRUE) == JPEG_HEADER_OK;
    TJpegDecoderFrame Frame;
    if (Read)
        Frame = JpegFrameOf(Info);
    jpeg_destroy_decompress(&Info);
    return Read ? std::optional(Frame) : std::nullopt;
}

bool SameFrame(const TJpegHeader& Walk, const TJpegDecoderFrame& Frame)
{
    return Walk.Width == Frame.Width && Walk.Height == Frame.Height && Walk.Components == Frame.Components &&
           Walk.Precision == Frame.Precision && IsProgressive(Walk.FrameMarker) == Frame.Progressive &&
           IsArithmetic(Walk.FrameMarker) == Frame.Arithmetic;
}

void PrintWalk(const TJpegHeader& W)
{
    std::fprintf(
        stderr,
        "  walk:    %d x %d, %d components, precision %d, frame marker FF %02X, %d scans, first scan "
        "of %d components, %lld blocks, keeps the whole picture %d, memory %lld\n",
        W.Width, W.Height, W.Components, W.Precision, W.FrameMarker, W.Scans, W.FirstScanComponents,
        static_cast<long long>(W.ScanBlocks), int(JpegKeepsWholePicture(W)),
        static_cast<long long>(JpegDecoderMemory(W)));
    std::fprintf(stderr, "  sampling:");
    for (const TJpegComponent& C : W.FrameComponents)
        std::fprintf(stderr, " id %d %dx%d", C.Id, C.H, C.V);
    std::fprintf(stderr, "\n");
}

void PrintFrame(const TJpegDecoderFrame& F)
{
    std::fprintf(stderr, "  libjpeg: %d x %d, %d components, precision %d, progressive %d, arithmetic %d\n",
                 F.Width, F.Height, F.Components, F.Precision, int(F.Progressive), int(F.Arithmetic));
}

[[noreturn]] void FailFrame(const char* What, const TJpegHeader& Walk,
                            const std::optional<TJpegDecoderFrame>& Frame)
{
    std::fprintf(stderr, "%s\n", What);
    PrintWalk(Walk);
    if (Frame)
        PrintFrame(*Frame);
    __builtin_trap();
}

void PrintAccount(const TLibjpegAccount& A, int ScaleNum, bool Large)
{
    std::fprintf(stderr,
                 "  account at %d/8%s: started %d, keeps the whole picture %d, %d scans, %lld blocks, out of "
                 "memory %d, finished %d, error %d\n",
                 ScaleNum, Large ? ", skimmed" : "", int(A.Started), int(A.WholePicture), A.Scans,
                 static_cast<long long>(A.Blocks), int(A.OutOfMemory), int(A.Finished), A.Error);
}

[[noreturn]] void FailAccount(const char* What, const TJpegHeader& Walk, const TLibjpegAccount& A,
                              int ScaleNum, bool Large)
{
    std::fprintf(stderr, "%s\n", What);
    PrintWalk(Walk);
    PrintFrame(A.Frame);
    PrintAccount(A, ScaleNum, Large);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const std::optional<TJpegHeader> Walk = JpegReadHeader(Bytes, true);
    if (!Walk)
        return 0;
    const TJpegHeader& W = *Walk;

    const std::optional<TJpegDecoderFrame> Libjpeg = LibjpegHeader(Data, Size);
    const std::optional<TJpegDecoderFrame> Frame = JpegDecoderReadFrame(Bytes);
    if (Frame.has_value() != Libjpeg.has_value())
        FailFrame(Libjpeg ? "JpegDecoderReadFrame reads no frame where libjpeg reads one"
                          : "JpegDecoderReadFrame reads a frame where libjpeg reads none",
                  W, Libjpeg);
    if (Libjpeg) {
        const TJpegDecoderFrame& L = *Libjpeg;
        if (Frame->Width != L.Width || Frame->Height != L.Height || Frame->Components != L.Components ||
            Frame->Precision != L.Precision || Frame->Progressive != L.Progressive ||
            Frame->Arithmetic != L.Arithmetic)
            FailFrame("JpegDecoderReadFrame reads another frame than libjpeg", W, Libjpeg);
        const bool Same = SameFrame(W, L);
        if (JpegSameFrame(W, L) != Same)
            FailFrame(Same ? "JpegSameFrame says the frames differ, but they are the same"
                           : "JpegSameFrame says the frames are the same, but they differ",
                      W, Libjpeg);
        if (!Same)
            FailFrame("libjpeg reads another frame than the walk", W, Libjpeg);
    }

    // The program hands libjpeg no file of more scans than it allows. Other precisions libjpeg
    // refuses itself; other component counts, which the program refuses before they take memory,
    // are judged too: the figures hold for any.
    if (W.Scans > KMaxJpegScans)
        return 0;
    // The bytes the program hands its decoder: without the metadata segments past the limit.
    const QByteArray ForDecoder = JpegForDecoder(Bytes, W);
    const qint64 Memory = JpegDecoderMemory(W);
    const bool Large = Memory > KReadWholeMemory || W.ScanBlocks > KReadWholeBlocks;
    // Any scale the program may pick, from the input, so that the fuzzer reaches each.
    const int ScaleNum = int((Size + Data[Size - 1]) % 8) + 1;
    const TLibjpegAccount A =
        LibjpegAccount(reinterpret_cast<const uint8_t*>(ForDecoder.constData()), size_t(ForDecoder.size()),
                       Memory, ScaleNum, Large, W.ScanBlocks);
    if (!A.Header)
        return 0;
    if (!SameFrame(W, A.Frame))
        FailAccount("libjpeg reads another frame in the bytes for the decoder than the walk", W, A, ScaleNum,
                    Large);
    if (const char* Disagreement = LibjpegAccountDisagrees(W, A))
        FailAccount(Disagreement, W, A, ScaleNum, Large);

    // The skim against the decoding, where libjpeg kept the whole picture (a picture that streams
    // is not skimmed) and both had the memory (the skim's count of it is libjpeg's, not its
    // allocations).
    if (!Large && A.WholePicture) {
        const TLibjpegAccount Skim =
            LibjpegAccount(reinterpret_cast<const uint8_t*>(ForDecoder.constData()),
                           size_t(ForDecoder.size()), Memory, ScaleNum, true, W.ScanBlocks);
        if (!Skim.OutOfMemory &&
            (Skim.WholePicture != A.WholePicture || Skim.Scans != A.Scans || Skim.Blocks != A.Blocks ||
             Skim.Finished != A.Finished || Skim.Error != A.Error)) {
            std::fprintf(stderr, "libjpeg's skim reads other scans than its decoding\n");
            PrintWalk(W);
            PrintAccount(A, ScaleNum, false);
            PrintAccount(Skim, ScaleNum, true);
            __builtin_trap();
        }
    }
    return 0;
}
