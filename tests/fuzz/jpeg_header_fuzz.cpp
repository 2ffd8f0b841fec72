// libFuzzer target: the JPEG marker walk (JpegReadHeader), on whose figures the program decides
// whether a picture may be decoded at all (its pixels, its scans). Those limits hold only if the
// walk reads the file as the decoder does, so libjpeg, which Qt's JPEG plugin decodes with, is the
// judge. Wherever both read a frame it must be the same frame, field by field (JpegSameFrame and
// JpegDecoderReadFrame must agree). Where the program would decode the picture, libjpeg then reads
// every scan of the bytes the program hands it (JpegForDecoder's), its memory capped at what the
// walk's frame needs: it may neither need more memory nor read more scans than the walk measured.
// A libjpeg error ends its read there, as it ends the program's decoding.
#include "platform/gui/JpegDecoder.h"
#include "platform/gui/JpegFile.h"

#include <cstddef>
#include <cstdint>

// After jpeglib.h: the message codes (JERR_...).
#include <jerror.h>

namespace {

// Small enough for libjpeg to read whole many times a second under the sanitizers.
constexpr qint64 KMaxPixelsDecoded = 2'000'000;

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

// What libjpeg read. Plain data: it is filled between setjmp and longjmp.
struct TLibjpegRead
{
    bool Header = false;
    TJpegDecoderFrame Frame;
    // The scans it reached: the first one with the header, then each JPEG_REACHED_SOS.
    int Scans = 0;
    // The message code of the error that stopped it; -1 when none did.
    int Error = -1;
};

// libjpeg's header read and, when MaxMemory is above 0, its read of every scan to the end of the
// file within that memory, as a decoder that shows each scan as it comes (buffered image) reads
// them. It stops once it has read more than MaxScans. Only C frames lie between setjmp and
// longjmp: nothing with a destructor is skipped.
void ReadWithLibjpeg(const uint8_t* Data, size_t Size, long MaxMemory, int MaxScans, TLibjpegRead& Read)
{
    jpeg_decompress_struct Info;
    TJpegErrorJump Error;
    JpegUseErrorJump(Info, Error);
    if (setjmp(Error.Jump)) {
        Read.Error = Error.Manager.msg_code;
        jpeg_destroy_decompress(&Info);
        return;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
    if (MaxMemory > 0)
        Info.mem->max_memory_to_use = MaxMemory;
    if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&Info);
        return;
    }
    Read.Header = true;
    Read.Frame = JpegFrameOf(Info);
    Read.Scans = 1;
    if (MaxMemory > 0) {
        Info.buffered_image = TRUE;
        jpeg_start_decompress(&Info);
        for (;;) {
            const int Status = jpeg_consume_input(&Info);
            if (Status == JPEG_REACHED_EOI || Status == JPEG_SUSPENDED)
                break;
            if (Status == JPEG_REACHED_SOS && ++Read.Scans > MaxScans)
                break;
        }
    }
    jpeg_destroy_decompress(&Info);
}

// The memory libjpeg may take for a frame of the walk's figures: the whole picture's coefficients
// (every component at full size, its blocks rounded up to whole MCUs), twice over for a
// progressive file, plus rows of the padded width for the output side and a few megabytes for
// tables and pools.
long MemoryBound(const TJpegHeader& Header)
{
    const qint64 BlocksWide = (qint64(Header.Width) + 7) / 8 + 8;
    const qint64 BlocksHigh = (qint64(Header.Height) + 7) / 8 + 8;
    const qint64 Coefficients = Header.Components * BlocksWide * BlocksHigh * 64 * 2;
    const qint64 Rows = Header.Components * BlocksWide * 8 * 64;
    return long(Coefficients * (IsProgressive(Header.FrameMarker) ? 2 : 1) + Rows + (qint64(8) << 20));
}

bool SameFrame(const TJpegHeader& Walk, const TJpegDecoderFrame& Frame)
{
    return Walk.Width == Frame.Width && Walk.Height == Frame.Height && Walk.Components == Frame.Components &&
           Walk.Precision == Frame.Precision && IsProgressive(Walk.FrameMarker) == Frame.Progressive &&
           IsArithmetic(Walk.FrameMarker) == Frame.Arithmetic;
}

[[noreturn]] void Fail(const char* What, const TJpegHeader& Walk, const TLibjpegRead& Read)
{
    const TJpegDecoderFrame& F = Read.Frame;
    std::fprintf(stderr,
                 "%s\n  walk:    %d x %d, %d components, precision %d, frame marker FF %02X, %d scans\n"
                 "  libjpeg: %d x %d, %d components, precision %d, progressive %d, arithmetic %d, "
                 "%d scans read, error %d\n",
                 What, Walk.Width, Walk.Height, Walk.Components, Walk.Precision, Walk.FrameMarker, Walk.Scans,
                 F.Width, F.Height, F.Components, F.Precision, int(F.Progressive), int(F.Arithmetic),
                 Read.Scans, Read.Error);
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

    TLibjpegRead Header;
    ReadWithLibjpeg(Data, Size, 0, 0, Header);
    const std::optional<TJpegDecoderFrame> Frame = JpegDecoderReadFrame(Bytes);
    if (Frame.has_value() != Header.Header)
        Fail(Header.Header ? "JpegDecoderReadFrame reads no frame where libjpeg reads one"
                           : "JpegDecoderReadFrame reads a frame where libjpeg reads none",
             W, Header);
    if (Header.Header) {
        const TJpegDecoderFrame& L = Header.Frame;
        if (Frame->Width != L.Width || Frame->Height != L.Height || Frame->Components != L.Components ||
            Frame->Precision != L.Precision || Frame->Progressive != L.Progressive ||
            Frame->Arithmetic != L.Arithmetic)
            Fail("JpegDecoderReadFrame reads another frame than libjpeg", W, Header);
        const bool Same = SameFrame(W, L);
        if (JpegSameFrame(W, L) != Same)
            Fail(Same ? "JpegSameFrame says the frames differ, but they are the same"
                      : "JpegSameFrame says the frames are the same, but they differ",
                 W, Header);
        if (!Same)
            Fail("libjpeg reads another frame than the walk", W, Header);
    }

    // As the program would decode it: Qt refuses other component counts before decoding.
    const bool Decoded = W.Scans <= KMaxJpegScans &&
                         (W.Components == 1 || W.Components == 3 || W.Components == 4) && W.Precision == 8 &&
                         qint64(W.Width) * W.Height <= KMaxPixelsDecoded;
    if (!Decoded)
        return 0;
    // The bytes the program hands its decoder: without the metadata segments past the limit.
    const QByteArray ForDecoder = JpegForDecoder(Bytes, W);
    TLibjpegRead Whole;
    ReadWithLibjpeg(reinterpret_cast<const uint8_t*>(ForDecoder.constData()), size_t(ForDecoder.size()),
                    MemoryBound(W), W.Scans, Whole);
    if (Whole.Header && !SameFrame(W, Whole.Frame))
        Fail("libjpeg reads another frame in the bytes for the decoder than the walk", W, Whole);
    if (Whole.Error == JERR_NO_BACKING_STORE || Whole.Error == JERR_OUT_OF_MEMORY)
        Fail("libjpeg needs more memory than the walk's frame allows", W, Whole);
    if (Whole.Scans > W.Scans)
        Fail("libjpeg reads more scans than the walk counted", W, Whole);
    return 0;
}
