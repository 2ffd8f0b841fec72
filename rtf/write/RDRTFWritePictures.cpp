// Picture groups of the RTF writer: the display size in twips, the format
// header and the picture file's bytes in hexadecimal (or binary).
#include "rtf/write/RDRTFWritePictures.h"

#include <QPainter>
#include <algorithm>

#include "platform/gui/ImageList.h"
#include "platform/richdoc/model/RDBrokenGraphic.h"
#include "platform/richdoc/model/RDPictureSource.h"
#include "platform/richdoc/model/RDUtils.h"
#include "rtf/write/RDRTFText.h"

namespace {

// Size of a bitmap file's leading file header; a device-independent bitmap in RTF starts after it,
// with the info header, so WritePictureAsDib skips these bytes.
constexpr int KBmpFileHeaderSize = 14;

// Appends one picture body to Stream under the writer's options. It holds a reference to the
// caller's stream and is built afresh for each picture, so it must not outlive that stream.
struct TPictureWriter
{
    QByteArray& Stream;
    TRDRTFOptions Options;

    bool PngInsteadOfBitmap() const
    {
        return Options.Contains(rdrtfPNGInsteadOfBitmap) ||
               !RDGraphicHandler().CanWriteGraphicType(rdgtBitmap);
    }

    // Grows the stream by two characters per byte and lets RDWriteHexDigits fill that tail in
    // place, so 3 bytes add 6 hex digits with no temporary buffer.
    void WriteHex(const char* Data, qsizetype Count)
    {
        const qsizetype Start = Stream.size();
        Stream.resize(Start + 2 * Count);
        RDWriteHexDigits(reinterpret_cast<const unsigned char*>(Data), Count, Stream.data() + Start);
    }

    // The picture's file as it saves in format Type.
    static QByteArray SaveAs(TRDGraphicFM& Picture, TRDGraphicType Type)
    {
        // The old type is put back on both the normal and the exception path, so the picture ends
        // in the type it started with either way.
        const TRDGraphicType OldType = Picture.GraphicType();
        Picture.SetGraphicType(Type);
        QByteArray Bytes;
        try {
            Picture.SaveToStream(Bytes, false);
        } catch (...) {
            Picture.SetGraphicType(OldType);
            throw;
        }
        Picture.SetGraphicType(OldType);
        return Bytes;
    }

    // The file bytes from offset Skip on.
    void WritePictureData(const QByteArray& Bytes, int Skip)
    {
        if (Skip >= Bytes.size())
            return;
        WritePictureData(Bytes.constData() + Skip, Bytes.size() - Skip);
    }

    void WritePictureData(const char* Data, qsizetype Count)
    {
        if (Count <= 0)
            return;
        // Binary data goes in a \bin group whose byte count tells the reader how many raw bytes to
        // take; otherwise the bytes go out as hexadecimal.
        if (Options.Contains(rdrtfSavePicturesBinary)) {
            RDAppendWordInt(Stream, "{\\bin", static_cast<long long>(Count));
            Stream.append(' ').append(Data, Count).append('}');
        } else {
            WriteHex(Data, Count);
        }
    }

    // Word, then the picture's own width and height, then a space that ends the last word so the
    // data that follows is not read as its number.
    void WriteSizeHeader(const char* Word, const TRDGraphicFM& Picture)
    {
        Stream.append(Word);
        RDAppendWordInt(Stream, "\\picw", Picture.Width());
        RDAppendWordInt(Stream, "\\pich", Picture.Height());
        Stream.append(' ');
    }

    // Returns false for an empty picture and writes nothing, so WriteBody can fall back to drawing
    // it; an empty picture then becomes a 1 x 1 white bitmap.
    bool WritePictureAsPng(TRDGraphicFM& Picture)
    {
        if (Picture.IsEmpty())
            return false;
        const QByteArray Bytes = SaveAs(Picture, rdgtPNG);
        WriteSizeHeader("\\pngblip", Picture);
        WritePictureData(Bytes, 0);
        return true;
    }

    void WritePictureAsDib(TRDGraphicFM& Picture)
    {
        const QByteArray Bytes = SaveAs(Picture, rdgtBitmap);
        // The bit count is read little-endian from offsets 28 and 29 of the saved file, the info
        // header's bit-count field; a file too short to hold it counts as 24 bits.
        int Bits = 24;
        if (Bytes.size() >= KBmpFileHeaderSize + 16)
            Bits = static_cast<uint8_t>(Bytes[28]) | (static_cast<uint8_t>(Bytes[29]) << 8);
        // Row size is rounded up to whole 32-bit words: width 10 at 24 bits gives 240 bits, (240 +
        // 31) / 32 = 8 words, 32 bytes. The 64-bit math keeps wide pictures from overflowing.
        const auto WidthBytes = ((static_cast<int64_t>(Picture.Width()) * Bits + 31) / 32) * 4;
        RDAppendWordInt(Stream, "\\dibitmap0\\wbmwidthbytes", WidthBytes);
        WriteSizeHeader("", Picture);
        WritePictureData(Bytes, KBmpFileHeaderSize);
    }

