// Tables read from RTF into table items: the grid, merged cells, nesting,
// the text around tables and table-wide values.
#include "BuilderTestUtil.h"
#include "ReadRtfAsEditors.h"
#include "TableTestUtil.h"

#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "rtf/write/RDRTFSave.h"

#include <gtest/gtest.h>

using namespace buildertest;
using namespace tabletest;

namespace {

// One row of the grid test: Name becomes the test's name through the generator below, so it must
// be a unique identifier; Body is RTF placed between the header that Rtf adds and its closing
// brace; Expected is compared with TableDump of the first table.
struct TTableCase
{
    const char* Name;
    const char* Body;
    const char* Expected; // TableDump of the first table
};

// Worked readings of some cases: in SecondRowSplitsAColumn the boundaries 500, 1000 and 2000 make
// three columns, so the first row's a covers columns 0 and 1 and shows as "a<2x1>,-"; a boundary
// of 1001 against 1000 makes no extra column; a column covered by clmrg in the only row is
// removed, leaving "a,c"; trleft1000 leaves the second row's first place empty; the nested row
// shows as one [table] paragraph between a and b.
constexpr TTableCase KTableCases[] = {
    {"Plain",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\trowd\\cellx1000\\cellx2000\\intbl c\\cell "
     "d\\cell\\row",
     "a,b | c,d"},
    {"SecondRowBoundaryOneTwipOff",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\trowd\\cellx1001\\cellx2000\\intbl c\\cell "
     "d\\cell\\row",
     "a,b | c,d"},
    {"SecondRowSplitsAColumn",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx500\\cellx1000\\cellx2000\\intbl c\\cell d\\cell e\\cell\\row",
     "a<2x1>,-,b | c,d,e"},
    {"VerticalMerge",
     "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl \\cell d\\cell\\row",
     "a<1x2>,b | -,d"},
    {"HorizontalMerge",
     "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell \\cell c\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl d\\cell e\\cell f\\cell\\row",
     "a<2x1>,-,c | d,e,f"},
    {"ColumnMergedInEveryRowIsDropped",
     "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell \\cell c\\cell\\row", "a,c"},
    {"RowStartingFurtherRight",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\trowd\\trleft1000\\cellx2000\\intbl "
     "c\\cell\\row",
     "a,b | ,c"},
    {"TwoParagraphsInACell", "\\trowd\\cellx1000\\intbl a\\par b\\cell\\row", "a/b"},
    {"EmptyCellHasAParagraph", "\\trowd\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row", ",b"},
    // Text after a row's last cell stands in no cell: it joins that cell.
    {"TextBeforeRowJoinsTheLastCell", "\\trowd\\cellx1000\\intbl a\\cell junk\\row", "a/junk"},
    {"ParagraphAfterLastCellJoinsIt",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell c\\par d\\par\\row", "a,b/c/d"},
    {"GroupAfterLastCellJoinsIt", "\\trowd\\cellx1000\\intbl a\\cell {\\b c}\\row", "a/c"},
    {"RowWithoutCellEndsIsOneCell", "\\trowd\\cellx1000\\intbl a\\par b\\row", "a/b"},
    {"SpacesBeforeRowAddNothing", "\\trowd\\cellx1000\\intbl a\\cell   \\row", "a"},
    {"NoCellBoundaries", "\\intbl a\\cell b\\cell\\row", "a,b"},
    {"Nested",
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\par"
     "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
     "\\pard\\intbl b\\cell c\\cell\\row",
     "a/[table]/b,c"},
};

// Empty fixture that only gives GetParam to the test below.
class BuilderTables : public testing::TestWithParam<TTableCase>
{};

TEST_P(BuilderTables, Grid)
{
    TRichDocRDData Doc(nullptr);
    // The paragraph after the table is what the last check looks for: DocText gives nothing for
    // the table item and a new line plus "after" for the paragraph, so "\nafter" fails if a stray
    // paragraph stands beside the table or cell text leaks out of it.
    const QByteArray Body = QByteArray(GetParam().Body) + "\\pard after\\par";
    ASSERT_TRUE(Read(Doc, Rtf(Body.constData())));
    const TRDTableItemInfo* T = FirstTable(Doc);
    // Dump lists every top-level item when no table was built.
    ASSERT_NE(T, nullptr) << Dump(Doc);
    EXPECT_EQ(TableDump(*T), GetParam().Expected);
    EXPECT_EQ(DocText(Doc).toStdString(), "\nafter");
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderTables, testing::ValuesIn(KTableCases),
                         [](const testing::TestParamInfo<TTableCase>& I) { return I.param.Name; });

// The first cell opens at nesting level 2: x and y end with nestcell and nestrow inside the
// nesttableprops group, and itap1 takes b back to the outer cell, so the inner table is the first
// item of cell (0,0).
TEST(BuilderTablesMore, NestedTableInItsCell)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Rtf("\\trowd\\cellx3000\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                              "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                              "\\pard\\intbl\\itap1 b\\cell\\row")));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    const TRDTableItemInfo* Inner = FirstTable(*T->Cells(0, 0));
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(TableDump(*Inner), "x,y");
    EXPECT_EQ(TableDump(*T), "[table]/b");
    // The inner table's cells point back to the outer cell that holds them, not to the document.
    EXPECT_EQ(Inner->Cells(0, 0)->GetParentData(), T->Cells(0, 0));
}

