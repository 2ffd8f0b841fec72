// Reading without adding styles: every run and paragraph takes the existing
// style closest to its formatting.
#include "BuilderTestUtil.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// Text styles: 0 Arial 11 pt, 1 Times 24 pt, 2 bold Arial 11 pt, 3 red Arial
// 11 pt. Paragraph styles: 0 plain, 1 centered, 2 indented by half an inch.
void MakeStyles(TRDStyle& S)
{
    // Style 0 exists before any Add, so the three added text styles get indices 1 to 3 and the two
    // added paragraph styles indices 1 and 2.
    S.TextStyles[0]->SizeDouble = 22;
    S.TextStyles[0]->Charset = 0;
    TFontInfo* Times = S.TextStyles.Add();
    Times->FontName = QStringLiteral("Times New Roman");
    Times->SizeDouble = 48;
    Times->Charset = 0;
    TFontInfo* Bold = S.TextStyles.Add();
    Bold->SizeDouble = 22;
    Bold->Charset = 0;
    Bold->Style = {fsBold};
    TFontInfo* Red = S.TextStyles.Add();
    Red->SizeDouble = 22;
    Red->Charset = 0;
    Red->Color = 0xFFFF0000;
    S.ParaStyles.Add()->Alignment = rdaCenter;
    S.ParaStyles.Add()->LeftIndent = 48;
}

struct TClosestCase
{
    const char* Name;
    const char* Body;
    const char* Expected;
};

// Gives gtest the case name to print instead of a byte dump of the struct.
void PrintTo(const TClosestCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

// Each expected dump reads P, the paragraph style number, the quoted text, then # and the text
// style number; \fs20 (10 pt) maps to style 0 at 11 pt, and \li700 is no exact match yet maps to
// paragraph style 2.
constexpr TClosestCase KClosestCases[] = {
    {"NearestSize", "\\f0\\fs20 x", R"(P0:"x"#0)"},
    {"Bold", "\\f0\\fs22\\b x", R"(P0:"x"#2)"},
    {"Colour", "\\f0\\fs22\\cf1 x", R"(P0:"x"#3)"},
    {"FontName", "\\f1\\fs40 x", R"(P0:"x"#1)"},
    {"Centered", "\\pard\\qc\\f0\\fs22 x", R"(P1:"x"#0)"},
    {"Indented", "\\pard\\li700\\f0\\fs22 x", R"(P2:"x"#0)"},
};

class TClosest : public ::testing::TestWithParam<TClosestCase>
{};

TEST_P(TClosest, PicksTheNearestStyleAndAddsNone)
{
    TRDStyle Style;
    MakeStyles(Style);
    TRichDocRDData Doc(&Style);
    Props(Doc).SetTextStyleMode(rdrsUseClosest);
    Props(Doc).SetParaStyleMode(rdrsUseClosest);
    ASSERT_TRUE(Read(Doc, Rtf(GetParam().Body)));
    EXPECT_EQ(Dump(Doc), GetParam().Expected);
    // The counts stay at 4 and 3, so closest-style mode added no style.
    EXPECT_EQ(Style.TextStyles.Count(), 4);
    EXPECT_EQ(Style.ParaStyles.Count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Builder, TClosest, ::testing::ValuesIn(KClosestCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BuilderClosest, EqualStylesGoToTheLowerIndex)
{
    TRDStyle Style;
    // Both added styles are identical and land at indices 1 and 2 after the existing style 0.
    for (int I = 0; I < 2; ++I) {
        TFontInfo* F = Style.TextStyles.Add();
        F->SizeDouble = 24;
        F->Charset = 0;
    }
    TRichDocRDData Doc(&Style);
    Props(Doc).SetTextStyleMode(rdrsUseClosest);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 x")));
    // With no \fs, RTF's default 12 pt matches styles 1 and 2 equally; the tie goes to the lower
    // index, 1.
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 1);
}

// Matches every style and scores every one 0, counting how often a score is asked for.
class TCountingComparer : public TRDRTFStyleComparer
{
public:
    int Asked = 0;
    bool AreMatched(const TFontInfo&, const TRDRTFCharProperties&) override { return true; }
    int SimilarityValue(const TCustomRDFontInfo&, const TRDRTFCharProperties&) override { return ++Asked, 0; }
    void AssignFromRTF(TCustomRDFontInfo&, const TRDRTFCharProperties&) override {}
};

TEST(BuilderClosest, StylesRefusedByTheHostAreNeverScored)
{
    TRDStyle Style;
    MakeStyles(Style);
    TRichDocRDData Doc(&Style);
    Props(Doc).SetTextStyleMode(rdrsUseClosest);
    auto Comparer = std::make_unique<TCountingComparer>();
    TCountingComparer* Seen = Comparer.get();
    Props(Doc).StyleComparer = std::move(Comparer);
    // With every style refused, none is scored and the run falls back to style 0.
    Props(Doc).OnAllowUseStyle = [](int, bool, bool& Allow) { Allow = false; };
    ASSERT_TRUE(Read(Doc, Rtf("\\f1\\fs48 x")));
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 0);
    EXPECT_EQ(Seen->Asked, 0);

    // Only text style 1, the Times 24 pt match for \f1\fs48, is refused, so the run must take
    // another style and scoring does happen.
    Props(Doc).OnAllowUseStyle = [](int StyleNo, bool TextStyle, bool& Allow) {
        Allow = !TextStyle || StyleNo != 1;
    };
    ASSERT_TRUE(Read(Doc, Rtf("\\f1\\fs48 x")));
    // The second read appends, so its run is item 1.
    EXPECT_NE(Doc.GetItem(1)->StyleNo, 1);
    EXPECT_GT(Seen->Asked, 0);
}

} // namespace
