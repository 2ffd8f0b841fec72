/*
 * Builds the colour list box and the conversions between names and colours from one compiled-in
 * table, which is searched linearly in table order.
 */
#include "platform/gui/NamedColors.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr TNamedColor KNamedColors[] = {
#include "platform/gui/NamedColorTable.inc"
};

bool SameTextAscii(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype I = 0; I < A.size(); ++I) {
        char16_t CharA = A[I].unicode();
        char16_t CharB = B[I].unicode();
        // Only A to Z are folded to lower case: "Red" matches "rED", while any other character
        // must match exactly.
        if (CharA >= u'A' && CharA <= u'Z')
            CharA += 32;
        if (CharB >= u'A' && CharB <= u'Z')
            CharB += 32;
        if (CharA != CharB)
            return false;
    }
    return true;
}

QIcon Swatch(QRgb Color)
{
    // A 16x16 transparent pixmap with a grey frame inset by one pixel.
    QPixmap Pixmap(16, 16);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setPen(QColor(0x80, 0x80, 0x80));
    // A colour with alpha 0 gets no fill and a diagonal stroke through the box instead.
    Painter.setBrush(qAlpha(Color) ? QBrush(QColor::fromRgba(Color)) : QBrush(Qt::NoBrush));
    Painter.drawRect(1, 1, 13, 13);
    if (!qAlpha(Color))
        Painter.drawLine(2, 13, 13, 2);
    return QIcon(Pixmap);
}
} // namespace

std::span<const TNamedColor> NamedColors()
{
    return KNamedColors;
}

QString ColorToName(QRgb Color)
{
    // The first table entry with the colour wins.
    for (const TNamedColor& Entry : KNamedColors)
        if (Entry.Color == Color)
            return QString::fromUtf16(Entry.Name);
    return {};
}

std::optional<QRgb> NameToColor(QStringView Name)
{
    for (const TNamedColor& Entry : KNamedColors)
        if (SameTextAscii(QStringView(Entry.Name), Name))
            return Entry.Color;
    return std::nullopt;
}

TColorListBox::TColorListBox(QWidget* Parent) : QListWidget(Parent)
{
    for (const TNamedColor& Entry : KNamedColors)
        addItem(new QListWidgetItem(Swatch(Entry.Color), QString::fromUtf16(Entry.Name)));
}

QRgb TColorListBox::ItemColor(const QListWidgetItem* Item)
{
    if (!Item)
        return 0;
    const QString Text = Item->text();
    // The null colour is shown as "None" once the list is filtered.
    if (SameTextAscii(Text, u"None"))
        return 0;
    // Unknown text maps to 0, as the null colour does.
    return NameToColor(Text).value_or(0);
}
