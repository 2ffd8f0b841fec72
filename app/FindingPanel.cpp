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
    for (QObject* object = Control; object; object = object->parent())
        if (auto* panel = qobject_cast<TFindingPanel*>(object))
            return panel;
    return nullptr;
}
