// Building the panels: grouping, order, container height, panel sizes, pictures.

#include "WindowFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// Chapter and qualifier pairs in the order received; "roof" and "repair" differ from earlier
// entries only in case, and the expected grouping list shows each name once, with its first
// spelling, in order of first appearance.
const std::vector<TFindingRow> KGroupedList = {
    {"Roof", "Safety"},       // 0
    {"Plumbing", "Repair"},   // 1
    {"roof", "Monitor"},      // 2
    {"Electrical", "Safety"}, // 3
    {"Plumbing", "repair"},   // 4
};

// Matches both the shown text and the kind stored as item data, since one text could appear as a
// chapter and as a qualifier; -1 means no such entry, which the callers' ASSERT_GE turns into a
// failure.
int EntryIndex(QComboBox* Combo, const QString& Text, int Kind)
{
    for (int I = 0; I < Combo->count(); ++I)
        if (Combo->itemText(I) == Text && Combo->itemData(I).toInt() == Kind)
            return I;
    return -1;
}
} // namespace

TEST_F(WindowTest, GroupingListAndOrderForEveryKind)
{
    Open(WriteList(QStringLiteral("g.tzmo"), KGroupedList));
    QStringList Texts;
    for (const TGroupEntry& Entry : Window->GroupEntries())
        Texts << Entry.Text;
    // Expected layout: the no-grouping entry, the chapters heading with the chapters, then the
    // qualifiers heading with the qualifiers.
    EXPECT_EQ(Texts, (QStringList{"- None (group as received) -", "--- Chapters ---", "Roof", "Plumbing",
                                  "Electrical", "--- Qualifiers ---", "Safety", "Repair", "Monitor"}));
    EXPECT_EQ(ShownIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Kept so each grouping can be checked against the very panels built on opening.
    const auto Built = Window->Panels();
    struct TCase
    {
        const char* Text;
        int Kind;
        std::vector<int> Order;
    };
    // Expected orders: the Chapters heading gives Roof {0,2}, Plumbing {1,4}, Electrical {3}; a
    // single chapter puts its findings first and the other groups follow in that order, so
    // Electrical gives {3, 0,2, 1,4}. The qualifiers work the same way with Safety {0,3}, Repair
    // {1,4} and Monitor {2}.
    const TCase Cases[] = {
        {"--- Chapters ---", gkChaptersHeading, {0, 2, 1, 4, 3}},
        {"Electrical", gkChapter, {3, 0, 2, 1, 4}},
        {"Plumbing", gkChapter, {1, 4, 0, 2, 3}},
        {"--- Qualifiers ---", gkQualifiersHeading, {0, 3, 1, 4, 2}},
        {"Monitor", gkQualifier, {2, 0, 3, 1, 4}},
        {"- None (group as received) -", gkNone, {0, 1, 2, 3, 4}},
    };
    for (const TCase& C : Cases) {
        const int Index = EntryIndex(Window->cmbGroupBy, QString::fromUtf8(C.Text), C.Kind);
        ASSERT_GE(Index, 0) << C.Text;
        Window->cmbGroupBy->setCurrentIndex(Index);
        ASSERT_TRUE(WaitForIdle(*Window));
        EXPECT_EQ(ShownIndexes(), C.Order) << C.Text;
        // The grouping list keeps its entries and selection.
        EXPECT_EQ(Window->cmbGroupBy->currentIndex(), Index);
        // Nine entries, as listed above; regrouping must not rebuild the list.
        EXPECT_EQ(Window->cmbGroupBy->count(), 9);
        // The panels built for the list are moved, not built again, and stack without gaps; the
        // panels and their editors stand in the order shown.
        const auto Shown = PanelsInOrder();
        EXPECT_EQ(Window->Panels(), Shown) << C.Text;
        // Sorting both pointer lists compares the sets of panel objects and ignores order, which
        // shows no panel was replaced.
        auto Same = Built;
        std::sort(Same.begin(), Same.end());
        auto Now = Shown;
        std::sort(Now.begin(), Now.end());
        EXPECT_EQ(Now, Same) << C.Text;
        std::vector<TPanelEditor*> Editors;
        // Each panel starts 21 pixels below the last pixel row of the one before it.
        int Top = 0;
        for (TFindingPanel* Panel : Shown) {
            Editors.push_back(Panel->Editor);
            EXPECT_EQ(Panel->y(), Top) << C.Text;
            Top = Panel->geometry().bottom() + 1 + 21;
        }
        EXPECT_EQ(Window->EditorList(), Editors) << C.Text;
    }
}

TEST_F(WindowTest, PanelsStackWithTheirHeightsAndTheContainerCountsEveryFinding)
{
    // The last number of a row is its picture count: the first finding has none and the second has
    // one.
    Open(WriteList(QStringLiteral("h.tzmo"),
                   {{"A", "x", true, 0, 0, 0}, {"B", "y", true, 0, 0, 1}, {"A", "z"}}));
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 3u);
    // A panel without pictures is 325 high and one row of pictures adds 150, making 475; the
    // second panel starts at 325 + 21 = 346 and the third at 346 + 475 + 21 = 842.
    EXPECT_EQ(Panels[0]->geometry(), QRect(0, 0, Window->rectRepairItems->width(), 325));
    EXPECT_EQ(Panels[1]->geometry(), QRect(0, 346, Window->rectRepairItems->width(), 475));
    EXPECT_EQ(Panels[2]->y(), 346 + 496);
    EXPECT_EQ(Panels[1]->sbPictures->height(), 150);
    EXPECT_EQ(Panels[0]->sbPictures, nullptr);
    const int ViewHeight = Window->VertScrollBox1->viewport()->height();
    // The container height comes from an estimate of 345 per finding plus 150 per picture row: 3 *
    // 345 + 150 = 1185, unless the viewport is taller.
    EXPECT_EQ(Window->rectRepairItems->height(), std::max(3 * 345 + 150, ViewHeight));
    // Showing only chapter A still sizes the container for the whole list.
    Window->cmbGroupBy->setCurrentIndex(EntryIndex(Window->cmbGroupBy, u"A"_qs, gkChapter));
    ASSERT_TRUE(WaitForIdle(*Window));
    EXPECT_EQ(Window->Panels().size(), 3u);
    EXPECT_EQ(Window->rectRepairItems->height(), std::max(3 * 345 + 150, ViewHeight));
}

