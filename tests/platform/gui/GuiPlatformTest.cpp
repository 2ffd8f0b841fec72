/*
 * Gtest cases that each build one GUI platform widget or helper, drive it directly on the test's
 * thread, and check the geometry, pixels, text or values it yields. The widgets need a
 * QApplication to exist, as any Qt widget does. The main-thread-call cases run a caller on another
 * thread while the test's own thread pumps QApplication::processEvents, since that is how a queued
 * call reaches the main thread. The shared-pool case shrinks Qt's global pool to one thread and
 * puts its old size back before its checks, so later cases find the pool as it was.
 */
#include "platform/gui/AniIndicator.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/MainThreadCall.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/TaskPool.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>

#include <future>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// setFixedSize pins both the minimum and maximum to Width x Height, so the layout sums in the
// cases below can be checked exactly.
QWidget* FixedBox(QWidget* Parent, int Width, int Height)
{
    auto* Box = new QWidget(Parent);
    Box->setFixedSize(Width, Height);
    return Box;
}
} // namespace

TEST(FlowLayoutTest, WrapsWithGapsAndCentresLines)
{
    TFlowPanel Panel;
    Panel.Flow()->SetHorizontalGap(10);
    Panel.Flow()->SetVerticalGap(5);
    QWidget* A = FixedBox(&Panel, 100, 20);
    QWidget* B = FixedBox(&Panel, 100, 30);
    QWidget* C = FixedBox(&Panel, 150, 20);
    for (QWidget* W : {A, B, C})
        Panel.AddControl(W);
    // At width 260, A and B fit on one line as 100 + 10 + 100 = 210, but adding 10 + 150 gives
    // 370, so C wraps. It lands at y = 30 (the taller B) + 5 = 35.
    Panel.Flow()->setGeometry(QRect(0, 0, 260, 200));
    EXPECT_EQ(A->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(B->geometry(), QRect(110, 0, 100, 30));
    EXPECT_EQ(C->geometry(), QRect(0, 35, 150, 20));
    // The height is the second line's top plus its height: 35 + 20 = 55. At 400 all three fit on
    // one line, whose height is that of its tallest item, 30.
    EXPECT_EQ(Panel.Flow()->heightForWidth(260), 55);
    EXPECT_EQ(Panel.Flow()->heightForWidth(400), 30);
    // An item wider than the line still gets a line of its own.
    EXPECT_EQ(Panel.Flow()->heightForWidth(50), 20 + 5 + 30 + 5 + 20);

    Panel.Flow()->SetJustify(TFlowLayout::TJustify::Center, TFlowLayout::TJustify::Center);
    Panel.Flow()->setGeometry(QRect(0, 0, 400, 200));
    // 100 + 10 + 100 + 10 + 150 = 370 wide: 15 on each side.
    EXPECT_EQ(A->x(), 15);
    // C follows A, B and two gaps on the same centred line, so it starts 100 + 10 + 100 + 10 = 220
    // past A.
    EXPECT_EQ(C->x(), 15 + 220);
}

TEST(RectangleTest, PaintsFillStrokeSidesAndCorners)
{
    TRectangle Rect;
    Rect.resize(40, 30);
    // Colours are ARGB with full alpha: a green fill and a red stroke. Pixel (20, 15) is the
    // middle and (0, 15) lies on the left edge.
    Rect.SetFill(0xFF00FF00);
    Rect.SetStroke(0xFFFF0000);
    QImage Image = Rect.grab().toImage();
    EXPECT_EQ(Image.pixel(20, 15), 0xFF00FF00u);
    EXPECT_EQ(Image.pixel(0, 15), 0xFFFF0000u);
    // With only the bottom edge stroked, the left-edge pixel shows the fill and the bottom row (y
    // = 29) shows the stroke.
    Rect.SetSides(Qt::BottomEdge);
    Image = Rect.grab().toImage();
    EXPECT_EQ(Image.pixel(0, 15), 0xFF00FF00u);
    EXPECT_EQ(Image.pixel(20, 29), 0xFFFF0000u);
    Rect.SetStroke(0);
    Rect.SetCornerRadius(10, 10);
    // The widget is rendered onto an image cleared to transparent, so the area outside the rounded
    // corner keeps alpha 0 while the middle is still filled.
    Rect.setAttribute(Qt::WA_TranslucentBackground);
    QImage Transparent(Rect.size(), QImage::Format_ARGB32_Premultiplied);
    Transparent.fill(Qt::transparent);
    Rect.render(&Transparent, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(Transparent.pixel(0, 0)), 0);
    EXPECT_EQ(Transparent.pixel(20, 15), 0xFF00FF00u);
    // The widget is shown first, because Qt delivers a resize event to a hidden widget only once
    // it is shown, and the OnResize check needs it at once.
    Rect.show();
    int Resized = 0;
    Rect.OnResize = [&](const QSize& Size) { Resized = Size.width(); };
    Rect.resize(60, 30);
    EXPECT_EQ(Resized, 60);
}

TEST(ImageListTest, BestSizeAndBitmap)
{
    TImageList List;
    QImage Picture(64, 32, QImage::Format_RGB32);
    Picture.fill(Qt::green);
    // AddSource returns the source's index, which AddDestination takes with the part of the source
    // to show. The index it returns is the one BestSize and Bitmap accept.
    const int Index = List.AddDestination(List.AddSource(Picture), QRect(0, 0, 64, 32));
    EXPECT_EQ(List.BestSize(Index, QSize(INT_MAX, INT_MAX)), QSize(64, 32));
    EXPECT_EQ(List.BestSize(Index, QSize(16, 16)), QSize(16, 16));
    EXPECT_EQ(List.Bitmap(Index, QSize(32, 16)).size(), QSize(32, 16));
    // An index with no destination (5 here, or -1 below) yields an empty size and a null bitmap
    // rather than failing.
    EXPECT_TRUE(List.BestSize(5, QSize(10, 10)).isEmpty());
    EXPECT_TRUE(List.Bitmap(-1, QSize(10, 10)).isNull());
    // A destination showing part of a source.
    const int Part = List.AddDestination(List.AddSource(Picture), QRect(0, 0, 10, 10));
    EXPECT_EQ(List.Bitmap(Part, QSize(10, 10)).size(), QSize(10, 10));
}

TEST(NamedColorsTest, TableAndConversions)
{
    const auto Colors = NamedColors();
    ASSERT_GT(Colors.size(), 100u);
    // The bound I + 1 < size leaves the last entry out of the order check, because "Null" is kept
    // at the end whatever its name sorts to.
    for (size_t I = 1; I + 1 < Colors.size(); ++I)
        EXPECT_LT(QString::fromUtf16(Colors[I - 1].Name), QString::fromUtf16(Colors[I].Name));
    EXPECT_EQ(QString::fromUtf16(Colors.back().Name), QStringLiteral("Null"));
    EXPECT_EQ(Colors.back().Color, 0u);
    EXPECT_EQ(ColorToName(0xFFFF0000), QStringLiteral("Red"));
    EXPECT_EQ(ColorToName(0xFFFFA500), QStringLiteral("Orange"));
    EXPECT_EQ(ColorToName(0), QStringLiteral("Null"));
    // Only exact colours have names: 0xFF123456 matches no entry and gives an empty string.
    EXPECT_TRUE(ColorToName(0xFF123456).isEmpty());
    // Name lookup ignores case ("PURPLE", "yellow") but not spaces, so "Gold " with a trailing
    // space finds nothing.
    EXPECT_EQ(NameToColor(u"PURPLE"), std::optional<QRgb>(0xFF800080));
    EXPECT_EQ(NameToColor(u"yellow"), std::optional<QRgb>(0xFFFFFF00));
    EXPECT_FALSE(NameToColor(u"Gold ").has_value());
    TColorListBox Box;
    // The list box holds one item per table entry, the trailing "Null" included, in table order.
    EXPECT_EQ(Box.count(), static_cast<int>(Colors.size()));
    EXPECT_EQ(TColorListBox::ItemColor(Box.item(0)), Colors[0].Color);
}

TEST(DialogsTest, FiltersBecomeQtNameFilters)
{
    // Each "Description|pattern" pair becomes one Qt filter "Description (pattern)"; several pairs
    // give several filters.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Vantrel Repair Request List|*.tzmo")),
              QStringList{QStringLiteral("Vantrel Repair Request List (*.tzmo)")});
    EXPECT_EQ(QtNameFilters(QStringLiteral("PDF Files|*.pdf|All|*.*")),
              (QStringList{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("All (*.*)")}));
    // Semicolons between the patterns of one pair become spaces, which is how Qt separates
    // patterns inside one filter.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Pictures|*.png;*.jpg")),
              QStringList{QStringLiteral("Pictures (*.png *.jpg)")});
}

