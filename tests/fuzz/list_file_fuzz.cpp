// libFuzzer target: the list-file reader. Whatever reads must write, and the
// written text must read back and write the same bytes again. A read of the same
// bytes in pieces must come to the same list or the same error.
#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The list's file bytes, or the error's message.
QByteArray Outcome(const std::function<std::unique_ptr<TJsonSummaryReport>()>& Read)
{
    try {
        const std::unique_ptr<TJsonSummaryReport> Report = Read();
        return Report ? WriteSummaryReportFileBytes(*Report) : QByteArray("no document");
    } catch (const EJsonReadError& Error) {
        return QByteArray("error: ") + Error.what();
    }
}

void CheckPieces(QByteArrayView Bytes)
{
    const QByteArray Whole = Outcome([&] { return ReadSummaryReportFileBytes(Bytes); });
    const qsizetype Piece = 1 + qsizetype(Bytes.size() % 7);
    qsizetype At = 0;
    const TListPieceRead Read = [&](char* To, qsizetype Max) {
        const qsizetype Count = std::min(Max, Bytes.size() - At);
        std::memcpy(To, Bytes.data() + At, size_t(Count));
        At += Count;
        return Count;
    };
    const QByteArray InPieces =
        Outcome([&] { return ReadSummaryReportFilePieces(Bytes.size(), Read, qint64(1) << 40, Piece); });
    if (InPieces != Whole) {
        std::fprintf(stderr, "read in pieces of %d: %s\nread whole: %s\n", int(Piece),
                     InPieces.left(300).constData(), Whole.left(300).constData());
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArrayView Bytes(Data, static_cast<qsizetype>(Size));
    CheckPieces(Bytes);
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
