// Hostile and damaged input the builder must survive without losing text: lists
// deeper than a list style holds, tables whose grid must be made coarser, and
// table sizes at the limits of 32 bits.
#include "BuilderTestUtil.h"
#include "DocumentText.h"
#include "ReadRtfAsEditors.h"
#include "TableTestUtil.h"

#include "rtf/write/RDRTFSave.h"

#include <gtest/gtest.h>

using namespace buildertest;
using namespace tabletest;

namespace {

// Writes Doc and reads the result back into Back.
bool WriteAndReadBack(TCustomRDData& Doc, TRichDocRDData& Back)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    return RDSaveRTFToDevice(Doc, Out, false, 0, nullptr) && Read(Back, Out.data());
}

} // namespace

TEST(BuilderHostile, ListWithTenLevelsKeepsNineAndItsText)
{
    const QByteArray Source = FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/list_ten_levels.rtf"));
    ASSERT_FALSE(Source.isEmpty());
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Source));
    EXPECT_EQ(DocText(Doc), QStringLiteral("Deep item\nFirst item\nDeep bullet"));
    const TRDStyle* Style = Doc.GetRDStyle();
    ASSERT_GE(Style->ListStyles.Count(), 1);
    for (int I = 0; I < Style->ListStyles.Count(); ++I)
        EXPECT_LE(Style->ListStyles.GetItem(I)->LevelCount(), 9);
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(WriteAndReadBack(Doc, Back));
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
}

// A second read into the same document compares the bullet list with the list styles it has.
TEST(BuilderHostile, ListWithTenLevelsReadTwiceIntoOneDocument)
{
    const QByteArray Source = FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/list_ten_levels.rtf"));
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Source));
    ASSERT_TRUE(Read(Doc, Source));
    EXPECT_EQ(DocText(Doc),
              QStringLiteral("Deep item\nFirst item\nDeep bullet\nDeep item\nFirst item\nDeep bullet"));
    for (int I = 0; I < Doc.GetRDStyle()->ListStyles.Count(); ++I)
        EXPECT_LE(Doc.GetRDStyle()->ListStyles.GetItem(I)->LevelCount(), 9);
}

// An override that changes the format of a list of ten levels copies only the nine a list keeps
// (the tenth was copied into a level that does not exist).
TEST(BuilderHostile, OverrideOfAListWithTenLevelsReadsAsTheOverrideSays)
{
    const QByteArray Source =
        FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/list_ten_levels_override.rtf"));
    ASSERT_FALSE(Source.isEmpty());
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Source));
    EXPECT_EQ(DocText(Doc), QStringLiteral("A"));
    for (int I = 0; I < Doc.GetRDStyle()->ListStyles.Count(); ++I)
        EXPECT_LE(Doc.GetRDStyle()->ListStyles.GetItem(I)->LevelCount(), 9);
}

