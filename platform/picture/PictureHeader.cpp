/*
 * Checks decoder memory against KMaxPictureDecoderMemory: each overload returns an empty string at
 * or under the bound, and otherwise a message with the figure in MB beside the limit.
 */
#include "platform/picture/PictureHeader.h"

QString PictureCostProblem(const TPictureHeader& Header)
{
    if (Header.ReaderMemory <= KMaxPictureDecoderMemory)
        return {};
    // The figure is rounded up, so 416'000'001 bytes reads as 417 MB and never as the 416 MB limit
    // it passes.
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
