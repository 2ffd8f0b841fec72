// The GUI framework's canvas over a canvas of the graphics library. Whoever
// owns the library canvas (a PDF page, say) hands it over through a wrapper;
// the framework then draws through Painter() between BeginScene and EndScene.
#pragma once

#include "platform/pdfdoc/SkDocument.h"

#include <QList>
#include <QRectF>
#include <memory>

class ISkCanvasWrapper
{
public:
    virtual ~ISkCanvasWrapper();
    // The canvas to draw on.
    virtual std::shared_ptr<ISkCanvas> GetCanvas() = 0;
    // Drawing has ended.
    virtual void CanvasEnd() = 0;
    virtual int GetCanvasHeight() = 0;
    // Canvas units per drawing unit.
    virtual float GetCanvasScale() = 0;
    virtual int GetCanvasWidth() = 0;
};

class TSkCanvasCustom
{
public:
    // Wraps the wrapper's canvas; the wrapper is kept for the canvas's life.
    explicit TSkCanvasCustom(std::shared_ptr<ISkCanvasWrapper> AWrapper);
    virtual ~TSkCanvasCustom();
    TSkCanvasCustom(const TSkCanvasCustom&) = delete;
    TSkCanvasCustom& operator=(const TSkCanvasCustom&) = delete;

    // The painter of the wrapped canvas, or nullptr when it has none (any more).
    QPainter* Painter() const;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    float Scale() const { return FScale; }

    // Opens drawing: the painter's state is saved, scaled by Scale and clipped
    // to AClipRects when given. Scenes nest; false when there is no painter.
    // AContextHandle is the framework's and unused here.
    bool BeginScene(const QList<QRectF>* AClipRects = nullptr, quint64 AContextHandle = 0);
    // Closes the scene opened last; the outermost one restores the painter and
    // tells the wrapper that drawing has ended.
    void EndScene();
    bool InScene() const { return FSceneDepth > 0; }

private:
    std::shared_ptr<ISkCanvasWrapper> FWrapper;
    std::shared_ptr<ISkCanvas> FCanvas;
    QPainter* FScenePainter = nullptr;
    int FWidth;
    int FHeight;
    float FScale;
    int FSceneDepth = 0;
};
