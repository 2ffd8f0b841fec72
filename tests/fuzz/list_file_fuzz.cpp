// libFuzzer target: the list-file reader. Whatever reads must write, and the
// written text must read back and write the same bytes again.
#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArrayView Bytes(Data, static_cast<qsizetype>(Size));
    std::unique_ptr<TJsonSummaryReport> Report;
    try {
        Report = ReadSummaryReportFileBytes(Bytes);
    } catch (const EJsonReadError&) {
        return 0;
    }
    if (!Report)
        return 0;
    const QByteArray Written = WriteSummaryReportFileBytes(*Report);
    std::unique_ptr<TJsonSummaryReport> Back;
    try {
        Back = ReadSummaryReportFileBytes(Written);
    } catch (const EJsonReadError& Error) {
        std::fprintf(stderr, "the written list does not read: %s\n%s\n", Error.what(), Written.constData());
        std::abort();
    }
    if (!Back || WriteSummaryReportFileBytes(*Back) != Written) {
        std::fprintf(stderr, "the written list does not write the same bytes again:\n%s\n",
                     Written.constData());
        std::abort();
    }
    return 0;
}
