#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "JpegEmptyFrame.h"
#include "platform/richdoc/edit/RichDocEdit.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

using namespace LayoutTest;
using namespace TRDVirtualKeys;

namespace {

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Edit.SetStyle(Style.get());
        Edit.resize(300, 120);
        Edit.show();
        Edit.setFocus();
    }
    // Paragraph 0: "Hello world, ..." wrapped over two lines at this width;
    // paragraph 1: "Second " + "red" (style 2) + " line.".
    void Fill()
    {
        TRDEditRDData& D = *Edit.RDData();
        D.AddNL(QStringLiteral("Hello world, this is the first paragraph of a finding."), 0, 0);
        D.AddNL(QStringLiteral("Second "), 0, 0);
        D.Add(QStringLiteral("red"), 2);
        D.Add(QStringLiteral(" line."), 0);
    }
    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::keyClick(&Edit, Qt::Key(QtKey), Mods);
    }
    // The point of a layout position in viewport coordinates.
    QPoint PointOf(TRDLayoutPos P)
    {
        const TRDDocLayout& L = Edit.Layout();
        TRDLayoutGeometry G(*Edit.RDData(), L);
        const int Line = G.LineOfPos(P);
        const QPointF LP(G.PosToX(Line, P.Pos), L.Lines[Line].Top + L.Lines[Line].Height / 2);
        return (LP + QPointF(TCustomRichDoc::KMargin, TCustomRichDoc::KMargin)).toPoint();
    }
    std::string Selection()
    {
        int SN, SO, EN, EO;
        Edit.GetSelectionBounds(SN, SO, EN, EO);
        return QStringLiteral("%1:%2-%3:%4").arg(SN).arg(SO).arg(EN).arg(EO).toStdString();
    }

    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocEdit Edit;
};

TEST_F(EditorTest, LaysItselfOutWhenTheDocumentChanges)
{
    EXPECT_TRUE(Edit.Layout().Lines.empty());
    Fill();
    // No call from outside: the document tells the editor.
    EXPECT_EQ(Edit.Layout().Paras.size(), 2u);
    Edit.RDData()->AddNL(QStringLiteral("Third"), 0, 0);
    EXPECT_EQ(Edit.Layout().Paras.size(), 3u);
    Edit.RDData()->Clear();
    EXPECT_TRUE(Edit.Layout().Lines.empty());
}

TEST_F(EditorTest, ReadingRTFLaysTheTextOut)
{
    QBuffer B;
    B.setData("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 First \\b bold\\b0\\par Second\\par}");
    B.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Edit.LoadRTFFromStream(B));
    const TRDDocLayout& L = Edit.Layout();
    ASSERT_EQ(L.Paras.size(), 2u);
    EXPECT_EQ(L.Paras[0].TextLength, 10);
    EXPECT_NE(Edit.RTFReadProperties(), nullptr);
}

TEST_F(EditorTest, ArrowsHomeAndEndMoveTheCaret)
{
    Fill();
    struct Step
    {
        int Key;
        Qt::KeyboardModifiers Mods;
        TRDLayoutPos Caret;
    };
    const TRDDocLayout& L = Edit.Layout();
    ASSERT_GE(L.Paras[0].LineCount, 2);
    const int Wrap = L.Lines[1].StartPos;
    const Step Steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {0, 1}},
        {Qt::Key_Right, Qt::NoModifier, {0, 2}},
        {Qt::Key_Left, Qt::NoModifier, {0, 1}},
        {Qt::Key_End, Qt::NoModifier, {0, Wrap}},
        {Qt::Key_Home, Qt::NoModifier, {0, 0}},
        {Qt::Key_Down, Qt::NoModifier, {0, Wrap}},
        {Qt::Key_Down, Qt::NoModifier, {1, 0}},
        {Qt::Key_Left, Qt::NoModifier, {0, L.Paras[0].TextLength}},
        {Qt::Key_Right, Qt::NoModifier, {1, 0}},
        {Qt::Key_End, Qt::ControlModifier, {1, L.Paras[1].TextLength}},
        {Qt::Key_Right, Qt::NoModifier, {1, L.Paras[1].TextLength}},
        {Qt::Key_Up, Qt::NoModifier, {0, -1}}, // somewhere on the wrapped line
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_Left, Qt::NoModifier, {0, 0}},
    };
    for (const Step& S : Steps) {
        Key(S.Key, S.Mods);
        const TRDLayoutPos C = Edit.CaretPos();
        EXPECT_EQ(C.Para, S.Caret.Para) << S.Key;
        if (S.Caret.Pos >= 0)
            EXPECT_EQ(C.Pos, S.Caret.Pos) << S.Key;
        else
            EXPECT_GE(C.Pos, Wrap);
        EXPECT_FALSE(Edit.SelectionExists());
    }
}

