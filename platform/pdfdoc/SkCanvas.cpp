/*
 * Adapts a wrapper's canvas into nestable drawing scenes. Size and scale are read from the wrapper
 * once, in the constructor; only the outermost BeginScene and EndScene touch the painter and the
 * wrapper, and the destructor closes any scenes still open.
 */
#include "platform/pdfdoc/SkCanvas.h"

#include <QPainter>
#include <QPainterPath>

ISkCanvasWrapper::~ISkCanvasWrapper() = default;

TSkCanvasCustom::TSkCanvasCustom(std::shared_ptr<ISkCanvasWrapper> AWrapper)
    : FWrapper(std::move(AWrapper)), FCanvas(FWrapper ? FWrapper->GetCanvas() : nullptr),
      FWidth(FWrapper ? FWrapper->GetCanvasWidth() : 0), FHeight(FWrapper ? FWrapper->GetCanvasHeight() : 0),
      FScale(FWrapper ? FWrapper->GetCanvasScale() : 1.0f)
{}

TSkCanvasCustom::~TSkCanvasCustom()
{
    while (InScene())
        EndScene();
}

QPainter* TSkCanvasCustom::Painter() const
{
    return FCanvas ? FCanvas->Painter() : nullptr;
}

bool TSkCanvasCustom::BeginScene(const QList<QRectF>* AClipRects, quint64)
{
    if (FSceneDepth > 0) {
        ++FSceneDepth;
        return true;
    }
    QPainter* P = Painter();
    if (!P || !P->isActive())
        return false;
    P->save();
    // A scale of 1, or of zero or below, leaves the transform as it is.
    if (FScale > 0 && FScale != 1.0f)
        P->scale(FScale, FScale);
    if (AClipRects && !AClipRects->isEmpty()) {
        QPainterPath Clip;
        Clip.setFillRule(Qt::WindingFill);
        for (const QRectF& R : *AClipRects)
            Clip.addRect(R);
        // The clip rectangles are united, overlaps included, and then intersected with any clip
        // already set.
        P->setClipPath(Clip, Qt::IntersectClip);
    }
    FScenePainter = P;
    FSceneDepth = 1;
    return true;
}

void TSkCanvasCustom::EndScene()
{
    // An EndScene with no open scene does nothing.
    if (FSceneDepth == 0 || --FSceneDepth > 0)
        return;
    // The page may have ended inside the scene; its painter state went with it.
    if (Painter() == FScenePainter && FScenePainter->isActive())
        FScenePainter->restore();
    FScenePainter = nullptr;
    if (FWrapper)
        FWrapper->CanvasEnd();
}