    // Transparent parts become white.
    void WriteBitmapPicture(const QImage& Raster)
    {
        // Drawing the raster onto an opaque white RGB32 image blends any alpha against white
        // before the bitmap is built.
        QImage Opaque(Raster.size(), QImage::Format_RGB32);
        Opaque.fill(Qt::white);
        {
            QPainter P(&Opaque);
            P.drawImage(0, 0, Raster);
        }
        std::unique_ptr<TRDRasterGraphicFM> Bitmap = TRDRasterGraphicFM::CreateFromBitmap(Opaque);
        if (PngInsteadOfBitmap()) {
            WritePictureAsPng(*Bitmap);
            return;
        }
        WritePictureAsDib(*Bitmap);
    }

    // Draws any picture onto white.
    static QImage DrawIntoBitmap(const TRDGraphicFM& Graphic)
    {
        // At least 1 x 1 pixel, so a picture with zero width or height still yields a valid image
        // to encode.
        QImage Image(std::max(1, Graphic.Width()), std::max(1, Graphic.Height()), QImage::Format_RGB32);
        Image.fill(Qt::white);
        QPainter P(&Image);
        Graphic.Draw(P, QRectF(0, 0, Image.width(), Image.height()));
        return Image;
    }

    // A picture that was never decoded goes back as it came.
    void WriteBroken(const TRDBrokenGraphicFM& Graphic)
    {
        Stream.append(Graphic.Format());
        Stream.append(' ');
        WritePictureData(Graphic.Data(), 0);
    }

    // Tries the encodings in this order. An undecoded picture goes out as stored. A bitmap becomes
    // PNG or DIB by the option alone. JPEG keeps its bytes only with rdrtfSaveJpegAsJpeg. PNG
    // keeps its bytes with rdrtfSavePngAsPng or when bitmaps cannot be written. Anything else
    // becomes PNG if preferred, else is drawn onto white and written as a bitmap.
    void WriteBody(TRDGraphicFM& Graphic)
    {
        if (const auto* Broken = dynamic_cast<const TRDBrokenGraphicFM*>(&Graphic)) {
            WriteBroken(*Broken);
            return;
        }
        const TRDGraphicType T = RDGraphicHandler().GetWritableGraphicType(Graphic);
        if (T == rdgtBitmap) {
            if (Options.Contains(rdrtfPNGInsteadOfBitmap))
                WritePictureAsPng(Graphic);
            else
                WritePictureAsDib(Graphic);
            return;
        }
        if (T == rdgtJPEG && Options.Contains(rdrtfSaveJpegAsJpeg)) {
            WriteSizeHeader("\\jpegblip", Graphic);
            WritePictureData(SaveAs(Graphic, rdgtJPEG), 0);
            return;
        }
        if (T == rdgtPNG &&
            (Options.Contains(rdrtfSavePngAsPng) || !RDGraphicHandler().CanWriteGraphicType(rdgtBitmap))) {
            WritePictureAsPng(Graphic);
            return;
        }
        if (PngInsteadOfBitmap() && WritePictureAsPng(Graphic))
            return;
        WriteBitmapPicture(DrawIntoBitmap(Graphic));
    }
};

// True when the stream ends in a letter or digit, so a control word or its number could still be
// going on.
bool EndsWithWord(const QByteArray& Stream)
{
    if (Stream.isEmpty())
        return false;
    const char Last = Stream.back();
    return (Last >= '0' && Last <= '9') || (Last >= 'a' && Last <= 'z') || (Last >= 'A' && Last <= 'Z');
}

// A picture read from RTF goes back as it came: its group's words as read and its own bytes.
// Nothing is decoded or drawn, so it costs what its bytes cost.
void WriteSourcePicture(QByteArray& Stream, const TRDPictureSource& Source, TRDRTFOptions Options,
                        TRDRTFPictureRuns* Runs)
{
    Stream.append("{\\pict").append(Source.Words);
    // A word just before the data would take its first digits for its number.
    if (EndsWithWord(Stream))
        Stream.append(' ');
    const QByteArray& Data = Source.Data;
    // DataStart is clamped into the data, so a negative start writes everything and a start past
    // the end writes no bytes.
    const qsizetype Start = std::clamp<qsizetype>(Source.DataStart, 0, Data.size());
    // With Runs and hexadecimal output, only the stream position, the data and the start are
    // noted, and the bytes stay out of Stream. Binary output and an empty remainder are written in
    // place.
    if (Runs && !Options.Contains(rdrtfSavePicturesBinary) && Start < Data.size())
        Runs->push_back({Stream.size(), Data, Start});
    else
        TPictureWriter{Stream, Options}.WritePictureData(Data.constData() + Start, Data.size() - Start);
    Stream.append('}');
}

// There are 1440 twips per inch: 100 pixels at 96 pixels per inch give 100 * 1440 / 96 = 1500
// twips, rounded to the nearest.
int StandardPixelsToTwips(const TRDStyle& Style, int Pixels)
{
    return static_cast<int>(RDRound(static_cast<double>(Pixels) * 1440.0 / Style.UnitsPixelsPerInch));
}

} // namespace

