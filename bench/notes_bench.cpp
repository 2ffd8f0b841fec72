// Lays out finding texts with many footnotes, as Word writes them (one after each sentence, ten
// sentences a paragraph), for a panel's width: the cost must grow no faster than the notes.
//
//   notes_bench [COUNT...]      the counts of notes (default 1000 10000 30000 100000)
//
// Prints one line per count: notes, read_ms, cold_layout_ms (no text shaped before), layout_ms (the
// best of three following passes) and layout_us_per_note (of the best).
#include "bench/RtfBenchDocument.h"
#include "platform/picture/MemoryBudget.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/layout/RDLayoutShape.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QByteArray NotesRtf(int Count)
{
    static const char* const KSentences[] = {
        "Moisture readings at the sill plate were elevated",   "The shingles near the ridge are lifted",
        "A qualified contractor should evaluate the flashing", "Granules have collected in the gutters",
        "The downspout discharges against the foundation",
    };
    const QByteArray Mark = "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\cs15\\super\\chftn }";
    QByteArray Rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}"
                     "{\\stylesheet{\\ql \\f0\\fs22 Normal;}{\\*\\cs15 \\super footnote reference;}}"
                     "\\fet0\\ftnbj\\pard\\plain \\ql \\f0\\fs22 ";
    for (int N = 0; N < Count; ++N) {
        const QByteArray Number = QByteArray::number(N + 1);
        Rtf += QByteArray(KSentences[N % 5]) + " (" + Number + ")." + Mark +
               "{\\footnote \\pard\\plain \\ql \\f0\\fs20 " + Mark + " Note " + Number +
               " on what the inspector saw.}" + (N % 10 != 9 ? " " : "\\par ");
    }
    return Rtf + "\\par }";
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    std::vector<int> Counts;
    for (int I = 1; I < argc; ++I)
        Counts.push_back(std::atoi(argv[I]));
    if (Counts.empty())
        Counts = {1000, 10000, 30000, 100000};
    std::unique_ptr<TRDStyle> Style = RtfBenchWindowStyle();
    for (int Count : Counts) {
        if (Count <= 0) {
            std::fprintf(stderr, "usage: notes_bench [COUNT...]\n");
            return 2;
        }
        TRichDocRDData Doc(Style.get());
        QElapsedTimer T;
        T.start();
        if (RtfBenchReadDocument(NotesRtf(Count), Doc) != rtf_ec_OK) {
            std::fprintf(stderr, "the text with %d notes was not read\n", Count);
            return 1;
        }
        const double ReadMs = T.nsecsElapsed() / 1e6;
        double Cold = 0, Best = 0;
        RDClearShapeCache();
        for (int Run = 0; Run < 4; ++Run) {
            TRDDocLayout Layout;
            T.restart();
            TRDLayoutEngine::Format(Doc, TRDLayoutOptions{540, true, 0}, Layout);
            const double Ms = T.nsecsElapsed() / 1e6;
            if (Run == 0)
                Cold = Ms;
            Best = Run <= 1 ? Ms : std::min(Best, Ms);
        }
        std::printf("notes: %d read_ms: %.1f cold_layout_ms: %.1f layout_ms: %.1f layout_us_per_note: %.2f\n",
                    Count, ReadMs, Cold, Best, Best * 1000 / Count);
    }
    return 0;
}
