#include "platform/richdoc/edit/CustomRichDoc.h"

#include "platform/gui/TaskPool.h"
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"

#include <QBasicTimer>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>

#include <algorithm>

namespace {
// A layout of this many lines and nested layouts or more (a text with thousands of notes) is
// freed on a pool thread: freeing it takes long enough to freeze the window.
constexpr std::size_t KLayoutPartsFreedElsewhere = 2000;
// How long one turn of the event loop lays out long texts, all of them together.
constexpr int KFormatSliceMs = 8;
// The turn the window should not wait longer than, layout and all else it runs together: the
// layout of texts under way takes only what the rest left of it, and at least a little.
constexpr qint64 KTurnMs = 16;
constexpr qint64 KLeastSliceMs = 2;
} // namespace

// Lays out the long texts still under way, one slice per turn of the event loop shared by all of
// them: each control taking a slice of its own would freeze the window as long as their sum.
// A timer rather than a posted call: input, painting and the calls other threads wait on get
// their turns in between.
class TRDFormatPacer : public QObject
{
public:
    static void Add(TCustomRichDoc* Doc)
    {
        // Goes with the application, before the event loop its timer needs.
        if (!GPacer)
            GPacer = new TRDFormatPacer(QCoreApplication::instance());
        GPacer->FWaiting.push_back(Doc);
        if (!GPacer->FTimer.isActive()) {
            GPacer->FTimer.start(0, GPacer);
            GPacer->FSinceLastSlice.start();
        }
    }
    static void Remove(TCustomRichDoc* Doc)
    {
        if (GPacer)
            GPacer->FWaiting.removeOne(Doc);
    }

protected:
    void timerEvent(QTimerEvent* Event) override
    {
        if (Event->timerId() != FTimer.timerId()) {
            QObject::timerEvent(Event);
            return;
        }
        const qint64 Others = FSinceLastSlice.elapsed();
        const QDeadlineTimer Deadline(std::clamp(KTurnMs - Others, KLeastSliceMs, qint64(KFormatSliceMs)));
        // In turn: a control not done queues itself again at the back, so the next turn starts
        // with the next one and no text waits for another to end.
        while (!FWaiting.empty() && !Deadline.hasExpired()) {
            TCustomRichDoc* Doc = FWaiting.takeFirst();
            Doc->FContinuePending = false;
            Doc->ContinueFormat(Deadline);
        }
        if (FWaiting.empty())
            FTimer.stop();
        FSinceLastSlice.start();
    }

private:
    using QObject::QObject;
    static inline QPointer<TRDFormatPacer> GPacer;
    QList<TCustomRichDoc*> FWaiting;
    QBasicTimer FTimer;
    // Since the last slice ended (or the first text was queued): what else the event loop ran.
    QElapsedTimer FSinceLastSlice;
};

TCustomRichDoc::TCustomRichDoc(QWidget* Parent)
    : TCustomRichDoc(std::make_unique<TRichDocRDData>(nullptr), Parent)
{}

TCustomRichDoc::TCustomRichDoc(std::unique_ptr<TRichDocRDData> Data, QWidget* Parent)
    : QAbstractScrollArea(Parent), FRDData(std::move(Data))
{
    Init();
}

TCustomRichDoc::~TCustomRichDoc()
{
    if (FContinuePending)
        TRDFormatPacer::Remove(this);
    FLayoutRun.reset();
    FRDData->SetHost(nullptr);
}

void TCustomRichDoc::ReplaceRDData(std::unique_ptr<TRichDocRDData> Data, bool Numbered)
{
    FLayoutRun.reset();
    FRDData->SetHost(nullptr);
    FRDData = std::move(Data);
    FRDData->SetHost(this);
    DocumentChanged();
    FNumbersCurrent = Numbered;
}

TRichDocRemains TCustomRichDoc::ReleaseRDData(std::unique_ptr<TRichDocRDData> Empty)
{
    // The run under way points into the data and the layout.
    FLayoutRun.reset();
    TRichDocRemains Remains;
    Remains.Layout = std::move(FLayout);
    FLayout = TRDDocLayout{};
    FLayoutWidth = -1;
    Remains.Data = std::move(FRDData);
    Remains.Data->SetHost(nullptr);
    FRDData = std::move(Empty);
    FRDData->SetHost(this);
    DocumentChanged();
    FNumbersCurrent = false;
    return Remains;
}

