/*
 * Paints the icons and the broken-picture image with QPainter. Each toolbar icon starts from the
 * same 32-pixel transparent canvas made by NewIcon. Three helpers draw the shared parts: a bold
 * letter, an undo arrow and a lined page. ToolbarIconImage picks a drawing by the toolbar enum,
 * and MainToolbarIconImage by button position.
 */
#include "app/AppImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int KIconSize = 32; // drawn large, shown at 16 and sharp on dense screens

QImage NewIcon()
{
    // The format is premultiplied ARGB so that antialiased painting blends over transparency. The
    // fill is needed because a new QImage's pixels are not initialised.
    QImage Image(KIconSize, KIconSize, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    return Image;
}

void DrawLetter(QPainter& Painter, const QString& Letter, const QColor& Color, bool Underlined)
{
    QFont Font(QStringLiteral("DejaVu Sans"));
    Font.setPixelSize(22);
    Font.setBold(true);
    Font.setUnderline(Underlined);
    Painter.setFont(Font);
    Painter.setPen(Color);
    // The text box is 26 pixels tall, not 32, so the letter sits high and leaves the bottom rows
    // free for the bar or strip that each caller adds under it.
    Painter.drawText(QRect(0, 0, KIconSize, 26), Qt::AlignCenter, Letter);
}

void DrawArrow(QPainter& Painter, bool Redo)
{
    Painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath Path;
    // Redo mirrors the undo arrow. Translating by the width and scaling x by -1 maps x to 32 - x,
    // so the start (8, 12) lands at (24, 12). The transform stays on the painter, which belongs to
    // the caller.
    if (Redo)
        Painter.translate(KIconSize, 0), Painter.scale(-1, 1);
    Path.moveTo(8, 12);
    Path.cubicTo(16, 4, 28, 10, 24, 24);
    Painter.drawPath(Path);
    // Two short strokes from the curve's start form the arrowhead: one up to y 4 and one right to
    // x 16.
    Painter.drawLine(QPointF(8, 12), QPointF(8, 4));
    Painter.drawLine(QPointF(8, 12), QPointF(16, 12));
}

QImage Document(const QColor& Accent)
{
    QImage Image = NewIcon();
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
    Painter.setBrush(Qt::white);
    Painter.drawRect(QRectF(7, 3, 18, 26));
    Painter.setPen(QPen(Accent, 2));
    for (int Y = 9; Y <= 21; Y += 4)
        Painter.drawLine(11, Y, 21, Y);
    return Image;
}
} // namespace

QImage BrokenPicture()
{
    // Opaque RGB32, unlike the icons: the whole image is first filled with a flat background.
    QImage Image(320, 240, QImage::Format_RGB32);
    Image.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 6));
    Painter.setBrush(Qt::white);
    const QRectF Frame(90, 60, 140, 110);
    Painter.drawRect(Frame);
    // A landscape, torn across.
    QPainterPath Hills;
    Hills.moveTo(96, 160);
    Hills.lineTo(140, 110);
    Hills.lineTo(170, 140);
    Hills.lineTo(190, 122);
    Hills.lineTo(224, 160);
    Hills.closeSubpath();
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
    Painter.drawPath(Hills);
    Painter.drawEllipse(QPointF(196, 88), 10, 10);
    Painter.setPen(QPen(QColor(0xC0, 0x30, 0x30), 8, Qt::SolidLine, Qt::RoundCap));
    // The slash runs from below the frame at the lower left to above it at the upper right, so it
    // crosses both the frame and the hills.
    Painter.drawLine(QPointF(110, 190), QPointF(210, 40));
    return Image;
}

QImage ToolbarIconImage(TToolbarIcon Icon)
{
    QImage Image = NewIcon();
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);
    switch (Icon) {
        case tiUnderline:
            DrawLetter(Painter, QStringLiteral("U"), QColor(0x20, 0x20, 0x20), false);
            // The letter is drawn without a font underline; a filled 3-pixel bar under it at row
            // 27 takes its place.
            Painter.fillRect(QRectF(7, 27, 18, 3), QColor(0x20, 0x20, 0x20));
            break;
        case tiStrikeOut:
            DrawLetter(Painter, QStringLiteral("S"), QColor(0x20, 0x20, 0x20), false);
            Painter.fillRect(QRectF(5, 13, 22, 2.5), QColor(0x20, 0x20, 0x20));
            break;
        case tiUndo:
        case tiRedo:
            DrawArrow(Painter, Icon == tiRedo);
            break;
        case tiTextColor:
            DrawLetter(Painter, QStringLiteral("A"), QColor(0x20, 0x20, 0x20), false);
            Painter.fillRect(QRectF(5, 26, 22, 5), QColor(0xE0, 0x20, 0x20));
            break;
        case tiTextBackColor:
            Painter.fillRect(QRectF(3, 2, 26, 24), QColor(0xFF, 0xF0, 0x40));
            DrawLetter(Painter, QStringLiteral("ab"), QColor(0x20, 0x20, 0x20), false);
            Painter.fillRect(QRectF(3, 27, 26, 4), QColor(0xFF, 0xD0, 0x00));
            break;
    }
    return Image;
}

QImage MainToolbarIconImage(int Index)
{
    // Indexes 1 and 2 share one drawing, and 2 adds a stroke across its lower right corner. Every
    // other index, including 3 and anything out of range, gets the lined page.
    switch (Index) {
        case 0: {
            QImage Image = NewIcon();
            QPainter Painter(&Image);
            Painter.setRenderHint(QPainter::Antialiasing);
            Painter.setPen(QPen(QColor(0xA0, 0x7A, 0x20), 1.5));
            Painter.setBrush(QColor(0xF0, 0xC8, 0x50));
            Painter.drawRoundedRect(QRectF(3, 8, 26, 19), 2, 2);
            Painter.setBrush(QColor(0xF8, 0xDC, 0x78));
            Painter.drawRoundedRect(QRectF(3, 5, 11, 6), 2, 2);
            return Image;
        }
        case 1:
        case 2: {
            QImage Image = NewIcon();
            QPainter Painter(&Image);
            Painter.setRenderHint(QPainter::Antialiasing);
            Painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.5));
            Painter.setBrush(QColor(0x40, 0x70, 0xC0));
            Painter.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
            Painter.setBrush(Qt::white);
            Painter.drawRect(QRectF(9, 4, 14, 9));
            Painter.setBrush(QColor(0xDD, 0xE6, 0xF4));
            Painter.drawRect(QRectF(8, 18, 16, 10));
            if (Index == 2) {
                Painter.setPen(QPen(QColor(0xE0, 0x90, 0x10), 3, Qt::SolidLine, Qt::RoundCap));
                Painter.drawLine(QPointF(18, 28), QPointF(29, 17));
            }
            return Image;
        }
        default:
            return Document(QColor(0xC0, 0x30, 0x30));
    }
}
