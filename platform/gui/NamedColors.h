#pragma once

// The named colours of the GUI: an alphabetical table with the null colour last, the
// conversions between a colour and its name, and the colour list control built from it.

#include <QListWidget>
#include <QRgb>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

struct TNamedColor
{
    const char16_t* Name;
    QRgb Color;
};

std::span<const TNamedColor> NamedColors();

// The first name of the colour in the table; empty when the colour has no name.
QString ColorToName(QRgb Color);
// The colour of a name (ASCII letters compared without regard to case); none when unknown.
std::optional<QRgb> NameToColor(QStringView Name);

// A list box of named colours, each item with a swatch and the colour's name.
class TColorListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TColorListBox(QWidget* Parent = nullptr);
    // The colour an item shows, from its text.
    static QRgb ItemColor(const QListWidgetItem* Item);
};