// Rows whose narrow first cells all differ make more than 200 boundaries; on the
// coarser grid those cells have no width left, and their text goes to a neighbour.
TEST(BuilderHostile, CellsSqueezedOutOfACoarseGridKeepTheirText)
{
    const QByteArray Source =
        FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/table_squeezed_cells.rtf"));
    ASSERT_FALSE(Source.isEmpty());
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    const TRDTableItemInfo* T = FirstTable(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_LE(T->ColCount(), 200);
    const QString All = DocumentText(Doc);
    for (int R = 0; R < 100; ++R)
        EXPECT_TRUE(All.contains(QStringLiteral("first%1second").arg(R)) ||
                    All.contains(QStringLiteral("first%1\nsecond").arg(R)))
            << R;
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
}

// Cell boundaries, the row's left edge and the gap between cells near the
// 32-bit limits: the sums saturate and no text is lost.
TEST(BuilderHostile, ExtremeTableSizesSaturate)
{
    const char* const Cases[] = {
        "\\trowd\\trleft2147483647\\cellx2147483647\\cellx2147483647\\intbl a1\\cell a2\\cell\\row",
        "\\trowd\\trleft-2147483648\\cellx-2147483648\\cellx2147483647\\intbl a1\\cell a2\\cell\\row",
        "\\trowd\\trgaph2147483647\\trleft-2147483648\\cellx-2147483647\\intbl a1\\cell a2\\cell\\row",
        "\\trowd\\trgaph-2147483648\\trleft2147483000\\cellx2147483640\\cellx2147483646\\intbl a1\\cell "
        "a2\\cell\\row\\trowd\\cellx2147483647\\intbl a3\\cell\\row",
        "\\trowd\\trpaddl2147483647\\trpaddfl3\\trspdl2147483647\\trspdfl3\\clwWidth2147483647\\clftsWidth3"
        "\\cellx2147483647\\intbl a1\\cell a2\\cell\\row",
        "\\trowd\\trbrdrl\\brdrs\\brdrw2147483647\\trspdt-5\\trspdft3\\clbrdrl\\brdrs\\brdrw2147483647"
        "\\clbrdrr\\brdrs\\brdrw-2147483648\\cellx-"
        "2147483648\\clbrdrt\\brdrs\\brdrw2147483647\\cellx2147483647"
        "\\intbl a1\\cell a2\\cell\\row",
    };
    for (const char* Body : Cases) {
        SCOPED_TRACE(Body);
        TRichDocRDData Doc(nullptr);
        // The settings that take the table's width from its grid and average all paddings.
        RTFReaderPropertiesOf(Doc)->ExplicitTableWidth = true;
        RTFReaderPropertiesOf(Doc)->SetUseSingleCellPadding(true);
        ASSERT_TRUE(ReadRtfAsEditors(Rtf(Body), Doc));
        const QString All = DocumentText(Doc);
        for (const char* Word : {"a1", "a2"})
            EXPECT_TRUE(All.contains(QLatin1String(Word))) << Word << " in " << All.toStdString();
        TRichDocRDData Back(nullptr);
        ASSERT_TRUE(WriteAndReadBack(Doc, Back));
        EXPECT_EQ(DocumentCharacters(Back), DocumentCharacters(Doc));
    }
}

// A numbered list that restarts inside a table cell and ends in an empty numbered paragraph, then
// a bullet after the table: each paragraph keeps its own marker, on the first read and after a
// write, where the restart needs an override of its own.
TEST(BuilderHostile, ListMarkersInAndAfterATableCellSurviveAWrite)
{
    const QByteArray Source =
        FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/list_in_table_cell.rtf"));
    ASSERT_FALSE(Source.isEmpty());
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    EXPECT_EQ(DocumentText(Doc),
              QStringLiteral("<table>|<marker>One\n<marker>Two\n<marker></table>\n<marker>After"));
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(WriteAndReadBack(Doc, Back));
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
}

// Old-style numbering whose group closes before its paragraph ends: the marker keeps the list
// it was made with, so that it shows and is written.
TEST(BuilderHostile, OldStyleNumberingClosedBeforeItsParagraphEnds)
{
    const QByteArray Source = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}})"
                              R"({\pard{\*\pn\pnlvlblt\pnf0{\pntxtb -}}Item}\par After\par})";
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    EXPECT_EQ(DocumentText(Doc), QStringLiteral("<marker>Item\nAfter"));
    const auto* Marker = dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(0));
    ASSERT_NE(Marker, nullptr);
    EXPECT_NE(Marker->GetLevelInfo(Doc.GetRDStyle()), nullptr);
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(WriteAndReadBack(Doc, Back));
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
}

// A list without levels numbers nothing: its paragraph has no marker, which would show
// nothing and be written as nothing.
TEST(BuilderHostile, ListWithoutLevelsGivesNoMarker)
{
    const QByteArray Source =
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\*\listtable{\list\listid1})"
        R"({\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid2}})"
        R"({\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2}})"
        R"(\pard\ls1 Plain\par\pard\ls2 Bullet\par})";
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(ReadRtfAsEditors(Source, Doc));
    EXPECT_EQ(DocumentText(Doc), QStringLiteral("Plain\n<marker>Bullet"));
    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(WriteAndReadBack(Doc, Back));
    EXPECT_EQ(DocumentText(Back), DocumentText(Doc));
}