// Many findings reach further than the estimate of 345 a finding; the last is never cut off.
TEST_F(WindowTest, ContainerHoldsTheLastPanelOfALongList)
{
    // Forty default rows; the container height must reach the bottom of the last panel even when
    // the estimate falls short.
    Open(WriteList(QStringLiteral("long.tzmo"), std::vector<TFindingRow>(40)));
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 40u);
    EXPECT_GE(Window->rectRepairItems->height(), Panels.back()->geometry().bottom());
}

TEST_F(WindowTest, FirstIncludeBoxTakesTheFocus)
{
    // The window must be active for the focus check to mean anything.
    Window->activateWindow();
    Open(WriteList(QStringLiteral("f.tzmo"), {{"A", "x", true, 2, 100}, {"B", "y"}}));
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 2u);
    EXPECT_EQ(Window->VertScrollBox1->Content()->focusWidget(), Panels[0]->cbInclude);
    Window->cmbGroupBy->setCurrentIndex(EntryIndex(Window->cmbGroupBy, u"B"_qs, gkChapter));
    ASSERT_TRUE(WaitForIdle(*Window));
    // The finding of chapter B, with index 1, now comes first, and the focus follows it.
    EXPECT_EQ(PanelsInOrder()[0]->Index(), 1);
    EXPECT_EQ(Window->VertScrollBox1->Content()->focusWidget(), PanelsInOrder()[0]->cbInclude);
}

TEST_F(WindowTest, PictureStripRowsAndBrokenPictures)
{
    Window->show();
    // These bytes cannot be decoded, so every picture of the list should fall back to the
    // broken-image bitmap.
    const QByteArray Broken("%%% not base64 %%%");
    const QString Path =
        WriteTemp(QStringLiteral("p.tzmo"),
                  MakeListBytes({{"A", "x", true, 0, 0, 4}, {"A", "x", true, 0, 0, 3}}, Broken));
    Open(Path);
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 2u);
    ASSERT_GE(Window->PanelWidth(), 465.0f);
    // Pictures per row is the panel width divided by 155; with three a row, four pictures need two
    // rows (300) and three need one (150).
    const int PerRow = static_cast<int>(Window->PanelWidth() / 155);
    ASSERT_EQ(PerRow, 3) << "the test assumes three pictures a row";
    EXPECT_EQ(Panels[0]->flowPictures->minimumHeight(), 300);
    EXPECT_EQ(Panels[1]->flowPictures->minimumHeight(), 150);
    // The picture strip's Tag holds its picture count.
    EXPECT_EQ(Tag(Panels[0]->flowPictures), 4);
    const auto Images = Panels[0]->flowPictures->findChildren<TImage*>();
    ASSERT_EQ(Images.size(), 4);
    for (TImage* Image : Images) {
        EXPECT_EQ(Image->size(), QSize(150, 150));
        EXPECT_EQ(Image->Bitmap(), Window->imgBrokenImage->Bitmap());
        EXPECT_EQ(Image->toolTip(),
                  QStringLiteral("The picture cannot be shown: the list file holds no picture file for it"));
    }
    // Every picture got an index of its own, also the broken ones.
    EXPECT_EQ(Window->SummaryReport()->Summary[1]->Images[2]->ImageIndex, 6);
}

