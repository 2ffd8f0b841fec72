// Include, requests, amounts, comments, totals and the editors' key filter.

#include "WindowFixture.h"

#include "app/Totals.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Rectangle.h"
#include "rtf/write/RDRTFWriteLists.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

namespace {
QStringList Totals(const TfrmBrivone& Window)
{
    return {Window.lblRepairRequests->text(), Window.lblReplaceRequests->text(),
            Window.lblFundRequests->text(), Window.lblCreditRequests->text()};
}
// Whether a box's text line runs its cursor-blink timer (or any other).
bool RunsTimers(const TAmountBox& Box)
{
    auto* Dispatcher = QAbstractEventDispatcher::instance();
    for (const QObject* Part : Box.findChildren<QObject*>())
        if (!Dispatcher->registeredTimers(const_cast<QObject*>(Part)).isEmpty())
            return true;
    return false;
}
// Types Text as keystrokes, also characters past ASCII (a no-break space), which QTest's own
// typing cannot.
void Type(QWidget* Widget, const QString& Text)
{
    for (QChar C : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(C), Qt::NoModifier);
}

// Types Text into a fund box that holds and stores 1850, and leaves it for Next.
void TypeOver1850(TAmountBox& Box, TJsonSummaryReportListItem& Item, TScriptedDialogs::TState& Dialogs,
                  const QString& Text, QWidget* Next)
{
    Item.FundAmt = 1850;
    Box.setValue(1850);
    Dialogs.Messages.clear();
    Box.setFocus();
    Box.selectAll();
    QTest::keyClick(&Box, Qt::Key_Delete);
    Type(&Box, Text);
    Next->setFocus();
}
} // namespace

