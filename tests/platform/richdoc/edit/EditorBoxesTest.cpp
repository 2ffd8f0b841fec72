// The editor's caret inside text boxes: a click or a drag selects words of the box's text, keys
// move in it and out of it, and a mark changes the selected words only; the box's text is
// written back with the mark inside its shape. A selection that holds a whole box marks all of
// the box's text.
#include "tests/platform/richdoc/edit/EditorCaretFixture.h"

#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace LayoutTest;

namespace {

// A box with text insets of 91440 EMU (a tenth of an inch: 9.6 pixels) and no line.
#define BOX_SHAPE(TEXT)                                                                                      \
    "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3600\\shpbottom900\\shpbxcolumn\\shpbypara"             \
    "\\shpwr3{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn dxTextLeft}{\\sv 91440}}"  \
    "{\\sp{\\sn dyTextTop}{\\sv 91440}}{\\shptxt \\pard\\f0\\fs20 " TEXT "\\par}}{\\shprslt}}"

constexpr const char* KBoxRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\f0\\fs20 Hatch "
                                "open " BOX_SHAPE("Words in a box") " after it\\par Last line\\par}";

constexpr const char* KBoxInCellRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 Before\\par"
                                      "\\trowd\\cellx4000\\cellx8000\\pard\\intbl one\\cell "
                                      "See " BOX_SHAPE("Boxed words") "\\cell\\row\\pard After\\par}";

constexpr qreal KInset = 9.6;

class EditorBoxesTest : public EditorCaretFixture
{
protected:
    void SetUp() override { Show(500, KBoxRtf); }
    // The first box of a document, in its table cells too.
    static TRDSidenoteItemInfo* BoxIn(const TCustomRDData& D)
    {
        for (int I = 0; I < D.ItemCount(); ++I) {
            if (auto* Box = dynamic_cast<TRDSidenoteItemInfo*>(D.GetItem(I)))
                return Box;
            if (auto* Table = dynamic_cast<TRDTableItemInfo*>(D.GetItem(I)))
                for (const TRDTableRow& Row : Table->Rows)
                    for (const auto& Cell : Row.Cells)
                        if (TRDSidenoteItemInfo* Box = Cell ? BoxIn(*Cell) : nullptr)
                            return Box;
        }
        return nullptr;
    }
    TCustomRDData& BoxText() { return *BoxIn(*Edit.RDData())->Document; }
    // The box's fragment, the layout it stands in, and where that layout lies in the editor's.
    struct TBoxPlace
    {
        const TRDLayoutFrag* Frag = nullptr;
        const TRDDocLayout* Holder = nullptr;
        QPointF Origin;
    };
    TBoxPlace FindBox()
    {
        const TRDDocLayout& L = Edit.Layout();
        for (const TRDLayoutFrag& F : L.Frags) {
            if (F.Kind == TRDFragKind::Box)
                return {&F, &L, {}};
            if (F.Kind != TRDFragKind::Table)
                continue;
            const TRDDocLayout& TL = *L.SubLayouts[size_t(F.SubLayout)];
            for (const TRDLayoutFrag& C : TL.Frags) {
                const TRDDocLayout& CL = *TL.SubLayouts[size_t(C.SubLayout)];
                for (const TRDLayoutFrag& B : CL.Frags)
                    if (B.Kind == TRDFragKind::Box)
                        return {&B, &CL, C.ContentRect.topLeft()};
            }
        }
        return {};
    }
    // The viewport point just after the caret place before character Char of the box's first line.
    QPoint BoxPoint(int Char)
    {
        const TBoxPlace Box = FindBox();
        if (!Box.Frag) {
            ADD_FAILURE() << "no box";
            return {};
        }
        const TRDDocLayout& Sub = *Box.Holder->SubLayouts.at(size_t(Box.Frag->SubLayout));
        const TRDLayoutGeometry G(BoxText(), Sub);
        const TRDLayoutLine& Line = Sub.Lines.front();
        const QPointF Text = Box.Origin + Box.Frag->ContentRect.topLeft() + QPointF(KInset, KInset);
        return (Text + QPointF(G.PosToX(0, Char) + 1, Line.Top + Line.Height / 2) +
                QPointF(TCustomRichDoc::KMargin, TCustomRichDoc::KMargin))
            .toPoint();
    }
    bool InBox() { return Edit.RDData()->GetChosenRDData() == &BoxText(); }
};

TEST_F(EditorBoxesTest, AClickInABoxPutsTheCaretBeforeTheCharacterClicked)
{
    for (int Char : {0, 3, 9, 14}) {
        SCOPED_TRACE(Char);
        Click(BoxPoint(Char));
        EXPECT_TRUE(InBox());
        EXPECT_EQ(Edit.CaretPos().Para, 0);
        EXPECT_EQ(Edit.CaretPos().Pos, Char);
        EXPECT_FALSE(Edit.SelectionExists());
    }
    // A click beside the box is a click in the text around it.
    Click(QPoint(TCustomRichDoc::KMargin + 2, TCustomRichDoc::KMargin + 2));
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
}

TEST_F(EditorBoxesTest, AMarkOnWordsOfABoxChangesThemOnlyAndIsWrittenInsideTheShape)
{
    // "in a" dragged over, as a buyer selects it.
    QTest::mousePress(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, BoxPoint(6));
    QTest::mouseMove(Edit.viewport(), BoxPoint(10));
    QTest::mouseRelease(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, BoxPoint(10));
    ASSERT_TRUE(Edit.SelectionExists());
    EXPECT_EQ(Edit.GetSelText().toStdString(), "in a");
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(BoxText()), "Words [in a] box");
    EXPECT_EQ(Marks(*Edit.RDData()).find('['), std::string::npos);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "in a");

    // The whole text is written with the mark inside the box's shape, and reads back so.
    const QByteArray All = QByteArray::fromStdString(Written(false));
    const qsizetype Shape = All.indexOf("{\\shptxt");
    ASSERT_GE(Shape, 0);
    EXPECT_GT(All.indexOf("\\ul", Shape), Shape);
    TRichDocRDData Back(Style.get());
    ASSERT_TRUE(ReadRtf(Back, All));
    ASSERT_NE(BoxIn(Back), nullptr);
    const TCustomRDData& BackBox = *BoxIn(Back)->Document;
    QString Underlined;
    for (int I = 0; I < BackBox.ItemCount(); ++I)
        if (BackBox.GetItemStyle(I) >= 0 &&
            Style->TextStyles[BackBox.GetItemStyle(I)]->Style.Contains(fsUnderline))
            Underlined += BackBox.GetItemText(I);
    EXPECT_EQ(Underlined.toStdString(), "in a");

    // Written and copied alone, the selection is the box's words only.
    const QByteArray Selected = QByteArray::fromStdString(Written(true));
    EXPECT_NE(Selected.indexOf("in a"), -1);
    EXPECT_EQ(Selected.indexOf("Words"), -1);
    EXPECT_EQ(Selected.indexOf("Hatch"), -1);
    EXPECT_EQ(Selected.indexOf("\\shp"), -1);
    Edit.CopyRTF();
    const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Copied, nullptr);
    EXPECT_EQ(Copied->text().toStdString(), "in a");
}

