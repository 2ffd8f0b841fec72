// A long list: panels far from the view wait outside the scroll box's content and come back when
// scrolled to; every panel keeps its place, its changes, its totals, its save and its grouping.
// A far longer one has panels made near the view only, and one past the window's limit is refused.

#include "WindowFixture.h"

#include "app/Totals.h"
#include "platform/gui/Controls.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGesture>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include <set>

namespace {
// Findings without pictures are 325 pixels high and 21 apart: 80 of them run far past the view.
constexpr int KFindings = 80;
constexpr int KStep = 346;

std::vector<TFindingRow> LongList(int Request)
{
    std::vector<TFindingRow> Findings(KFindings);
    for (int I = 0; I < KFindings; ++I) {
        Findings[I].Chapter = I % 2 ? "Roof" : "Plumbing";
        Findings[I].Request = Request;
        Findings[I].Amount = 10;
    }
    return Findings;
}

class LongListTest : public WindowTest
{
protected:
    int Parked() const
    {
        const auto Panels = Window->Panels();
        return int(std::count_if(Panels.begin(), Panels.end(),
                                 [this](const TFindingPanel* Panel) { return Window->PanelParked(Panel); }));
    }
    TFindingPanel* PanelOf(int Index) const
    {
        for (TFindingPanel* Panel : Window->Panels())
            if (Panel->Index() == Index)
                return Panel;
        return nullptr;
    }
    void ScrollToEnd()
    {
        QScrollBar* Bar = Window->VertScrollBox1->verticalScrollBar();
        Bar->setValue(Bar->maximum());
        QCoreApplication::processEvents();
    }
    // Scrolls through the list a page at a time: every panel in view is in the content. The
    // findings whose panels were seen.
    std::set<int> SeenPageByPage()
    {
        TVertScrollBox* Box = Window->VertScrollBox1;
        QScrollBar* Bar = Box->verticalScrollBar();
        std::set<int> Seen;
        for (int Value = 0;; Value = std::min(Bar->maximum(), Value + Bar->pageStep())) {
            Bar->setValue(Value);
            QCoreApplication::processEvents();
            const QRect View = Box->mapToScene(Box->viewport()->rect())
                                   .boundingRect()
                                   .toAlignedRect()
                                   .translated(0, -Window->rectRepairItems->y());
            for (TFindingPanel* Panel : Window->Panels()) {
                if (!Panel->geometry().intersects(View))
                    continue;
                Seen.insert(Panel->Index());
                EXPECT_FALSE(Window->PanelParked(Panel)) << Panel->Index() << " at " << Value;
            }
            if (Value == Bar->maximum())
                break;
        }
        return Seen;
    }
    // Lets the panels near the view be made and those far from it go, a few per turn.
    static void Settle()
    {
        for (int I = 0; I < 200; ++I)
            QCoreApplication::processEvents();
    }
};
} // namespace

TEST_F(LongListTest, FarPanelsWaitOutsideInTheirPlacesAndComeBackWhenScrolledTo)
{
    Open(WriteList(QStringLiteral("long.tzmo"), LongList(0)));
    ASSERT_EQ(Window->Panels().size(), size_t(KFindings));
    EXPECT_EQ(ShownIndexes().size(), size_t(KFindings));
    EXPECT_GT(Parked(), KFindings / 2);
    EXPECT_FALSE(Window->PanelParked(PanelOf(0)));
    EXPECT_TRUE(Window->PanelParked(PanelOf(KFindings - 1)));
    // Parked or not, every panel stands in its place, and the container holds them all.
    const auto InOrder = PanelsInOrder();
    for (int I = 0; I < KFindings; ++I)
        EXPECT_EQ(InOrder[I]->y(), I * KStep) << I;
    EXPECT_GE(Window->rectRepairItems->height(), InOrder.back()->geometry().bottom());

    ScrollToEnd();
    TFindingPanel* Last = PanelOf(KFindings - 1);
    EXPECT_FALSE(Window->PanelParked(Last));
    EXPECT_TRUE(Last->isVisible());
    EXPECT_EQ(Last->parentWidget(), Window->rectRepairItems);
    EXPECT_EQ(Last->y(), (KFindings - 1) * KStep);
    EXPECT_EQ(Last->width(), Window->rectRepairItems->width());
    EXPECT_TRUE(Window->PanelParked(PanelOf(1)));
    // The first panel's include box has the focus: its panel stays, so that keys still reach it.
    EXPECT_FALSE(Window->PanelParked(PanelOf(0)));

    // Reopening frees the waiting panels with the others.
    Open(WriteList(QStringLiteral("short.tzmo"), {{}, {}}));
    EXPECT_EQ(Window->Panels().size(), 2u);
    int Windows = 0;
    for (QWidget* TopLevel : QApplication::topLevelWidgets())
        Windows += qobject_cast<TFindingPanel*>(TopLevel) != nullptr;
    EXPECT_EQ(Windows, 0);
}

