// Reading speed of RTF.
//
//   rtf_bench FILE...          each file read into documents as the editors do
//                              (their settings, the window's shared style
//                              collection), one line per file: name, result,
//                              items, styles the file added, MB/s, the kinds of
//                              content the read could not keep ("-" for none)
//   rtf_bench --text FILE      the document's text: one line per paragraph, a
//                              tab item as a tab, a line break as a new line
//   rtf_bench --rtf OUTDIR FILE...  as FILE..., and each file read into a document
//                              is written back as RTF into OUTDIR; the writing
//                              speed in MB/s comes before the dropped kinds
//   rtf_bench --large FILE...  concatenates the documents in the files (.rtf, or
//                              the RTF texts of a .tzmo list) into one ~10 MB
//                              document and reports the parser's speed, then the
//                              speed into a document, then the speed through
//                              picture hex data
//
// The exit code is 0 when every file read with rtf_ec_OK, else 1.
#include "bench/RtfBenchDocument.h"
#include "bench/RtfBenchWrite.h"
#include "platform/picture/MemoryBudget.h"
#include "rtf/read/parser/RDRTFReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct TBenchResult
{
    TRDRTFErrorCode Code = rtf_ec_OK;
    long long Events = 0;
    int Styles = 0;
    double Seconds = 0;
};

// Counts every event the parser raises.
void CountEvents(TRDRTFReader& Reader, long long& Events)
{
    Reader.OnNewText = [&Events](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) { ++Events; };
    Reader.OnNewUnicodeText = [&Events](TCustomRDMSWordReader*, const QString&, TRDRTFPosition) { ++Events; };
    Reader.OnStyleSheet = [&Events](TCustomRDMSWordReader*) { ++Events; };
    Reader.OnTable = [&Events](TCustomRDMSWordReader*, TRDRTFTableEventKind, bool, bool&) { ++Events; };
    Reader.OnNote = [&Events](TCustomRDMSWordReader*, TRDRTFNoteEventType, TRDRTFPosition) { ++Events; };
    Reader.OnBookmarkStart = [&Events](TCustomRDMSWordReader*, const QString&) { ++Events; };
    Reader.OnNewPicture = [&Events](TCustomRDMSWordReader*, TRDRTFPicture*, std::unique_ptr<TRDGraphic>&,
                                    TRDRTFPosition, const QString&, bool&) { ++Events; };
    Reader.OnRequiredPageBreak = [&Events](TCustomRDMSWordReader*) { ++Events; };
}

// Reads Data Repeat times with a counting sink and keeps the fastest run.
TBenchResult Measure(const QByteArray& Data, int Repeat)
{
    TBenchResult Result;
    for (int I = 0; I < Repeat; ++I) {
        TRDRTFReader Reader;
        long long Events = 0;
        CountEvents(Reader, Events);
        QByteArray Copy = Data;
        QBuffer Buffer(&Copy);
        Buffer.open(QIODevice::ReadOnly);
        const auto Start = std::chrono::steady_clock::now();
        Reader.ReadFromStream(&Buffer);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (I == 0 || Seconds < Result.Seconds)
            Result.Seconds = Seconds;
        Result.Code = Reader.ErrorCode();
        Result.Events = Events;
        Result.Styles = Reader.StyleSheet().Count();
    }
    return Result;
}

double MBPerSecond(qsizetype Bytes, double Seconds)
{
    return Seconds > 0 ? double(Bytes) / Seconds / 1e6 : 0;
}

bool ReadFile(const QString& Name, QByteArray& Data)
{
    QFile File(Name);
    if (!File.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtf_bench: cannot open %s\n", qPrintable(Name));
        return false;
    }
    Data = File.readAll();
    return true;
}

int BenchFiles(const QStringList& Files, const QString& RtfOutDir = QString())
{
    bool AllOK = true;
    for (const QString& Name : Files) {
        QByteArray Data;
        if (!ReadFile(Name, Data)) {
            std::printf("%s\t%s\t0\t0\t0%s\t-\n", qPrintable(Name),
                        RDRTFErrorCodeName(rtf_ec_FileOpenError).data(), RtfOutDir.isEmpty() ? "" : "\t0");
            AllOK = false;
            continue;
        }
        // Small files are read 100 times, which also shows that re-reading into
        // the shared collection adds no style.
        const int Repeat = Data.size() < 1000000 ? 100 : 3;
        const TRtfBenchDocResult R = RtfBenchReadIntoDocuments(Data, Repeat);
        AllOK = AllOK && R.Code == rtf_ec_OK;
        if (R.StylesAddedLater != 0)
            std::fprintf(stderr, "rtf_bench: %s: re-reading added %d styles\n", qPrintable(Name),
                         R.StylesAddedLater);
        const std::string_view Code =
            R.Code == rtf_ec_OK ? std::string_view("ok") : RDRTFErrorCodeName(R.Code);
        std::printf("%s\t%.*s\t%d\t%d\t%.1f", qPrintable(QFileInfo(Name).fileName()), int(Code.size()),
                    Code.data(), R.Items, R.Styles, MBPerSecond(Data.size(), R.Seconds));
        if (!RtfOutDir.isEmpty()) {
            const TRtfBenchWriteResult W = RtfBenchReadAndWrite(Data, Name, RtfOutDir);
            AllOK = AllOK && W.Ok;
            std::printf("\t%.1f", W.MBPerSecond);
        }
        std::printf("\t%s\n", qPrintable(RtfBenchDroppedNames(R.Dropped)));
    }
    return AllOK ? 0 : 1;
}