TEST_F(EditorTest, ShiftExtendsAndAnArrowCollapsesTheSelection)
{
    Fill();
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(Edit.SelectionExists());
    EXPECT_EQ(Selection(), "0:2-0:4");
    EXPECT_EQ(Edit.GetSelText(), "el");
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit.AnchorPos(), (TRDLayoutPos{0, 1}));
    Key(Qt::Key_Left);
    EXPECT_FALSE(Edit.SelectionExists());
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{0, 1}));
    // A selection across paragraphs reads with a line end between them.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(Edit.GetSelText().endsWith(QStringLiteral("finding.\r\nSecond red line.")));
}

TEST_F(EditorTest, KeyHandlersSeeCodesAndCanSwallowKeys)
{
    Fill();
    std::vector<std::pair<int, QChar>> Seen;
    Edit.OnKeyDown = [&](QObject* Sender, int& K, QChar& C, Qt::KeyboardModifiers) {
        EXPECT_EQ(Sender, &Edit);
        Seen.emplace_back(K, C);
        if (K < vkEnd || K > vkDown) {
            K = 0;
            C = QChar();
        }
    };
    int Ups = 0;
    Edit.OnKeyUp = [&](QObject*, int&, QChar&, Qt::KeyboardModifiers) { ++Ups; };
    Key(Qt::Key_Right);
    Key(Qt::Key_A);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    ASSERT_EQ(Seen.size(), 4u);
    EXPECT_EQ(Seen[0], std::make_pair(vkRight, QChar()));
    EXPECT_EQ(Seen[1], std::make_pair(0, QChar(u'a')));
    EXPECT_EQ(Seen[2].first, vkDelete);
    EXPECT_EQ(Seen[3].first, vkReturn);
    EXPECT_EQ(Ups, 4);
    // The arrow moved; nothing else changed the document or the caret.
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{0, 1}));
    EXPECT_EQ(Edit.RDData()->GetItemText(0), "Hello world, this is the first paragraph of a finding.");
    // A swallowed arrow does not move.
    Edit.OnKeyDown = [](QObject*, int& K, QChar& C, Qt::KeyboardModifiers) {
        K = 0;
        C = QChar();
    };
    Key(Qt::Key_Right);
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{0, 1}));
}

TEST_F(EditorTest, MouseClickDragAndDoubleClick)
{
    Fill();
    const QPoint A = PointOf({1, 2});
    QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, A);
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{1, 2}));
    EXPECT_FALSE(Edit.SelectionExists());

    QTest::mousePress(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf({0, 6}));
    QTest::mouseMove(Edit.viewport(), PointOf({1, 3}));
    QTest::mouseRelease(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf({1, 3}));
    EXPECT_EQ(Edit.AnchorPos(), (TRDLayoutPos{0, 6}));
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{1, 3}));

    // Shift+click extends from the anchor.
    QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf({1, 5}));
    EXPECT_EQ(Edit.AnchorPos(), (TRDLayoutPos{0, 6}));
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{1, 5}));

    // Inside "world".
    QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf({0, 8}));
    EXPECT_EQ(Edit.GetSelText(), "world");
    // On "red", an item of its own.
    QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf({1, 8}));
    EXPECT_EQ(Edit.GetSelText(), "red");
}