TEST(ControlsTest, NumberBoxShowsWholeAmountsWithoutDecimalsAndIgnoresTheWheel)
{
    TNumberBox Box;
    Box.setValue(1500);
    EXPECT_EQ(Box.text(), QStringLiteral("1500"));
    Box.setValue(1234.5);
    EXPECT_EQ(Box.text(), QStringLiteral("1234.5"));
    Box.setValue(2000000);
    // 2000000 is clamped to the box's maximum of 1000000.
    EXPECT_EQ(Box.value(), 1000000);
    Box.setValue(10);
    // A delta of 120 is one notch upward. The box keeps its value and leaves the event unaccepted,
    // so Qt passes it on to the parent, which can scroll instead.
    QWheelEvent Wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Box, &Wheel);
    EXPECT_EQ(Box.value(), 10);
    EXPECT_FALSE(Wheel.isAccepted());
}

TEST(ControlsTest, ScaledCheckBoxAndTags)
{
    TScaledCheckBox Plain(1);
    TScaledCheckBox Box(2);
    // A scale factor of 2 doubles the size hint of a box with factor 1 in both directions.
    EXPECT_EQ(Box.sizeHint(), Plain.sizeHint() * 2);
    Box.resize(40, 40);
    Box.show();
    Box.click();
    EXPECT_TRUE(Box.isChecked());
    QObject Object;
    // An object that was never tagged reads 0, and so does a null pointer.
    EXPECT_EQ(Tag(&Object), 0);
    SetTag(&Object, 7);
    EXPECT_EQ(Tag(&Object), 7);
    EXPECT_EQ(Tag(nullptr), 0);
    TSpeedButton Button;
    EXPECT_EQ(Button.focusPolicy(), Qt::NoFocus);
}

