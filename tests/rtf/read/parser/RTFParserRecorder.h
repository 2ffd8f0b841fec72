// A recording event sink for the RTF parser: every event becomes one line of
// a log, so that tests compare what the parser told its owner.
#pragma once

#include "rtf/read/parser/RDRTFReader.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class TRTFRecorder
{
public:
    // Wires every event of Reader to the log. Unicode runs are recorded only
    // with WithUnicode (without it the parser falls back to 8-bit text).
    explicit TRTFRecorder(TRDRTFReader& Reader, bool WithUnicode = true);

    // The log lines joined with " | ".
    std::string Joined() const;
    // The text of all runs but hidden ones, a paragraph start as "\n", a line
    // start as "\v"; 8-bit runs decoded with the reader's current code page, as
    // the builder does.
    QString PlainText() const { return FText; }

    std::vector<std::string> Lines;
    // Names of events to leave out of the log (e.g. "marker", "endparsing").
    std::vector<std::string> Quiet;

private:
    void Add(const std::string& Line);
    TRDRTFReader& FReader;
    QString FText;
};

std::string RTFPositionName(TRDRTFPosition Position);
// Bytes as printable ASCII; others as \xHH.
std::string RTFEscapeBytes(const QByteArray& Bytes);
// UTF-16 as printable ASCII; others as \uXXXX.
std::string RTFEscapeUnicode(const QString& Text);

struct TRTFReadResult
{
    TRDRTFErrorCode Code = rtf_ec_OK;
    std::string Log;
    QString Text;
};

// Reads Rtf with a fresh reader and a recorder; Setup may change settings
// and handlers before the read.
TRTFReadResult RTFRead(const QByteArray& Rtf, bool WithUnicode = true,
                       const std::function<void(TRDRTFReader&, TRTFRecorder&)>& Setup = {});
