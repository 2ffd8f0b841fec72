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
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode();
        char16_t b = B[i].unicode();
        if (a >= u'A' && a <= u'Z')
            a += 32;
        if (b >= u'A' && b <= u'Z')
            b += 32;
        if (a != b)
            return false;
    }
    return true;
}

QIcon Swatch(QRgb Color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(qAlpha(Color) ? QBrush(QColor::fromRgba(Color)) : QBrush(Qt::NoBrush));
    painter.drawRect(1, 1, 13, 13);
    if (!qAlpha(Color))
        painter.drawLine(2, 13, 13, 2);
    return QIcon(pixmap);
}
} // namespace

std::span<const TNamedColor> NamedColors()
{
    return KNamedColors;
}

QString ColorToName(QRgb Color)
{
    for (const TNamedColor& entry : KNamedColors)
        if (entry.Color == Color)
            return QString::fromUtf16(entry.Name);
    return {};
}

std::optional<QRgb> NameToColor(QStringView Name)
{
    for (const TNamedColor& entry : KNamedColors)
        if (SameTextAscii(QStringView(entry.Name), Name))
            return entry.Color;
    return std::nullopt;
}

TColorListBox::TColorListBox(QWidget* Parent) : QListWidget(Parent)
{
    for (const TNamedColor& entry : KNamedColors)
        addItem(new QListWidgetItem(Swatch(entry.Color), QString::fromUtf16(entry.Name)));
}

QRgb TColorListBox::ItemColor(const QListWidgetItem* Item)
{
    if (!Item)
        return 0;
    const QString text = Item->text();
    // The null colour is shown as "None" once the list is filtered.
    if (SameTextAscii(text, u"None"))
        return 0;
    return NameToColor(text).value_or(0);
}