TEST_F(EditorBoxesTest, KeysSelectInsideABoxAndArrowsLeaveItAtItsEdges)
{
    QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, BoxPoint(1));
    EXPECT_EQ(Edit.GetSelText().toStdString(), "Words");
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "Words in a box");
    // Shift and an arrow at the box's edge keep the selection inside it.
    Key(Qt::Key_Right, Qt::ShiftModifier, 3);
    EXPECT_TRUE(InBox());
    EXPECT_EQ(Edit.GetSelText().toStdString(), "Words in a box");
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "Words in a box");

    // At the end an arrow leads out, after the box; at the start, before it.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
    Key(Qt::Key_Right, Qt::ShiftModifier, 6);
    EXPECT_EQ(Edit.GetSelText().toStdString(), " after");
    Click(BoxPoint(1));
    Key(Qt::Key_Left, Qt::NoModifier, 2);
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
    Key(Qt::Key_Left, Qt::ShiftModifier, 5);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "open ");

    // Down from the box's one line: the line below; up: the text's first line has none above,
    // so the caret goes before the box.
    Click(BoxPoint(1));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(InBox());
    Key(Qt::Key_Down);
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
    EXPECT_EQ(Edit.CaretPos().Para, 1);
    Click(BoxPoint(1));
    Key(Qt::Key_Up);
    EXPECT_EQ(Edit.RDData()->GetChosenRDData(), nullptr);
    Key(Qt::Key_Left, Qt::ShiftModifier, 5);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "open ");
}