TEST_F(WindowTest, PanelsShowTheirFindingsRequests)
{
    Open(WriteList(QStringLiteral("r.tzmo"), {{"A", "x", true, 0},
                                              {"A", "x", true, 1},
                                              {"A", "x", true, 2, 1500},
                                              {"A", "x", false, 3, 250, 0, "Ask seller"}}));
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), 4u);
    for (int I = 0; I < 4; ++I)
        for (int Tag = 0; Tag < 4; ++Tag)
            EXPECT_EQ(Panels[I]->Choice(Tag)->isChecked(), Tag == I) << I << " " << Tag;
    EXPECT_TRUE(Panels[2]->nbFundAmt->isEnabled());
    EXPECT_EQ(Panels[2]->nbFundAmt->value(), 1500);
    EXPECT_FALSE(Panels[2]->nbCreditAmt->isEnabled());
    EXPECT_EQ(Panels[3]->nbCreditAmt->value(), 250);
    EXPECT_EQ(Panels[3]->txtComment->text(), u"Ask seller"_qs);
    // Radio groups are per panel.
    EXPECT_NE(Panels[0]->rbRepair->property("GroupName"), Panels[1]->rbRepair->property("GroupName"));
    EXPECT_EQ(Panels[0]->rbRepair->property("GroupName").toString(), u"Group0"_qs);
    // An included panel keeps its colours; an excluded one is grey and read-only.
    EXPECT_EQ(Panels[0]->rectOptions->Fill(), 0xFFF0FFFFu);
    EXPECT_EQ(Panels[0]->rectChoices->Fill(), 0xFFFFF8DCu);
    EXPECT_EQ(Panels[0]->rectFindings->Fill(), 0xFFFFFFFFu);
    EXPECT_EQ(Panels[0]->Editor->Color(), 0u);
    EXPECT_FALSE(Panels[0]->Editor->ReadOnly());
    EXPECT_EQ(Panels[3]->rectOptions->Fill(), 0xFFD3D3D3u);
    EXPECT_EQ(Panels[3]->rectFindings->Fill(), 0xFFD3D3D3u);
    EXPECT_EQ(Panels[3]->Editor->Color(), 0xFFD3D3D3u);
    EXPECT_TRUE(Panels[3]->Editor->ReadOnly());
    EXPECT_FALSE(Panels[3]->rectChoices->isEnabled());
    EXPECT_FALSE(Panels[3]->btnHighlight->isEnabled());
    EXPECT_EQ(Totals(*Window), (QStringList{"1 Repair or Replace request", "1 Replace request",
                                            "1 Fund request: $1,500", "0 Credit requests: $0"}));
    // Every control that acts on the finding carries its index.
    for (QObject* Control : std::initializer_list<QObject*>{Panels[3]->cbInclude, Panels[3]->flowChoices,
                                                            Panels[3]->nbFundAmt, Panels[3]->nbCreditAmt,
                                                            Panels[3]->txtComment, Panels[3]->btnUnderline})
        EXPECT_EQ(Tag(Control), 3);
    EXPECT_EQ(Panels[3]->Editor->Tag(), 3);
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
    auto Panel = [&](int Index) {
        for (TFindingPanel* P : Window->Panels())
            if (P->Index() == Index)
                return P;
        return static_cast<TFindingPanel*>(nullptr);
    };
    ASSERT_NE(Panel(0), nullptr);
    const auto* List = Window->SummaryReport();
    struct TStep
    {
        const char* Name;
        std::function<void()> Act;
        QStringList Totals;
    };
    const TStep Steps[] = {
        {"as loaded",
         [] {},
         {"1 Repair or Replace request", "0 Replace requests", "2 Fund requests: $1,750",
          "0 Credit requests: $0"}},
        {"exclude a fund",
         [&] { Panel(0)->cbInclude->setChecked(false); },
         {"1 Repair or Replace request", "0 Replace requests", "1 Fund request: $250",
          "0 Credit requests: $0"}},
        {"include it again",
         [&] { Panel(0)->cbInclude->setChecked(true); },
         {"1 Repair or Replace request", "0 Replace requests", "2 Fund requests: $1,750",
          "0 Credit requests: $0"}},
        {"fund to replace",
         [&] { Panel(0)->rbReplace->setChecked(true); },
         {"1 Repair or Replace request", "1 Replace request", "1 Fund request: $250",
          "0 Credit requests: $0"}},
        {"repair to credit",
         [&] { Panel(2)->rbCredit->setChecked(true); },
         {"0 Repair or Replace requests", "1 Replace request", "1 Fund request: $250",
          "1 Credit request: $0"}},
    };
    for (const TStep& Step : Steps) {
        Step.Act();
        EXPECT_EQ(Totals(*Window), Step.Totals) << Step.Name;
    }
    // Leaving "Fund: $" clears its amount and disables its box; exactly one flag stays set.
    const TJsonSummaryReportListItem& First = *List->Summary[0];
    EXPECT_FALSE(First.Fund);
    EXPECT_TRUE(First.Replace);
    EXPECT_FALSE(First.Repair || First.Credit);
    EXPECT_EQ(First.FundAmt, 0);
    EXPECT_FALSE(Panel(0)->nbFundAmt->isEnabled());
    EXPECT_EQ(Panel(0)->nbFundAmt->value(), 1500); // the box keeps showing what it held
    EXPECT_TRUE(Panel(2)->nbCreditAmt->isEnabled());
    // Excluding greys the panel; including restores the build colours.
    Panel(2)->cbInclude->setChecked(false);
    EXPECT_EQ(Panel(2)->rectChoices->Fill(), 0xFFD3D3D3u);
    EXPECT_EQ(Panel(2)->rectComment->Stroke(), 0xFFD3D3D3u);
    EXPECT_FALSE(List->Summary[2]->Include);
    Panel(2)->cbInclude->setChecked(true);
    EXPECT_EQ(Panel(2)->rectOptions->Fill(), 0xFFF0FFFFu);
    EXPECT_EQ(Panel(2)->rectComment->Fill(), 0xFFFFF8DCu);
    EXPECT_TRUE(Panel(2)->btnUnderline->isEnabled());
}