void TCustomRichDoc::Init()
{
    FRDData->SetHost(this);
    FRDData->SetHasHeaderFooter(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No background of its own unless Color says so: the panel shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

TCustomRDData* TCustomRichDoc::HeaderFooter(TRDFullHeaderFooterType Kind) const
{
    return FRDData->GetRootProperties()->GetHeaderFooter(Kind);
}

void TCustomRichDoc::SetStyle(TRDStyle* Value)
{
    FRDData->SetRDStyle(Value);
    DocumentChanged();
}

void TCustomRichDoc::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    DocumentChanged();
}

TRDRTFOptions TCustomRichDoc::RTFOptions() const
{
    return FRDData->GetRootProperties()->RTFOptions;
}

void TCustomRichDoc::SetRTFOptions(TRDRTFOptions Value)
{
    FRDData->GetRootProperties()->RTFOptions = Value;
}

void TCustomRichDoc::SetColor(TAlphaColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    viewport()->update();
}

const QStringList& TCustomRichDoc::RTFMimeTypes()
{
    // What word processors on Linux offer and take: LibreOffice "text/rtf" and
    // "text/richtext", others "application/rtf".
    static const QStringList KTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                    QStringLiteral("text/richtext")};
    return KTypes;
}

void TCustomRichDoc::CopyRTF()
{
    TCustomRDData* Chosen = FRDData->GetChosenRDData();
    const auto* Selected = dynamic_cast<const TCustomRDFormattedData*>(Chosen ? Chosen : FRDData.get());
    if (!Selected || !Selected->SelectionExists())
        return;
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    const bool Rtf = SaveRTFToStream(Buffer, /*SelectionOnly=*/true) && !Buffer.data().isEmpty();
    const QString Text = SelectedPlainText();
    // Whole cells of a table have no RTF of their own: their text goes alone.
    if (!Rtf && Text.isEmpty())
        return;
    auto Mime = std::make_unique<QMimeData>();
    if (Rtf)
        for (const QString& Type : RTFMimeTypes())
            Mime->setData(Type, Buffer.data());
    Mime->setText(Text);
    // The clipboard owns what it is given.
    QGuiApplication::clipboard()->setMimeData(Mime.release());
}

bool TCustomRichDoc::LoadRTFFromStream(QIODevice& Stream)
{
    // The settings object must exist before the document asks for it.
    RTFReadProperties();
    return FRDData->LoadRTFFromStream(Stream);
}

bool TCustomRichDoc::LoadRTF(const QString& FileName)
{
    RTFReadProperties();
    return FRDData->LoadRTF(FileName);
}

// ------------------------------------------------------------------ layout

void TCustomRichDoc::DocumentChanged()
{
    // Only mark: the reader calls this per item. A shown control lays out once
    // when the changes are done (scroll bars change outside painting); a
    // hidden one waits for the first question about its geometry.
    FLayoutRun.reset(); // it would go on over items that are no more
    FLayoutDirty = true;
    FNumbersCurrent = false;
    viewport()->update();
    ScheduleFormat();
}

void TCustomRichDoc::ScheduleFormat()
{
    if (!isVisible() || FFormatPending)
        return;
    FFormatPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FFormatPending = false;
            EnsureFormatted();
        },
        Qt::QueuedConnection);
}

void TCustomRichDoc::ScheduleContinue()
{
    if (FContinuePending)
        return;
    FContinuePending = true;
    TRDFormatPacer::Add(this);
}

void TCustomRichDoc::ContinueFormat(const QDeadlineTimer& Deadline)
{
    if (!FLayoutRun)
        return;
    const qreal Width = FLayoutWidth;
    const qreal Shown = FLayout.Height;
    FormatUntil(Deadline);
    // Lines added below the view change nothing on screen (the scroll bar repaints itself).
    if (FLayoutWidth != Width || Shown + KMargin < verticalScrollBar()->value() + viewport()->height())
        viewport()->update();
}

void TCustomRichDoc::showEvent(QShowEvent* Event)
{
    QAbstractScrollArea::showEvent(Event);
    EnsureFormatted();
}

qreal TCustomRichDoc::TextWidth() const
{
    return std::max(1, viewport()->width() - 2 * KMargin);
}

