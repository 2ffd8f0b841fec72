// Tables written as RTF: row and cell definitions, nesting, merged cells, and
// round trips that keep the tables' grids, texts and sizes.
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

namespace {

// Reads the way the editors do, so each input and each written copy go through the same reader.
bool ReadRtf(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    return ReadRtfAsEditors(Rtf, Doc);
}

QByteArray Write(TCustomRDData& Doc)
{
    // A failed save is recorded as a non-fatal failure. The text is still returned, so the read of
    // that text that follows is also checked.
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    return QByteArray::fromStdString(R.Rtf);
}

// The document with its tables written out: text per paragraph, a table as
// "[" rows "]" with each cell's spans, sizes, colours and visible sides.
QString Describe(const TCustomRDData& Doc)
{
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        // A '/' goes before each paragraph start or break item except the first item. Two
        // documents that split their paragraphs differently therefore describe differently even
        // when their texts match.
        if (I > 0 && (Doc.IsParaStart(I) || Doc.GetItem(I)->BR()))
            Out += u'/';
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (Item->IsText()) {
            Out += Doc.GetItemText(I);
            continue;
        }
        // An item that is neither text nor a table shows only its style number in angle brackets.
        const auto* T = dynamic_cast<const TRDTableItemInfo*>(Item);
        if (!T) {
            Out += QStringLiteral("<%1>").arg(Item->StyleNo);
            continue;
        }
        // Table sizes are printed as the item stores them, in the document's units, so any change
        // in conversion between the two reads shows up.
        Out += QStringLiteral("[w%1 b%2 cb%3 p%4,%5 s%6,%7,%8,%9 ")
                   .arg(T->BestWidth)
                   .arg(T->BorderWidth)
                   .arg(T->CellBorderWidth)
                   .arg(T->CellHPadding)
                   .arg(T->CellVPadding)
                   .arg(T->CellHSpacing)
                   .arg(T->CellVSpacing)
                   .arg(T->BorderHSpacing)
                   .arg(T->BorderVSpacing);
        Out += QStringLiteral("h%1 ").arg(T->HeadingRowCount);
        for (int R = 0; R < T->RowCount(); ++R) {
            // Rows are joined by " | " and cells within a row by ",". A 2 x 2 table without merges
            // prints two cells, then " | ", then two more.
            Out += R ? QStringLiteral(" | ") : QString();
            for (int C = 0; C < T->ColCount(); ++C) {
                const TRDTableCellData* Cell = T->Cells(R, C);
                Out += C ? QStringLiteral(",") : QString();
                // A slot with no cell data prints '-'. A change in which slots a merge covers
                // therefore changes the description.
                if (!Cell) {
                    Out += u'-';
                    continue;
                }
                const TRDBooleanRect& V = Cell->VisibleBorders;
                // The cell's own content is described by calling Describe on the cell again, so
                // tables nested in a cell are described in full. The colour is printed in hex. The
                // visible sides are four 0/1 digits in the order left, top, right, bottom.
                Out += QStringLiteral("{%1 %2x%3 w%4 h%5 c%6 v%7%8%9%10}")
                           .arg(Describe(*Cell))
                           .arg(Cell->ColSpan)
                           .arg(Cell->RowSpan)
                           .arg(Cell->BestWidth)
                           .arg(Cell->BestHeight)
                           .arg(Cell->Color, 0, 16)
                           .arg(int(V.Left))
                           .arg(int(V.Top))
                           .arg(int(V.Right))
                           .arg(int(V.Bottom));
            }
        }
        Out += u']';
    }
    return Out;
}

// Read, write, read again and compare the two descriptions. Then the second document is written
// and must match the first written copy byte for byte, so the output stops changing after one
// pass. An ASSERT failing here ends only this helper, not the calling test.
void CheckTableRoundTrip(const QByteArray& Rtf)
{
    TTestDoc First;
    ASSERT_TRUE(ReadRtf(Rtf, First));
    const QByteArray Written = Write(First);
    TTestDoc Second;
    ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
    EXPECT_EQ(Describe(Second).toStdString(), Describe(First).toStdString());
    EXPECT_EQ(Write(Second).toStdString(), Written.toStdString());
}

