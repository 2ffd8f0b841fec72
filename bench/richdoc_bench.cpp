// Benchmarks of the rich-text model: find-or-add of text styles while adding
// text items (as reading RTF does), and joining/normalising item ranges.
#include "platform/picture/MemoryBudget.h"
#include "platform/richdoc/model/RDData.h"

#include <benchmark/benchmark.h>

namespace {

// Style I of a family of distinct styles: colour, size and boldness vary.
TFontInfo MakeStyle(int I)
{
    TFontInfo F;
    F.FontName = (I % 3 == 0) ? "Liberation Sans" : (I % 3 == 1) ? "liberation serif" : "DejaVu Sans";
    F.SizeDouble = static_cast<float>(16 + I % 20);
    F.Color = 0xFF000000u | static_cast<uint32_t>(I * 2654435761u & 0xFFFFFF);
    if (I % 2)
        F.Style.Include(fsBold);
    return F;
}

// 100,000 text items, each with a find-or-add over 2,000 distinct styles.
void BM_AddItemsWithFindOrAdd(benchmark::State& State)
{
    const int Items = static_cast<int>(State.range(0));
    const int Styles = static_cast<int>(State.range(1));
    std::vector<TFontInfo> Variants;
    for (int i = 0; i < Styles; ++i)
        Variants.push_back(MakeStyle(i));
    for (auto _ : State) {
        TRDStyle RDStyle;
        TRichDocRDData Doc(&RDStyle);
        for (int i = 0; i < Items; ++i) {
            const int StyleNo = RDStyle.FindTextStyle(Variants[static_cast<std::size_t>(i % Styles)]);
            Doc.AddNL(QStringLiteral("word "), StyleNo, (i % 50 == 0) ? 0 : -1);
        }
        benchmark::DoNotOptimize(Doc.ItemCount());
        if (RDStyle.TextStyles.Count() != Styles + 1)
            State.SkipWithError("wrong style count");
    }
    State.SetItemsProcessed(State.iterations() * Items);
}
BENCHMARK(BM_AddItemsWithFindOrAdd)->Args({100000, 2000})->Unit(benchmark::kMillisecond);

// Joining N text items of few styles: must grow linearly with N.
void BM_NormalizeItemRange(benchmark::State& State)
{
    const int Items = static_cast<int>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        TRichDocRDData Doc;
        Doc.GetRDStyle()->TextStyles.Add();
        for (int i = 0; i < Items; ++i)
            Doc.AddNL(QStringLiteral("ab"), (i / 3) % 2, (i % 300 == 0) ? 0 : -1);
        State.ResumeTiming();
        benchmark::DoNotOptimize(Doc.NormalizeItemRange(-1, Doc.ItemCount() - 1, true));
    }
    State.SetComplexityN(Items);
}
BENCHMARK(BM_NormalizeItemRange)
    ->RangeMultiplier(4)
    ->Range(4096, 262144)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