void TCustomRichDoc::StartFormat(qreal Width, const QDeadlineTimer& Deadline)
{
    TRDLayoutOptions Opt;
    Opt.Width = Width;
    Opt.WordWrap = FWordWrap;
    Opt.NumbersCurrent = FNumbersCurrent;
    FLayoutRun.reset();
    if (FLayout.Lines.size() + FLayout.SubLayouts.size() >= KLayoutPartsFreedElsewhere) {
        // The layout holds only plain values and pointers into fonts that stay.
        auto Old = std::make_shared<TRDDocLayout>(std::move(FLayout));
        FLayout = TRDDocLayout{};
        TTaskPool::Start([Old]() mutable { Old.reset(); });
    }
    FLayoutRun = std::make_unique<TRDLayoutRun>(*FRDData, Opt, FLayout);
    FNumbersCurrent = true;
    FLayoutWidth = Width;
    FLayoutDirty = false;
    // Just taller than the view: enough to tell whether the text needs its scroll bar.
    if (FLayoutRun->Step(Deadline, viewport()->height() - 2 * KMargin + 1))
        FLayoutRun.reset();
}

void TCustomRichDoc::EnsureFormatted()
{
    if (FLayoutDirty || FLayoutWidth != TextWidth())
        FormatUntil(QDeadlineTimer(KFormatSliceMs));
}

void TCustomRichDoc::FinishFormat()
{
    if (FLayoutDirty || FLayoutWidth != TextWidth() || FLayoutRun)
        FormatUntil(QDeadlineTimer(QDeadlineTimer::Forever));
}

bool TCustomRichDoc::FitVerticalScrollBar()
{
    // A text still being laid out gets its bar as soon as its first part is taller than the
    // view, and loses none before it is all laid out.
    const bool Need = FLayout.Height + 2 * KMargin > viewport()->height() + 0.5;
    const bool Shown = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    if (Need == Shown || (!Need && FLayoutRun))
        return false;
    setVerticalScrollBarPolicy(Need ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    return true;
}

void TCustomRichDoc::FormatUntil(const QDeadlineTimer& Deadline)
{
    if (FFormatting)
        return;
    FFormatting = true;
    // A vertical scroll bar takes width from the text: the part the view shows decides it, and
    // is laid out again for the width that is left, all within the one slice. The second pass
    // cannot change the decision (narrower text is never shorter), so this never oscillates.
    bool Started = false;
    if (FLayoutDirty || FLayoutWidth != TextWidth()) {
        StartFormat(TextWidth(), Deadline);
        Started = true;
    }
    if (FitVerticalScrollBar() && TextWidth() != FLayoutWidth) {
        StartFormat(TextWidth(), Deadline);
        Started = true;
    }
    // Then the rest, in what is left of the slice; a run from an earlier turn goes on by at least
    // a paragraph.
    if (FLayoutRun && !(Started && Deadline.hasExpired()) && FLayoutRun->Step(Deadline))
        FLayoutRun.reset();
    if (FitVerticalScrollBar() && TextWidth() != FLayoutWidth) {
        StartFormat(TextWidth(), Deadline);
        Started = true;
    }
    const bool NeedH = !FWordWrap && FLayout.ContentWidth > TextWidth() + 0.5;
    if (NeedH || !FLayoutRun)
        setHorizontalScrollBarPolicy(NeedH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (Started || !FLayoutRun || ScrollRangeWorthShowing())
        UpdateScrollBars();
    FFormatting = false;
    if (FLayoutRun)
        ScheduleContinue();
}

bool TCustomRichDoc::ScrollRangeWorthShowing()
{
    // While the rest of a long text is laid out, its scroll bar follows in steps of an eighth:
    // each new range repaints the bar, which through the window's scene cost a few milliseconds
    // a turn (tens on a loaded machine). A view at the end of what is laid out follows at once.
    const QScrollBar* Bar = verticalScrollBar();
    const int Range = int(std::ceil(FLayout.Height)) + 2 * KMargin - viewport()->height();
    return Range >= Bar->maximum() + Bar->maximum() / 8 || Bar->value() >= Bar->maximum();
}

void TCustomRichDoc::UpdateScrollBars()
{
    const int H = int(std::ceil(FLayout.Height)) + 2 * KMargin;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, H - viewport()->height()));
    const int W = int(std::ceil(FLayout.ContentWidth)) + 2 * KMargin;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, FWordWrap ? 0 : std::max(0, W - viewport()->width()));
}