TEST_F(EditorTest, ClickBelowTheTextGoesToTheLastLine)
{
    Fill();
    QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(290, 115));
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{1, Edit.Layout().Paras[1].TextLength}));
}

// Underline toggled by conversion as the window does it: find or add a style.
class StyleConversionTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Fill();
        Edit.OnStyleConversion = [this](QObject*, int StyleNo, int UserData, bool, int& NewStyleNo) {
            Calls.push_back(StyleNo);
            TFontInfo Copy;
            Copy.Assign(*Style->TextStyles[StyleNo]);
            if (UserData == 3)
                Copy.Style.Toggle(fsUnderline);
            NewStyleNo = Style->FindTextStyle(Copy);
        };
        Edit.OnChange = [this](QObject*) { ++Changes; };
    }
    QString Items()
    {
        QString S;
        for (int I = 0; I < Edit.RDData()->ItemCount(); ++I)
            S += QStringLiteral("[%1:%2]")
                     .arg(Edit.RDData()->GetItem(I)->StyleNo)
                     .arg(Edit.RDData()->GetItemText(I));
        return S;
    }
    std::vector<int> Calls;
    int Changes = 0;
};

TEST_F(StyleConversionTest, SplitsAtTheSelectionEndsAndCallsOncePerStyle)
{
    // "cond red li" across three items of two styles.
    Edit.SetSelectionBounds(1, 3, 3, 4);
    const int Before = Style->TextStyles.Count();
    Edit.ApplyStyleConversion(3);
    EXPECT_EQ(Calls, (std::vector<int>{0, 2}));
    EXPECT_EQ(Changes, 1);
    // Plain underlined and red without underline are new.
    EXPECT_EQ(Style->TextStyles.Count(), Before + 2);
    EXPECT_EQ(Items().toStdString(),
              QStringLiteral("[0:Hello world, this is the first paragraph of a finding.]"
                             "[0:Se][%1:cond ][%2:red][%1: li][0:ne.]")
                  .arg(Before)
                  .arg(Before + 1)
                  .toStdString());
    // The same text stays selected.
    EXPECT_EQ(Edit.GetSelText(), "cond red li");
    // Converting it back finds the old styles and joins the pieces again.
    Calls.clear();
    Edit.ApplyStyleConversion(3);
    EXPECT_EQ(Items().toStdString(),
              "[0:Hello world, this is the first paragraph of a finding.][0:Second ][2:red][0: line.]");
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Style->TextStyles.Count(), Before + 2);
}

TEST_F(StyleConversionTest, SelectionInsideOneItemAndBackwards)
{
    Edit.SetSelectionBounds(0, 12, 0, 7); // "world", made from right to left
    EXPECT_EQ(Edit.CurTextStyleNo(), 0);
    Edit.ApplyStyleConversion(3);
    EXPECT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Edit.RDData()->ItemCount(), 6);
    EXPECT_EQ(Edit.RDData()->GetItemText(1), "world");
    EXPECT_EQ(Edit.CurTextStyleNo(), Edit.RDData()->GetItem(1)->StyleNo);
    EXPECT_EQ(Edit.GetSelText(), "world");
}

TEST_F(StyleConversionTest, NothingHappensWithoutSelectionOrWhenReadOnly)
{
    Edit.ApplyStyleConversion(3);
    Edit.SetSelectionBounds(1, 1, 1, 4);
    Edit.SetReadOnly(true);
    Edit.ApplyStyleConversion(3);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Edit.RDData()->ItemCount(), 4);
}

