#include "platform/gui/AniIndicator.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/MainThreadCall.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWheelEvent>
#include <QScrollBar>

#include <future>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
QWidget* FixedBox(QWidget* Parent, int Width, int Height)
{
    auto* box = new QWidget(Parent);
    box->setFixedSize(Width, Height);
    return box;
}
} // namespace

TEST(FlowLayoutTest, WrapsWithGapsAndCentresLines)
{
    TFlowPanel panel;
    panel.Flow()->SetHorizontalGap(10);
    panel.Flow()->SetVerticalGap(5);
    QWidget* a = FixedBox(&panel, 100, 20);
    QWidget* b = FixedBox(&panel, 100, 30);
    QWidget* c = FixedBox(&panel, 150, 20);
    for (QWidget* w : {a, b, c})
        panel.AddControl(w);
    panel.Flow()->setGeometry(QRect(0, 0, 260, 200));
    EXPECT_EQ(a->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(b->geometry(), QRect(110, 0, 100, 30));
    EXPECT_EQ(c->geometry(), QRect(0, 35, 150, 20));
    EXPECT_EQ(panel.Flow()->heightForWidth(260), 55);
    EXPECT_EQ(panel.Flow()->heightForWidth(400), 30);
    // An item wider than the line still gets a line of its own.
    EXPECT_EQ(panel.Flow()->heightForWidth(50), 20 + 5 + 30 + 5 + 20);

    panel.Flow()->SetJustify(TFlowLayout::TJustify::Center, TFlowLayout::TJustify::Center);
    panel.Flow()->setGeometry(QRect(0, 0, 400, 200));
    // 100 + 10 + 100 + 10 + 150 = 370 wide: 15 on each side.
    EXPECT_EQ(a->x(), 15);
    EXPECT_EQ(c->x(), 15 + 220);
}

TEST(RectangleTest, PaintsFillStrokeSidesAndCorners)
{
    TRectangle rect;
    rect.resize(40, 30);
    rect.SetFill(0xFF00FF00);
    rect.SetStroke(0xFFFF0000);
    QImage image = rect.grab().toImage();
    EXPECT_EQ(image.pixel(20, 15), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(0, 15), 0xFFFF0000u);
    rect.SetSides(Qt::BottomEdge);
    image = rect.grab().toImage();
    EXPECT_EQ(image.pixel(0, 15), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(20, 29), 0xFFFF0000u);
    rect.SetStroke(0);
    rect.SetCornerRadius(10, 10);
    rect.setAttribute(Qt::WA_TranslucentBackground);
    QImage transparent(rect.size(), QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    rect.render(&transparent, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(transparent.pixel(0, 0)), 0);
    EXPECT_EQ(transparent.pixel(20, 15), 0xFF00FF00u);
    rect.show();
    int resized = 0;
    rect.OnResize = [&](const QSize& Size) { resized = Size.width(); };
    rect.resize(60, 30);
    EXPECT_EQ(resized, 60);
}

TEST(ImageListTest, BestSizeAndBitmap)
{
    TImageList list;
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const int index = list.AddDestination(list.AddSource(picture), QRect(0, 0, 64, 32));
    EXPECT_EQ(list.BestSize(index, QSize(INT_MAX, INT_MAX)), QSize(64, 32));
    EXPECT_EQ(list.BestSize(index, QSize(16, 16)), QSize(16, 16));
    EXPECT_EQ(list.Bitmap(index, QSize(32, 16)).size(), QSize(32, 16));
    EXPECT_TRUE(list.BestSize(5, QSize(10, 10)).isEmpty());
    EXPECT_TRUE(list.Bitmap(-1, QSize(10, 10)).isNull());
    // A destination showing part of a source.
    const int part = list.AddDestination(list.AddSource(picture), QRect(0, 0, 10, 10));
    EXPECT_EQ(list.Bitmap(part, QSize(10, 10)).size(), QSize(10, 10));
}

TEST(NamedColorsTest, TableAndConversions)
{
    const auto colors = NamedColors();
    ASSERT_GT(colors.size(), 100u);
    for (size_t i = 1; i + 1 < colors.size(); ++i)
        EXPECT_LT(QString::fromUtf16(colors[i - 1].Name), QString::fromUtf16(colors[i].Name));
    EXPECT_EQ(QString::fromUtf16(colors.back().Name), QStringLiteral("Null"));
    EXPECT_EQ(colors.back().Color, 0u);
    EXPECT_EQ(ColorToName(0xFFFF0000), QStringLiteral("Red"));
    EXPECT_EQ(ColorToName(0xFFFFA500), QStringLiteral("Orange"));
    EXPECT_EQ(ColorToName(0), QStringLiteral("Null"));
    EXPECT_TRUE(ColorToName(0xFF123456).isEmpty());
    EXPECT_EQ(NameToColor(u"PURPLE"), std::optional<QRgb>(0xFF800080));
    EXPECT_EQ(NameToColor(u"yellow"), std::optional<QRgb>(0xFFFFFF00));
    EXPECT_FALSE(NameToColor(u"Gold ").has_value());
    TColorListBox box;
    EXPECT_EQ(box.count(), static_cast<int>(colors.size()));
    EXPECT_EQ(TColorListBox::ItemColor(box.item(0)), colors[0].Color);
}

TEST(DialogsTest, FiltersBecomeQtNameFilters)
{
    EXPECT_EQ(QtNameFilters(QStringLiteral("Vantrel Repair Request List|*.tzmo")),
              QStringList{QStringLiteral("Vantrel Repair Request List (*.tzmo)")});
    EXPECT_EQ(QtNameFilters(QStringLiteral("PDF Files|*.pdf|All|*.*")),
              (QStringList{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("All (*.*)")}));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Pictures|*.png;*.jpg")),
              QStringList{QStringLiteral("Pictures (*.png *.jpg)")});
}

TEST(ControlsTest, NumberBoxShowsWholeAmountsWithoutDecimalsAndIgnoresTheWheel)
{
    TNumberBox box;
    box.setValue(1500);
    EXPECT_EQ(box.text(), QStringLiteral("1500"));
    box.setValue(1234.5);
    EXPECT_EQ(box.text(), QStringLiteral("1234.5"));
    box.setValue(2000000);
    EXPECT_EQ(box.value(), 1000000);
    box.setValue(10);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    EXPECT_EQ(box.value(), 10);
    EXPECT_FALSE(wheel.isAccepted());
}

TEST(ControlsTest, ScaledCheckBoxAndTags)
{
    TScaledCheckBox plain(1);
    TScaledCheckBox box(2);
    EXPECT_EQ(box.sizeHint(), plain.sizeHint() * 2);
    box.resize(40, 40);
    box.show();
    box.click();
    EXPECT_TRUE(box.isChecked());
    QObject object;
    EXPECT_EQ(Tag(&object), 0);
    SetTag(&object, 7);
    EXPECT_EQ(Tag(&object), 7);
    EXPECT_EQ(Tag(nullptr), 0);
    TSpeedButton button;
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST(AniIndicatorTest, AnimatesOnlyWhileEnabledAndShown)
{
    QWidget parent;
    auto* indicator = new TAniIndicator(&parent);
    parent.show();
    indicator->SetEnabled(true);
    EXPECT_TRUE(indicator->Animating());
    indicator->hide();
    EXPECT_FALSE(indicator->Animating());
}

TEST(VertScrollBoxTest, ContentFollowsTheWidthAndTheScale)
{
    TVertScrollBox box;
    box.resize(400, 300);
    box.show();
    QApplication::processEvents();
    const int width = box.viewport()->width();
    EXPECT_EQ(box.Content()->width(), width);
    box.SetContentHeight(2000);
    EXPECT_EQ(box.Content()->height(), 2000);
    box.SetScale(2);
    EXPECT_EQ(box.Content()->width(), width / 2);
    box.ScrollTo(QPointF(0, 100));
    EXPECT_EQ(box.verticalScrollBar()->value(), 200);
    box.ScrollTo(QPointF(0, 0));
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
}

TEST(MainThreadCallTest, RunsOnTheMainThreadAndPassesErrorsBack)
{
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    QThread* main = QThread::currentThread();
    auto future = std::async(std::launch::async, [cancel, main] {
        QThread* ranOn = nullptr;
        const bool ran = TMainThreadCall::Run(cancel, [&] { ranOn = QThread::currentThread(); });
        bool raised = false;
        try {
            TMainThreadCall::Run(cancel, [] { throw std::runtime_error("bad"); });
        } catch (const std::runtime_error&) {
            raised = true;
        }
        return ran && ranOn == main && raised;
    });
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QApplication::processEvents();
    EXPECT_TRUE(future.get());
}

// A caller waiting for a main thread that does not come round is released by its cancel flag,
// and the call it abandoned is never run afterwards.
TEST(MainThreadCallTest, CancelReleasesAWaitingCaller)
{
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> ran{false};
    auto future = std::async(std::launch::async,
                             [cancel, &ran] { return TMainThreadCall::Run(cancel, [&] { ran = true; }); });
    QThread::msleep(30); // the main thread is busy
    *cancel = true;
    QElapsedTimer timer;
    timer.start();
    future.wait();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(future.get());
    QApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(TMainThreadCall::Run(cancel, [&] { ran = true; }));
    EXPECT_FALSE(ran);
}
