#pragma once

// Strict base64 decoding (standard alphabet) fast enough for a list of camera photos: Qt's
// decoder reads about a hundred megabytes a second, as long as decoding the JPEGs themselves.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The bytes of base64 text, or none when it is not base64; accepts and refuses exactly what
// QByteArray::fromBase64Encoding does with AbortOnBase64DecodingErrors.
std::optional<QByteArray> DecodeBase64Strict(QByteArrayView Text);