// A build gives no amount box the focus, so none is left blinking a cursor nobody types at; a
// request chosen afterwards focuses its box, which blinks until it is left.
TEST_F(WindowTest, OnlyTheFocusedAmountBoxBlinks)
{
    Window->activateWindow();
    std::vector<TFindingRow> Rows;
    for (int I = 0; I < 12; ++I)
        Rows.push_back({"A", "x", true, 2 + I % 2, 100 * I});
    Rows.push_back({"A", "x", true, 0});
    Open(WriteList(QStringLiteral("blink.tzmo"), Rows));
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), Rows.size());
    for (TFindingPanel* Panel : Panels)
        for (const TAmountBox* Box : {Panel->nbFundAmt, Panel->nbCreditAmt})
            EXPECT_FALSE(RunsTimers(*Box)) << Panel->Index();
    TFindingPanel& Last = *Panels.back();
    Last.rbFund->setChecked(true);
    EXPECT_TRUE(Last.nbFundAmt->hasFocus());
    EXPECT_TRUE(RunsTimers(*Last.nbFundAmt));
    Last.txtComment->setFocus();
    EXPECT_FALSE(RunsTimers(*Last.nbFundAmt));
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
    const auto Panels = PanelsInOrder();
    auto* Item0 = Window->SummaryReport()->Summary[0].get();
    auto* Item1 = Window->SummaryReport()->Summary[1].get();
    const std::pair<const char*, int> Amounts[] = {{"1234", 1234}, {"1500", 1500}, {"0", 0}};
    for (const auto& [Typed, Stored] : Amounts) {
        Panels[0]->nbFundAmt->setFocus();
        Panels[0]->nbFundAmt->selectAll();
        QTest::keyClicks(Panels[0]->nbFundAmt, QString::fromUtf8(Typed));
        EXPECT_EQ(Item0->FundAmt, 10) << "Stored before the box is left";
        Panels[0]->txtComment->setFocus(); // leave the box
        EXPECT_EQ(Item0->FundAmt, Stored) << Typed;
        Item0->FundAmt = 10;
    }
    Panels[1]->nbCreditAmt->setFocus();
    Panels[1]->nbCreditAmt->selectAll();
    QTest::keyClicks(Panels[1]->nbCreditAmt, u"450"_qs);
    Panels[1]->txtComment->setFocus();
    EXPECT_EQ(Item1->CreditAmt, 450);
    EXPECT_EQ(Window->lblCreditRequests->text(), u"1 Credit request: $450"_qs);
    QTest::keyClicks(Panels[1]->txtComment, u"Needs a licensed electrician"_qs);
    EXPECT_TRUE(Item1->Comment.isEmpty());
    Panels[0]->txtComment->setFocus();
    EXPECT_EQ(Item1->Comment, u"Needs a licensed electrician"_qs);
}

