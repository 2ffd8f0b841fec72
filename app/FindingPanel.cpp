/*
 * Builds a finding panel that keeps its index. Choice maps a radio's tag to the radio, with null
 * outside 0 to 3.
 */
#include "app/FindingPanel.h"

#include <QRadioButton>

TFindingPanel::TFindingPanel(int Index, QWidget* Parent) : TPanel(Parent), FIndex(Index) {}

QRadioButton* TFindingPanel::Choice(int Tag) const
{
    switch (Tag) {
        case 0:
            return rbRepair;
        case 1:
            return rbReplace;
        case 2:
            return rbFund;
        case 3:
            return rbCredit;
        default:
            return nullptr;
    }
}

TFindingPanel* TFindingPanel::Of(QObject* Control)
{
    // The search starts at the control itself, so a panel passed in returns itself, and nested
    // panels give the innermost one.
    for (QObject* Object = Control; Object; Object = Object->parent())
        if (auto* Panel = qobject_cast<TFindingPanel*>(Object))
            return Panel;
    return nullptr;
}
