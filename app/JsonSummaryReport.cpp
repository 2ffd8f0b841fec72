/*
 * Defines the constructor of the list reader's error, which hands its message to
 * std::runtime_error, along with the read and write entry points for the list document.
 */
#include "app/JsonSummaryReport.h"

// QString::toStdString converts to UTF-8, so what() returns the message as UTF-8 bytes.
EJsonReadError::EJsonReadError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

// Placeholder bodies until the reader and writer land.
std::unique_ptr<TJsonSummaryReport> ReadSummaryReport(QStringView) { throw EJsonReadError(QStringLiteral("Not implemented yet")); }
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportUtf8(QByteArrayView) { throw EJsonReadError(QStringLiteral("Not implemented yet")); }
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFileBytes(QByteArrayView) { throw EJsonReadError(QStringLiteral("Not implemented yet")); }
QString WriteSummaryReport(const TJsonSummaryReport&) { return {}; }
QByteArray WriteSummaryReportUtf8(const TJsonSummaryReport&) { return {}; }
QByteArray WriteSummaryReportFileBytes(const TJsonSummaryReport&) { return {}; }
