// Reads a repair request list file into a document and writes it back, timing both.
//
//   list_bench FILE [OUT]
//
// Prints read_ms (reading the file and parsing it), write_ms (making the file's bytes), bytes (the
// file's size) and peak_rss_mb as "name: value" lines. A file that cannot be
// read as a list prints the error and exits 1; a file that holds no list prints "no document"
// and exits 2.

#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"
#include "app/ListFile.h"
#include "bench/BenchMemory.h"
#include "platform/picture/MemoryBudget.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

int Fail(const QString& Message)
{
    std::printf("%s\n", Message.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [OUT]\n", argv[0]);
        return 64;
    }
    const QString Path = QString::fromLocal8Bit(argv[1]);

    const TClock::time_point ReadStart = TClock::now();
    std::unique_ptr<TJsonSummaryReport> Report;
    qsizetype FileSize = 0;
    {
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("Cannot open %1: %2").arg(Path, File.errorString()));
        // The file is released before writing, as the window does after a load.
        FileSize = File.size();
        try {
            Report = ReadSummaryReportFile(File);
        } catch (const EJsonReadError& Error) {
            return Fail(Error.Message());
        } catch (const EListFileError& Error) {
            return Fail(Error.Message());
        }
    }
    const double ReadMs = MillisecondsSince(ReadStart);
    if (!Report) {
        std::printf("no document\n");
        return 2;
    }

    const TClock::time_point WriteStart = TClock::now();
    const QByteArray Written = WriteSummaryReportFileBytes(*Report);
    const double WriteMs = MillisecondsSince(WriteStart);
    // Saving syncs the file to disk; that measures the disk, not the writer, so it is not timed.
    if (argc == 3) {
        QSaveFile Out(QString::fromLocal8Bit(argv[2]));
        if (!Out.open(QIODevice::WriteOnly) || Out.write(Written) != Written.size() || !Out.commit())
            return Fail(QStringLiteral("Cannot write %1: %2").arg(Out.fileName(), Out.errorString()));
    }

    std::printf("read_ms: %.1f\n", ReadMs);
    std::printf("write_ms: %.1f\n", WriteMs);
    std::printf("bytes: %lld\n", static_cast<long long>(FileSize));
    std::printf("peak_rss_mb: %.1f\n", PeakRssMb());
    return 0;
}
