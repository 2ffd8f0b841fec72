#pragma once

// Writes a repair request list in its JSON file form.

#include "app/JsonSummaryReport.h"

#include <QByteArray>
#include <QString>

// Writes a list as compact JSON text (7-bit ASCII, no byte-order mark).
QString WriteSummaryReport(const TJsonSummaryReport& Report);

// The same text as 7-bit ASCII bytes, without and with the byte-order mark of a list file.
QByteArray WriteSummaryReportUtf8(const TJsonSummaryReport& Report);
QByteArray WriteSummaryReportFileBytes(const TJsonSummaryReport& Report);
