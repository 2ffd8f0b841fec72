// Lays out a finding text of about 100 KB (built in code: paragraphs of mixed
// styles, tabs and a few pictures) for a panel's width and for a printed page,
// and paginates it. Prints "name: value" lines; the target is well under 50 ms
// for one layout.
#include "platform/picture/MemoryBudget.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds a fixed synthetic document from a word list and twelve text styles, then times the layout
// engine on it at panel and page settings, and again on a one-paragraph variant. It then times
// page splitting of the resulting layout and prints each figure. A fixed seed makes every run
// generate the same text, so timings compare across runs. The first layout is timed apart; the
// other figures are medians of repeated passes.
const char* const KWords[] = {
    "roof",     "covering", "shows",     "missing",    "damaged",  "shingles", "near",      "the",
    "chimney",  "flashing", "qualified", "contractor", "should",   "evaluate", "repair",    "as",
    "needed",   "water",    "intrusion", "observed",   "at",       "attic",    "sheathing", "and",
    "moisture", "meter",    "readings",  "were",       "elevated", "(18%)",    "gutters",   "downspouts"};

void BuildStyles(TRDStyle& S)
{
    S.TextStyles.Clear();
    S.ParaStyles.Clear();
    for (int I = 0; I < 12; ++I) {
        TFontInfo* F = S.TextStyles.Add();
        F->FontName = I % 3 == 0 ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans");
        // Sizes cycle through 18, 20, 22 and 24, so the twelve styles mix four sizes with the
        // serif and sans faces.
        F->SizeDouble = 18 + 2 * (I % 4);
        if (I % 4 == 1)
            F->Style.Include(fsBold);
        if (I % 5 == 2)
            F->Style.Include(fsUnderline);
        if (I % 6 == 3)
            F->BackColor = 0xFFFFFF00;
    }
    // Paragraph style 0 is the default and style 1 is justified; BuildDocument picks one of the
    // two at random for each paragraph.
    S.ParaStyles.Add();
    S.ParaStyles.Add()->Alignment = rdaJustify;
}

// About Bytes characters of text in paragraphs of 300 to 900 characters, or
// all in one paragraph.
void BuildDocument(TCustomRDData& D, int Bytes, bool OneParagraph = false)
{
    unsigned Seed = 12345;
    auto Rand = [&](unsigned N) {
        // The seed starts at 12345 on every call, so both documents built in main get the same
        // sequence of choices.
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % N;
    };
    int Total = 0;
    while (Total < Bytes) {
        const int ParaLen = 300 + int(Rand(600));
        int Len = 0;
        bool First = true;
        // Len can overshoot ParaLen by up to one run, and Total can overshoot Bytes by up to one
        // paragraph.
        while (Len < ParaLen) {
            QString Run;
            const int Words = 3 + int(Rand(12));
            for (int W = 0; W < Words; ++W)
                Run += QString::fromLatin1(KWords[Rand(std::size(KWords))]) + u' ';
            const int Style = int(Rand(12));
            // A paragraph starts only at its first run; with OneParagraph only the document's very
            // first run starts one, and every later run is appended to it.
            if (First && (!OneParagraph || D.ItemCount() == 0))
                D.AddNL(Run, Style, int(Rand(2)));
            else
                D.Add(Run, Style);
            // About one run in twenty is followed by a tab.
            if (Rand(20) == 0)
                D.AddTab(0, -1);
            First = false;
            Len += int(Run.size());
        }
        Total += Len;
    }
}

// Takes V by value, so sorting leaves the caller's samples unchanged; V must not be empty.
double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    // For 15 samples this is index 7, the true middle; for an even count it is the upper of the
    // two middle values.
    return V[V.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    TRDStyle Style;
    BuildStyles(Style);
    TRichDocRDData Doc(&Style);
    BuildDocument(Doc, 100 * 1024);
    int Chars = 0;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        Chars += int(Doc.GetItemText(I).size());

    // Fonts and glyphs are cached program-wide after the first pass.
    QElapsedTimer T;
    TRDDocLayout L;
    T.start();
    // Timed on its own because this pass also fills the caches that later passes reuse.
    TRDLayoutEngine::Format(Doc, TRDLayoutOptions{540, true, 0}, L);
    const double FirstMs = T.nsecsElapsed() / 1e6;
    std::vector<double> Panel, Page;
    for (int I = 0; I < 15; ++I) {
        T.restart();
        // Panel and page passes alternate on the same L, each replacing the other's layout.
        TRDLayoutEngine::Format(Doc, TRDLayoutOptions{540, true, 0}, L);
        Panel.push_back(T.nsecsElapsed() / 1e6);
        T.restart();
        TRDLayoutEngine::Format(Doc, TRDLayoutOptions{718, true, 1047}, L);
        Page.push_back(T.nsecsElapsed() / 1e6);
    }
    // One paragraph of 100 KB: the pass stays linear inside a paragraph too.
    TRichDocRDData OnePara(&Style);
    BuildDocument(OnePara, 100 * 1024, /*OneParagraph=*/true);
    std::vector<double> One;
    TRDDocLayout OneL;
    for (int I = 0; I < 5; ++I) {
        T.restart();
        TRDLayoutEngine::Format(OnePara, TRDLayoutOptions{540, true, 0}, OneL);
        One.push_back(T.nsecsElapsed() / 1e6);
    }
    std::vector<TRDPrintPage> Pages;
    T.restart();
    // L still holds the layout from the loop's final pass, which used the page options.
    TCustomRDPrint::SplitPages(L, 1047, Pages);
    const double PaginateMs = T.nsecsElapsed() / 1e6;

    std::printf("characters: %d\n", Chars);
    std::printf("items: %d\n", Doc.ItemCount());
    std::printf("lines_panel: %zu\n", size_t(0) + L.Lines.size());
    std::printf("first_layout_ms: %.2f\n", FirstMs);
    std::printf("layout_panel_ms: %.2f\n", Median(Panel));
    std::printf("layout_page_ms: %.2f\n", Median(Page));
    std::printf("layout_one_paragraph_ms: %.2f\n", Median(One));
    std::printf("paginate_ms: %.3f\n", PaginateMs);
    std::printf("pages: %zu\n", Pages.size());
    return 0;
}