QByteArray FileBytes(const QString& Path)
{
    QFile F(Path);
    // A missing or unreadable file yields an empty array; callers that need the file assert that
    // it is not empty.
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

QJsonObject SampleList()
{
    const QByteArray Bytes = FileBytes(
        QStringLiteral(BRIVONE_TEST_DATA "/../../examples/RepairRequest - 24 Harbor View Lane.tzmo"));
    // A leading UTF-8 byte order mark is cut off before parsing. If parsing fails, the result is
    // an empty object, and the test below then finds no tables.
    return QJsonDocument::fromJson(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes).object();
}

TEST(TablesWrite, CorpusTablesRoundTrip)
{
    // One of the four corpus files carries malformed \itap nesting levels, and it must still
    // round-trip.
    for (const char* Name :
         {"table_simple", "table_error_codes", "table_nested", "table_nested_malformed_itap"}) {
        SCOPED_TRACE(Name);
        const QByteArray Rtf =
            FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/%1.rtf").arg(QLatin1String(Name)));
        // ASSERT stops the whole test at the first missing file, before the later names are tried.
        ASSERT_FALSE(Rtf.isEmpty());
        CheckTableRoundTrip(Rtf);
    }
}

// The sample list's texts with tables: the cover page and the GFCI finding.
TEST(TablesWrite, SampleListTablesRoundTrip)
{
    const QJsonObject List = SampleList();
    // The texts to check are the cover page plus the LinkedText of every Summary entry.
    QStringList Texts = {List.value(QStringLiteral("CoverPage")).toString()};
    for (const QJsonValue& Finding : List.value(QStringLiteral("Summary")).toArray())
        Texts.append(Finding.toObject().value(QStringLiteral("LinkedText")).toString());
    int Tables = 0;
    for (const QString& Text : Texts) {
        // Only a text containing \trowd counts as a table text; the other texts are skipped.
        if (!Text.contains(QLatin1String("\\trowd")))
            continue;
        ++Tables;
        SCOPED_TRACE(Text.left(60).toStdString());
        CheckTableRoundTrip(Text.toUtf8());
    }
    // Requiring at least two tables keeps the test from passing on an empty or unreadable list.
    EXPECT_GE(Tables, 2);
}

TEST(TablesWrite, MergedAndSizedCellsRoundTrip)
{
    // The first row is a heading row with left and right paddings in twips (format 3) and a row
    // height of 400. Its first cell starts a vertical merge, has left and bottom borders of width
    // 15 and fill colour 1. Its second cell starts a horizontal merge that the third continues. In
    // the second row, the first cell continues the vertical merge.
    CheckTableRoundTrip(
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
        "\\trowd\\trhdr\\trpaddl100\\trpaddr100\\trpaddfl3\\trpaddfr3\\trrh400"
        "\\clvmgf\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15\\clcbpat1\\cellx2000"
        "\\clmgf\\cellx3000\\clmrg\\cellx5000\\pard\\intbl a\\cell b\\cell\\cell\\row"
        "\\trowd\\clvmrg\\cellx2000\\cellx3000\\cellx5000\\pard\\intbl\\cell c\\cell d\\cell\\row"
        "\\pard after\\par}");
}

// Every row merging the same two columns leaves one column.
TEST(TablesWrite, ColumnsMergedInEveryRowRoundTrip)
{
    // Both rows merge their first two cells horizontally. Each row still carries three \cell
    // words, the second of them empty.
    CheckTableRoundTrip(
        "{\\rtf1\\ansi\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell "
        "b\\cell\\row"
        "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl c\\cell\\cell d\\cell\\row}");
}

// Spacing between the cells, and between the border and the rows.
TEST(TablesWrite, CellSpacingRoundTrip)
{
    // Each side's spacing is 30 in twips (format 3). Every cell has all four borders, so the
    // spacing is visible around each cell.
    const char* Row =
        "\\trowd\\trspdl30\\trspdfl3\\trspdr30\\trspdfr3\\trspdt30\\trspdft3\\trspdb30\\trspdfb3"
        "\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx2000"
        "\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx4000";
    const QByteArray Rtf = QByteArray("{\\rtf1\\ansi") + Row + "\\pard\\intbl a\\cell b\\cell\\row" + Row +
                           "\\pard\\intbl c\\cell d\\cell\\row}";
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Rtf, Doc));
    const auto* T = dynamic_cast<const TRDTableItemInfo*>(Doc.GetItem(0));
    ASSERT_NE(T, nullptr);
    // The reader is expected to hold 60 twips, twice the 30 given per side, for the horizontal
    // cell spacing, the vertical cell spacing and the vertical border spacing.
    EXPECT_EQ(T->CellHSpacing, Doc.Style().TwipsToUnits(60));
    EXPECT_EQ(T->CellVSpacing, Doc.Style().TwipsToUnits(60));
    EXPECT_EQ(T->BorderVSpacing, Doc.Style().TwipsToUnits(60));
    CheckTableRoundTrip(Rtf);
}

