#pragma once

// Keeps in the scroll box's content only the finding panels near the view.
//
// Each paint of the content first walks every widget it holds (Qt's render sends pending moves and
// resizes to the whole window it draws from), and each update compares the changed widget with all
// of its siblings: with thousands of panels in the content, every paint and every update cost as
// much as the whole list, and building or scrolling a long list froze the window. A panel far from
// the view waits outside instead, as a hidden window of its own (moving a widget between windows
// walks both windows' focus chains, so one shared waiting room would cost as much as the content),
// whole: its controls, its editor with its laid-out text and marks, and its place. It comes back
// into the content before it can be seen. (The window makes a panel only when its place comes near
// the view, and frees those that went far; the parking keeps the ones in between.)

#include "app/FindingPanel.h"

#include <QPointer>

#include <memory>
#include <vector>

class QWidget;
class TVertScrollBox;

class TPanelParking
{
public:
    // Container: the panels' parent in the scroll box's content.
    TPanelParking(TVertScrollBox& Box, QWidget& Container);
    ~TPanelParking();
    TPanelParking(const TPanelParking&) = delete;
    TPanelParking& operator=(const TPanelParking&) = delete;

    struct TBand
    {
        int Top = 0;
        int Bottom = 0;
        bool Holds(int PanelTop, int PanelHeight) const
        {
            return PanelTop < Bottom && PanelTop + PanelHeight > Top;
        }
    };
    // The stretch of the container, in its coordinates, Around pixels above and below the view.
    TBand AroundView(int Around) const;
    // The stretch whose panels stay in the content.
    TBand Near() const;
    // How far above and below the view that stretch reaches.
    static int KeptAround();

    // Parks the panels far from the view and brings back those near it.
    void Update();
    // Parks one panel of the container when it is far from the view.
    void ParkIfFar(TFindingPanel& Panel);
    // Every panel, parked or not: those in the container first, each group in its own order.
    std::vector<TFindingPanel*> Panels() const;
    bool IsParked(const TFindingPanel& Panel) const;
    // Frees a panel, parked or not.
    void Free(TFindingPanel* Panel);
    // The last panel Panels() gives, found without listing them all; none when there is none.
    TFindingPanel* LastPanel() const;
    // A new panel's scroll areas do not pan until it is shown: to be called as soon as they are
    // made, before any event reaches them.
    static void HoldPanning(TFindingPanel& Panel);
    // Shows a panel of the container, panning again.
    static void Show(TFindingPanel& Panel);

private:
    bool Holds(const TBand& Band, const QWidget& Panel) const;
    void Park(TFindingPanel& Panel);
    // Parks the panels kept in the content for the focus they no longer hold.
    void ParkHeld();

    TVertScrollBox& FBox;
    QWidget& FContainer;
    std::vector<std::unique_ptr<TFindingPanel>> FParked; // each a hidden window, in parking order
    // Far panels that stayed in the content because they held its focus.
    std::vector<QPointer<TFindingPanel>> FHeld;
};
