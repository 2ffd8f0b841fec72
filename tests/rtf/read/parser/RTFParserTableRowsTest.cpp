// Table words in the parser: the table events it raises and the row and cell
// properties the words set.
#include "RTFParserRecorder.h"

#include <limits>
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The saturated value the cases expect when a size cannot be negated or scaled within 32 bits.
constexpr int32_t KMaxInt32 = std::numeric_limits<int32_t>::max();

struct TEventCase
{
    const char* Name;
    const char* Rtf;
    const char* Log;
};

// Read without the Unicode handler. "table end" comes when text follows \row and \pard.
// "forcedend" comes once for each level still open when the document ends. A \row outside any
// table adds nothing, and "a" and "b" join into one run.
constexpr TEventCase KEventCases[] = {
    {"CellsRowAndEndAtNextText", "{\\rtf1 \\intbl a\\cell b\\cell\\row\\pard c}",
     "table start | text \"a\" para | table cellend root | text \"b\" para | table cellend root | "
     "table rowend root | table end | text \"c\" para"},
    {"NestedLevelStartsOnce", "{\\rtf1 \\intbl a\\par\\itap2 b\\nestcell}",
     "table start | text \"a\" para | table start | text \"b\" para | table cellend | table forcedend | "
     "table forcedend"},
    {"TextBeforeRowIsDelivered", "{\\rtf1 \\intbl a\\cell junk\\row}",
     "table start | text \"a\" para | table cellend root | text \"junk\" para | table rowend root | "
     "table forcedend"},
    {"SpacesBeforeRowAreNot", "{\\rtf1 \\intbl a\\cell   \\row}",
     "table start | text \"a\" para | table cellend root | table rowend root | table forcedend"},
    {"StrayRowOutsideTable", "{\\rtf1 a\\row b}", "text \"ab\" para"},
};

class RTFParserTableEvents : public testing::TestWithParam<TEventCase>
{};

TEST_P(RTFParserTableEvents, Log)
{
    EXPECT_EQ(RTFRead(GetParam().Rtf, false).Log, GetParam().Log);
}

INSTANTIATE_TEST_SUITE_P(Cases, RTFParserTableEvents, testing::ValuesIn(KEventCases),
                         [](const testing::TestParamInfo<TEventCase>& I) {
                             return std::string(I.param.Name);
                         });

TEST(RTFParserTableEventsMore, UnprocessedEndKeepsTheLevel)
{
    // Counts starts and ends seen by the handler. Each end is refused by setting Processed to
    // false.
    int Ends = 0, Starts = 0;
    const TRTFReadResult R = RTFRead("{\\rtf1 \\intbl a\\cell\\pard b\\par\\intbl c\\cell\\row}", false,
                                     [&](TRDRTFReader& Reader, TRTFRecorder&) {
                                         Reader.OnTable = [&](TCustomRDMSWordReader*, TRDRTFTableEventKind K,
                                                              bool, bool& Processed) {
                                             Starts += K == rdf_tbl_TableStart;
                                             if (K == rdf_tbl_TableEnd) {
                                                 ++Ends;
                                                 Processed = false;
                                             }
                                         };
                                     });
    // Refused at "b" (and asked again at its paragraph end), the table stays
    // open: "c" starts no second table.
    EXPECT_GE(Ends, 1);
    // One start means the refusal kept the first table open, so "c" did not begin a new one.
    EXPECT_EQ(Starts, 1);
    EXPECT_EQ(R.Code, rtf_ec_OK);
}

// Row properties as the row end sees them.
struct TRowProbe
{
    int32_t HeightTw = 0;
    bool Exact = false;
    int32_t BestWidth = 0;
    std::vector<int> VMerge;
    std::vector<int32_t> Boundaries;
    std::vector<int32_t> CellWidths;
    bool Special = false;
};

// RowWords define the row, which gets a single cell "a" followed by \row. The probe copies
// CurRowProps at the row end event. If no row end is raised, the default probe is returned.
TRowProbe ProbeRow(const QByteArray& RowWords)
{
    TRowProbe Probe;
    QByteArray Rtf = "{\\rtf1 " + RowWords + "\\intbl a\\cell\\row}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    Reader.OnNewText = [](auto&&...) {};
    // Reads the row through S, the reader that raised the event.
    Reader.OnTable = [&Probe](TCustomRDMSWordReader* S, TRDRTFTableEventKind K, bool, bool&) {
        if (K != rdf_tbl_RowEnd)
            return;
        TRDRTFRowProperties& Row = S->CurRowProps();
        Probe.HeightTw = Row.FHeightTw;
        Probe.Exact = Row.FExactHeight;
        Probe.BestWidth = Row.FBestWidth;
        Probe.Special = Row.RichDocSpecial;
        // One entry per cell, in the order the \cellx words defined them.
        for (int I = 0; I < Row.CellProps().Count(); ++I) {
            Probe.VMerge.push_back(Row.CellProps()[I].FVMerge);
            Probe.Boundaries.push_back(Row.CellProps()[I].FRightBoundaryTw);
            Probe.CellWidths.push_back(Row.CellProps()[I].FBestWidth);
        }
    };
    Reader.ReadFromStream(&Buffer);
    return Probe;
}

