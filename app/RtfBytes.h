#pragma once

// A finding's text (and the cover page) is RTF, and RTF is bytes: the list file's string holds
// them one byte a character, a raw 8-bit byte as a character from U+0080 to U+00FF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The bytes the RTF reader takes for a stored text. A character above U+00FF is no byte; it
// goes in as an RTF Unicode escape, so that it is read as the character it is.
QByteArray RtfBytesOf(QStringView Text);
