// Include, requests, amounts, comments, totals and the editors' key filter.

#include "WindowFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Rectangle.h"
#include "rtf/write/RDRTFWriteLists.h"

#include <QComboBox>

#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {
QStringList Totals(const TfrmBrivone& Window)
{
    return {Window.lblRepairRequests->text(), Window.lblReplaceRequests->text(),
            Window.lblFundRequests->text(), Window.lblCreditRequests->text()};
}
} // namespace

TEST_F(WindowTest, PanelsShowTheirFindingsRequests)
{
    Open(WriteList(QStringLiteral("r.tzmo"), {{"A", "x", true, 0},
                                              {"A", "x", true, 1},
                                              {"A", "x", true, 2, 1500},
                                              {"A", "x", false, 3, 250, 0, "Ask seller"}}));
    const auto panels = PanelsInOrder();
    ASSERT_EQ(panels.size(), 4u);
    for (int i = 0; i < 4; ++i)
        for (int tag = 0; tag < 4; ++tag)
            EXPECT_EQ(panels[i]->Choice(tag)->isChecked(), tag == i) << i << " " << tag;
    EXPECT_TRUE(panels[2]->nbFundAmt->isEnabled());
    EXPECT_EQ(panels[2]->nbFundAmt->value(), 1500);
    EXPECT_FALSE(panels[2]->nbCreditAmt->isEnabled());
    EXPECT_EQ(panels[3]->nbCreditAmt->value(), 250);
    EXPECT_EQ(panels[3]->txtComment->text(), u"Ask seller"_qs);
    // Radio groups are per panel.
    EXPECT_NE(panels[0]->rbRepair->property("GroupName"), panels[1]->rbRepair->property("GroupName"));
    EXPECT_EQ(panels[0]->rbRepair->property("GroupName").toString(), u"Group0"_qs);
    // An included panel keeps its colours; an excluded one is grey and read-only.
    EXPECT_EQ(panels[0]->rectOptions->Fill(), 0xFFF0FFFFu);
    EXPECT_EQ(panels[0]->rectChoices->Fill(), 0xFFFFF8DCu);
    EXPECT_EQ(panels[0]->rectFindings->Fill(), 0xFFFFFFFFu);
    EXPECT_EQ(panels[0]->Editor->Color(), 0u);
    EXPECT_FALSE(panels[0]->Editor->ReadOnly());
    EXPECT_EQ(panels[3]->rectOptions->Fill(), 0xFFD3D3D3u);
    EXPECT_EQ(panels[3]->rectFindings->Fill(), 0xFFD3D3D3u);
    EXPECT_EQ(panels[3]->Editor->Color(), 0xFFD3D3D3u);
    EXPECT_TRUE(panels[3]->Editor->ReadOnly());
    EXPECT_FALSE(panels[3]->rectChoices->isEnabled());
    EXPECT_FALSE(panels[3]->btnHighlight->isEnabled());
    EXPECT_EQ(Totals(*Window), (QStringList{"1 Repair or Replace request", "1 Replace request",
                                            "1 Fund request: $1,500", "0 Credit requests: $0"}));
    // Every control that acts on the finding carries its index.
    for (QObject* control : std::initializer_list<QObject*>{panels[3]->cbInclude, panels[3]->flowChoices,
                                                            panels[3]->nbFundAmt, panels[3]->nbCreditAmt,
                                                            panels[3]->txtComment, panels[3]->btnUnderline})
        EXPECT_EQ(Tag(control), 3);
    EXPECT_EQ(panels[3]->Editor->Tag(), 3);
}