// The buyer moves the focus from panel to panel while the list is built: a panel that held it
// is parked as soon as the focus moves on, not left in the content for the end.
TEST_F(LongListTest, PanelsThatHeldTheFocusWhileBuiltAreParkedToo)
{
    Window->activateWindow();
    int MostInContent = 0;
    QObject::connect(Window.get(), &TfrmBrivone::PanelBuilt, Window.get(), [&](int Index) {
        PanelOf(Index)->nbFundAmt->setFocus();
        int InContent = 0;
        for (TFindingPanel* Panel : Window->Panels())
            InContent += !Window->PanelParked(Panel);
        MostInContent = std::max(MostInContent, InContent);
    });
    Open(WriteList(QStringLiteral("funds.tzmo"), LongList(2)));
    EXPECT_LT(MostInContent, 40);
    EXPECT_EQ(Window->lblFundRequests->text(), FundRequestsText(KFindings, KFindings * 10));
}

// Hiding a shown panel has Qt make, and keep in one table for the whole window, an accessibility
// object for each of its controls; at 10,000 findings that table's growth froze the window. A
// panel built far from the view waits without having been shown, and so without those objects.
TEST_F(LongListTest, PanelsBuiltFarFromTheViewWaitWithoutHavingBeenShown)
{
    struct TShowWatch : QObject
    {
        std::set<QObject*> Shown;
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Event->type() == QEvent::Show && qobject_cast<TFindingPanel*>(Watched))
                Shown.insert(Watched);
            return false;
        }
    } Watch;
    qApp->installEventFilter(&Watch);
    Open(WriteList(QStringLiteral("long.tzmo"), LongList(0)));
    qApp->removeEventFilter(&Watch);
    EXPECT_GT(Parked(), KFindings / 2);
    for (TFindingPanel* Panel : Window->Panels())
        EXPECT_EQ(Watch.Shown.count(Panel) == 0, Window->PanelParked(Panel)) << Panel->Index();
}

// Qt keeps one pan gesture object per scroll area, as a child of its one gesture manager, and
// freeing one looked it up among all of them: a long list took seconds to go. Only the panels in
// the content, which can be touched, have their editors pan.
TEST_F(LongListTest, OnlyPanelsInTheContentPan)
{
    const auto PanGestures = [] { return int(qApp->findChildren<QPanGesture*>().size()); };
    // An event for its editor makes the panel's gesture object if its editor pans.
    const auto TouchAll = [this](bool Parked) {
        int Touched = 0;
        for (TFindingPanel* Panel : Window->Panels()) {
            if (Window->PanelParked(Panel) != Parked)
                continue;
            QEvent Event(QEvent::Enter);
            QCoreApplication::sendEvent(Panel->Editor->viewport(), &Event);
            ++Touched;
        }
        return Touched;
    };
    // The window's own scroll areas have theirs too.
    constexpr int KOthers = 10;
    Open(WriteList(QStringLiteral("long.tzmo"), LongList(0)));
    ASSERT_GT(Parked(), KFindings / 2);
    for (const bool AtEnd : {false, true}) {
        if (AtEnd)
            ScrollToEnd();
        const int InContent = TouchAll(false);
        const int Touched = PanGestures();
        EXPECT_GE(Touched, InContent) << AtEnd;
        EXPECT_LE(Touched, InContent + KOthers) << AtEnd;
        ASSERT_GT(TouchAll(true), KFindings / 2) << AtEnd;
        EXPECT_EQ(PanGestures(), Touched) << AtEnd;
    }
}

