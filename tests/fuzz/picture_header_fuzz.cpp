// libFuzzer target: the header read of every picture format the program decodes (BMP, ICO, JPEG,
// PNG, GIF, TIFF, WebP), through the calls the program makes. RDReadPictureInfo says whether a
// picture may be decoded and RDPictureDecodeMemory what its decode holds: the decode budget and
// every limit go by that figure, so it must not be a guess. The sanitizer allocator's hooks count
// the live bytes, and the target checks that
// - the header read itself holds little: no text chunk, profile or frame is inflated to read it;
// - a picture the read lets through, whose figure is modest, decodes (at a scale taken from the
//   input) within that figure and a small fixed slack, decode failures too;
// - a decoded picture has the size asked, and the read gave one.
// A violation prints what was read and the figures, then traps.
#include "platform/picture/PictureTurn.h"
#include "platform/richdoc/model/RDGraphic.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QString>
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// Pictures whose figure is past this are not decoded: a run must stay fast under the sanitizers.
constexpr qint64 KMostDecodedFigure = 64'000'000;
// What a decode may hold past its figure: a reader's state, its buffers, a thread's stack frame
// of Qt's scaler. A copy of the file is counted apart.
constexpr qint64 KDecodeSlack = 2'000'000;
// What the header read may hold, and a copy of the file beside it.
constexpr qint64 KReadAllowance = 1'000'000;

// Live bytes from Start() on, and their peak. Frees of blocks from before Start() lower the
// count below zero; the peak is taken from zero.
std::atomic<bool> Counting{false};
std::atomic<qint64> Live{0};
std::atomic<qint64> Peak{0};