// The totals follow every change of include and request, for the whole list.
TEST_F(WindowTest, IncludeAndRequestsUpdateTheTotals)
{
    Open(WriteList(QStringLiteral("t.tzmo"), {{"A", "x", true, 2, 1500},
                                              {"B", "y", true, 2, 250},
                                              {"A", "x", true, 0},
                                              {"B", "y", false, 3, 99}}));
    // Show chapter A only: findings of B still count.
    Window->cmbGroupBy->setCurrentIndex(2);
    ASSERT_TRUE(WaitForIdle(*Window));
    auto panel = [&](int Index) {
        for (TFindingPanel* p : Window->Panels())
            if (p->Index() == Index)
                return p;
        return static_cast<TFindingPanel*>(nullptr);
    };
    ASSERT_NE(panel(0), nullptr);
    const auto* list = Window->SummaryReport();
    struct TStep
    {
        const char* Name;
        std::function<void()> Act;
        QStringList Totals;
    };
    const TStep steps[] = {
        {"as loaded",
         [] {},
         {"1 Repair or Replace request", "0 Replace requests", "2 Fund requests: $1,750",
          "0 Credit requests: $0"}},
        {"exclude a fund",
         [&] { panel(0)->cbInclude->setChecked(false); },
         {"1 Repair or Replace request", "0 Replace requests", "1 Fund request: $250",
          "0 Credit requests: $0"}},
        {"include it again",
         [&] { panel(0)->cbInclude->setChecked(true); },
         {"1 Repair or Replace request", "0 Replace requests", "2 Fund requests: $1,750",
          "0 Credit requests: $0"}},
        {"fund to replace",
         [&] { panel(0)->rbReplace->setChecked(true); },
         {"1 Repair or Replace request", "1 Replace request", "1 Fund request: $250",
          "0 Credit requests: $0"}},
        {"repair to credit",
         [&] { panel(2)->rbCredit->setChecked(true); },
         {"0 Repair or Replace requests", "1 Replace request", "1 Fund request: $250",
          "1 Credit request: $0"}},
    };
    for (const TStep& step : steps) {
        step.Act();
        EXPECT_EQ(Totals(*Window), step.Totals) << step.Name;
    }
    // Leaving "Fund: $" clears its amount and disables its box; exactly one flag stays set.
    const TJsonSummaryReportListItem& first = *list->Summary[0];
    EXPECT_FALSE(first.Fund);
    EXPECT_TRUE(first.Replace);
    EXPECT_FALSE(first.Repair || first.Credit);
    EXPECT_EQ(first.FundAmt, 0);
    EXPECT_FALSE(panel(0)->nbFundAmt->isEnabled());
    EXPECT_EQ(panel(0)->nbFundAmt->value(), 1500); // the box keeps showing what it held
    EXPECT_TRUE(panel(2)->nbCreditAmt->isEnabled());
    // Excluding greys the panel; including restores the build colours.
    panel(2)->cbInclude->setChecked(false);
    EXPECT_EQ(panel(2)->rectChoices->Fill(), 0xFFD3D3D3u);
    EXPECT_EQ(panel(2)->rectComment->Stroke(), 0xFFD3D3D3u);
    EXPECT_FALSE(list->Summary[2]->Include);
    panel(2)->cbInclude->setChecked(true);
    EXPECT_EQ(panel(2)->rectOptions->Fill(), 0xFFF0FFFFu);
    EXPECT_EQ(panel(2)->rectComment->Fill(), 0xFFFFF8DCu);
    EXPECT_TRUE(panel(2)->btnUnderline->isEnabled());
}

// The totals are recomputed by every build: a list with nothing to count clears the last one's.
TEST_F(WindowTest, TotalsAreRecomputedAtTheEndOfABuild)
{
    Open(WriteList(QStringLiteral("a.tzmo"), {{"A", "x", true, 2, 700}}));
    EXPECT_EQ(Window->lblFundRequests->text(), u"1 Fund request: $700"_qs);
    Open(WriteList(QStringLiteral("b.tzmo"), {{"A", "x", true, -1}}));
    EXPECT_EQ(Totals(*Window), (QStringList{"0 Repair or Replace requests", "0 Replace requests",
                                            "0 Fund requests: $0", "0 Credit requests: $0"}));
}

