#pragma once

// The panel of one finding: its include box, request choices with amount boxes, comment, text
// toolbar, editor and picture strip. The panel keeps its controls by name so that the handlers
// reach them directly; every control that acts on the finding carries its index as its tag.

#include "platform/gui/Rectangle.h"
#include "platform/richdoc/edit/RichDocEdit.h"

class QLabel;
class QRadioButton;
class QScrollArea;
class TEditBox;
class TFlowPanel;
class TImage;
class TAmountBox;
class TScaledCheckBox;
class TSpeedButton;

// The editor control of a panel.
using TPanelEditor = TRichDocEdit;

class TFindingPanel : public TPanel
{
    Q_OBJECT
public:
    TFindingPanel(int Index, QWidget* Parent);

    int Index() const { return FIndex; }

    TRectangle* rectOptions = nullptr;
    TScaledCheckBox* cbInclude = nullptr;
    TRectangle* rectChoices = nullptr;
    TFlowPanel* flowChoices = nullptr;
    QRadioButton* rbRepair = nullptr;
    QRadioButton* rbReplace = nullptr;
    QRadioButton* rbFund = nullptr;
    TAmountBox* nbFundAmt = nullptr;
    QRadioButton* rbCredit = nullptr;
    TAmountBox* nbCreditAmt = nullptr;
    TRectangle* rectComment = nullptr;
    QLabel* lblComment = nullptr;
    TEditBox* txtComment = nullptr;
    TRectangle* rectFindings = nullptr;
    TRectangle* rectTextToolbar = nullptr;
    TFlowPanel* flowTextToolbar = nullptr;
    TSpeedButton* btnHighlight = nullptr;
    TSpeedButton* btnTextColor = nullptr;
    TSpeedButton* btnUnderline = nullptr;
    TPanelEditor* Editor = nullptr;
    QScrollArea* sbPictures = nullptr;  // only with pictures
    TFlowPanel* flowPictures = nullptr; // only with pictures
    // The finding's text could not be read completely, or the reader could not tell where its
    // characters stand in it: its editor shows what was read, is read-only, and stores no mark.
    bool TextIncomplete = false;

    // The radios in tag order: "Repair or Replace", "Replace", "Fund: $", "Credit: $".
    QRadioButton* Choice(int Tag) const;

    // The panel that holds a control, or none.
    static TFindingPanel* Of(QObject* Control);

private:
    int FIndex;
};
