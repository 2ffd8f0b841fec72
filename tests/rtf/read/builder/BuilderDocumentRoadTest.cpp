// The document road: RTF read as the editors read it, written, and read again keeps every
// character, list marker and paragraph (empty ones too), notes', boxes' and headers' text
// included; the first read keeps every character the parser delivered. Each fixture is the
// smallest input found for one way the road lost text.
#include "DocumentText.h"
#include "ReadRtfRecording.h"

#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray FixtureBytes(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/") + QLatin1String(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

struct TRoadCase
{
    const char* File;
    // What the first read must hold, in this order (notes after the main text, then headers and
    // footers).
    const char* FirstRead;
};

void PrintTo(const TRoadCase& Case, std::ostream* Out)
{
    *Out << Case.File;
}

class DocumentRoad : public testing::TestWithParam<TRoadCase>
{};

TEST_P(DocumentRoad, WriteAndReadBackKeepsEveryCharacter)
{
    const QByteArray Source = FixtureBytes(GetParam().File);
    ASSERT_FALSE(Source.isEmpty()) << GetParam().File;
    TRichDocRDData Doc(nullptr);
    const TRecordedRead Read = ReadRtfRecording(Source, Doc);
    ASSERT_TRUE(Read.Ok);
    ASSERT_TRUE(Read.Dropped.IsEmpty());
    EXPECT_EQ(MissingCharacters(SortedNonBlank(Read.Delivered), StoredCharacters(Doc)).toStdString(), "");
    // Headers and footers in brackets, the empty ones left out.
    EXPECT_EQ(RoadCharacters(Doc).remove(QStringLiteral("[]")).toStdString(), GetParam().FirstRead);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(RDSaveRTFWithHeaderFooterToDevice(Doc, Out, 0, nullptr, HeaderFooterOf(Doc)));
    TRichDocRDData Back(nullptr);
    const TRecordedRead Again = ReadRtfRecording(Out.data(), Back);
    ASSERT_TRUE(Again.Ok && Again.Dropped.IsEmpty()) << Out.data().constData();
    // Note numbers are counted when a document is written.
    RDCalcNoteNumbers(Back);
    EXPECT_EQ(RoadCharacters(Back).toStdString(), RoadCharacters(Doc).toStdString())
        << Out.data().constData();
    EXPECT_EQ(RoadParagraphs(Back).toStdString(), RoadParagraphs(Doc).toStdString())
        << Out.data().constData();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DocumentRoad,
    testing::Values(
        // A numbered list restarts inside a note: the override it needs is counted, so it must be
        // written too, or every later list refers to an override that is not there.
        TRoadCase{"road_note_restarts_list.rtf", "<marker>OneText<marker>After{1<marker>Five}"},
        // A hidden note's one-character mark right after the \v that hides it.
        TRoadCase{"road_hidden_note_one_character_mark.rtf", "p1abar{cfn}"},
        // A note or a text box first in the paragraph after a table: the table ends before it,
        // so that neither the table nor the text after the note goes into the note.
        TRoadCase{"road_note_first_after_table.rtf", "p1xafterp3{1fn}"},
        TRoadCase{"road_box_first_after_table.rtf", "xafter{a}"},
        // Text in a row but in no cell (after the last \cell, before \row) joins the last cell.
        TRoadCase{"road_text_outside_cells.rtf", "p1abs1cds2efs3s4ns5oafter"},
        // Empty paragraphs: a hidden one before a table, one that hidden text opens in a row, one
        // that ends a cell, one that opens a note.
        TRoadCase{"road_empty_paragraphs.rtf", "p1radxyhza{nfn}"},
        // A footnote and an endnote in a text box stay in the box's text.
        TRoadCase{"road_note_in_text_box.rtf", "beforeafter{boxtextend}{1noteinbox}{iendnote}"},
        // Line feed characters given as \u10 stay in their paragraph (written as \line).
        TRoadCase{"road_line_feed_character.rtf", "Atticvent:screentornatthegable"},
        // A nested row ends right before the outer row's end, with no \cell between: the outer
        // cell gets the empty paragraph that a \cell after the nested table gives it.
        TRoadCase{"road_nested_row_before_row_end.rtf", "RafterSoundAfterthetable."},
        // A note that ends with a row whose text was delivered before its \row: the row end starts
        // a paragraph, as it does after text delivered at the \row itself.
        TRoadCase{"road_note_ends_with_row.rtf", "Flashingliftednearthechimney.{1Measured:Gap6mm}"},
        // A note whose text ends with a table, closed inside another destination or left open
        // where the text ends: its last paragraph follows the table, as its brace would give it.
        TRoadCase{"road_note_ends_in_shape_words.rtf", "Guttersoverflowattherear{1Measured:Slope1%}"},
        TRoadCase{"road_note_open_at_text_end.rtf", "Guttersoverflowattherear{1Measured:Slope1%}"},
        // A note that ends with a table, in a list paragraph and in a list paragraph of a cell: the
        // note's last paragraph has no marker, though the list is in force when the note ends.
        // A text without braces that sets a table depth with no row: its last text is kept, not
        // put into a table that starts after the open ones ended.
        TRoadCase{"road_table_depth_without_braces.rtf", "nad4A"},
        // A note without a mark of its own takes the character before it, here a line feed: the
        // mark is written as that character, not as a line end of the RTF, which means nothing.
        TRoadCase{"road_line_feed_note_mark.rtf", "Roof{\nNote.}"},
        TRoadCase{"road_note_table_in_list_paragraph.rtf", "<marker>AB<marker>CDafter{1inner}{2celled}"},
        // A cell's last paragraph holds only a note's mark with no note: the mark is written
        // there all the same, so the paragraph is not lost.
        TRoadCase{"road_note_mark_alone_ends_cell.rtf", "DownspoutDisconnectedatthebaseExtendthedownspout."},
        // A note whose mark is taken from the text before it, while the last note mark read
        // stands in another document (the text before a table, a header): that mark is no mark
        // for this note, whose place would take an item of the text it comes in.
        TRoadCase{"road_note_mark_before_cell.rtf",
                  "RoofcoveringFlashingliftedAfterthetable.{*Measured:gap6mm}"},
        TRoadCase{"road_note_mark_in_header.rtf", "Guttersoverflowattherear.{*Seethephoto.}"},
        // A text without braces that leaves a note open in a row that never ends: the note and the
        // row end with the text, as the outermost group's end ends them, and nothing is lost.
        TRoadCase{"road_note_in_row_without_braces.rtf", "RoofcoveringFlashinglifte{dMeasured:gap6mm}"},
        // A header that ends inside a table row: its table ends with it, so that a cell end in the
        // main text does not carry the text after it, a note too, into the header.
        TRoadCase{"road_header_row_unfinished.rtf",
                  "GuttersoverflowattherearExtendthedownspouts.{*Seethephoto.}[Inspector:R.ValeReport2291]"},
        // Hidden numbered paragraphs, one in a hidden row (written so): the \v before the list
        // words delivers the paragraph's start, and the paragraph still gets its marker.
        TRoadCase{"road_hidden_numbered_paragraph.rtf", "Guttersoverflowattherear.<marker>Recheckafterrain.<"
                                                        "marker>RechecktheflashingExtendthedownspouts."},
        // A hidden row as the writer writes it, \v before its row words, whose cell starts with a
        // numbered paragraph that holds no text: the paragraph keeps its marker, and the list
        // counts it.
        TRoadCase{"road_hidden_row_numbered_paragraphs.rtf",
                  "<marker>Guttersoverflowattherear.<marker>Rechecktheflashing<marker>Extendthedownspouts."},
        // A cell merged into the cell above it but wider than it stands on its own, rather than
        // widening that cell over its neighbours.
        TRoadCase{"road_merged_cell_wider.rtf", "RoofShinglesWornFlashingliftedAfterthetable."},
        // A link first in the paragraph after a table: the table is placed when the link's text
        // comes, and is no object that loses the link.
        TRoadCase{"road_link_first_after_table.rtf", "RoofcoveringRoofingguidefortherepair."},
        // Two nested tables one right after the other stay two tables.
        TRoadCase{"road_nested_tables_side_by_side.rtf", "RafterSoundJoistNotchedAtticframingAfterthetable."},
        // A nested table, then an empty paragraph and hidden text before the outer cell's end.
        TRoadCase{"road_nested_table_then_hidden_text.rtf", "Leveltwo0hiddenafter"},
        // A header or a text box that ends with a table: no paragraph is added after it.
        TRoadCase{"road_table_in_text_box.rtf", "Moisturereadingstakenatthenorthwall.{Readings:Wall18%}"},
        TRoadCase{"road_table_in_header.rtf", "Thesouthslopeshowsgranuleloss.[Inspector:R.ValeReport2291]"},
        // A list that only a note uses: the styles no marker uses are dropped after the read, so
        // the note's markers must count as used.
        TRoadCase{"road_list_only_in_note.rtf",
                  "Guttersoverflowattherear.{1See:<marker>downspoutextensions<marker>leafguards<marker>}"}));

} // namespace
