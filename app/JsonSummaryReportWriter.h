#pragma once

// Writes a repair request list in its JSON file form.

#include "app/JsonSummaryReport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Writes a list as compact JSON text (7-bit ASCII, no byte-order mark).
QString WriteSummaryReport(const TJsonSummaryReport& Report);

// The same text as 7-bit ASCII bytes, without and with the byte-order mark of a list file.
QByteArray WriteSummaryReportUtf8(const TJsonSummaryReport& Report);
QByteArray WriteSummaryReportFileBytes(const TJsonSummaryReport& Report);

// Writes a piece of a file's bytes; false when it could not.
using TListPieceWrite = std::function<bool(QByteArrayView Piece)>;
inline constexpr qsizetype KListWritePiece = qsizetype(4) << 20;

// The bytes of WriteSummaryReportFileBytes, handed to Write a piece of about KListWritePiece bytes
// at a time rather than held whole. Stops at the first piece that fails, and then returns false.
bool WriteSummaryReportFilePieces(const TJsonSummaryReport& Report, const TListPieceWrite& Write);