// An amount box shows what the list stores: what it cannot store (cents, more than the box
// takes) is refused with a message and the box goes back to the stored amount; nothing typed is
// cut to its first digits or its whole dollars.
TEST_F(WindowTest, AmountBoxesRefuseWhatCannotBeStored)
{
    Window->activateWindow();
    Open(WriteList(QStringLiteral("refuse.tzmo"), {{"A", "x", true, 2, 1850}, {"A", "x", true}}));
    const auto Panels = PanelsInOrder();
    TAmountBox* Box = Panels[0]->nbFundAmt;
    auto* Item = Window->SummaryReport()->Summary[0].get();
    struct TCase
    {
        const char* Typed;
        int Stored; // 1850: refused
        const char* Shown;
    };
    const TCase Cases[] = {
        {"12.75", 1850, "1850"},
        {"99999999999", 1850, "1850"},
        {"2147483647", 1850, "1850"},
        {"1000001", 1850, "1850"},
        {"0.5", 1850, "1850"},
        {"12,75", 1850, "1850"},
        {"1000000", 1000000, "1000000"},
        {"1,500", 1500, "1500"},
        {"12.00", 12, "12"},
        // Spaces that group thousands are left out as they are typed, never ending the amount.
        {"12 000", 12000, "12000"},
        {"1\u00a0500", 1500, "1500"},
        {"1\u202f000 000", 1000000, "1000000"},
        {" 75 ", 75, "75"},
        // Keys that make no amount are not taken: an emptied box is 0, and no minus sign goes in.
        {"", 0, "0"},
        {"abc", 0, "0"},
        {"-5", 5, "5"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TypeOver1850(*Box, *Item, *Dialogs, QString::fromUtf8(C.Typed), Panels[1]->txtComment);
        EXPECT_EQ(Item->FundAmt, C.Stored);
        EXPECT_EQ(Box->text(), QString::fromUtf8(C.Shown));
        const bool Refused = C.Stored == 1850 && ClassifyAmountText(QString::fromUtf8(C.Typed)).Kind !=
                                                     TAmountText::TKind::Invalid;
        if (Refused) {
            ASSERT_EQ(Dialogs->Messages.size(), 1);
            EXPECT_EQ(
                Dialogs->Messages[0],
                QStringLiteral("\"%1\" cannot be stored as an amount: amounts are whole dollars from $0 to "
                               "$1,000,000. The amount stays $1,850.")
                    .arg(QString::fromUtf8(C.Typed)));
        } else {
            EXPECT_TRUE(Dialogs->Messages.isEmpty());
        }
        EXPECT_EQ(Window->lblFundRequests->text(), FundRequestsText(1, Item->FundAmt));
    }
}

// An amount is read as the user's locale writes numbers: where "." groups thousands, "12.000"
// is twelve thousand, never twelve. Text that locales read two ways is refused, not guessed.
TEST_F(WindowTest, AmountsAreReadInTheUsersLocale)
{
    Window->activateWindow();
    Open(WriteList(QStringLiteral("locale.tzmo"), {{"A", "x", true, 2, 1850}, {"A", "x", true}}));
    const auto Panels = PanelsInOrder();
    TAmountBox* Box = Panels[0]->nbFundAmt;
    auto* Item = Window->SummaryReport()->Summary[0].get();
    const QLocale Before;
    const auto Restore = qScopeGuard([&] { QLocale::setDefault(Before); });
    constexpr int KRefused = -1;
    struct TCase
    {
        const char* Locale;
        const char* Typed;
        int Stored; // KRefused: refused aloud, the box goes back to 1850
    };
    const TCase Cases[] = {
        {"en_US", "12,000", 12000},       {"en_US", "1,000,000", 1000000}, {"en_US", "12.00", 12},
        {"en_US", "1,234.000", 1234},     {"en_US", "12.000", KRefused},   {"en_US", "12.75", KRefused},
        {"en_US", "12345.000", KRefused}, {"de_DE", "1234,000", KRefused}, {"de_DE", "12.000", 12000},
        {"de_DE", "1.000.000", 1000000},  {"de_DE", "1.500,00", 1500},     {"de_DE", "12,00", 12},
        {"de_DE", "12 000", 12000},       {"de_DE", "12,000", KRefused},   {"de_DE", "1,500", KRefused},
        {"de_DE", "12,75", KRefused},     {"de_DE", "12.75", KRefused},    {"de_DE", "12.00", KRefused},
        {"de_DE", "1.2.000", KRefused},   {"it_IT", "12.000", 12000},      {"fr_FR", "12 000", 12000},
        {"fr_FR", "12\u202f000", 12000},  {"fr_FR", "12,00", 12},          {"fr_FR", "12,000", KRefused},
        {"fr_FR", "12.000", KRefused},    {"de_CH", "12\u2019000", 12000}, {"de_CH", "12'000", 12000},
        {"de_CH", "12.000", KRefused},    {"de_CH", "12,000", KRefused},
    };
    for (const TCase& C : Cases) {
        const QString Typed = QString::fromUtf8(C.Typed);
        SCOPED_TRACE(std::string(C.Locale) + " " + C.Typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(C.Locale)));
        TypeOver1850(*Box, *Item, *Dialogs, Typed, Panels[1]->txtComment);
        if (C.Stored == KRefused) {
            EXPECT_EQ(Item->FundAmt, 1850);
            EXPECT_EQ(Box->text(), u"1850"_qs);
            ASSERT_EQ(Dialogs->Messages.size(), 1);
            EXPECT_TRUE(
                Dialogs->Messages[0].startsWith(u'"' + Typed + u"\" cannot be stored as an amount"_qs))
                << Dialogs->Messages[0].toStdString();
            // What may be read two ways says both readings.
            EXPECT_EQ(Dialogs->Messages[0].contains(u"it may mean $12 or $12,000;"_qs),
                      Typed == u"12.000"_qs || Typed == u"12,000"_qs);
        } else {
            EXPECT_EQ(Item->FundAmt, C.Stored);
            EXPECT_EQ(Box->text(), QString::number(C.Stored));
            EXPECT_TRUE(Dialogs->Messages.isEmpty());
        }
    }
}

