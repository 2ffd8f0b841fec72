#include "app/AppImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int KIconSize = 32; // drawn large, shown at 16 and sharp on dense screens

QImage NewIcon()
{
    QImage image(KIconSize, KIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void DrawLetter(QPainter& Painter, const QString& Letter, const QColor& Color, bool Underlined)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    font.setUnderline(Underlined);
    Painter.setFont(font);
    Painter.setPen(Color);
    Painter.drawText(QRect(0, 0, KIconSize, 26), Qt::AlignCenter, Letter);
}

void DrawArrow(QPainter& Painter, bool Redo)
{
    Painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path;
    if (Redo)
        Painter.translate(KIconSize, 0), Painter.scale(-1, 1);
    path.moveTo(8, 12);
    path.cubicTo(16, 4, 28, 10, 24, 24);
    Painter.drawPath(path);
    Painter.drawLine(QPointF(8, 12), QPointF(8, 4));
    Painter.drawLine(QPointF(8, 12), QPointF(16, 12));
}

QImage Document(const QColor& Accent)
{
    QImage image = NewIcon();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 3, 18, 26));
    painter.setPen(QPen(Accent, 2));
    for (int y = 9; y <= 21; y += 4)
        painter.drawLine(11, y, 21, y);
    return image;
}
} // namespace

QImage BrokenPicture()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 6));
    painter.setBrush(Qt::white);
    const QRectF frame(90, 60, 140, 110);
    painter.drawRect(frame);
    // A landscape, torn across.
    QPainterPath hills;
    hills.moveTo(96, 160);
    hills.lineTo(140, 110);
    hills.lineTo(170, 140);
    hills.lineTo(190, 122);
    hills.lineTo(224, 160);
    hills.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
    painter.drawPath(hills);
    painter.drawEllipse(QPointF(196, 88), 10, 10);
    painter.setPen(QPen(QColor(0xC0, 0x30, 0x30), 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(110, 190), QPointF(210, 40));
    return image;
}

QImage ToolbarIconImage(TToolbarIcon Icon)
{
    QImage image = NewIcon();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    switch (Icon) {
        case tiUnderline:
            DrawLetter(painter, QStringLiteral("U"), QColor(0x20, 0x20, 0x20), false);
            painter.fillRect(QRectF(7, 27, 18, 3), QColor(0x20, 0x20, 0x20));
            break;
        case tiStrikeOut:
            DrawLetter(painter, QStringLiteral("S"), QColor(0x20, 0x20, 0x20), false);
            painter.fillRect(QRectF(5, 13, 22, 2.5), QColor(0x20, 0x20, 0x20));
            break;
        case tiUndo:
        case tiRedo:
            DrawArrow(painter, Icon == tiRedo);
            break;
        case tiTextColor:
            DrawLetter(painter, QStringLiteral("A"), QColor(0x20, 0x20, 0x20), false);
            painter.fillRect(QRectF(5, 26, 22, 5), QColor(0xE0, 0x20, 0x20));
            break;
        case tiTextBackColor:
            painter.fillRect(QRectF(3, 2, 26, 24), QColor(0xFF, 0xF0, 0x40));
            DrawLetter(painter, QStringLiteral("ab"), QColor(0x20, 0x20, 0x20), false);
            painter.fillRect(QRectF(3, 27, 26, 4), QColor(0xFF, 0xD0, 0x00));
            break;
    }
    return image;
}

QImage MainToolbarIconImage(int Index)
{
    switch (Index) {
        case 0: {
            QImage image = NewIcon();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0xA0, 0x7A, 0x20), 1.5));
            painter.setBrush(QColor(0xF0, 0xC8, 0x50));
            painter.drawRoundedRect(QRectF(3, 8, 26, 19), 2, 2);
            painter.setBrush(QColor(0xF8, 0xDC, 0x78));
            painter.drawRoundedRect(QRectF(3, 5, 11, 6), 2, 2);
            return image;
        }
        case 1:
        case 2: {
            QImage image = NewIcon();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.5));
            painter.setBrush(QColor(0x40, 0x70, 0xC0));
            painter.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(9, 4, 14, 9));
            painter.setBrush(QColor(0xDD, 0xE6, 0xF4));
            painter.drawRect(QRectF(8, 18, 16, 10));
            if (Index == 2) {
                painter.setPen(QPen(QColor(0xE0, 0x90, 0x10), 3, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QPointF(18, 28), QPointF(29, 17));
            }
            return image;
        }
        default:
            return Document(QColor(0xC0, 0x30, 0x30));
    }
}