TEST(RTFParserRowProps, ExactHeight)
{
    // A negative \trrh marks the height as exact and stores its magnitude.
    const TRowProbe P = ProbeRow("\\trowd\\trrh-300\\cellx1000");
    EXPECT_EQ(P.HeightTw, 300);
    EXPECT_TRUE(P.Exact);
}

TEST(RTFParserRowProps, PercentWidthBeforeOrAfterItsUnit)
{
    // A percent width is stored negated, here 2500 becoming -2500, whichever of the unit and the
    // value comes first. Unit 1 gives 0.
    EXPECT_EQ(ProbeRow("\\trowd\\trftsWidth2\\trwWidth2500\\cellx1000").BestWidth, -2500);
    EXPECT_EQ(ProbeRow("\\trowd\\trwWidth2500\\trftsWidth2\\cellx1000").BestWidth, -2500);
    EXPECT_EQ(ProbeRow("\\trowd\\trwWidth2500\\trftsWidth1\\cellx1000").BestWidth, 0);
}

TEST(RTFParserRowProps, MergeFirstStaysFirst)
{
    // \clvmrg after \clvmgf in the same cell does not demote it from first. Each \cellx closes one
    // cell.
    const TRowProbe P = ProbeRow("\\trowd\\clvmgf\\clvmrg\\cellx1000\\clvmrg\\cellx2000");
    ASSERT_EQ(P.VMerge.size(), 2u);
    EXPECT_EQ(P.VMerge[0], rtf_cm_First);
    EXPECT_EQ(P.VMerge[1], rtf_cm_Merged);
    EXPECT_EQ(P.Boundaries, (std::vector<int32_t>{1000, 2000}));
}

TEST(RTFParserRowProps, OwnExactSizes)
{
    // \richdoccbw is taken in pixels and times 15, so 100 gives 1500 twips. \richdoccbwtw is
    // already twips (333). The table width -50 is kept as given, and these words set the
    // RichDocSpecial flag.
    const TRowProbe P =
        ProbeRow("\\trowd\\richdoctbw-50\\richdoccbw100\\cellx1000\\richdoccbwtw333\\cellx2000");
    EXPECT_TRUE(P.Special);
    EXPECT_EQ(P.BestWidth, -50);
    EXPECT_EQ(P.CellWidths, (std::vector<int32_t>{1500, 333}));
}

TEST(RTFParserRowProps, HugeOwnSizesSaturate)
{
    // Pixels times 15 would overflow 32 bits.
    const TRowProbe P = ProbeRow("\\trowd\\richdoctbw2000000000\\richdoccbw183119419\\cellx1000");
    EXPECT_EQ(P.BestWidth, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(P.CellWidths, (std::vector<int32_t>{std::numeric_limits<int32_t>::max()}));
}

// The smallest parameter has no 32-bit negation: heights and percent widths saturate instead.
struct TNegatedSizeCase
{
    const char* Name;
    const char* Words;
    int32_t HeightTw;
    int32_t BestWidth;
    std::vector<int32_t> CellWidths;
};

// In each case, the fields the words don't touch stay 0.
const TNegatedSizeCase KNegatedSizeCases[] = {
    {"ExactHeight", "\\trowd\\trrh-2147483648\\cellx1000", KMaxInt32, 0, {0}},
    {"RowPercentAfterItsUnit", "\\trowd\\trftsWidth2\\trwWidth-2147483648\\cellx1000", 0, KMaxInt32, {0}},
    {"RowPercentBeforeItsUnit", "\\trowd\\trwWidth-2147483648\\trftsWidth2\\cellx1000", 0, KMaxInt32, {0}},
    {"CellPercentAfterItsUnit", "\\trowd\\clftsWidth2\\clwWidth-2147483648\\cellx1000", 0, 0, {KMaxInt32}},
    {"CellPercentBeforeItsUnit", "\\trowd\\clwWidth-2147483648\\clftsWidth2\\cellx1000", 0, 0, {KMaxInt32}},
};

TEST(RTFParserRowProps, NegatedSizesSaturate)
{
    for (const TNegatedSizeCase& Case : KNegatedSizeCases) {
        // Puts the case name into any failure inside this iteration.
        SCOPED_TRACE(Case.Name);
        const TRowProbe P = ProbeRow(Case.Words);
        EXPECT_EQ(P.HeightTw, Case.HeightTw);
        EXPECT_EQ(P.BestWidth, Case.BestWidth);
        EXPECT_EQ(P.CellWidths, Case.CellWidths);
    }
}

} // namespace
