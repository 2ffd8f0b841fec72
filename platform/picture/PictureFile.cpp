#include "platform/picture/PictureFile.h"

#include "platform/picture/BmpFile.h"
#include "platform/picture/GifFile.h"
#include "platform/picture/IconFile.h"
#include "platform/picture/PictureScale.h"
#include "platform/picture/PictureTurn.h"
#include "platform/picture/PngFile.h"
#include "platform/picture/TiffFile.h"
#include "platform/picture/WebpFile.h"

using namespace PictureWalk;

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