TEST_F(WindowTest, AmountsAndCommentsAreStoredWhenLeft)
{
    Window->activateWindow();
    Open(WriteList(QStringLiteral("c.tzmo"), {{"A", "x", true, 2, 10}, {"A", "x", true, 3, 20}}));
    const auto panels = PanelsInOrder();
    auto* item0 = Window->SummaryReport()->Summary[0].get();
    auto* item1 = Window->SummaryReport()->Summary[1].get();
    const std::pair<const char*, int> amounts[] = {{"1234.99", 1234}, {"1500", 1500}, {"0.5", 0}};
    for (const auto& [typed, stored] : amounts) {
        panels[0]->nbFundAmt->setFocus();
        panels[0]->nbFundAmt->selectAll();
        QTest::keyClicks(panels[0]->nbFundAmt, QString::fromUtf8(typed));
        EXPECT_EQ(item0->FundAmt, 10) << "stored before the box is left";
        panels[0]->txtComment->setFocus(); // leave the box
        EXPECT_EQ(item0->FundAmt, stored) << typed;
        item0->FundAmt = 10;
    }
    panels[1]->nbCreditAmt->setFocus();
    panels[1]->nbCreditAmt->selectAll();
    QTest::keyClicks(panels[1]->nbCreditAmt, u"450"_qs);
    panels[1]->txtComment->setFocus();
    EXPECT_EQ(item1->CreditAmt, 450);
    EXPECT_EQ(Window->lblCreditRequests->text(), u"1 Credit request: $450"_qs);
    QTest::keyClicks(panels[1]->txtComment, u"Needs a licensed electrician"_qs);
    EXPECT_TRUE(item1->Comment.isEmpty());
    panels[0]->txtComment->setFocus();
    EXPECT_EQ(item1->Comment, u"Needs a licensed electrician"_qs);
}

// A toolbar button takes no focus: what is being typed is stored before it saves.
TEST_F(WindowTest, TypingIsStoredBeforeSave)
{
    Window->activateWindow();
    const QString path = WriteList(QStringLiteral("s.tzmo"), {{"A", "x", true, 2, 10}, {"A", "x", true}});
    Open(path);
    const auto panels = PanelsInOrder();
    panels[0]->nbFundAmt->setFocus();
    panels[0]->nbFundAmt->selectAll();
    QTest::keyClicks(panels[0]->nbFundAmt, u"875"_qs);
    QTest::mouseClick(Window->btnSave, Qt::LeftButton);
    EXPECT_EQ(Window->SummaryReport()->Summary[0]->FundAmt, 875);
    panels[1]->txtComment->setFocus();
    QTest::keyClicks(panels[1]->txtComment, u"Typed, not left"_qs);
    QTest::mouseClick(Window->btnSave, Qt::LeftButton);
    const auto saved = ReadListFile(path);
    EXPECT_EQ(saved->Summary[0]->FundAmt, 875);
    EXPECT_EQ(saved->Summary[1]->Comment, u"Typed, not left"_qs);
}

TEST_F(WindowTest, KeyFilterLetsOnlyMovingKeysThrough)
{
    struct TCase
    {
        int Key;
        QChar Char;
        bool Passes;
    };
    const TCase cases[] = {
        {35, QChar(), true},  {36, QChar(), true},  {37, QChar(), true},  {38, QChar(), true},
        {39, QChar(), true},  {40, QChar(), true},  {0, u'a', false},     {46, QChar(), false},
        {8, QChar(), false},  {13, QChar(), false}, {34, QChar(), false}, {41, QChar(), false},
        {86, QChar(), false}, {0, QChar(), false},
    };
    for (const TCase& c : cases) {
        for (bool down : {true, false}) {
            int key = c.Key;
            QChar ch = c.Char;
            if (down)
                Window->RichDocEdit1KeyDown(nullptr, key, ch, Qt::NoModifier);
            else
                Window->RichDocEdit1KeyUp(nullptr, key, ch, Qt::ControlModifier);
            EXPECT_EQ(key, c.Passes ? c.Key : 0) << c.Key;
            EXPECT_EQ(ch, c.Passes ? c.Char : QChar(0)) << c.Key;
        }
    }
}

// Typing into a finding's text changes nothing; the arrows still move through it.
TEST_F(WindowTest, EditorsCannotBeTypedInto)
{
    Open(CorpusList());
    TRichDocEdit* editor = PanelsInOrder()[0]->Editor;
    ASSERT_FALSE(editor->ReadOnly());
    editor->setFocus();
    // List ids are drawn at random on every write; the same seed makes the writes comparable.
    QByteArray before;
    {
        QBuffer out(&before);
        out.open(QIODevice::WriteOnly);
        RDSeedListIds(1);
        editor->SaveRTFToStream(out, false);
    }
    const TRDLayoutPos start = editor->CaretPos();
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_FALSE(editor->CaretPos() == start);
    QTest::keyClicks(editor, u"xyz"_qs);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    QByteArray after;
    {
        QBuffer out(&after);
        out.open(QIODevice::WriteOnly);
        RDSeedListIds(1);
        editor->SaveRTFToStream(out, false);
    }
    EXPECT_EQ(after, before);
}