TEST_F(EditorBoxesTest, ASelectionHoldingTheWholeBoxMarksAllOfItsText)
{
    Edit.SelectAll();
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(BoxText()), "[Words in a box]");
    // Part of the box's paragraph, the box included.
    Reload(KBoxRtf);
    Edit.SetSelectionBounds(0, 7, 2, 3);
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(BoxText()), "[Words in a box]");
    EXPECT_EQ(Marks(*Edit.RDData()), "Hatch [open ][ a]fter itLast line");
    // A selection ending before the box leaves it alone, and so does a conversion that is not
    // recursive.
    Reload(KBoxRtf);
    Edit.SetSelectionBounds(0, 1, 0, 12);
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(BoxText()), "Words in a box");
    Edit.SelectAll();
    Edit.ApplyStyleConversion(0, false);
    EXPECT_EQ(Marks(BoxText()), "Words in a box");
}

TEST_F(EditorBoxesTest, ABoxInATableCellIsEnteredThroughTheCell)
{
    Reload(KBoxInCellRtf);
    Click(BoxPoint(6));
    ASSERT_EQ(Edit.RDData()->ChosenCells().size(), 2u);
    EXPECT_FALSE(Edit.RDData()->ChosenCells().front().IsBox());
    EXPECT_TRUE(Edit.RDData()->ChosenCells().back().IsBox());
    EXPECT_TRUE(InBox());
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "words");
    Edit.ApplyStyleConversion(0, true);
    EXPECT_EQ(Marks(BoxText()), "Boxed [words]");
    const QByteArray All = QByteArray::fromStdString(Written(false));
    EXPECT_GT(All.indexOf("\\ul", All.indexOf("{\\shptxt")), 0);
    // Out of the box at its start: back in the cell, before the box.
    Key(Qt::Key_Home);
    Key(Qt::Key_Left);
    EXPECT_EQ(Edit.RDData()->ChosenCells().size(), 1u);
    Key(Qt::Key_Left, Qt::ShiftModifier, 4);
    EXPECT_EQ(Edit.GetSelText().toStdString(), "See ");
}

TEST_F(EditorBoxesTest, TheSelectionInABoxIsDrawnInIt)
{
    Click(BoxPoint(0));
    const QPoint In = BoxPoint(0) + QPoint(1, -4);
    const QColor Plain(Edit.grab().toImage().pixel(In));
    Key(Qt::Key_End, Qt::ShiftModifier);
    const QImage Img = Edit.grab().toImage();
    const QColor Sel(Img.pixel(In));
    EXPECT_NE(Sel, Plain);
    EXPECT_GT(Sel.blue(), Sel.red());
    // Nothing is selected around "Hatch".
    const QColor Outside(Img.pixel(TCustomRichDoc::KMargin + 1, TCustomRichDoc::KMargin + 1));
    EXPECT_EQ(Outside.blue(), Outside.red());
}

} // namespace