// lastrow on the first row ends that table, so the next trowd starts a second table item; an
// ItemCount of 2 also shows that no paragraph stands between them.
TEST(BuilderTablesMore, LastRowStartsANewTable)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(
        Doc, Rtf("\\trowd\\lastrow\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl b\\cell\\row")));
    ASSERT_EQ(Doc.ItemCount(), 2) << Dump(Doc);
    EXPECT_EQ(TableDump(*dynamic_cast<TRDTableItemInfo*>(Doc.GetItem(0))), "a");
    EXPECT_EQ(TableDump(*dynamic_cast<TRDTableItemInfo*>(Doc.GetItem(1))), "b");
}

// Heading rows repeat on printed pages, so their flag must survive reading and a write.
TEST(BuilderTablesMore, HeadingRowsAreKeptThroughAWrite)
{
    // Two leading trhdr rows and one plain row give a HeadingRowCount of 2, which is checked again
    // after writing to a buffer and reading that back.
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Rtf("\\trowd\\trhdr\\cellx1000\\intbl h\\cell\\row"
                              "\\trowd\\trhdr\\cellx1000\\intbl i\\cell\\row"
                              "\\trowd\\cellx1000\\intbl b\\cell\\row")));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->HeadingRowCount, 2);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(Read(Back, Out.data()));
    ASSERT_NE(FirstTable(Back), nullptr);
    EXPECT_EQ(FirstTable(Back)->HeadingRowCount, 2);
}

TEST(BuilderTablesMore, UnfinishedRowKeepsItsText)
{
    TRichDocRDData Doc(nullptr);
    // After the first row ends, intbl text with no trowd and no row end never becomes a row: the
    // table keeps only a, and b, c and d follow as ordinary paragraphs, so the text begins with
    // the table's empty line.
    ASSERT_TRUE(Read(Doc, Rtf("\\trowd\\cellx1000\\intbl a\\cell\\row\\intbl b\\cell c\\par d")));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(TableDump(*T), "a");
    EXPECT_EQ(DocText(Doc).toStdString(), "\nb\nc\nd");
}