TEST_F(StyleConversionTest, WholeItemsAreNotSplit)
{
    Edit.SetSelectionBounds(2, 1, 2, 4); // exactly "red"
    Edit.ApplyStyleConversion(3);
    EXPECT_EQ(Calls, (std::vector<int>{2}));
    EXPECT_EQ(Edit.RDData()->ItemCount(), 4);
    EXPECT_FALSE(Edit.RDData()->GetItem(2)->StyleNo == 2);
}

TEST_F(EditorTest, AnEmptyEditorTakesKeysClicksAndConversions)
{
    int Calls = 0;
    Edit.OnStyleConversion = [&](QObject*, int, int, bool, int&) { ++Calls; };
    for (int K : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                  Qt::Key_PageDown, Qt::Key_A, Qt::Key_Delete})
        Key(K, Qt::ShiftModifier);
    QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    Edit.SelectAll();
    Edit.ApplyStyleConversion(3);
    EXPECT_FALSE(Edit.SelectionExists());
    EXPECT_EQ(Edit.CurTextStyleNo(), 0);
    EXPECT_EQ(Edit.GetSelText(), "");
    EXPECT_EQ(Calls, 0);
    Edit.grab();
}

TEST_F(EditorTest, SelectionBoundsOutsideTheDocumentAreHarmless)
{
    Fill();
    Edit.SetSelectionBounds(99, 5, -3, 700);
    EXPECT_FALSE(Edit.SelectionExists());
    Edit.SetSelectionBounds(1, 700, 0, -5); // offsets clamp to the items
    EXPECT_EQ(Edit.GetSelText(),
              QStringLiteral("Hello world, this is the first paragraph of a finding.\r\nSecond "));
    Key(Qt::Key_Right);
    Edit.RDData()->DeleteItems(1, 3); // the caret's item goes away
    EXPECT_EQ(Edit.CaretPos().Para, 0);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Edit.CaretPos(), (TRDLayoutPos{0, 54}));
    Edit.grab();
}

TEST_F(EditorTest, ScrollBarAppearsOnlyWhenTheTextIsTaller)
{
    Fill();
    QApplication::processEvents();
    Edit.Layout();
    EXPECT_FALSE(Edit.verticalScrollBar()->isVisible());
    for (int I = 0; I < 20; ++I)
        Edit.RDData()->AddNL(QStringLiteral("More text that makes the finding long."), 0, 0);
    Edit.Layout();
    QApplication::processEvents();
    EXPECT_TRUE(Edit.verticalScrollBar()->isVisible());
    EXPECT_GT(Edit.verticalScrollBar()->maximum(), 0);
    // The caret keeps in view.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Edit.verticalScrollBar()->value(), Edit.verticalScrollBar()->maximum());
}

TEST_F(EditorTest, EnterEventOnFocus)
{
    QApplication::setActiveWindow(&Edit);
    Edit.clearFocus();
    int Enters = 0;
    Edit.OnEnter = [&](QObject* S) {
        EXPECT_EQ(S, &Edit);
        ++Enters;
    };
    Edit.SetFocus();
    EXPECT_EQ(Enters, 1);
}

TEST_F(EditorTest, BackgroundColourAndSelectionAreDrawn)
{
    Fill();
    Edit.SetColor(0xFFD3D3D3);
    Edit.SetSelectionBounds(0, 1, 0, 6);
    const QImage Img = Edit.grab().toImage();
    EXPECT_EQ(QColor(Img.pixel(295, 115)), QColor(0xD3, 0xD3, 0xD3));
    const QPoint In = PointOf({0, 2});
    const QColor Sel(Img.pixel(In.x(), In.y() - 5));
    EXPECT_GT(Sel.blue(), Sel.red());
}

} // namespace