TEST_F(LongListTest, ChangesInAPanelThatWaitedAreTotalledSavedAndKeptThroughARegroup)
{
    const QString Path = WriteList(QStringLiteral("changes.tzmo"), LongList(2));
    Open(Path);
    TFindingPanel* Last = PanelOf(KFindings - 1);
    ASSERT_TRUE(Window->PanelParked(Last));
    // A parked panel is the same panel: it reflects the list and acts on it.
    Last->cbInclude->setChecked(false);
    EXPECT_FALSE(Window->SummaryReport()->Summary.back()->Include);
    EXPECT_EQ(Window->lblFundRequests->text(), FundRequestsText(KFindings - 1, (KFindings - 1) * 10));
    ScrollToEnd();
    ASSERT_EQ(PanelOf(KFindings - 1), Last);
    Last->rbReplace->setChecked(true);
    EXPECT_EQ(Window->lblReplaceRequests->text(), ReplaceRequestsText(0));
    Last->cbInclude->setChecked(true);
    EXPECT_EQ(Window->lblReplaceRequests->text(), ReplaceRequestsText(1));

    Window->btnSaveClick(Window->btnSave);
    const auto OnDisk = ReadListFile(Path);
    ASSERT_EQ(OnDisk->Summary.size(), size_t(KFindings));
    EXPECT_TRUE(OnDisk->Summary.back()->Replace);
    EXPECT_TRUE(OnDisk->Summary.back()->Include);
    EXPECT_TRUE(OnDisk->Summary.front()->Fund);

    // By chapter: the Plumbing findings (even) first, then Roof; the panels only move.
    int Chapters = -1;
    for (int I = 0; I < Window->cmbGroupBy->count(); ++I)
        if (Window->cmbGroupBy->itemData(I).toInt() == gkChaptersHeading)
            Chapters = I;
    Window->cmbGroupBy->setCurrentIndex(Chapters);
    ASSERT_TRUE(WaitForIdle(*Window));
    std::vector<int> Expected;
    for (int I = 0; I < KFindings; I += 2)
        Expected.push_back(I);
    for (int I = 1; I < KFindings; I += 2)
        Expected.push_back(I);
    EXPECT_EQ(ShownIndexes(), Expected);
    EXPECT_EQ(PanelOf(KFindings - 1), Last);
    EXPECT_TRUE(Last->rbReplace->isChecked());
    // After a regroup the view is at the top again: the first panels shown are in the content.
    EXPECT_FALSE(Window->PanelParked(PanelsInOrder().front()));
    EXPECT_TRUE(Window->PanelParked(PanelsInOrder().back()));
}

// A regroup moves the parked panels too: scrolled through, each is in the content wherever it
// can be seen.
TEST_F(LongListTest, AfterARegroupEveryPanelComesBackWhereItIsSeen)
{
    Open(WriteList(QStringLiteral("long.tzmo"), LongList(0)));
    Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->findData(gkChaptersHeading));
    ASSERT_TRUE(WaitForIdle(*Window));
    ASSERT_GT(Parked(), KFindings / 2);
    EXPECT_EQ(SeenPageByPage().size(), size_t(KFindings));
}

// Opening a list over a long one frees the old panels a few per turn. Meanwhile the old list is
// still the open one: a save writes it whole, and a list handed over by the desktop waits.
TEST_F(LongListTest, OpeningOverALongListFreesItsPanelsAcrossTurns)
{
    const QString Old = WriteList(QStringLiteral("old.tzmo"), LongList(2));
    Open(Old);
    const QString New = WriteList(QStringLiteral("new.tzmo"), {{}, {}, {}});
    const QString Next = WriteList(QStringLiteral("next.tzmo"), {{}, {}});
    Dialogs->OpenAnswers.push_back(New);
    Window->btnOpenClick();
    bool Midway = false;
    QDeadlineTimer Deadline(30000);
    while (Window->TaskRunning() && !Deadline.hasExpired()) {
        // One pass at a time: a pass that waits for more events could take every batch at once.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const size_t Left = Window->Panels().size();
        if (Midway || Left == 0 || Left == size_t(KFindings))
            continue;
        Midway = true;
        EXPECT_EQ(Window->FileToLoad(), Old);
        Window->btnSaveClick(nullptr);
        Window->OpenFileHandler(Next);
    }
    ASSERT_TRUE(Midway);
    ASSERT_TRUE(WaitForIdle(*Window));
    const auto Saved = ReadListFile(Old);
    ASSERT_EQ(Saved->Summary.size(), size_t(KFindings));
    EXPECT_TRUE(Saved->Summary.back()->Fund);
    EXPECT_EQ(Window->FileToLoad(), Next);
    EXPECT_EQ(Window->Panels().size(), 2u);
    EXPECT_EQ(Window->SummaryReport()->Summary.size(), 2u);
}