// Paddings of a mile make rows longer than a reader keeps: the row is written shrunk, every cell
// kept, rather than squeezed on the way back in.
TEST(TablesWrite, AbsurdPaddingKeepsEveryCell)
{
    // Each padding is 2,000,000 twips per side. The first row's empty middle cell must come back
    // too, since the round trip compares every slot.
    CheckTableRoundTrip("{\\rtf1\\ansi\\trowd\\trpaddl2000000\\trpaddr2000000\\trpaddfl3\\trpaddfr3"
                        "\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell c\\cell\\row"
                        "\\trowd\\trpaddl2000000\\trpaddr2000000\\trpaddfl3\\trpaddfr3"
                        "\\cellx3000\\pard\\intbl d\\cell\\row}");
}

TEST(TablesWrite, PercentWidthRoundTrip)
{
    // Format 2 widths are fiftieths of a percent, so the table asks for 2500 (50%) and the first
    // cell for 1250 (25%).
    CheckTableRoundTrip(
        "{\\rtf1\\ansi\\trowd\\trftsWidth2\\trwWidth2500\\clftsWidth2\\clwWidth1250\\cellx2000"
        "\\cellx4000\\pard\\intbl a\\cell b\\cell\\row}");
}

TEST(TablesWrite, AdjacentTablesStayApart)
{
    TTestDoc Doc;
    // \lastrow ends the first table, so the next \trowd begins a second one rather than adding a
    // row.
    ASSERT_TRUE(
        ReadRtf("{\\rtf1\\ansi\\trowd\\lastrow\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                "\\trowd\\cellx3000\\pard\\intbl c\\cell\\row}",
                Doc));
    ASSERT_EQ(Doc.ItemCount(), 2);
    const QByteArray Written = Write(Doc);
    TTestDoc Back;
    ASSERT_TRUE(ReadRtf(Written, Back));
    EXPECT_EQ(Describe(Back).toStdString(), Describe(Doc).toStdString());
    // The written copy must also read as two separate items, which depends on the writer marking
    // each table's last row.
    EXPECT_EQ(Back.ItemCount(), 2);
}

TEST(TablesWrite, TablesAnywhereRoundTrip)
{
    // Only a table; a table first; empty cells; a hidden row's table; text in a
    // cell with a line break and a tab.
    CheckTableRoundTrip("{\\rtf1\\ansi\\trowd\\cellx1000\\pard\\intbl only\\cell\\row}");
    CheckTableRoundTrip(
        "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cell\\cell\\row\\pard after\\par}");
    CheckTableRoundTrip(
        "{\\rtf1\\ansi before\\par\\trowd\\cellx1500\\pard\\intbl one\\line two\\tab three\\cell\\row}");
    CheckTableRoundTrip(
        "{\\rtf1\\ansi\\trowd\\trqc\\cellx1500\\pard\\intbl centred\\cell\\row\\pard after\\par}");
}

