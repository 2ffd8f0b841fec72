// The editor's caret inside table cells: clicks and keys into, between and out
// of cells, marks and copies of a selection inside one cell or across cells,
// insertion into a cell and its undo.
#include "tests/platform/richdoc/edit/EditorCaretFixture.h"

#include "platform/richdoc/model/RDTableItem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace LayoutTest;

namespace {

// "Before", a table of two rows and two columns, "After".
constexpr const char* KTableRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 Before\\par"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell two words\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl three\\cell four\\cell\\row\\pard After\\par}";

class EditorCellsTest : public EditorCaretFixture
{
protected:
    void SetUp() override { Show(400, KTableRtf); }
    TRDTableItemInfo* Table()
    {
        for (int I = 0; I < Edit.RDData()->ItemCount(); ++I)
            if (auto* T = dynamic_cast<TRDTableItemInfo*>(Edit.RDData()->GetItem(I)))
                return T;
        return nullptr;
    }
    TCustomRDData* Cell(int Row, int Col) { return Table()->Cells(Row, Col); }
    static QString TextOf(const TCustomRDData& D)
    {
        QString S;
        for (int I = 0; I < D.ItemCount(); ++I)
            S += (I > 0 && D.IsParaStart(I) ? QStringLiteral("|") : QString()) + D.GetItemText(I);
        return S;
    }
    // A viewport point inside cell (Row, Col): Dx pixels from its content's left, on its first line.
    QPoint CellPoint(int Row, int Col, qreal Dx = 0.5)
    {
        const TRDDocLayout& L = Edit.Layout();
        for (const TRDLayoutFrag& F : L.Frags) {
            if (F.Kind != TRDFragKind::Table)
                continue;
            const TRDDocLayout& TL = *L.SubLayouts[F.SubLayout];
            for (const TRDLayoutFrag& C : TL.Frags)
                if (C.ItemNo == Row * 2 + Col)
                    return (C.ContentRect.topLeft() + QPointF(Dx, 5) +
                            QPointF(TCustomRichDoc::KMargin, TCustomRichDoc::KMargin))
                        .toPoint();
        }
        ADD_FAILURE() << "no cell " << Row << "," << Col;
        return {};
    }
    // Where the caret is: "root" or "r,c", and the layout position there.
    std::string Where()
    {
        const TRDEditRDData& D = *Edit.RDData();
        const TRDLayoutPos P = Edit.CaretPos();
        QString Place = QStringLiteral("root");
        if (!D.ChosenCells().empty())
            Place = QStringLiteral("%1,%2").arg(D.ChosenCells().back().Row).arg(D.ChosenCells().back().Col);
        return QStringLiteral("%1 %2:%3").arg(Place).arg(P.Para).arg(P.Pos).toStdString();
    }
    static int Count(const std::string& S, const std::string& What)
    {
        int N = 0;
        for (size_t At = S.find(What); At != std::string::npos; At = S.find(What, At + 1))
            ++N;
        return N;
    }
};

TEST_F(EditorCellsTest, AClickPutsTheCaretInTheCellAndItsDocumentIsTheChosenOne)
{
    Click(CellPoint(0, 1));
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), Cell(0, 1));
    EXPECT_EQ(Where(), "0,1 0:0");
    Click(CellPoint(1, 0, 100)); // right of "three": the end of its text
    EXPECT_EQ(Where(), "1,0 0:5");
    // A click outside the table leaves it.
    Click(QPoint(6, 10));
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
    EXPECT_EQ(Where(), "root 0:0");
}

TEST_F(EditorCellsTest, ArrowKeysWalkIntoThroughAndOutOfTheTable)
{
    struct TStep
    {
        int QtKey;
        int Times;
        const char* Want;
    };
    // From "Before"'s end: right into the first cell, through the cells in
    // reading order, out after the table, and back; down and up by rows.
    // A wanted place without a position is checked for its document only (vertical moves
    // land where the caret's x falls).
    const TStep Steps[] = {
        {Qt::Key_End, 1, "root 0:6"},   {Qt::Key_Right, 1, "0,0 0:0"}, {Qt::Key_End, 1, "0,0 0:3"},
        {Qt::Key_Right, 1, "0,1 0:0"},  {Qt::Key_Left, 1, "0,0 0:3"},  {Qt::Key_Down, 1, "1,0"},
        {Qt::Key_End, 1, "1,0 0:5"},    {Qt::Key_Right, 1, "1,1 0:0"}, {Qt::Key_Right, 4, "1,1 0:4"},
        {Qt::Key_Right, 1, "root 2:0"}, {Qt::Key_Left, 1, "1,1 0:4"},  {Qt::Key_Down, 1, "root 2"},
        {Qt::Key_Up, 1, "1,1"},         {Qt::Key_Up, 1, "0,1"},        {Qt::Key_Up, 1, "root 0"},
        {Qt::Key_Down, 1, "0,1"},       {Qt::Key_Home, 1, "0,1 0:0"},  {Qt::Key_Left, 1, "0,0 0:3"},
        {Qt::Key_Home, 1, "0,0 0:0"},   {Qt::Key_Left, 1, "root 0:6"},
    };
    for (const TStep& S : Steps) {
        Key(S.QtKey, Qt::NoModifier, S.Times);
        const std::string Want = S.Want;
        const size_t Cut = Want.find(':') == std::string::npos ? Want.size() : std::string::npos;
        EXPECT_EQ(Where().substr(0, Cut), Want) << "after key " << S.QtKey;
    }
    Key(Qt::Key_Right);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Where(), "root 2:5");
}