void TCustomRichDoc::Format()
{
    FLayoutDirty = true;
    FNumbersCurrent = false;
    FinishFormat();
    viewport()->update();
}

bool TCustomRichDoc::LayoutCurrent() const
{
    return !FLayoutDirty && !FLayoutRun && !FFormatting && FNumbersCurrent && FLayoutWidth == TextWidth();
}

bool TCustomRichDoc::RelayoutItems(int First, int Last, int ItemDelta)
{
    if (FFormatting || FLayoutRun || FLayoutWidth != TextWidth())
        return false;
    TRDLayoutOptions Opt;
    Opt.Width = FLayoutWidth;
    Opt.WordWrap = FWordWrap;
    Opt.NumbersCurrent = true;
    if (!TRDLayoutEngine::Relayout(*FRDData, Opt, First, Last, ItemDelta, FLayout))
        return false;
    FLayoutDirty = false;
    FNumbersCurrent = true;
    // The scroll bars follow the new height (a bar that comes or goes lays out the whole).
    FormatUntil(QDeadlineTimer(QDeadlineTimer::Forever));
    viewport()->update();
    return true;
}

const TRDDocLayout& TCustomRichDoc::Layout()
{
    FinishFormat();
    return FLayout;
}

int TCustomRichDoc::DocumentHeight()
{
    return int(std::ceil(Layout().Height)) + 2 * KMargin;
}

QPointF TCustomRichDoc::ViewportToLayout(const QPointF& P) const
{
    return P - QPointF(KMargin - horizontalScrollBar()->value(), KMargin - verticalScrollBar()->value());
}

QPointF TCustomRichDoc::LayoutToViewport(const QPointF& P) const
{
    return P + QPointF(KMargin - horizontalScrollBar()->value(), KMargin - verticalScrollBar()->value());
}

// ------------------------------------------------------------------ events

void TCustomRichDoc::paintEvent(QPaintEvent* Event)
{
    EnsureFormatted();
    QPainter Painter(viewport());
    if (FColor != 0)
        Painter.fillRect(Event->rect(), QColor::fromRgba(FColor));
    TRDFMXCanvas Canvas(&Painter, FFontColor);
    const QPointF Offset = LayoutToViewport(QPointF(0, 0));
    const QRectF Clip = QRectF(Event->rect()).translated(-Offset);
    TRDPaintSelection Sel;
    const bool HasSel = PaintSelection(Sel);
    // The broken pictures of the part drawn anew replace those that were there.
    std::erase_if(FBrokenPictures,
                  [&Clip](const TRDBrokenPictureDrawn& B) { return B.Rect.intersects(Clip); });
    std::vector<TRDBrokenPictureDrawn> Broken;
    Canvas.RecordBrokenPictures(&Broken);
    TRDPainter::Draw(*FRDData, FLayout, Canvas, Offset, Clip, HasSel ? &Sel : nullptr);
    for (TRDBrokenPictureDrawn& B : Broken)
        FBrokenPictures.push_back({B.Rect.translated(-Offset), std::move(B.Problem)});
    PaintOverlay(Painter);
}

bool TCustomRichDoc::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        const auto* Help = static_cast<QHelpEvent*>(Event);
        if (const QString Why = PictureProblemAt(Help->pos()); !Why.isEmpty()) {
            QToolTip::showText(Help->globalPos(), Why, viewport());
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(Event);
}

QString TCustomRichDoc::PictureProblemAt(const QPointF& ViewportPoint) const
{
    const QPointF P = ViewportToLayout(ViewportPoint);
    for (auto B = FBrokenPictures.rbegin(); B != FBrokenPictures.rend(); ++B)
        if (B->Rect.contains(P))
            return B->Problem;
    return {};
}

void TCustomRichDoc::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    if (FFormatting)
        return;
    if (TextWidth() != FLayoutWidth)
        ScheduleFormat();
    else
        UpdateScrollBars();
}

void TCustomRichDoc::scrollContentsBy(int, int)
{
    viewport()->update();
}

QSize TCustomRichDoc::sizeHint() const
{
    return QSize(400, 200);
}