// Far longer than the view: a panel is made only when its place comes near the view and freed
// when it goes far, while the totals, the save and a regroup take in every finding.
TEST_F(LongListTest, OnlyPanelsNearTheViewAreMadeAndEveryFindingCounts)
{
    constexpr int KMany = 600;
    std::vector<TFindingRow> Findings(KMany);
    for (int I = 0; I < KMany; ++I) {
        Findings[I].Chapter = I % 2 ? "Roof" : "Plumbing";
        Findings[I].Request = 2;
        Findings[I].Amount = 10;
    }
    const QString Path = WriteList(QStringLiteral("many.tzmo"), Findings);
    Open(Path);
    const size_t Made = Window->Panels().size();
    EXPECT_LT(Made, size_t(KMany) / 2);
    EXPECT_EQ(ShownIndexes().front(), 0);
    EXPECT_EQ(Window->lblFundRequests->text(), FundRequestsText(KMany, KMany * 10));
    EXPECT_GE(Window->rectRepairItems->height(), (KMany - 1) * KStep + 325);

    ScrollToEnd();
    TFindingPanel* Last = PanelOf(KMany - 1);
    ASSERT_TRUE(Last);
    Settle();
    EXPECT_TRUE(PanelOf(KMany - 20));
    EXPECT_FALSE(Window->PanelParked(Last));
    EXPECT_EQ(Last->y(), (KMany - 1) * KStep);
    // The first panel holds the focus the build gave it; the next one went.
    EXPECT_FALSE(PanelOf(1));
    EXPECT_LT(Window->Panels().size(), size_t(KMany) / 2);
    Last->rbReplace->setChecked(true);
    EXPECT_EQ(Window->lblFundRequests->text(), FundRequestsText(KMany - 1, (KMany - 1) * 10));
    EXPECT_EQ(Window->lblReplaceRequests->text(), ReplaceRequestsText(1));

    // Back at the top the first panel is made again from the list.
    Window->VertScrollBox1->verticalScrollBar()->setValue(0);
    Settle();
    ASSERT_TRUE(PanelOf(0));
    EXPECT_TRUE(PanelOf(0)->rbFund->isChecked());
    EXPECT_EQ(PanelOf(0)->y(), 0);
    EXPECT_FALSE(PanelOf(KMany - 1));

    Window->btnSaveClick(Window->btnSave);
    const auto OnDisk = ReadListFile(Path);
    ASSERT_EQ(OnDisk->Summary.size(), size_t(KMany));
    EXPECT_TRUE(OnDisk->Summary.back()->Replace);
    EXPECT_EQ(OnDisk->Summary[KMany - 2]->FundAmt, 10);

    EXPECT_EQ(SeenPageByPage().size(), size_t(KMany));

    // By chapter: the Plumbing findings (even) first, then Roof.
    Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->findData(gkChaptersHeading));
    ASSERT_TRUE(WaitForIdle(*Window));
    EXPECT_EQ(ShownIndexes().front(), 0);
    EXPECT_EQ(PanelOf(2)->y(), KStep);
    ScrollToEnd();
    ASSERT_TRUE(PanelOf(KMany - 1));
    EXPECT_EQ(PanelOf(KMany - 1)->y(), (KMany - 1) * KStep);
    EXPECT_TRUE(PanelOf(KMany - 1)->rbReplace->isChecked());
    EXPECT_TRUE(PanelOf(KMany - 3));
    EXPECT_EQ(PanelOf(KMany - 3)->y(), (KMany - 2) * KStep);
}