// A keystroke the box cannot take is said beside the box; a space is left out without a word.
TEST_F(WindowTest, RefusedKeystrokesAreSaid)
{
    Window->activateWindow();
    Open(WriteList(QStringLiteral("keys.tzmo"), {{"A", "x", true, 2, 5}, {"A", "x", true}}));
    const auto Panels = PanelsInOrder();
    TAmountBox* Box = Panels[0]->nbFundAmt;
    struct TCase
    {
        const char* Typed;
        bool Said;
        int Stored;
    };
    const TCase Cases[] = {{"12 000", false, 12000}, {"12k", true, 12}, {"3-", true, 3}, {"7$", true, 7}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        QToolTip::hideText();
        Box->setFocus();
        Box->selectAll();
        QTest::keyClick(Box, Qt::Key_Delete);
        QTest::keyClicks(Box, QString::fromUtf8(C.Typed));
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == TAmountBox::KeyRefusedText(), C.Said);
        Panels[1]->txtComment->setFocus();
        EXPECT_EQ(Window->SummaryReport()->Summary[0]->FundAmt, C.Stored);
    }
}

// Refused text is caught also when a toolbar button commits it, and in any locale.
TEST_F(WindowTest, AmountBoxRefusesBeforeSave)
{
    Window->activateWindow();
    const QString Path = WriteList(QStringLiteral("refuse-save.tzmo"), {{"A", "x", true, 3, 40}});
    Open(Path);
    TAmountBox* Box = PanelsInOrder()[0]->nbCreditAmt;
    Box->setFocus();
    Box->selectAll();
    QTest::keyClicks(Box, u"12.75"_qs);
    QTest::mouseClick(Window->btnSave, Qt::LeftButton);
    EXPECT_EQ(Box->text(), u"40"_qs);
    EXPECT_EQ(ReadListFile(Path)->Summary[0]->CreditAmt, 40);
    ASSERT_FALSE(Dialogs->Messages.isEmpty());
    EXPECT_TRUE(Dialogs->Messages[0].startsWith(u"\"12.75\" cannot be stored as an amount"_qs));
}

// A toolbar button takes no focus: what is being typed is stored before it saves.
TEST_F(WindowTest, TypingIsStoredBeforeSave)
{
    Window->activateWindow();
    const QString Path = WriteList(QStringLiteral("s.tzmo"), {{"A", "x", true, 2, 10}, {"A", "x", true}});
    Open(Path);
    const auto Panels = PanelsInOrder();
    Panels[0]->nbFundAmt->setFocus();
    Panels[0]->nbFundAmt->selectAll();
    QTest::keyClicks(Panels[0]->nbFundAmt, u"875"_qs);
    QTest::mouseClick(Window->btnSave, Qt::LeftButton);
    EXPECT_EQ(Window->SummaryReport()->Summary[0]->FundAmt, 875);
    Panels[1]->txtComment->setFocus();
    QTest::keyClicks(Panels[1]->txtComment, u"Typed, not left"_qs);
    QTest::mouseClick(Window->btnSave, Qt::LeftButton);
    const auto Saved = ReadListFile(Path);
    EXPECT_EQ(Saved->Summary[0]->FundAmt, 875);
    EXPECT_EQ(Saved->Summary[1]->Comment, u"Typed, not left"_qs);
}

TEST_F(WindowTest, KeyFilterLetsOnlyMovingKeysThrough)
{
    struct TCase
    {
        int Key;
        QChar Char;
        bool Passes;
    };
    const TCase Cases[] = {
        {35, QChar(), true},  {36, QChar(), true},  {37, QChar(), true},  {38, QChar(), true},
        {39, QChar(), true},  {40, QChar(), true},  {0, u'a', false},     {46, QChar(), false},
        {8, QChar(), false},  {13, QChar(), false}, {34, QChar(), false}, {41, QChar(), false},
        {86, QChar(), false}, {0, QChar(), false},
    };
    for (const TCase& C : Cases) {
        for (bool Down : {true, false}) {
            int Key = C.Key;
            QChar Ch = C.Char;
            if (Down)
                Window->RichDocEdit1KeyDown(nullptr, Key, Ch, Qt::NoModifier);
            else
                Window->RichDocEdit1KeyUp(nullptr, Key, Ch, Qt::ControlModifier);
            EXPECT_EQ(Key, C.Passes ? C.Key : 0) << C.Key;
            EXPECT_EQ(Ch, C.Passes ? C.Char : QChar(0)) << C.Key;
        }
    }
}

