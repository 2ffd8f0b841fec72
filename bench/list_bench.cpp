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
#include "bench/BenchMemory.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

int Fail(const QString& message)
{
    std::printf("%s\n", message.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [OUT]\n", argv[0]);
        return 64;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);

    const TClock::time_point readStart = TClock::now();
    std::unique_ptr<TJsonSummaryReport> report;
    qsizetype fileSize = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
        // The file's bytes are released before writing, as the window does after a load.
        const QByteArray bytes = file.readAll();
        fileSize = bytes.size();
        try {
            report = ReadSummaryReportFileBytes(bytes);
        } catch (const EJsonReadError& error) {
            return Fail(error.Message());
        }
    }
    const double readMs = MillisecondsSince(readStart);
    if (!report) {
        std::printf("no document\n");
        return 2;
    }

    const TClock::time_point writeStart = TClock::now();
    const QByteArray written = WriteSummaryReportFileBytes(*report);
    const double writeMs = MillisecondsSince(writeStart);
    // Saving syncs the file to disk; that measures the disk, not the writer, so it is not timed.
    if (argc == 3) {
        QSaveFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.commit())
            return Fail(QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()));
    }

    std::printf("read_ms: %.1f\n", readMs);
    std::printf("write_ms: %.1f\n", writeMs);
    std::printf("bytes: %lld\n", static_cast<long long>(fileSize));
    std::printf("peak_rss_mb: %.1f\n", PeakRssMb());
    return 0;
}