int PrintText(const QString& Name)
{
    QByteArray Data;
    if (!ReadFile(Name, Data))
        return 1;
    std::unique_ptr<TRDStyle> Style = RtfBenchWindowStyle();
    TRichDocRDData Doc(Style.get());
    const TRDRTFErrorCode Code = RtfBenchReadDocument(Data, Doc);
    QTextStream(stdout) << RtfBenchDocumentText(Doc) << '\n';
    if (Code != rtf_ec_OK)
        std::fprintf(stderr, "rtf_bench: %s\n", RDRTFErrorCodeName(Code).data());
    return Code == rtf_ec_OK ? 0 : 1;
}

// The RTF texts of a file: the file itself, or every string of a list file
// that holds a document.
void CollectDocuments(const QByteArray& Data, QList<QByteArray>& Documents)
{
    if (Data.startsWith("{\\rtf")) {
        Documents << Data;
        return;
    }
    QByteArray Json = Data;
    if (Json.startsWith("\xEF\xBB\xBF"))
        Json.remove(0, 3);
    std::function<void(const QJsonValue&)> Walk = [&](const QJsonValue& Value) {
        if (Value.isString() && Value.toString().startsWith(QLatin1String("{\\rtf")))
            Documents << Value.toString().toUtf8();
        else if (Value.isArray())
            for (const QJsonValue& Item : Value.toArray())
                Walk(Item);
        else if (Value.isObject())
            for (const QJsonValue& Item : Value.toObject())
                Walk(Item);
    };
    Walk(QJsonDocument::fromJson(Json).object());
}

long PeakMemoryKB()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

int BenchLarge(const QStringList& Files)
{
    QList<QByteArray> Documents;
    for (const QString& Name : Files) {
        QByteArray Data;
        if (!ReadFile(Name, Data))
            return 1;
        CollectDocuments(Data, Documents);
    }
    if (Documents.isEmpty()) {
        std::fprintf(stderr, "rtf_bench: no RTF documents in the files given\n");
        return 1;
    }
    // Each document becomes a group of one large document, as the print
    // composition strings findings together.
    constexpr qsizetype KTarget = 10 * 1000 * 1000;
    QByteArray Large = "{\\rtf1\\ansi ";
    while (Large.size() < KTarget)
        for (const QByteArray& Doc : Documents)
            Large += Doc + "\r\n";
    Large += "}";
    const TBenchResult Text = Measure(Large, 3);
    std::printf("large\t%s\t%lld\t%d\t%.1f\t%.1f MB\n", Text.Code == rtf_ec_OK ? "ok" : "error", Text.Events,
                Text.Styles, MBPerSecond(Large.size(), Text.Seconds), Large.size() / 1e6);
    const TRtfBenchDocResult Doc = RtfBenchReadIntoDocuments(Large, 3);
    std::printf("large-document\t%s\t%d\t%d\t%.1f\t%.1f MB\n", Doc.Code == rtf_ec_OK ? "ok" : "error",
                Doc.Items, Doc.Styles, MBPerSecond(Large.size(), Doc.Seconds), Large.size() / 1e6);

    QByteArray Pict = "{\\rtf1\\ansi {\\pict\\pngblip\\picw100\\pich100 ";
    for (int I = 0; I < 80000; ++I)
        Pict += "89504e470d0a1a0a0000000d4948445200000064000000640806000000\r\n"
                "70e295540000000467414d410000b18f0bfc6105000000097048597300\r\n";
    Pict += "}}";
    const TBenchResult Picture = Measure(Pict, 3);
    std::printf("picture-hex\t%s\t%lld\t%d\t%.1f\t%.1f MB\n", Picture.Code == rtf_ec_OK ? "ok" : "error",
                Picture.Events, Picture.Styles, MBPerSecond(Pict.size(), Picture.Seconds), Pict.size() / 1e6);
    std::printf("peak memory\t%ld KB\n", PeakMemoryKB());
    return Text.Code == rtf_ec_OK && Doc.Code == rtf_ec_OK && Picture.Code == rtf_ec_OK ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    QCoreApplication App(argc, argv);
    QStringList Args = App.arguments().mid(1);
    if (Args.size() == 2 && Args[0] == QLatin1String("--text"))
        return PrintText(Args[1]);
    if (Args.size() >= 2 && Args[0] == QLatin1String("--large"))
        return BenchLarge(Args.mid(1));
    if (Args.size() >= 3 && Args[0] == QLatin1String("--rtf"))
        return BenchFiles(Args.mid(2), Args[1]);
    if (Args.isEmpty() || Args[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr,
                     "usage: rtf_bench FILE... | --text FILE | --rtf OUTDIR FILE... | --large FILE...\n");
        return 1;
    }
    return BenchFiles(Args);
}