TEST(BuilderTablesMore, TableWideValues)
{
    TRichDocRDData Doc(nullptr);
    // Half-point cell borders all round, 108 twips of padding, 50 percent wide.
    const char* Cell = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                       "\\clbrdrr\\brdrs\\brdrw10";
    // Worked values: brdrw10 is 10 twips, half a point, or 10 × 635 = 6350 EMU; trftsWidth2
    // measures trwWidth in fiftieths of a percent, so 2500 is 50 percent, stored as the negative
    // BestWidth -50; clcbpat1 picks colour table entry 1, red in the header that Rtf writes,
    // giving 0xFFFF0000 for the first cell only.
    const QByteArray Body =
        QByteArray("\\trowd\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3\\trftsWidth2\\trwWidth2500") +
        Cell + "\\clcbpat1\\cellx1000" + Cell + "\\cellx2000\\intbl a\\cell b\\cell\\row";
    ASSERT_TRUE(Read(Doc, Rtf(Body.constData())));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    const TRDStyle& S = *Doc.GetRDStyle();
    // CellHSpacing is expected to be the border width negated, and the padding comes from
    // trpaddl108 with trpaddfl3, which measures it in twips.
    EXPECT_EQ(T->CellBorderWidth, S.EMUToUnits(6350));
    EXPECT_EQ(T->CellHSpacing, -T->CellBorderWidth);
    EXPECT_EQ(T->CellHPadding, S.TwipsToUnits(108));
    EXPECT_EQ(T->BestWidth, -50);
    EXPECT_EQ(T->Cells(0, 0)->Color, 0xFFFF0000u);
    EXPECT_EQ(T->Cells(0, 1)->Color, 0u);
    // Borders on all four sides of the cell compare equal to a default-constructed TRDBooleanRect.
    EXPECT_TRUE(T->Cells(0, 0)->VisibleBorders == TRDBooleanRect());
}

TEST(BuilderTablesMore, QuarterPointBorderStaysVisible)
{
    TRichDocRDData Doc(nullptr);
    // brdrw5 is 5 twips, a quarter point; the test expects exactly 1 unit for it.
    ASSERT_TRUE(Read(
        Doc, Rtf("\\trowd\\clbrdrl\\brdrs\\brdrw5\\clbrdrr\\brdrs\\brdrw5\\cellx1000"
                 "\\clbrdrl\\brdrs\\brdrw5\\clbrdrr\\brdrs\\brdrw5\\cellx2000\\intbl a\\cell b\\cell\\row")));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->CellBorderWidth, 1);
}

TEST(BuilderTablesMore, StrayCellAndRowEndsKeepTheText)
{
    TRichDocRDData Doc(nullptr);
    // Without intbl no table is built: cell ends paragraph a, while row adds no break, so b and c
    // join as "bc" before the par that ends them.
    ASSERT_TRUE(Read(Doc, Rtf("a\\cell b\\row c\\par d")));
    EXPECT_EQ(FirstTable(Doc), nullptr);
    EXPECT_EQ(DocText(Doc).toStdString(), "a\nbc\nd");
}

// Hidden text that opens a row's paragraph starts its empty paragraph in the row (the editors
// read hidden text): no empty paragraph stands before the table.
TEST(BuilderTablesMore, HiddenTextOpeningARowStaysInTheRow)
{
    TRichDocRDData Doc(nullptr);
    // DocText gives p1, an empty line for the table item, then z; one more empty paragraph before
    // the table would add a second new line.
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Rtf("p1\\par\\pard\\intbl\\v h\\cell\\row\\pard\\v0 z\\par"), Doc));
    EXPECT_EQ(DocText(Doc).toStdString(), "p1\n\nz");
    EXPECT_NE(FirstTable(Doc), nullptr);
}

// Thousands of different boundaries give a bounded grid and keep every text.
TEST(BuilderTablesMore, ManyBoundariesGiveABoundedGrid)
{
    // Row R has boundaries 1000 + 7R and 90000 - 11R, all distinct across the 300 rows (row 299
    // uses 3093 and 86711), so 600 boundaries arrive; the grid must stay at 200 columns or fewer
    // while keeping all 300 rows and the last row's text.
    QByteArray Body;
    for (int R = 0; R < 300; ++R)
        Body += "\\trowd\\cellx" + QByteArray::number(1000 + R * 7) + "\\cellx" +
                QByteArray::number(90000 - R * 11) + "\\intbl a" + QByteArray::number(R) +
                "\\cell b\\cell\\row";
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Rtf(Body.constData())));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_LE(T->ColCount(), 200);
    EXPECT_EQ(T->RowCount(), 300);
    const std::string Dump = TableDump(*T);
    EXPECT_NE(Dump.find("a299"), std::string::npos);
}