TEST_F(WindowTest, PicturesAreShownAtDisplayWidthAndDecodedOnce)
{
    Open(WriteList(QStringLiteral("pics.tzmo"), {{"A", "x", true, 0, 0, 2}, {"B", "y", true, 0, 0, 3}}));
    const auto* Item = Window->SummaryReport()->Summary[1].get();
    EXPECT_EQ(Item->Images[0]->ImageIndex, 2);
    // Two plus three pictures give five sources in the image list.
    EXPECT_EQ(Window->ilImages.SourceCount(), 5);
    auto Images = PanelsInOrder()[1]->flowPictures->findChildren<TImage*>();
    ASSERT_EQ(Images.size(), 3);
    EXPECT_EQ(Images[0]->Bitmap().size(), QSize(640, 480));
    // The five uses of the list's one picture share one decoded copy.
    for (int Index = 1; Index < 5; ++Index)
        EXPECT_EQ(Window->ilImages.Bitmap(Index, QSize(640, 480)).cacheKey(),
                  Window->ilImages.Bitmap(0, QSize(640, 480)).cacheKey());
    // A change of grouping keeps the panels and their pictures.
    Window->cmbGroupBy->setCurrentIndex(1);
    ASSERT_TRUE(WaitForIdle(*Window));
    EXPECT_EQ(Window->ilImages.SourceCount(), 5);
    EXPECT_EQ(Item->Images[0]->ImageIndex, 2);
    // The same TImage objects remain, so nothing was decoded or built again.
    EXPECT_EQ(PanelsInOrder()[1]->flowPictures->findChildren<TImage*>(), Images);
}

// A change of grouping during a build is carried out after it; the last one wins.
TEST_F(WindowTest, RegroupDuringABuildRunsAfterItWithTheLastChoice)
{
    // Thirty findings with two pictures each keep the build running long enough to regroup while
    // it is still in progress.
    std::vector<TFindingRow> Many(30, TFindingRow{"Roof", "Safety", true, 0, 0, 2});
    Many.push_back({"Attic", "Monitor"});
    Open(WriteList(QStringLiteral("r.tzmo"), Many));
    // Index 1 (the chapters heading) starts a build, which TaskRunning confirms is still underway.
    Window->cmbGroupBy->setCurrentIndex(1);
    ASSERT_TRUE(Window->TaskRunning());
    // Two more choices arrive during the build; only the last, Attic, should be applied once it
    // finishes.
    Window->cmbGroupBy->setCurrentIndex(EntryIndex(Window->cmbGroupBy, u"Roof"_qs, gkChapter));
    Window->cmbGroupBy->setCurrentIndex(EntryIndex(Window->cmbGroupBy, u"Attic"_qs, gkChapter));
    ASSERT_TRUE(WaitForIdle(*Window));
    // Attic's only finding is the one at index 30, and it must come first, with all 31 panels
    // kept.
    EXPECT_EQ(ShownIndexes().front(), 30);
    EXPECT_EQ(Window->Panels().size(), 31u);
}

TEST_F(WindowTest, ZoomScalesThePanelArea)
{
    Open(WriteList(QStringLiteral("z.tzmo"), {{}}));
    const int Width = Window->VertScrollBox1->Content()->width();
    // A value of 150 scales the view by 1.5 on both axes.
    Window->trkScale->setValue(150);
    EXPECT_DOUBLE_EQ(Window->VertScrollBox1->transform().m11(), 1.5);
    EXPECT_DOUBLE_EQ(Window->VertScrollBox1->transform().m22(), 1.5);
    // The content is laid out for the narrower width it now has, but never narrower than a
    // panel's row of choices: the view then scrolls sideways.
    EXPECT_NEAR(Window->VertScrollBox1->Content()->width(), std::max(Width / 1.5, 720.0), 1);
    EXPECT_GT(Window->VertScrollBox1->horizontalScrollBar()->maximum(), 0);
    // The panel container is kept 100 narrower than the content, and panels take its full width.
    EXPECT_EQ(Window->rectRepairItems->width(), Window->VertScrollBox1->Content()->width() - 100);
    EXPECT_EQ(Window->Panels().front()->width(), Window->rectRepairItems->width());
}