namespace {

// In a right-to-left paragraph the left arrow goes on through the text, as the screen shows it.
TEST_F(EditorTest, ArrowKeysFollowTheScreenThroughRightToLeftText)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/layout/hebrew.rtf"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Edit.LoadRTFFromStream(File));
    Edit.resize(700, 120);
    Edit.Format();
    Key(Qt::Key_Home, Qt::ControlModifier);
    const TRDDocLayout& L = Edit.Layout();
    ASSERT_TRUE(L.Paras[0].Rtl);
    TRDLayoutGeometry G(*Edit.RDData(), L);
    auto X = [&] { return G.PosToX(G.LineOfPos(Edit.CaretPos()), Edit.CaretPos().Pos); };
    qreal Last = X();
    for (int I = 0; I < 5; ++I) {
        Key(Qt::Key_Left);
        EXPECT_LT(X(), Last);
        Last = X();
    }
    EXPECT_EQ(Edit.CaretPos().Pos, 5);
    Key(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(Edit.CaretPos().Pos, 4);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Edit.GetSelText().size(), 2);
}

// A finding text of Count paragraphs, each with a footnote, as Word writes them.
QByteArray LongNotesRtf(int Count)
{
    QByteArray Rtf = "{\\rtf1\\ansi ";
    for (int I = 0; I < Count; ++I)
        Rtf += "Finding paragraph " + QByteArray::number(I) + "{\\chftn{\\footnote\\pard Note " +
               QByteArray::number(I) + ".}}\\par ";
    Rtf += "}";
    return Rtf;
}

// Shows Edit as a finding's editor before it is clicked (its caret would need the whole layout)
// and loads Rtf into it.
void ShowAndLoad(TRichDocEdit& Edit, TRDStyle* Style, QByteArray Rtf)
{
    Edit.SetStyle(Style);
    Edit.resize(300, 120);
    Edit.setFocusPolicy(Qt::NoFocus);
    Edit.show();
    QBuffer Stream(&Rtf);
    ASSERT_TRUE(Stream.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Edit.LoadRTFFromStream(Stream));
}

// The scroll bar's maximum once Edit's text is all laid out.
int FinalMaximum(TRichDocEdit& Edit)
{
    const TRDDocLayout Whole = Format(*Edit.RDData(), Edit.viewport()->width() - 2 * TCustomRichDoc::KMargin);
    return int(std::ceil(Whole.Height)) + 2 * TCustomRichDoc::KMargin - Edit.viewport()->height();
}

// A long text shows at once with its first part laid out; the rest follows in later turns of the
// event loop, and whoever asks about positions in the text gets it all laid out.
TEST(EditorLongText, IsLaidOutAPartAtATimeAndWholeWhenAskedAbout)
{
    const QByteArray Rtf = LongNotesRtf(4000);
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    for (const bool AskEarly : {false, true}) {
        TRichDocEdit Edit;
        ShowAndLoad(Edit, Style.get(), Rtf);
        if (HasFatalFailure())
            return;
        // The first parts: taller than the view, which gets its scroll bar.
        const QScrollBar* Bar = Edit.verticalScrollBar();
        QDeadlineTimer Shown(30000);
        while (Bar->maximum() == 0 && !Shown.hasExpired())
            QCoreApplication::processEvents();
        const int Partial = Bar->maximum();
        ASSERT_GT(Partial, 0);
        const TRDDocLayout Whole =
            Format(*Edit.RDData(), Edit.viewport()->width() - 2 * TCustomRichDoc::KMargin);
        const int Final = FinalMaximum(Edit);
        EXPECT_LT(Partial, Final);
        if (!AskEarly) {
            QDeadlineTimer Deadline(30000);
            while (Bar->maximum() != Final && !Deadline.hasExpired())
                QCoreApplication::processEvents();
        }
        EXPECT_TRUE(Dump(Edit.Layout()) == Dump(Whole)) << AskEarly;
        EXPECT_EQ(Bar->maximum(), Final);
    }
}

