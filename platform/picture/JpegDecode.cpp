#include "platform/picture/JpegDecoder.h"
#include "platform/picture/JpegFile.h"

#include <QtMath>

// After jpeglib.h: the message codes (JERR_...).
#include <jerror.h>

namespace {

// Qt's allocation limit for a decoded picture, as the program raised it: 512 MB, every pixel
// counted at four bytes whatever its format (Qt counts a grey pixel as a full one too).
constexpr qint64 KMaxDecodedBytes = qint64(512) << 20;

// The numerator of the n/8 DCT scale Qt's JPEG reader picks for Scaled: the smallest that still
// gives at least Scaled on one side.
int ScaleNumerator(qint64 Width, qint64 Height, const QSize& Scaled)
{
    if (Scaled.isEmpty() || Width <= 0 || Height <= 0)
        return 8;
    const double F = qMin(double(Width) / Scaled.width(), double(Height) / Scaled.height());
    // Bounded before it becomes an int: a huge Scaled must not overflow qCeil.
    const double Wanted = 8 / F;
    return Wanted >= 8 ? 8 : qBound(1, qCeil(Wanted), 8);
}

// The blocks libjpeg has passed over, counted as each scan starts. Plain data: libjpeg calls it
// between setjmp and longjmp.
struct TScanWork
{
    jpeg_progress_mgr Manager;
    int Scan;
    qint64 Blocks;
    qint64 MaxBlocks;
    bool Exceeded;
};

// libjpeg calls this before each step of its input, so a new scan is seen before any of its data
// is decoded.
void CountScanWork(j_common_ptr Common)
{
    auto* Info = reinterpret_cast<j_decompress_ptr>(Common);
    auto* Work = reinterpret_cast<TScanWork*>(Info->progress);
    if (Info->input_scan_number == Work->Scan)
        return;
    Work->Scan = Info->input_scan_number;
    Work->Blocks += JpegScanBlocksOf(*Info);
    if (Work->Blocks > Work->MaxBlocks) {
        Work->Exceeded = true;
        (*Info->err->error_exit)(Common);
    }
}

enum TOutcome { doDecoded, doComponents, doTooLarge, doTooMuchWork, doNoMemory, doError };

// One decode's state, outside the frame that calls setjmp so that nothing in it is clobbered by
// the jump back. Plain data: the image it fills lives in the caller.
struct TDecodeRun
{
    jpeg_decompress_struct Info;
    TJpegErrorJump Error;
    TScanWork Work;
    long MaxMemory;
    QSize Scaled;
    QImage* Image;
    TOutcome Outcome;
    int Components;
    char Message[JMSG_LENGTH_MAX];
};

// Adobe's CMYK, stored inverted: K scales the other three, as Qt's reader takes it.
void ConvertCmykRow(const JSAMPLE* In, int Width, QRgb* Out)
{
    for (int X = 0; X < Width; ++X, In += 4) {
        const int K = In[3];
        Out[X] = qRgb(K * In[0] / 255, K * In[1] / 255, K * In[2] / 255);
    }
}

// Qt's JPEG reader's steps, bounded. Only C frames lie between setjmp and longjmp, and nothing
// with a destructor is created in this frame after setjmp.
void Decode(const QByteArray& Bytes, TDecodeRun& Run)
{
    j_decompress_ptr Info = &Run.Info;
    JpegUseErrorJump(*Info, Run.Error);
    if (setjmp(Run.Error.Jump)) {
        if (Run.Work.Exceeded) {
            Run.Outcome = doTooMuchWork;
        } else if (Run.Error.Manager.msg_code == JERR_NO_BACKING_STORE) {
            Run.Outcome = doNoMemory;
        } else {
            Run.Outcome = doError;
            (*Run.Error.Manager.format_message)(reinterpret_cast<j_common_ptr>(Info), Run.Message);
        }
        jpeg_destroy_decompress(Info);
        return;
    }
    jpeg_create_decompress(Info);
    // Past this libjpeg would need a backing store, which it has none of: it fails instead.
    Info->mem->max_memory_to_use = Run.MaxMemory;
    Run.Work.Manager.progress_monitor = CountScanWork;
    Info->progress = &Run.Work.Manager;
    jpeg_mem_src(Info, reinterpret_cast<const unsigned char*>(Bytes.constData()),
                 static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(Info, TRUE);
    Info->scale_num = unsigned(ScaleNumerator(Info->image_width, Info->image_height, Run.Scaled));
    Info->scale_denom = 8;
    jpeg_calc_output_dimensions(Info);

    Run.Components = Info->output_components;
    const int Width = int(Info->output_width);
    const int Height = int(Info->output_height);
    QImage::Format Format = QImage::Format_RGB32;
    if (Run.Components == 1) {
        Format = QImage::Format_Grayscale8;
    } else if (Run.Components != 3 && Run.Components != 4) {
        Run.Outcome = doComponents;
        jpeg_destroy_decompress(Info);
        return;
    }
    if (qint64(Width) * 4 * Height > KMaxDecodedBytes) {
        Run.Outcome = doTooLarge;
        jpeg_destroy_decompress(Info);
        return;
    }
    *Run.Image = QImage(Width, Height, Format);
    if (Run.Image->isNull()) {
        Run.Outcome = doTooLarge;
        jpeg_destroy_decompress(Info);
        return;
    }

    if (Run.Components != 4) {
        // libjpeg writes colour rows in the image's own layout (0xffRRGGBB words), grey as is.
        if (Info->out_color_space == JCS_RGB)
            Info->out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        jpeg_start_decompress(Info);
        while (Info->output_scanline < Info->output_height) {
            JSAMPROW Row = Run.Image->scanLine(int(Info->output_scanline));
            // A source in memory never suspends: no line read would loop for ever.
            if (jpeg_read_scanlines(Info, &Row, 1) == 0)
                break;
        }
    } else {
        // From libjpeg's pool, which its accounting counts and which is freed with it, as Qt does.
        JSAMPARRAY Rows = (*Info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(Info), JPOOL_IMAGE,
                                                     JDIMENSION(Width * 4), 1);
        jpeg_start_decompress(Info);
        while (Info->output_scanline < Info->output_height) {
            const int Y = int(Info->output_scanline);
            if (jpeg_read_scanlines(Info, Rows, 1) == 0)
                break;
            ConvertCmykRow(Rows[0], Width, reinterpret_cast<QRgb*>(Run.Image->scanLine(Y)));
        }
    }
    // A second scan in a picture that streams fails here, as it fails Qt's reader.
    if (Info->output_scanline == Info->output_height)
        jpeg_finish_decompress(Info);
    if (Info->density_unit == 1) {
        Run.Image->setDotsPerMeterX(int(100. * Info->X_density / 2.54));
        Run.Image->setDotsPerMeterY(int(100. * Info->Y_density / 2.54));
    } else if (Info->density_unit == 2) {
        Run.Image->setDotsPerMeterX(int(100. * Info->X_density));
        Run.Image->setDotsPerMeterY(int(100. * Info->Y_density));
    }
    const bool Complete = Info->output_scanline == Info->output_height;
    jpeg_destroy_decompress(Info);
    Run.Outcome = Complete ? doDecoded : doError;
    if (!Complete)
        qstrncpy(Run.Message, "its decoder stopped before the last line", sizeof(Run.Message));
}

} // namespace

qint64 JpegScanBlocksOf(const jpeg_decompress_struct& Info)
{
    if (Info.comps_in_scan == 1)
        return Info.cur_comp_info[0]
                   ? qint64(Info.cur_comp_info[0]->width_in_blocks) * Info.cur_comp_info[0]->height_in_blocks
                   : 0;
    return qint64(Info.MCUs_per_row) * Info.MCU_rows_in_scan * Info.blocks_in_MCU;
}

QImage JpegDecode(const QByteArray& Bytes, const TJpegHeader& Header, const QSize& Scaled, QString* Reason)
{
    QImage Image;
    TDecodeRun Run = {};
    Run.Work.MaxBlocks = Header.ScanBlocks;
    // Never 0, which libjpeg takes for no limit at all.
    Run.MaxMemory = long(qMax<qint64>(1, JpegDecoderMemory(Header)));
    Run.Scaled = Scaled;
    Run.Image = &Image;
    Run.Outcome = doError;
    Decode(Bytes, Run);
    if (Run.Outcome == doDecoded)
        return Image;
    QString Why;
    switch (Run.Outcome) {
        case doComponents:
            Why = QStringLiteral("The picture cannot be decoded: its decoder gives %1 colour components, "
                                 "not 1, 3 or 4")
                      .arg(Run.Components);
            break;
        case doTooLarge:
            Why = QStringLiteral("The picture is too large");
            break;
        case doTooMuchWork:
            Why = QStringLiteral(
                "The picture cannot be decoded: its scans take its decoder further than its header shows");
            break;
        case doNoMemory:
            Why = QStringLiteral(
                "The picture cannot be decoded: its decoder needs more memory than its header shows");
            break;
        default:
            Why = QStringLiteral("The picture cannot be decoded: ") + QString::fromLatin1(Run.Message);
            break;
    }
    if (Reason)
        *Reason = Why;
    return {};
}

QSize JpegDecodedSize(const TJpegHeader& Header, const QSize& Scaled)
{
    if (Header.Width <= 0 || Header.Height <= 0)
        return {};
    const qint64 Num = ScaleNumerator(Header.Width, Header.Height, Scaled);
    return QSize(int((Header.Width * Num + 7) / 8), int((Header.Height * Num + 7) / 8));
}

namespace {

// libjpeg's own handler ends the program; this one returns to the read that failed.
[[noreturn]] void JumpBack(j_common_ptr Info)
{
    std::longjmp(reinterpret_cast<TJpegErrorJump*>(Info->err)->Jump, 1);
}

void NoMessage(j_common_ptr) {}

// Only C frames lie between setjmp and longjmp here: nothing with a destructor is skipped.
bool ReadDecoderFrame(const QByteArray& Bytes, TJpegDecoderFrame& Frame)
{
    jpeg_decompress_struct Info;
    TJpegErrorJump Error;
    JpegUseErrorJump(Info, Error);
    if (setjmp(Error.Jump)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Bytes.constData()),
                 static_cast<unsigned long>(Bytes.size()));
    const bool Read = jpeg_read_header(&Info, TRUE) == JPEG_HEADER_OK;
    if (Read)
        Frame = JpegFrameOf(Info);
    jpeg_destroy_decompress(&Info);
    return Read;
}

} // namespace