// Damaged table words: the read ends, the text is kept, and the document
// writes, reads back and lays out.
TEST(BuilderTablesMore, DamagedTablesKeepTheirText)
{
    // Each pair holds a damaged body and the space-separated words that must survive it.
    const std::pair<const char*, const char*> Cases[] = {
        {"\\row\\row\\cell\\nestrow\\nestcell w1", "w1"},
        {"\\intbl\\itap999 w1\\nestcell w2\\cell\\row w3", "w1 w2 w3"},
        {"\\trowd\\cellx-500\\cellx-900\\cellx2000000000\\intbl w1\\cell w2\\cell w3\\cell w4\\cell\\row",
         "w1 w2 w3 w4"},
        {"\\trowd\\trleft99999\\cellx100\\intbl w1\\cell\\row\\trowd\\clvmrg\\clmrg\\cellx100\\intbl "
         "w2\\cell\\row",
         "w1 w2"},
        {"\\intbl\\itap3 w1\\nestcell\\itap1 w2\\cell\\itap2 w3\\nestrow w4", "w1 w2 w3 w4"},
        {"\\trowd\\cellx1000\\intbl w1\\cell{\\*\\nesttableprops\\trowd\\cellx5\\nestrow}\\row\\intbl w2",
         "w1 w2"},
        {"{\\itap2 w1\\nestcell\\nestrow}\\row", "w1"},
    };
    for (const auto& [Body, Words] : Cases) {
        SCOPED_TRACE(Body);
        TRichDocRDData Doc(nullptr);
        // The read's result is not checked: only the kept text and the later write, read and
        // layout matter here.
        Read(Doc, Rtf(Body));
        QString All;
        // Collect walks items depth first and recurses into every cell; it is a std::function so
        // the lambda can call itself, and places with no cell are skipped.
        std::function<void(const TCustomRDData&)> Collect = [&](const TCustomRDData& D) {
            for (int I = 0; I < D.ItemCount(); ++I) {
                All += D.GetItemText(I) + u' ';
                if (auto* T = dynamic_cast<const TRDTableItemInfo*>(D.GetItem(I)))
                    for (int R = 0; R < T->RowCount(); ++R)
                        for (int C = 0; C < T->ColCount(); ++C)
                            if (const TRDTableCellData* Cell = T->Cells(R, C))
                                Collect(*Cell);
            }
        };
        Collect(Doc);
        for (const QString& Word : QString::fromLatin1(Words).split(u' '))
            EXPECT_TRUE(All.contains(Word)) << Word.toStdString() << " in " << All.toStdString();
        QBuffer Out;
        Out.open(QIODevice::WriteOnly);
        // The damaged document must still write; the read back and the layout at width 300 need
        // only finish.
        ASSERT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
        TRichDocRDData Back(nullptr);
        EXPECT_TRUE(Read(Back, Out.data()));
        TRDDocLayout Layout;
        TRDLayoutOptions Options;
        Options.Width = 300;
        TRDLayoutEngine::Format(Back, Options, Layout);
    }
}

TEST(BuilderTablesMore, IgnoreTablesReadsParagraphs)
{
    TRichDocRDData Doc(nullptr);
    // The property is set before Read so that the reader sees it; the cells' text then arrives
    // without any table item.
    Props(Doc).SetIgnoreTables(true);
    ASSERT_TRUE(Read(Doc, Rtf("\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row")));
    EXPECT_EQ(FirstTable(Doc), nullptr);
}

TEST(BuilderTablesMore, CorpusTablesAreRead)
{
    // Each corpus file must read and give at least one table, the one named for malformed itap
    // included.
    for (const char* Name : {"table_simple.rtf", "table_error_codes.rtf", "table_nested.rtf",
                             "table_nested_malformed_itap.rtf"}) {
        TRichDocRDData Doc(nullptr);
        ASSERT_TRUE(Read(Doc, FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/") + QLatin1String(Name))))
            << Name;
        EXPECT_NE(FirstTable(Doc), nullptr) << Name;
    }
}

} // namespace