TEST(AniIndicatorTest, AnimatesOnlyWhileEnabledAndShown)
{
    QWidget Parent;
    auto* Indicator = new TAniIndicator(&Parent);
    Parent.show();
    Indicator->SetEnabled(true);
    EXPECT_TRUE(Indicator->Animating());
    Indicator->hide();
    // Hiding stops the animation even though the indicator is still enabled.
    EXPECT_FALSE(Indicator->Animating());
}

TEST(VertScrollBoxTest, ContentFollowsTheWidthAndTheScale)
{
    TVertScrollBox Box;
    Box.resize(400, 300);
    Box.show();
    // Processing events lets the show and the layout settle, so the viewport width read next is
    // its final one.
    QApplication::processEvents();
    const int Width = Box.viewport()->width();
    EXPECT_EQ(Box.Content()->width(), Width);
    Box.SetContentHeight(2000);
    EXPECT_EQ(Box.Content()->height(), 2000);
    Box.SetScale(2);
    // At scale 2 the content is laid out at half the viewport width, so that it fills the viewport
    // once scaled.
    EXPECT_EQ(Box.Content()->width(), Width / 2);
    Box.ScrollTo(QPointF(0, 100));
    // ScrollTo takes content coordinates: at scale 2, y = 100 is 200 scrollbar units down.
    EXPECT_EQ(Box.verticalScrollBar()->value(), 200);
    Box.ScrollTo(QPointF(0, 0));
    EXPECT_EQ(Box.verticalScrollBar()->value(), 0);
}

