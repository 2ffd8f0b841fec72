#include "app/PanelParking.h"

#include "platform/gui/Rectangle.h"
#include "platform/gui/TaskPool.h"
#include "platform/gui/VertScrollBox.h"

#include <QAbstractScrollArea>
#include <QScrollArea>

#include <algorithm>

namespace {
// How far above and below the view panels stay in the content, in content pixels: a short list
// is never parked, and a scroll of a few pages finds its panels in place.
constexpr int KKeepAround = 8000;

// A text of this many items or more (a long note list) is freed on a pool thread: freeing it on
// the main thread would freeze the window as a list closes.
constexpr int KItemsFreedElsewhere = 1000;

void FreeLongTextElsewhere(TFindingPanel& Panel)
{
    if (!Panel.Editor || Panel.Editor->RDData()->ItemCount() < KItemsFreedElsewhere)
        return;
    auto Remains = std::make_shared<TRichDocRemains>(Panel.Editor->ReleaseDocument());
    TTaskPool::Start([Remains]() mutable { Remains.reset(); });
}

// Every scroll area's viewport asks for the pan gesture, and Qt keeps one gesture object per
// viewport, made at the viewport's first event, as a child of its one gesture manager: freeing
// one looks it up among all of them, so with a long list freeing the panels cost the square of
// it. Only the panels in the content, which the buyer can touch, have theirs.
void SetPanning(TFindingPanel& Panel, bool On)
{
    for (QAbstractScrollArea* Area : {static_cast<QAbstractScrollArea*>(Panel.Editor),
                                      static_cast<QAbstractScrollArea*>(Panel.sbPictures)}) {
        if (!Area)
            continue;
        if (On)
            Area->viewport()->grabGesture(Qt::PanGesture);
        else
            Area->viewport()->ungrabGesture(Qt::PanGesture);
    }
}

void MoveKeepingPlace(QWidget& Widget, QWidget* Parent)
{
    const QRect Geometry = Widget.geometry();
    Widget.setParent(Parent);
    Widget.setGeometry(Geometry);
}
} // namespace

TPanelParking::TPanelParking(TVertScrollBox& Box, QWidget& Container) : FBox(Box), FContainer(Container) {}

TPanelParking::~TPanelParking() = default;

TPanelParking::TBand TPanelParking::AroundView(int Around) const
{
    // The scene's coordinates are the content's.
    const QRectF View = FBox.mapToScene(FBox.viewport()->rect()).boundingRect();
    const int Top = static_cast<int>(View.top()) - FContainer.y();
    const int Bottom = static_cast<int>(View.bottom()) + 1 - FContainer.y();
    return {Top - Around, Bottom + Around};
}

int TPanelParking::KeptAround()
{
    return KKeepAround;
}

TPanelParking::TBand TPanelParking::Near() const
{
    return AroundView(KKeepAround);
}

bool TPanelParking::Holds(const TBand& Band, const QWidget& Panel) const
{
    // The geometry, which a parked panel keeps: y() of a window would look for its frame too,
    // and Update asks this of every parked panel.
    const QRect& Place = Panel.geometry();
    return Band.Holds(Place.top(), Place.height());
}

void TPanelParking::Park(TFindingPanel& Panel)
{
    // The panel that holds the content's focus stays, so that the buyer's typing goes on.
    const QWidget* Focus = FBox.Content()->focusWidget();
    if (Focus && Panel.isAncestorOf(Focus)) {
        FHeld.emplace_back(&Panel);
        return;
    }
    // A waiting panel keeps the content's font and colours, so that coming back changes nothing.
    Panel.setFont(FContainer.font());
    Panel.setPalette(FContainer.palette());
    SetPanning(Panel, false);
    MoveKeepingPlace(Panel, nullptr);
    FParked.emplace_back(&Panel);
}

void TPanelParking::ParkHeld()
{
    if (FHeld.empty())
        return;
    const TBand Band = Near();
    const std::vector<QPointer<TFindingPanel>> Held = std::move(FHeld);
    FHeld.clear();
    for (TFindingPanel* Panel : Held)
        if (Panel && Panel->parentWidget() == &FContainer && !Holds(Band, *Panel))
            Park(*Panel);
}

void TPanelParking::ParkIfFar(TFindingPanel& Panel)
{
    ParkHeld();
    if (Panel.parentWidget() == &FContainer && !Holds(Near(), Panel))
        Park(Panel);
}

void TPanelParking::Update()
{
    FHeld.clear();
    const TBand Band = Near();
    std::vector<std::unique_ptr<TFindingPanel>> Parked = std::move(FParked);
    FParked.clear();
    for (std::unique_ptr<TFindingPanel>& Panel : Parked) {
        if (!Holds(Band, *Panel)) {
            FParked.push_back(std::move(Panel));
            continue;
        }
        TFindingPanel& Back = *Panel.release();
        MoveKeepingPlace(Back, &FContainer); // the container owns it again
        Show(Back);
    }
    // A copy: parking changes the list.
    const QObjectList InContent = FContainer.children();
    for (QObject* Child : InContent)
        if (auto* Panel = qobject_cast<TFindingPanel*>(Child); Panel && !Holds(Band, *Panel))
            Park(*Panel);
}

std::vector<TFindingPanel*> TPanelParking::Panels() const
{
    std::vector<TFindingPanel*> Panels;
    for (QObject* Child : FContainer.children())
        if (auto* Panel = qobject_cast<TFindingPanel*>(Child))
            Panels.push_back(Panel);
    for (const std::unique_ptr<TFindingPanel>& Panel : FParked)
        Panels.push_back(Panel.get());
    return Panels;
}

void TPanelParking::HoldPanning(TFindingPanel& Panel)
{
    SetPanning(Panel, false);
}

void TPanelParking::Show(TFindingPanel& Panel)
{
    SetPanning(Panel, true);
    Panel.show();
}

TFindingPanel* TPanelParking::LastPanel() const
{
    if (!FParked.empty())
        return FParked.back().get();
    const QObjectList& InContent = FContainer.children();
    for (auto It = InContent.rbegin(); It != InContent.rend(); ++It)
        if (auto* Panel = qobject_cast<TFindingPanel*>(*It))
            return Panel;
    return nullptr;
}

bool TPanelParking::IsParked(const TFindingPanel& Panel) const
{
    return !Panel.parentWidget();
}

void TPanelParking::Free(TFindingPanel* Panel)
{
    FreeLongTextElsewhere(*Panel);
    // Panels are freed from the last, which is the last parked: looked for from the end.
    const auto It =
        std::find_if(FParked.rbegin(), FParked.rend(),
                     [Panel](const std::unique_ptr<TFindingPanel>& Parked) { return Parked.get() == Panel; });
    if (It != FParked.rend())
        FParked.erase(std::next(It).base());
    else
        delete Panel;
}
