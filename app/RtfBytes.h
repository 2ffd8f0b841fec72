#pragma once

// A finding's text (and the cover page) is RTF, and RTF is bytes: the list file's string holds
// them one byte a character, a raw 8-bit byte as a character from U+0080 to U+00FF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// The bytes the RTF reader takes for a stored text. A character above U+00FF is no byte; it
// goes in as an RTF Unicode escape, so that it is read as the character it is.
QByteArray RtfBytesOf(QStringView Text);

// A place in RtfBytesOf(Text): Byte stands for the character at Place of Text. Along: the bytes
// from Byte on are characters of Text again, one each, up to the next place; otherwise they are
// all of the escape of the character at Place.
struct TRtfBytePlace
{
    qint64 Byte = 0;
    qsizetype Place = 0;
    bool Along = true;
};

// Where the bytes of RtfBytesOf(Text) stand in Text, in order; empty when they are Text's
// characters one each.
std::vector<TRtfBytePlace> RtfBytePlacesOf(QStringView Text);