// Both sides are scaled by the same factor KMaxPictureGoalTwips / max(W, H): W 63362 and H 10000
// become 31681 and 5000. The 64-bit products keep large sizes from overflowing before the
// division.
void LimitPictureGoalSize(int& W, int& H)
{
    const int M = std::max(W, H);
    if (M <= KMaxPictureGoalTwips)
        return;
    W = static_cast<int>(static_cast<int64_t>(W) * KMaxPictureGoalTwips / M);
    H = static_cast<int>(static_cast<int64_t>(H) * KMaxPictureGoalTwips / M);
}

void WriteRTFPicture(QByteArray& Stream, const TRDStyle& RDStyle, const TRDGraphicFM* Graphic,
                     TRDStyleLength ImageWidth, TRDStyleLength ImageHeight, TRDRTFOptions Options,
                     int BlipTag, bool HasBlipTag, TRDRTFPictureRuns* Runs)
{
    if (!Graphic)
        return;
    // A picture read from RTF gets no goal size or bliptag from here; only its stored words and
    // bytes are written.
    if (const TRDPictureSource* Source = Graphic->Source()) {
        WriteSourcePicture(Stream, *Source, Options, Runs);
        return;
    }
    // The writer switches the picture's type while it saves and switches it
    // back; a copy keeps the document's picture untouched if saving fails.
    std::unique_ptr<TRDGraphicFM> Work = Graphic->Clone();
    // Marks the group's start, so a failure anywhere below cuts Stream back to it and leaves no
    // half-written group.
    const qsizetype Start = Stream.size();
    try {
        Stream.append("{\\pict");
        // The goal size defaults to the picture's own pixels in twips. Each requested dimension
        // replaces that only when it is positive and the picture's own dimension is nonzero.
        int W = StandardPixelsToTwips(RDStyle, Graphic->Width());
        int H = StandardPixelsToTwips(RDStyle, Graphic->Height());
        if (ImageWidth > 0 && Graphic->Width() > 0)
            W = RDStyle.GetAsTwips(ImageWidth);
        if (ImageHeight > 0 && Graphic->Height() > 0)
            H = RDStyle.GetAsTwips(ImageHeight);
        LimitPictureGoalSize(W, H);
        RDAppendWordInt(Stream, "\\picwgoal", W);
        RDAppendWordInt(Stream, "\\pichgoal", H);
        if (HasBlipTag)
            RDAppendWordInt(Stream, "\\bliptag", BlipTag);
        TPictureWriter{Stream, Options}.WriteBody(*Work);
        Stream.append('}');
    } catch (...) {
        Stream.truncate(Start);
        throw;
    }
}

void WriteRTFImageListPicture(QByteArray& Stream, const TImageList* ImageList, int ImageIndex,
                              TRDRTFOptions Options, int BlipTag, bool HasBlipTag, int Width, int Height)
{
    if (!ImageList || ImageIndex < 0 || ImageIndex >= ImageList->DestinationCount())
        return;
    // Width and height ask for at least 1 pixel each; an empty best size gives a null image, and
    // then nothing is written.
    const QSize Size = ImageList->BestSize(ImageIndex, QSize(std::max(Width, 1), std::max(Height, 1)));
    const QImage Bitmap = Size.isEmpty() ? QImage() : ImageList->Bitmap(ImageIndex, Size);
    if (Bitmap.isNull())
        return;
    const qsizetype Start = Stream.size();
    try {
        Stream.append("{\\pict");
        if (HasBlipTag)
            RDAppendWordInt(Stream, "\\bliptag", BlipTag);
        // Twips at 96 pixels per inch, as the image list's pixels are.
        RDAppendWordInt(Stream, "\\picwgoal", static_cast<int64_t>(Bitmap.width()) * 15);
        RDAppendWordInt(Stream, "\\pichgoal", static_cast<int64_t>(Bitmap.height()) * 15);
        TPictureWriter{Stream, Options}.WriteBitmapPicture(Bitmap);
        Stream.append('}');
    } catch (...) {
        Stream.truncate(Start);
        throw;
    }
}