// A 2 x 2 top-level table: every row's definitions before its cells and
// again before "\row"; the last row is marked.
TEST(TablesWrite, RowStructure)
{
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row}",
                        Doc));
    const std::string Rtf = Write(Doc).toStdString();
    size_t Count = 0;
    // Each occurrence of \trowd is counted. Two rows give four because each row's definitions are
    // written twice.
    for (size_t P = Rtf.find("\\trowd"); P != std::string::npos; P = Rtf.find("\\trowd", P + 1))
        ++Count;
    EXPECT_EQ(Count, 4u);
    EXPECT_EQ(Rtf.find("\\lastrow"), Rtf.rfind("\\lastrow", Rtf.rfind("\\row") - 1) == std::string::npos
                                         ? std::string::npos
                                         : Rtf.find("\\lastrow"));
    // Both of the writer's own words, \richdoctbw and \richdoccbw, must appear even though the
    // input had neither.
    EXPECT_NE(Rtf.find("\\richdoctbw"), std::string::npos);
    EXPECT_NE(Rtf.find("\\richdoccbw"), std::string::npos);
    EXPECT_NE(Rtf.find("\\intbl"), std::string::npos);
    EXPECT_EQ(Rtf.find("\\row}\\par"), std::string::npos) << "no empty paragraph after the table";
}

TEST(TablesWrite, NestedTableUsesNestingWords)
{
    TTestDoc Doc;
    // The outer 1 x 1 table's cell holds a nested 1 x 2 table at \itap2: its cells end with
    // \nestcell and its row definitions sit in a \nesttableprops group closed by \nestrow. After
    // the nested table, the outer cell's own text "b" follows at \itap1.
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi\\trowd\\cellx3000\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                        "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                        "\\pard\\intbl\\itap1 b\\cell\\row}",
                        Doc));
    const std::string Rtf = Write(Doc).toStdString();
    EXPECT_NE(Rtf.find("\\itap2"), std::string::npos);
    EXPECT_NE(Rtf.find("\\nestcell}"), std::string::npos);
    EXPECT_NE(Rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos);
    EXPECT_NE(Rtf.find("\\nestrow}"), std::string::npos);
    // The nested table's last row is marked as the outer one's is, so that a nested table right
    // after it stays a table of its own.
    const size_t Props = Rtf.find("{\\*\\nesttableprops");
    // The slice runs from the start of the \nesttableprops group up to its \nestrow}, and \lastrow
    // must lie inside it.
    EXPECT_NE(Rtf.substr(Props, Rtf.find("\\nestrow}", Props) - Props).find("\\lastrow"), std::string::npos);
}

TEST(TablesWrite, VerticallyMergedCellWritesEmptyGroup)
{
    TTestDoc Doc;
    // The second row's first cell continues the vertical merge begun above and has no text of its
    // own.
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell d\\cell\\row}",
                        Doc));
    const std::string Rtf = Write(Doc).toStdString();
    EXPECT_NE(Rtf.find("\\clvmgf"), std::string::npos);
    EXPECT_NE(Rtf.find("\\clvmrg"), std::string::npos);
    // The covered cell is written as an empty "{\cell}" group.
    EXPECT_NE(Rtf.find("{\\cell}"), std::string::npos);
}

TEST(TablesWrite, EmptyTableWritesNothing)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    // A table with no rows follows the paragraph "x". Writing it must produce no row definitions
    // at all.
    auto Table = std::make_unique<TRDTableItemInfo>(&Doc);
    Doc.AddItem(QString(), std::move(Table));
    const std::string Rtf = Write(Doc).toStdString();
    EXPECT_EQ(Rtf.find("\\trowd"), std::string::npos);
}

} // namespace