// A list whose panels the window cannot hold is refused before anything is built; the open list
// stays as it was.
TEST_F(LongListTest, AListPastWhatTheWindowHoldsIsRefusedAndTheOpenListStays)
{
    const QString Open1 = WriteList(QStringLiteral("open.tzmo"), {{}, {}});
    Open(Open1);
    const QString Huge =
        WriteList(QStringLiteral("huge.tzmo"), std::vector<TFindingRow>(TfrmBrivone::KMaxFindings + 1));
    Open(Huge);
    ASSERT_EQ(Dialogs->Exceptions.size(), 1);
    EXPECT_TRUE(Dialogs->Exceptions.front().contains(QStringLiteral("huge.tzmo")))
        << Dialogs->Exceptions.front().toStdString();
    EXPECT_TRUE(Dialogs->Exceptions.front().contains(QLocale().toString(TfrmBrivone::KMaxFindings)));
    EXPECT_EQ(Window->FileToLoad(), Open1);
    EXPECT_EQ(Window->SummaryReport()->Summary.size(), 2u);
    EXPECT_EQ(Window->Panels().size(), 2u);
    EXPECT_TRUE(Window->btnOpen->isEnabled());
}

// Another program may set several of a finding's four choices. The list settles each one as it
// opens, as its panel shows it, so that a panel made on a scroll changes neither the totals nor
// the findings.
TEST_F(LongListTest, SeveralChoicesSetAreSettledAsTheListOpensNotWhenAPanelIsMade)
{
    constexpr int KMany = 320;
    TJsonSummaryReport Report;
    for (int I = 0; I < KMany; ++I) {
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Chapter = QStringLiteral("Roof");
        Item->Include = true;
        // Every combination of the four, near the top and far below it.
        const int Set = I % 16;
        Item->Repair = Set & 1;
        Item->Replace = Set & 2;
        Item->Fund = Set & 4;
        Item->Credit = Set & 8;
        Item->FundAmt = 100;
        Item->CreditAmt = 7;
        Report.Summary.push_back(std::move(Item));
    }
    Open(WriteTemp(QStringLiteral("choices.tzmo"), WriteSummaryReportFileBytes(Report)));
    EXPECT_LT(Window->Panels().size(), size_t(KMany));
    const auto& Summary = Window->SummaryReport()->Summary;
    const auto Requests = [&Summary] {
        std::vector<std::tuple<bool, bool, bool, bool, int, int>> All;
        for (const auto& Item : Summary)
            All.emplace_back(Item->Repair, Item->Replace, Item->Fund, Item->Credit, Item->FundAmt,
                             Item->CreditAmt);
        return All;
    };
    const auto AtOpen = Requests();
    // What each combination settles to: the last choice in the panel's order, and the amounts
    // that choosing them in that order leaves.
    const std::tuple<bool, bool, bool, bool, int, int> Settled[16] = {
        {false, false, false, false, 100, 7}, {true, false, false, false, 0, 0},
        {false, true, false, false, 0, 0},    {false, true, false, false, 0, 0},
        {false, false, true, false, 100, 7},  {false, false, true, false, 0, 0},
        {false, false, true, false, 0, 0},    {false, false, true, false, 0, 0},
        {false, false, false, true, 100, 7},  {false, false, false, true, 0, 0},
        {false, false, false, true, 0, 0},    {false, false, false, true, 0, 0},
        {false, false, false, true, 0, 7},    {false, false, false, true, 0, 0},
        {false, false, false, true, 0, 0},    {false, false, false, true, 0, 0},
    };
    for (int I = 0; I < KMany; ++I)
        EXPECT_EQ(AtOpen[I], Settled[I % 16]) << "finding " << I;
    const QString FundsAtOpen = Window->lblFundRequests->text();
    EXPECT_EQ(FundsAtOpen, FundRequestsText(KMany / 16 * 4, KMany / 16 * 100));

    EXPECT_EQ(SeenPageByPage().size(), size_t(KMany));
    EXPECT_EQ(Requests(), AtOpen);
    for (TFindingPanel* Panel : Window->Panels()) {
        const auto& Item = *Summary[Panel->Index()];
        EXPECT_EQ(Panel->rbFund->isChecked(), Item.Fund) << Panel->Index();
        EXPECT_EQ(Panel->rbCredit->isChecked(), Item.Credit) << Panel->Index();
        EXPECT_EQ(Panel->nbFundAmt->value(), Item.FundAmt) << Panel->Index();
    }
    const TRequestTotals Totals = ComputeTotals(*Window->SummaryReport());
    EXPECT_EQ(FundRequestsText(Totals.FundCount, Totals.FundSum), FundsAtOpen);
    EXPECT_FALSE(Window->Modified());
}