void OnMalloc(const volatile void*, size_t Size)
{
    if (!Counting.load(std::memory_order_relaxed))
        return;
    const qint64 Now = Live.fetch_add(qint64(Size), std::memory_order_relaxed) + qint64(Size);
    qint64 Seen = Peak.load(std::memory_order_relaxed);
    while (Now > Seen && !Peak.compare_exchange_weak(Seen, Now, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void* Block)
{
    if (!Counting.load(std::memory_order_relaxed) || !Block)
        return;
    // The hook runs before the block is given back: its size is still known.
    Live.fetch_sub(qint64(__sanitizer_get_allocated_size(const_cast<const void*>(Block))),
                   std::memory_order_relaxed);
}

void Start()
{
    Live.store(0);
    Peak.store(0);
    Counting.store(true);
}

qint64 Stop()
{
    Counting.store(false);
    return Peak.load();
}

const char* TypeName(TRDGraphicType Type)
{
    switch (Type) {
        case rdgtBitmap:
            return "BMP";
        case rdgtIcon:
            return "ICO";
        case rdgtJPEG:
            return "JPEG";
        case rdgtPNG:
            return "PNG";
        case rdgtGIF:
            return "GIF";
        case rdgtTIFF:
            return "TIFF";
        case rdgtWebP:
            return "WebP";
        default:
            return "other";
    }
}

void PrintInfo(const TRDPictureInfo& Info, size_t Size)
{
    std::fprintf(stderr,
                 "  file: %zu bytes, %s, decoder \"%s\", stored %d x %d, shown %d x %d, lossless %d\n", Size,
                 TypeName(Info.Type), Info.Decoder.constData(), Info.Stored.width(), Info.Stored.height(),
                 Info.Shown().width(), Info.Shown().height(), int(Info.Picture && Info.Picture->Lossless));
    if (!Info.Problem.isEmpty())
        std::fprintf(stderr, "  problem: %s\n", qPrintable(Info.Problem));
}

[[noreturn]] void Fail(const char* What, const TRDPictureInfo& Info, size_t Size)
{
    std::fprintf(stderr, "%s\n", What);
    PrintInfo(Info, Size);
    std::fflush(stderr);
    __builtin_trap();
}

// The size the decode is asked for, chosen by the sum of the input's bytes (a format's last bytes
// are often fixed): the whole picture, the same size asked for, half, a thumbnail and a size of
// another shape.
std::function<QSize(const QSize&)> WantedOf(const uint8_t* Data, size_t Size)
{
    uint32_t Sum = 0;
    for (size_t I = 0; I < Size; ++I)
        Sum += Data[I];
    switch (Sum % 5) {
        case 1:
            return [](const QSize& Shown) { return Shown; };
        case 2:
            return [](const QSize& Shown) {
                return QSize(std::max(1, Shown.width() / 2), std::max(1, Shown.height() / 2));
            };
        case 3:
            return [](const QSize& Shown) { return RDFitDown(Shown, QSize(64, 64)); };
        case 4:
            return [](const QSize&) { return QSize(3, 200); };
        default:
            return nullptr;
    }
}

// Small pictures of each format, read and decoded once before the first input, so that loading
// Qt's plugins and first uses of the decoders are not counted against an input.
void WarmUp()
{
    QImage Image(6, 4, QImage::Format_ARGB32);
    Image.fill(Qt::darkCyan);
    for (const char* Format : {"png", "bmp", "ico", "tiff", "webp", "jpeg"}) {
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        QImageWriter(&Buffer, Format).write(Image);
        const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
        RDDecodePictureFile(Bytes, Info, nullptr);
        RDDecodePictureFile(Bytes, Info, [](const QSize&) { return QSize(3, 2); });
    }
    // A 1 x 1 GIF: Qt writes none.
    static const char KGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                               "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b";
    const QByteArray Gif(KGif, sizeof KGif - 1);
    RDDecodePictureFile(Gif, RDReadPictureInfo(Gif), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    WarmUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));

    Start();
    const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    const qint64 ReadPeak = Stop();
    if (ReadPeak > KReadAllowance + qint64(Size)) {
        std::fprintf(stderr, "reading the header held %lld bytes, more than %lld\n",
                     static_cast<long long>(ReadPeak), static_cast<long long>(KReadAllowance + qint64(Size)));
        Fail("the header read holds too much", Info, Size);
    }
    if (!Info.Problem.isEmpty())
        return 0;

    const std::function<QSize(const QSize&)> Wanted = WantedOf(Data, Size);
    const QSize Shown = Info.Shown();
    // The target as the decoder takes it: in the stored picture's orientation.
    const QSize Asked = Wanted && Shown.isValid() ? Wanted(Shown) : Shown;
    const QSize Target = Wanted && Shown.isValid() ? TurnedSize(Asked, Info.Turn) : Info.Stored;
    const QSize Scaled = Target.isValid() && Target != Info.Stored ? Target : QSize();
    const qint64 Figure = RDPictureDecodeMemory(Info, Scaled);
    if (Figure > KMostDecodedFigure)
        return 0;

    QString Reason;
    Start();
    QImage Image = RDDecodePictureFile(Bytes, Info, Wanted, &Reason);
    const qint64 DecodePeak = Stop();
    const qint64 Allowed = Figure + KDecodeSlack + qint64(Size);
    if (DecodePeak > Allowed) {
        std::fprintf(stderr,
                     "the decode at %d x %d held %lld bytes; its figure is %lld, with the slack %lld (%s)\n",
                     Asked.width(), Asked.height(), static_cast<long long>(DecodePeak),
                     static_cast<long long>(Figure), static_cast<long long>(Allowed),
                     Image.isNull() ? qPrintable(QStringLiteral("failed: ") + Reason) : "decoded");
        Fail("the decode holds more than its figure", Info, Size);
    }
    if (Image.isNull())
        return 0;
    if (!Shown.isValid())
        Fail("a picture whose header gave no size was decoded, without a figure", Info, Size);
    if (Image.size() != Asked) {
        std::fprintf(stderr, "asked %d x %d, decoded %d x %d\n", Asked.width(), Asked.height(), Image.width(),
                     Image.height());
        Fail("the decoded picture has another size than the one asked", Info, Size);
    }
    return 0;
}