// Long texts laid out in later turns of the event loop share one slice a turn: no turn lays out
// two of them while both go on (either alone fills the slice), neither waits for the other to
// end, and each ends as one pass lays it out.
TEST(EditorLongText, TextsUnderWayShareOneSliceATurn)
{
    const QByteArray Rtf = LongNotesRtf(6000);
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    std::array<TRichDocEdit, 2> Edits;
    std::array<int, 2> Final{};
    std::array<QScrollBar*, 2> Bars{};
    for (size_t E = 0; E < Edits.size(); ++E) {
        ShowAndLoad(Edits[E], Style.get(), Rtf);
        if (HasFatalFailure())
            return;
        Bars[E] = Edits[E].verticalScrollBar();
    }
    QDeadlineTimer Shown(30000);
    while ((Bars[0]->maximum() == 0 || Bars[1]->maximum() == 0) && !Shown.hasExpired())
        QCoreApplication::processEvents();
    for (size_t E = 0; E < Edits.size(); ++E) {
        Final[E] = FinalMaximum(Edits[E]);
        ASSERT_LT(Bars[E]->maximum(), Final[E]);
    }
    int BothInOneTurn = 0;
    std::array<bool, 2> WentOnWhileTheOtherDid{};
    QDeadlineTimer Deadline(60000);
    while ((Bars[0]->maximum() != Final[0] || Bars[1]->maximum() != Final[1]) && !Deadline.hasExpired()) {
        // Views at the end of what is laid out: their scroll bars follow each part.
        for (QScrollBar* Bar : Bars)
            Bar->setValue(Bar->maximum());
        const std::array<int, 2> Before{Bars[0]->maximum(), Bars[1]->maximum()};
        QCoreApplication::processEvents();
        std::array<bool, 2> Moved{}, Going{};
        for (size_t E = 0; E < 2; ++E) {
            Moved[E] = Bars[E]->maximum() != Before[E];
            Going[E] = Bars[E]->maximum() != Final[E];
        }
        if (Moved[0] && Moved[1] && Going[0] && Going[1])
            ++BothInOneTurn;
        for (size_t E = 0; E < 2; ++E)
            if (Moved[E] && Going[1 - E])
                WentOnWhileTheOtherDid[E] = true;
    }
    EXPECT_EQ(BothInOneTurn, 0);
    EXPECT_TRUE(WentOnWhileTheOtherDid[0]);
    EXPECT_TRUE(WentOnWhileTheOtherDid[1]);
    for (size_t E = 0; E < Edits.size(); ++E) {
        EXPECT_EQ(Bars[E]->maximum(), Final[E]) << E;
        const TRDDocLayout Whole =
            Format(*Edits[E].RDData(), Edits[E].viewport()->width() - 2 * TCustomRichDoc::KMargin);
        EXPECT_TRUE(Dump(Edits[E].Layout()) == Dump(Whole)) << E;
    }
}