TEST_F(WindowTest, WindowLooksRightWithTheSampleList)
{
    // The sample list from the source tree must open without any exception being reported to the
    // dialogs.
    Open(QStringLiteral(BRIVONE_SOURCE_DIR "/examples/RepairRequest - 24 Harbor View Lane.tzmo"));
    ASSERT_TRUE(Dialogs->Exceptions.isEmpty());
    const auto Panels = PanelsInOrder();
    ASSERT_FALSE(Panels.empty());
    // Every control of a panel fits inside it.
    for (TFindingPanel* Panel : Panels) {
        const QRect Inside = Panel->rect();
        // Only direct children are checked, as they are placed in the panel's own coordinates.
        for (QWidget* Child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(Inside.contains(Child->geometry())) << Child->metaObject()->className();
        // The height the choices flow needs at its width must fit within the height it was given,
        // so no choice is cut off.
        EXPECT_LE(Panel->flowChoices->Flow()->heightForWidth(Panel->flowChoices->width()),
                  Panel->flowChoices->height());
    }
}

TEST_F(WindowTest, AListWithoutFindingsOpens)
{
    // Smallest valid list: an empty Summary array.
    Open(WriteTemp(QStringLiteral("empty.tzmo"), "{\"Summary\":[]}"));
    ASSERT_NE(Window->SummaryReport(), nullptr);
    EXPECT_TRUE(Window->Panels().empty());
    EXPECT_TRUE(Window->btnSave->isEnabled());
    // Three entries: the no-grouping entry and the two headings, with no chapters or qualifiers
    // under them.
    EXPECT_EQ(Window->cmbGroupBy->count(), 3);
    EXPECT_GE(Window->rectRepairItems->height(), 0);
}

// A chapter name longer than the window is wide leaves the window's size alone.
TEST_F(WindowTest, LongChapterNamesDoNotWidenTheWindow)
{
    // A name of 400 'W' characters, far wider than the window's 750-pixel width.
    const std::string LongName(400, 'W');
    Open(WriteList(QStringLiteral("long.tzmo"), {{LongName.c_str(), "x"}}));
    EXPECT_LE(Window->minimumSizeHint().width(), 750);
    EXPECT_EQ(Window->width(), 750);
}

// After a build the first include box has the keyboard: Space includes or excludes the finding,
// also when the grouping box had the focus, and the box shows the focus frame.
TEST_F(WindowTest, SpaceAfterARegroupGoesToTheFirstIncludeBox)
{
    Window->activateWindow();
    // Key clicks below go to the focused widget only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Open(WriteList(QStringLiteral("space.tzmo"), {{"A", "x"}, {"B", "y"}}));
    // The grouping box has the focus before the regroup, so the build must move the focus away
    // from it.
    Window->cmbGroupBy->setFocus();
    Window->cmbGroupBy->setCurrentIndex(EntryIndex(Window->cmbGroupBy, u"B"_qs, gkChapter));
    ASSERT_TRUE(WaitForIdle(*Window));
    TFindingPanel* First = PanelsInOrder()[0];
    ASSERT_EQ(First->Index(), 1);
    ASSERT_TRUE(First->cbInclude->isChecked());
    EXPECT_TRUE(First->cbInclude->hasFocus());
    // Snapshot of the include box while it has the focus, kept for comparison at the end.
    const QImage Focused = First->cbInclude->grab().toImage();
    // Space goes to the window and reaches the focused include box, which also updates finding 1
    // in the report.
    QTest::keyClick(Window->windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(First->cbInclude->isChecked());
    EXPECT_FALSE(Window->SummaryReport()->Summary[1]->Include);
    // Space must not open the grouping box's popup.
    EXPECT_FALSE(Window->cmbGroupBy->view()->isVisible());
    QTest::keyClick(Window->windowHandle(), Qt::Key_Space);
    EXPECT_TRUE(First->cbInclude->isChecked());

    PanelsInOrder()[1]->txtComment->setFocus();
    ASSERT_FALSE(First->cbInclude->hasFocus());
    // Once the focus moves away, the box looks different, which shows the focus frame was drawn
    // before.
    EXPECT_NE(First->cbInclude->grab().toImage(), Focused);
}