void JpegUseErrorJump(jpeg_decompress_struct& Info, TJpegErrorJump& Error)
{
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = JumpBack;
    Error.Manager.output_message = NoMessage;
}

TJpegDecoderFrame JpegFrameOf(const jpeg_decompress_struct& Info)
{
    TJpegDecoderFrame Frame;
    Frame.Width = int(Info.image_width);
    Frame.Height = int(Info.image_height);
    Frame.Components = Info.num_components;
    Frame.Precision = Info.data_precision;
    Frame.Progressive = Info.progressive_mode;
    Frame.Arithmetic = Info.arith_code;
    return Frame;
}

std::optional<TJpegDecoderFrame> JpegDecoderReadFrame(const QByteArray& Bytes)
{
    TJpegDecoderFrame Frame;
    if (Bytes.isEmpty() || !ReadDecoderFrame(Bytes, Frame))
        return std::nullopt;
    return Frame;
}

QString JpegFrameMismatch(const QByteArray& Bytes, const TJpegHeader& Header)
{
    const std::optional<TJpegDecoderFrame> Frame = JpegDecoderReadFrame(Bytes);
    if (!Frame || JpegSameFrame(Header, *Frame))
        return {};
    return QStringLiteral("The picture cannot be decoded: its decoder reads another frame (%1 x %2 "
                          "pixels) than its header shows (%3 x %4)")
        .arg(Frame->Width)
        .arg(Frame->Height)
        .arg(Header.Width)
        .arg(Header.Height);
}