// The copy key passes the filter (Ctrl+C, Ctrl+Insert); pasting and cutting keys do not.
TEST_F(WindowTest, CopyKeyPassesTheKeyFilter)
{
    struct TCase
    {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool Passes;
    };
    const TCase Cases[] = {
        {'C', Qt::ControlModifier, true},  {45, Qt::ControlModifier, true},
        {'C', Qt::NoModifier, false},      {'C', Qt::ControlModifier | Qt::ShiftModifier, false},
        {'V', Qt::ControlModifier, false}, {'X', Qt::ControlModifier, false},
        {45, Qt::ShiftModifier, false},
    };
    for (const TCase& C : Cases) {
        int Key = C.Key;
        QChar Ch;
        Window->RichDocEdit1KeyDown(nullptr, Key, Ch, C.Shift);
        EXPECT_EQ(Key, C.Passes ? C.Key : 0) << C.Key;
    }
}

// A selection in a finding is copied as RTF and plain text with the copy key, and the
// finding's text stays as it was.
TEST_F(WindowTest, CopyKeyCopiesTheSelectedFindingText)
{
    Open(CorpusList());
    TRichDocEdit* Editor = PanelsInOrder()[0]->Editor;
    Editor->setFocus();
    QGuiApplication::clipboard()->clear();
    Editor->SelectAll();
    const QString Selected = Editor->GetSelText();
    ASSERT_FALSE(Selected.isEmpty());
    QTest::keyClick(Editor, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Mime, nullptr);
    EXPECT_EQ(Mime->text(), Selected);
    EXPECT_TRUE(Mime->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
}

// Typing into a finding's text changes nothing; the arrows still move through it.
TEST_F(WindowTest, EditorsCannotBeTypedInto)
{
    Open(CorpusList());
    TRichDocEdit* Editor = PanelsInOrder()[0]->Editor;
    ASSERT_FALSE(Editor->ReadOnly());
    Editor->setFocus();
    // List ids are drawn at random on every write; the same seed makes the writes comparable.
    QByteArray Before;
    {
        QBuffer Out(&Before);
        Out.open(QIODevice::WriteOnly);
        RDSeedListIds(1);
        Editor->SaveRTFToStream(Out, false);
    }
    const TRDLayoutPos Start = Editor->CaretPos();
    QTest::keyClick(Editor, Qt::Key_Right);
    EXPECT_FALSE(Editor->CaretPos() == Start);
    QTest::keyClicks(Editor, u"xyz"_qs);
    QTest::keyClick(Editor, Qt::Key_Delete);
    QTest::keyClick(Editor, Qt::Key_Backspace);
    QTest::keyClick(Editor, Qt::Key_Return);
    QByteArray After;
    {
        QBuffer Out(&After);
        Out.open(QIODevice::WriteOnly);
        RDSeedListIds(1);
        Editor->SaveRTFToStream(Out, false);
    }
    EXPECT_EQ(After, Before);
}

// An amount is never changed unless the buyer edits it: the box shows what is stored, also an
// amount below zero or above what may be typed, and leaving the box keeps it.
TEST_F(WindowTest, StoredAmountsAreShownAndKept)
{
    Window->activateWindow();
    const int Amounts[] = {-250, 2500000, 1500};
    std::vector<TFindingRow> Specs;
    for (int Amount : Amounts) {
        Specs.push_back({"A", "x", true, 2, Amount});
        Specs.push_back({"A", "x", true, 3, Amount});
    }
    Open(WriteList(QStringLiteral("amounts.tzmo"), Specs));
    const auto Panels = PanelsInOrder();
    ASSERT_EQ(Panels.size(), Specs.size());
    for (size_t I = 0; I < Panels.size(); ++I) {
        const int Amount = Specs[I].Amount;
        SCOPED_TRACE(Amount);
        TNumberBox* Box = I % 2 == 0 ? Panels[I]->nbFundAmt : Panels[I]->nbCreditAmt;
        EXPECT_EQ(Box->value(), Amount);
        EXPECT_EQ(Box->text(), QString::number(Amount));
        Box->setFocus();
        Panels[I]->txtComment->setFocus();
        const auto& Item = *Window->SummaryReport()->Summary[I];
        EXPECT_EQ(I % 2 == 0 ? Item.FundAmt : Item.CreditAmt, Amount);
    }
    EXPECT_FALSE(Window->Modified());
    // Typing still takes only what may be typed.
    Panels[0]->nbFundAmt->setFocus();
    Panels[0]->nbFundAmt->selectAll();
    QTest::keyClicks(Panels[0]->nbFundAmt, u"75"_qs);
    Panels[0]->txtComment->setFocus();
    EXPECT_EQ(Window->SummaryReport()->Summary[0]->FundAmt, 75);
}