TEST_F(EditorCellsTest, AMarkInsideACellChangesOnlyTheSelectedWordAndTheTableIsKept)
{
    Click(CellPoint(0, 1));
    Key(Qt::Key_Right, Qt::NoModifier, 4);
    Key(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(Edit.SelectionExists());
    EXPECT_EQ(Edit.GetSelText().toStdString(), "words");
    const std::string Before = Written(false);
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(*Cell(0, 1)), "two [words]");
    EXPECT_EQ(Marks(*Edit.RDData()), "BeforeAfter");
    for (const auto& [R, C] : {std::pair{0, 0}, {1, 0}, {1, 1}})
        EXPECT_EQ(Marks(*Cell(R, C)).find('['), std::string::npos);
    // The whole document is written with its table and the mark in the cell.
    const std::string After = Written(false);
    EXPECT_EQ(Count(After, "\\row"), Count(Before, "\\row"));
    EXPECT_EQ(Count(After, "\\cell"), Count(Before, "\\cell"));
    EXPECT_NE(After.find("\\ul"), std::string::npos);
    // The selection is still there, and written alone from the cell.
    EXPECT_EQ(Edit.GetSelText().toStdString(), "words");
    const std::string Selected = Written(true);
    EXPECT_NE(Selected.find("words"), std::string::npos);
    EXPECT_EQ(Selected.find("two"), std::string::npos);
    EXPECT_EQ(Selected.find("Before"), std::string::npos);
    EXPECT_EQ(Selected.find("\\cell"), std::string::npos);
    Edit.CopyRTF();
    const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Copied, nullptr);
    EXPECT_EQ(Copied->text().toStdString(), "words");
    EXPECT_NE(Copied->data(QStringLiteral("text/rtf")).indexOf("words"), -1);
}

TEST_F(EditorCellsTest, ASelectionAcrossCellsMarksTheWholeCellsItCovers)
{
    Click(CellPoint(0, 1, 10));
    Click(CellPoint(1, 1, 10), Qt::ShiftModifier);
    EXPECT_TRUE(Edit.SelectionExists());
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr); // the table is the top level's
    EXPECT_EQ(Edit.GetSelText().toStdString(), "two words\r\nfour");
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(*Cell(0, 1)), "[two words]");
    EXPECT_EQ(Marks(*Cell(1, 1)), "[four]");
    EXPECT_EQ(Marks(*Cell(0, 0)), "one");
    EXPECT_EQ(Marks(*Cell(1, 0)), "three");
    EXPECT_EQ(Marks(*Edit.RDData()), "BeforeAfter");
    // Copied, whole cells give their text only.
    QGuiApplication::clipboard()->clear();
    Edit.CopyRTF();
    const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Copied, nullptr);
    EXPECT_EQ(Copied->text().toStdString(), "two words\r\nfour");
    EXPECT_FALSE(Copied->hasFormat(QStringLiteral("text/rtf")));
    // A drag from the first cell to the last covers all four; an arrow key drops the range.
    QTest::mousePress(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
    QTest::mouseMove(Edit.viewport(), CellPoint(1, 1));
    QTest::mouseRelease(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
    EXPECT_EQ(Edit.GetSelText().toStdString(), "one\r\ntwo words\r\nthree\r\nfour");
    Key(Qt::Key_Left);
    EXPECT_FALSE(Edit.SelectionExists());
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), Cell(1, 1));
}

TEST_F(EditorCellsTest, ShiftArrowsAcrossACellEdgeSelectCellsAndStopAtTheTable)
{
    Click(CellPoint(1, 0));
    Key(Qt::Key_Right, Qt::ShiftModifier, 6);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "three\r\nfour");
    Key(Qt::Key_Down, Qt::ShiftModifier, 3); // the last row: nothing below in the table
    EXPECT_EQ(Edit.GetSelText().toStdString(), "three\r\nfour");
    Key(Qt::Key_Left, Qt::ShiftModifier); // back into the anchor's cell: characters again
    Key(Qt::Key_Left, Qt::ShiftModifier, 5);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "");
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "three");
}

TEST_F(EditorCellsTest, ATopLevelSelectionOverTheTableMarksItsCellsToo)
{
    Edit.SelectAll();
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(*Edit.RDData()), "[Before][After]");
    EXPECT_EQ(Marks(*Cell(1, 1)), "[four]");
    // Not recursive: the cells keep their styles.
    Reload(KTableRtf);
    Edit.SelectAll();
    Edit.ApplyStyleConversion(0, false);
    EXPECT_EQ(Marks(*Cell(1, 1)), "four");
}

