/*
 * Checks that a canvas built on a wrapper draws through the painter of the page the wrapper hands
 * out, takes its size from the wrapper, and brackets drawing in scenes. Scenes nest: only the
 * outermost EndScene restores the painter's transform and calls the wrapper's CanvasEnd, which the
 * stub counts. Without a painter no scene opens, and a scene still open is closed when the canvas
 * is destroyed.
 */
#include "platform/pdfdoc/SkCanvas.h"
#include "tests/platform/pdfdoc/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Stub that reports a fixed 300 x 200 size and the scale it was given, and counts CanvasEnd calls
// in Ends.
class TTestWrapper : public ISkCanvasWrapper
{
public:
    TTestWrapper(std::shared_ptr<ISkCanvas> C, float S) : FCanvas(std::move(C)), FScale(S) {}
    std::shared_ptr<ISkCanvas> GetCanvas() override { return FCanvas; }
    void CanvasEnd() override { ++Ends; }
    int GetCanvasHeight() override { return 200; }
    float GetCanvasScale() override { return FScale; }
    int GetCanvasWidth() override { return 300; }
    int Ends = 0;

private:
    std::shared_ptr<ISkCanvas> FCanvas;
    float FScale;
};

// A scene draws through the wrapped page's painter, scaled by the wrapper's
// scale, and leaves the painter as it found it.
TEST(SkCanvasCustom, DrawsIntoTheWrappedPageWithItsScale)
{
    if (!PdfTools::Present())
        GTEST_SKIP() << "poppler-utils are not installed";
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("scene.pdf"));
    QFile Out(File);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    auto Doc = TSkDocument::MakePDF(&Out);
    auto Page = Doc->BeginPage(300, 200);
    auto Wrapper = std::make_shared<TTestWrapper>(Page, 2.0f);
    {
        // Scoped so the canvas is gone before the document closes.
        TSkCanvasCustom Canvas(Wrapper);
        EXPECT_EQ(Canvas.Width(), 300);
        EXPECT_EQ(Canvas.Height(), 200);
        ASSERT_EQ(Canvas.Painter(), Page->Painter());
        const QTransform Before = Page->Painter()->transform();
        ASSERT_TRUE(Canvas.BeginScene());
        EXPECT_TRUE(Canvas.BeginScene()); // nested
        // At scale 2 this square covers points 72 to 144, so at 72 per inch pixel 100 is inside it
        // and pixels 60 and 150 are outside.
        Canvas.Painter()->fillRect(QRectF(36, 36, 36, 36), Qt::blue);
        Canvas.EndScene();
        // The inner EndScene only unwinds the nesting; CanvasEnd waits for the outer one.
        EXPECT_EQ(Wrapper->Ends, 0);
        Canvas.EndScene();
        EXPECT_EQ(Wrapper->Ends, 1);
        EXPECT_EQ(Page->Painter()->transform(), Before);
    }
    Doc->Close();
    Out.close();
    const QImage Image = PdfTools::Render(File, 1, 72);
    EXPECT_EQ(Image.pixelColor(100, 100), QColor(Qt::blue));
    EXPECT_EQ(Image.pixelColor(60, 60), QColor(Qt::white));
    EXPECT_EQ(Image.pixelColor(150, 150), QColor(Qt::white));
}

TEST(SkCanvasCustom, NoSceneWithoutAPainter)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    auto Doc = TSkDocument::MakePDF(&Out);
    auto Page = Doc->BeginPage(300, 200);
    // The page is ended before the canvas exists, so its painter is already null.
    Doc->EndPage();
    auto Wrapper = std::make_shared<TTestWrapper>(Page, 1.0f);
    TSkCanvasCustom Ended(Wrapper);
    EXPECT_EQ(Ended.Painter(), nullptr);
    EXPECT_FALSE(Ended.BeginScene());
    Ended.EndScene();
    EXPECT_EQ(Wrapper->Ends, 0);

    // A wrapper with no canvas at all must refuse a scene too.
    TSkCanvasCustom Empty(std::make_shared<TTestWrapper>(nullptr, 1.0f));
    EXPECT_FALSE(Empty.BeginScene());
}

// A scene left open is closed with the canvas, so the page's painter state
// stays balanced.
TEST(SkCanvasCustom, AnOpenSceneEndsWithTheCanvas)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    auto Doc = TSkDocument::MakePDF(&Out);
    auto Page = Doc->BeginPage(300, 200);
    auto Wrapper = std::make_shared<TTestWrapper>(Page, 3.0f);
    const QTransform Before = Page->Painter()->transform();
    {
        TSkCanvasCustom Canvas(Wrapper);
        ASSERT_TRUE(Canvas.BeginScene());
        // With scale 3 applied, the transform differs while the scene is open.
        EXPECT_NE(Page->Painter()->transform(), Before);
    }
    EXPECT_EQ(Page->Painter()->transform(), Before);
    EXPECT_EQ(Wrapper->Ends, 1);
    Doc->Close();
}

} // namespace
