#pragma once

// Strict base64 (standard alphabet) fast enough for a list of camera photos: Qt's decoder reads
// about a hundred megabytes a second, as long as decoding the JPEGs themselves.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The bytes of base64 text, or none when it is not base64; accepts and refuses exactly what
// QByteArray::fromBase64Encoding does with AbortOnBase64DecodingErrors.
std::optional<QByteArray> DecodeBase64Strict(QByteArrayView Text);

// A picture file's base64 text as lists hold it: as above, after dropping the line breaks, spaces
// and tabs that wrap it. None when it is not base64.
std::optional<QByteArray> DecodeBase64Picture(QByteArrayView Text);

// The length of the padded base64 text of Size bytes.
qsizetype Base64Size(qsizetype Size);
// Writes the padded base64 text of Bytes at Out; returns its end.
char* EncodeBase64(QByteArrayView Bytes, char* Out);