TEST(MainThreadCallTest, RunsOnTheMainThreadAndPassesErrorsBack)
{
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    QThread* Main = QThread::currentThread();
    auto Future = std::async(std::launch::async, [Cancel, Main] {
        QThread* RanOn = nullptr;
        // Run blocks this worker until the main thread has run the call, and returns true when the
        // call ran.
        const bool Ran = TMainThreadCall::Run(Cancel, [&] { RanOn = QThread::currentThread(); });
        bool Raised = false;
        try {
            // An exception thrown by the call on the main thread comes out of Run in the caller.
            TMainThreadCall::Run(Cancel, [] { throw std::runtime_error("bad"); });
        } catch (const std::runtime_error&) {
            Raised = true;
        }
        return Ran && RanOn == Main && Raised;
    });
    // The test thread is the main thread, so it must keep processing events. Otherwise the
    // worker's call never runs and the future is never ready.
    while (Future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QApplication::processEvents();
    EXPECT_TRUE(Future.get());
}

// Qt's shared pool as a one-CPU machine has it: one thread. A caller waiting there for the main
// thread gives its thread back, so that the main thread, itself waiting on that pool (as it does
// while it paints), gets its job run and then runs the call.
TEST(MainThreadCallTest, ACallerOnQtsSharedPoolLetsTheMainThreadUseThePool)
{
    QThreadPool* Shared = QThreadPool::globalInstance();
    // The old size is kept so it can be put back at the end.
    const int Threads = Shared->maxThreadCount();
    Shared->setMaxThreadCount(1);
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    // Resetting first makes the count checked at the end cover only the call made here.
    TMainThreadCall::ResetStatistics();
    QSemaphore Waiting;
    std::atomic<bool> Ran{false};
    // This job takes the pool's only thread and then waits inside Run for the main thread.
    Shared->start([&] {
        Waiting.release();
        TMainThreadCall::Run(Cancel, [&] { Ran = true; });
    });
    // The semaphore shows the caller has started; the 20 ms sleep below gives it time to reach its
    // wait.
    ASSERT_TRUE(Waiting.tryAcquire(1, 10000));
    QThread::msleep(20); // the caller is inside its wait
    QSemaphore PaintJob;
    // This second job can only run if the waiting caller has given its thread back, since the pool
    // has just one.
    Shared->start([&] { PaintJob.release(); });
    const bool JobRan = PaintJob.tryAcquire(1, 10000);
    // Without this, a failed wait would leave the caller blocked for good.
    *Cancel = !JobRan;
    // Pumping events while waiting lets the caller's call run on this thread, after which both
    // jobs can finish and the pool drains.
    while (!Shared->waitForDone(10))
        QApplication::processEvents();
    Shared->setMaxThreadCount(Threads);
    EXPECT_TRUE(JobRan);
    EXPECT_TRUE(Ran);
    // One call came from a thread of Qt's shared pool.
    EXPECT_EQ(TMainThreadCall::SharedPoolCallCount(), 1);
}

// The program's tasks have threads of their own even where Qt's pool has one.
TEST(TaskPoolTest, KeepsItsFloorOfThreadsAndIsNotQtsPool)
{
    EXPECT_NE(&TTaskPool::Instance(), QThreadPool::globalInstance());
    EXPECT_GE(TTaskPool::Instance().maxThreadCount(), TTaskPool::KMinThreads);
    // Two tasks that wait for each other both run.
    QSemaphore First;
    QSemaphore Second;
    TTaskPool::Start([&] {
        First.release();
        Second.acquire();
    });
    TTaskPool::Start([&] {
        First.acquire();
        Second.release();
    });
    EXPECT_TRUE(TTaskPool::WaitForDone(10000));
}

// A caller waiting for a main thread that does not come round is released by its cancel flag,
// and the call it abandoned is never run afterwards.
TEST(MainThreadCallTest, CancelReleasesAWaitingCaller)
{
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> Ran{false};
    auto Future = std::async(std::launch::async,
                             [Cancel, &Ran] { return TMainThreadCall::Run(Cancel, [&] { Ran = true; }); });
    // The test thread does not process events during the sleep, so the call cannot run and the
    // caller is still waiting when the flag is set.
    QThread::msleep(30); // the main thread is busy
    *Cancel = true;
    QElapsedTimer Timer;
    Timer.start();
    // The 1000 ms bound shows the flag releases the caller promptly instead of after some long
    // timeout.
    Future.wait();
    EXPECT_LT(Timer.elapsed(), 1000);
    EXPECT_FALSE(Future.get());
    // Events are processed now so that a call left queued behind would run here; Ran staying false
    // shows it was dropped.
    QApplication::processEvents();
    EXPECT_FALSE(Ran);
    // With the flag already set, Run returns false and runs nothing.
    EXPECT_FALSE(TMainThreadCall::Run(Cancel, [&] { Ran = true; }));
    EXPECT_FALSE(Ran);
}
