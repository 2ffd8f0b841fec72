#pragma once

// A finding's text (and the cover page) is RTF, and RTF is bytes: the list file's string holds
// them one byte a character, a raw 8-bit byte as a character from U+0080 to U+00FF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "rtf/write/RDRTFPictureRuns.h"

// The bytes the RTF reader takes for a stored text. A character above U+00FF is no byte; it
// goes in as an RTF Unicode escape, so that it is read as the character it is.
QByteArray RtfBytesOf(QStringView Text);

// Makes Text the stored text, one character a byte, of what a write made: Written, with each
// run's picture data put in as its digits where the run says. Text is changed in place from
// the first character that differs on, so a text of megabytes of picture data is neither
// copied nor written again up to there. Whether Text changed. When memory runs out, Text is
// left as it was.
bool StoreRtfText(QString& Text, QByteArrayView Written, const TRDRTFPictureRuns& Runs);