TEST_F(EditorCellsTest, InsertionGoesIntoTheCellAndOneUndoBringsBackTheExactDocument)
{
    Click(CellPoint(1, 0, 100));
    const std::string Before = Written(false);
    const int Items = Edit.RDData()->ItemCount();
    QByteArray Rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 and {\\b more}}");
    QBuffer B(&Rtf);
    B.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit.InsertRTFFromStreamEd(B));
    EXPECT_EQ(TextOf(*Cell(1, 0)).toStdString(), "threeand more");
    EXPECT_EQ(Edit.RDData()->ItemCount(), Items);
    EXPECT_EQ(Where(), "1,0 0:13");
    ASSERT_TRUE(Edit.CanUndo());
    Edit.Undo();
    EXPECT_EQ(Written(false), Before);
    EXPECT_EQ(Where(), "1,0 0:5");
    Edit.Redo();
    EXPECT_EQ(TextOf(*Cell(1, 0)).toStdString(), "threeand more");
    // Deleting a selection inside the cell leaves the rest of the cell.
    Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(Edit.DeleteSelection_());
    EXPECT_EQ(TextOf(*Cell(1, 0)).toStdString(), "");
    EXPECT_EQ(TextOf(*Cell(1, 1)).toStdString(), "four");
    // A table inserted into the cell belongs to the cell, its cells too.
    QByteArray Nested("{\\rtf1\\ansi\\trowd\\cellx1000\\pard\\intbl in\\cell\\row}");
    QBuffer N(&Nested);
    N.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit.InsertRTFFromStreamEd(N));
    const TRDTableItemInfo* Inner = nullptr;
    for (int I = 0; I < Cell(1, 0)->ItemCount() && !Inner; ++I)
        Inner = dynamic_cast<const TRDTableItemInfo*>(Cell(1, 0)->GetItem(I));
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(Inner->OwnerData(), Cell(1, 0));
    EXPECT_EQ(Inner->Cells(0, 0)->GetParentData(), Cell(1, 0));
    EXPECT_EQ(Inner->Cells(0, 0)->GetRootData(), Edit.RDData());
}

TEST_F(EditorCellsTest, AReadOnlyEditorMovesInCellsButChangesNothing)
{
    Edit.SetReadOnly(true);
    Click(CellPoint(0, 0));
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "one");
    const std::string Before = Written(false);
    Edit.ApplyStyleConversion(0, true);
    QByteArray Rtf("{\\rtf1 x}");
    QBuffer B(&Rtf);
    B.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Edit.InsertRTFFromStreamEd(B));
    EXPECT_EQ(Written(false), Before);
}

TEST_F(EditorCellsTest, AWayIntoACellThatNoLongerExistsLeadsBackToTheTop)
{
    Click(CellPoint(1, 1));
    ASSERT_NE(Edit.RDData()->GetChosenRDData(), nullptr);
    Edit.RDData()->Clear();
    Edit.RDData()->AddNL(QStringLiteral("Plain"), 0, 0);
    EXPECT_FALSE(Edit.SelectionExists());
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
    EXPECT_EQ(Where(), "root 0:5");
}

TEST_F(EditorCellsTest, NestedTablesAreEnteredToTheInnermostCell)
{
    Reload("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 "
           "\\trowd\\cellx6000\\pard\\intbl\\itap2 inner\\nestcell cell\\nestcell"
           "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}"
           "\\pard\\intbl\\itap1 outer\\cell\\row\\pard After\\par}");
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::NoModifier);
    ASSERT_EQ(Edit.RDData()->ChosenCells().size(), 2u);
    EXPECT_EQ(TextOf(*Edit.RDData()->GetChosenRDData()).toStdString(), "inner");
    Key(Qt::Key_End, Qt::ShiftModifier);
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(*Edit.RDData()->GetChosenRDData()), "[inner]");
    Key(Qt::Key_Right, Qt::NoModifier, 2);
    EXPECT_EQ(TextOf(*Edit.RDData()->GetChosenRDData()).toStdString(), "cell");
    Key(Qt::Key_End);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(Edit.RDData()->ChosenCells().size(), 0u);
}

TEST_F(EditorCellsTest, TheSelectionInACellIsDrawnInIt)
{
    Click(CellPoint(0, 0));
    Key(Qt::Key_End, Qt::ShiftModifier);
    const QImage Img = Edit.grab().toImage();
    const QPoint In = CellPoint(0, 0, 8);
    const QColor Sel(Img.pixel(In.x(), In.y() - 3));
    EXPECT_GT(Sel.blue(), Sel.red());
    // Nothing is selected around "Before".
    const QColor Outside(Img.pixel(12, 12));
    EXPECT_EQ(Outside.blue(), Outside.red());
}

} // namespace
