// A finding with a table can be marked: its text outside the table is
// editable, and the marked text written back keeps the table and its cells.
#include "ReadRtfAsEditors.h"
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include "platform/richdoc/RDTableItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>

namespace {

// Adds to the window fixture a way to read each finding's stored RTF, the text marks are written
// back into.
class TablesMarksTest : public WindowTest
{
protected:
    // Index counts findings in the summary report's order; at() expects it in range.
    const QString& LinkedText(int Index) { return Window->SummaryReport()->Summary.at(Index)->LinkedText; }
};

// Two rows of two cells; only the first row's cells carry \clcbpat1, colour table entry 1, so red
// 217, green 226, blue 243 should come out as ffd9e2f3, and the second row's cells as colour 0.
const char* const TableFinding =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl;\\red217\\green226\\blue243;}"
    "\\pard\\f0\\fs20 Receptacles tested:\\par"
    "\\trowd\\trgaph108\\trleft-"
    "108\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
    "\\clbrdrr\\brdrs\\brdrw10\\clcbpat1\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\clcbpat1\\cellx6000"
    "\\pard\\intbl Location\\cell Result\\cell\\row"
    "\\trowd\\trgaph108\\trleft-"
    "108\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
    "\\clbrdrr\\brdrs\\brdrw10\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx6000"
    "\\pard\\intbl Garage\\cell Did not trip\\cell\\row"
    "\\pard Install GFCI protection in the garage.\\par}";

// Each table's cells, rows joined by "|".
QString Tables(const TCustomRDData& Data)
{
    // Each cell becomes "text#colour in hex", cells are joined by ",", rows by "|" and tables by
    // ";"; a document without a table gives an empty string.
    QStringList out;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        auto* t = dynamic_cast<const TRDTableItemInfo*>(Data.GetItem(i));
        // Items that are not tables are skipped, so the surrounding paragraphs add nothing to the
        // result.
        if (!t)
            continue;
        QStringList rows;
        for (int r = 0; r < t->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->ColCount(); ++c)
                if (const TRDTableCellData* cell = t->Cells(r, c))
                    cells << QStringLiteral("%1#%2").arg(cell->GetItemText(0)).arg(cell->Color, 0, 16);
            rows << cells.join(u',');
        }
        out << rows.join(u'|');
    }
    return out.join(u';');
}

bool ReadAsEditors(TRichDocRDData& Doc, const QString& Rtf)
{
    // The RTF reaches the reader as UTF-8 bytes, the same path an editor's text takes.
    return ReadRtfAsEditors(Rtf.toUtf8(), Doc);
}

} // namespace

TEST_F(TablesMarksTest, MarkingATableFindingKeepsItsTable)
{
    Open(WriteTemp(QStringLiteral("tables.tzmo"), ListWithTexts({QString::fromLatin1(TableFinding)})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* panel = PanelsInOrder()[0];
    // The finding must be read whole and be editable, or the underline button would write nothing
    // back.
    EXPECT_FALSE(panel->TextIncomplete);
    EXPECT_FALSE(panel->Editor->ReadOnly());
    // Captured before the mark, so the read-back below can be compared against it.
    const QString shown = Tables(*panel->Editor->RDData());
    EXPECT_EQ(shown, QStringLiteral("Location#ffd9e2f3,Result#ffd9e2f3|Garage#0,Did not trip#0"));

    // The window acts only for the editor it was told has the focus.
    Window->RichDocEdit1Enter(panel->Editor);
    ASSERT_TRUE(SelectWord(panel->Editor, QStringLiteral("GFCI")));
    Window->btnUnderlineClick(panel->btnUnderline);
    ASSERT_NE(LinkedText(0), QString::fromLatin1(TableFinding)) << "the marked text is written back";

    TRichDocRDData back(nullptr);
    ASSERT_TRUE(ReadAsEditors(back, LinkedText(0)));
    // The rewritten RTF must give the same cells and shading when read again.
    EXPECT_EQ(Tables(back), shown) << LinkedText(0).toStdString();
    const auto marked = StyleOfText(back, QStringLiteral("GFCI"));
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->Style.Contains(fsUnderline));
}

// Renders the sample list's finding with a table as the window shows it, for a
// person to look at. BRIVONE_GRAB_TABLE=<png path>.
TEST_F(TablesMarksTest, GrabTableFinding)
{
    const QString target = qEnvironmentVariable("BRIVONE_GRAB_TABLE");
    // The test is skipped unless a target path is set.
    if (target.isEmpty())
        GTEST_SKIP() << "set BRIVONE_GRAB_TABLE to a PNG path to render the finding with a table";
    Open(QStringLiteral(BRIVONE_SOURCE_DIR "/examples/RepairRequest - 24 Harbor View Lane.tzmo"));
    for (TFindingPanel* panel : PanelsInOrder()) {
        if (Tables(*panel->Editor->RDData()).isEmpty())
            continue;
        EXPECT_FALSE(panel->Editor->ReadOnly());
        // Queued events are handled first, so the grab shows the finished layout.
        QCoreApplication::processEvents();
        panel->grab().save(target);
        return;
    }
    ADD_FAILURE() << "no finding with a table";
}