// While the rest of a long text is laid out, a view at its top sees the scroll bar follow in
// steps of at least an eighth (each new range repaints the bar), and end on the whole range.
TEST(EditorLongText, ScrollBarFollowsTheLayoutInSteps)
{
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocEdit Edit;
    ShowAndLoad(Edit, Style.get(), LongNotesRtf(6000));
    if (HasFatalFailure())
        return;
    const QScrollBar* Bar = Edit.verticalScrollBar();
    QDeadlineTimer Shown(30000);
    while (Bar->maximum() == 0 && !Shown.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_GT(Bar->maximum(), 0);
    const int Final = FinalMaximum(Edit);
    int Last = Bar->maximum();
    int SmallSteps = 0;
    QObject::connect(Bar, &QScrollBar::rangeChanged, &Edit, [&](int, int Max) {
        if (Max != Final && Max < Last + Last / 8)
            ++SmallSteps;
        Last = Max;
    });
    QDeadlineTimer Deadline(60000);
    while (Bar->maximum() != Final && !Deadline.hasExpired())
        QCoreApplication::processEvents();
    EXPECT_EQ(Bar->maximum(), Final);
    EXPECT_EQ(Bar->value(), 0);
    EXPECT_EQ(SmallSteps, 0);
}

// A released document leaves the editor empty and working, even with its layout under way, and
// is freed on another thread.
TEST(EditorLongText, ReleasedWhileLaidOutItGoesWholeAndTheEditorStaysUsable)
{
    QByteArray Rtf = "{\\rtf1\\ansi ";
    for (int I = 0; I < 4000; ++I)
        Rtf += "Paragraph " + QByteArray::number(I) + "{\\chftn{\\footnote\\pard Note.}}\\par ";
    Rtf += "}";
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocEdit Edit;
    Edit.SetStyle(Style.get());
    Edit.resize(300, 120);
    Edit.show();
    QBuffer Stream(&Rtf);
    ASSERT_TRUE(Stream.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Edit.LoadRTFFromStream(Stream));
    QCoreApplication::processEvents();
    const int Items = Edit.RDData()->ItemCount();
    TRichDocRemains Remains = Edit.ReleaseDocument();
    ASSERT_TRUE(Remains.Data);
    EXPECT_EQ(Remains.Data->ItemCount(), Items);
    EXPECT_FALSE(Remains.Layout.Empty());
    std::thread([Gone = std::move(Remains)]() mutable { Gone = TRichDocRemains{}; }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit.RDData()->ItemCount(), 0);
    EXPECT_EQ(Edit.RDData()->GetRDStyle(), Style.get());
    Edit.setFocus();
    QTest::keyClick(&Edit, Qt::Key_End);
    QByteArray Next = "{\\rtf1\\ansi new}";
    QBuffer NextStream(&Next);
    ASSERT_TRUE(NextStream.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Edit.LoadRTFFromStream(NextStream));
    EXPECT_EQ(Edit.RDData()->GetItemText(0).toStdString(), "new");
    EXPECT_FALSE(Edit.Layout().Empty());
}

} // namespace

// A photo of 192 million pixels in a text, drawn at its own size, many times the view's: the view
// shows the broken sign over it, never an empty frame, and its tooltip says why it is not shown.
TEST_F(EditorTest, APictureNotShownShowsTheSignAndSaysWhy)
{
    const QByteArray Photo = EmptyFrame(0xC2, 16000, 12000, K420, 3);
    QBuffer B;
    B.setData(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Water\\par {\\pict\\jpegblip\\picw16000\\pich12000 " +
        Photo.toHex() + "}\\par}");
    B.open(QIODevice::ReadOnly);
    RDUseEditorReadingSettings(*RTFReaderPropertiesOf(Edit));
    RTFReaderPropertiesOf(Edit)->SetDeferPictureDecoding(true);
    ASSERT_TRUE(Edit.LoadRTFFromStream(B));
    Edit.resize(300, 200);
    Edit.Format();
    const QImage Shown = Edit.viewport()->grab().toImage();
    int Red = 0;
    for (int Y = 0; Y < Shown.height(); ++Y)
        for (int X = 0; X < Shown.width(); ++X)
            Red += qRed(Shown.pixel(X, Y)) > 150 && qGreen(Shown.pixel(X, Y)) < 100 ? 1 : 0;
    EXPECT_GT(Red, 20);
    const QPoint OnPicture(150, 150);
    const QString Why = Edit.PictureProblemAt(OnPicture);
    EXPECT_EQ(Why, QStringLiteral("The picture cannot be decoded: its decoder would hold 579 MB for it, more "
                                  "than the 400 MB this program gives one picture"));
    EXPECT_EQ(Edit.PictureProblemAt(QPointF(20, 10)), QString()) << "the text above it";
    QHelpEvent Help(QEvent::ToolTip, OnPicture, Edit.viewport()->mapToGlobal(OnPicture));
    QCoreApplication::sendEvent(Edit.viewport(), &Help);
    EXPECT_EQ(QToolTip::text(), Why);
    QToolTip::hideText();
}
