// Opens a list in the main window (offscreen), marks a word of the first finding's text yellow
// through the "Highlight" button and the colour pop-up, as a buyer does, and saves the list.
//
//   mark_bench LIST [OUT]
//
// Saves over LIST, or with OUT into that file ("Save As..."). Prints the word marked, mark_ms
// (the mark on the window's thread, the write-back of the text included), mark_cpu_ms (the
// processor time the window's thread took for it, which other work on the machine does not
// lengthen), mark_rss_mb (what the
// process's peak resident memory grew by during the mark), save_ms, and the list's size before
// and after (list_bytes_before, list_bytes_after, list_growth_bytes). Exits non-zero when the
// list does not open, has no word to mark, or the mark or the save fails.

#include "app/JsonSummaryReport.h"
#include "app/frmBrivone.h"
#include "bench/BenchMemory.h"
#include "bench/BenchWindow.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/picture/MemoryBudget.h"
#include "platform/richdoc/model/RDData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

qint64 ThreadCpuNs()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return qint64(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
}

class TMarkDialogs : public TBenchDialogs
{
public:
    TMarkDialogs(QString List, QString Out) : TBenchDialogs(std::move(List), std::move(Out)) {}
    void ShowMessage(QWidget* Owner, const QString& Text) override
    {
        Messages << Text;
        TBenchDialogs::ShowMessage(Owner, Text);
    }
    QStringList Messages;
};

// The first word of three letters or more in the editor's text, selected; empty when none.
QString SelectFirstWord(TPanelEditor& Editor)
{
    static const QRegularExpression KWord(QStringLiteral("\\p{L}{3,}"));
    const TCustomRDData& Data = *Editor.RDData();
    for (int I = 0; I < Data.ItemCount(); ++I) {
        if (Data.GetItemStyle(I) < 0)
            continue;
        const QRegularExpressionMatch Match = KWord.match(Data.GetItemText(I));
        if (!Match.hasMatch())
            continue;
        const int At = static_cast<int>(Match.capturedStart());
        Editor.SetSelectionBounds(I, At + 1, I, At + static_cast<int>(Match.capturedLength()) + 1);
        return Match.captured();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mark_bench LIST [OUT]\n");
        return 2;
    }
    const QString List = QString::fromLocal8Bit(argv[1]);
    const QString Out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto Owned = std::make_unique<TMarkDialogs>(List, Out);
    TMarkDialogs& Dialogs = *Owned;
    TfrmBrivone Window(std::move(Owned));
    Window.show();
    QCoreApplication::processEvents();
    Window.btnOpenClick();
    WaitForIdle(Window);
    if (!Window.SummaryReport()) {
        std::fprintf(stderr, "the list was not opened\n");
        return 1;
    }
    std::vector<TFindingPanel*> Panels = Window.Panels();
    std::sort(Panels.begin(), Panels.end(), [](auto* A, auto* B) { return A->y() < B->y(); });
    if (Panels.empty()) {
        std::fprintf(stderr, "the list shows no finding\n");
        return 1;
    }
    TFindingPanel& Panel = *Panels.front();
    Window.RichDocEdit1Enter(Panel.Editor);
    const QString Word = SelectFirstWord(*Panel.Editor);
    if (Word.isEmpty()) {
        std::fprintf(stderr, "the first finding's text has no word to mark\n");
        return 1;
    }
    const QList<QListWidgetItem*> Yellow =
        Window.ColorListBox1->findItems(QStringLiteral("Yellow"), Qt::MatchExactly);
    if (Yellow.isEmpty() || !Panel.btnHighlight->isEnabled()) {
        std::fprintf(stderr, "the first finding's text cannot be marked\n");
        return 1;
    }
    const qsizetype MessagesBefore = Dialogs.Messages.size();
    // A copy of its own: one that shared the stored text would have the mark copy it whole.
    const QString& Stored0 = Window.SummaryReport()->Summary.at(Panel.Index())->LinkedText;
    const QString TextBefore(Stored0.constData(), Stored0.size());
    const double RssBefore = PeakRssMb();
    QElapsedTimer Timer;
    const qint64 CpuBefore = ThreadCpuNs();
    Timer.start();
    Window.btnFontBackColorClick(Panel.btnHighlight);
    Window.ColorListBox1ItemClick(Window.ColorListBox1, Yellow.first());
    const qint64 MarkNs = Timer.nsecsElapsed();
    const qint64 MarkCpuNs = ThreadCpuNs() - CpuBefore;
    const double MarkRss = PeakRssMb() - RssBefore;
    const bool Stored = Dialogs.Messages.size() == MessagesBefore &&
                        Window.SummaryReport()->Summary.at(Panel.Index())->LinkedText != TextBefore;

    const qint64 BytesBefore = QFileInfo(List).size();
    Timer.restart();
    if (Out.isEmpty())
        Window.btnSaveClick(nullptr);
    else
        Window.btnSaveAsClick(nullptr);
    const qint64 SaveNs = Timer.nsecsElapsed();
    const QString Saved = Out.isEmpty() ? List : Out;
    const qint64 BytesAfter = QFileInfo(Saved).size();
    const bool SaveOk = !Window.Modified() && BytesAfter > 0;

    std::printf("word %s\n", qPrintable(Word));
    std::printf("mark_ms %.1f\n", double(MarkNs) / 1e6);
    std::printf("mark_cpu_ms %.1f\n", double(MarkCpuNs) / 1e6);
    std::printf("mark_rss_mb %.1f\n", MarkRss);
    std::printf("save_ms %.1f\n", double(SaveNs) / 1e6);
    std::printf("list_bytes_before %lld\n", static_cast<long long>(BytesBefore));
    std::printf("list_bytes_after %lld\n", static_cast<long long>(BytesAfter));
    std::printf("list_growth_bytes %lld\n", static_cast<long long>(BytesAfter - BytesBefore));
    if (!Stored) {
        std::fprintf(stderr, "the mark was not stored in the list\n");
        return 1;
    }
    if (!SaveOk) {
        std::fprintf(stderr, "the list was not saved\n");
        return 1;
    }
    return 0;
}
