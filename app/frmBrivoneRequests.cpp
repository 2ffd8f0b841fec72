// What the buyer decides per finding: include, request, amounts, comment; the totals; the key
// filter of the editors and the text buttons.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "app/Totals.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

namespace {
constexpr QRgb KAzure = 0xFFF0FFFF;
constexpr QRgb KCornsilk = 0xFFFFF8DC;
constexpr QRgb KWhite = 0xFFFFFFFF;
constexpr QRgb KLightGray = 0xFFD3D3D3;

bool KeyPasses(int Key)
{
    return Key >= vkEnd && Key <= vkDown;
}

int WholeAmount(double Value)
{
    return static_cast<int>(std::trunc(Value));
}
} // namespace

TJsonSummaryReportListItem* TfrmBrivone::ItemOf(QObject* Control) const
{
    if (!fSummaryReport || !Control)
        return nullptr;
    const int index = Tag(Control);
    if (index < 0 || index >= static_cast<int>(fSummaryReport->Summary.size()))
        return nullptr;
    return fSummaryReport->Summary[index].get();
}

void TfrmBrivone::UpdateTotals()
{
    if (!fSummaryReport)
        return;
    const TRequestTotals totals = ComputeTotals(*fSummaryReport);
    lblRepairRequests->setText(RepairRequestsText(totals.RepairCount));
    lblReplaceRequests->setText(ReplaceRequestsText(totals.ReplaceCount));
    lblFundRequests->setText(FundRequestsText(totals.FundCount, totals.FundSum));
    lblCreditRequests->setText(CreditRequestsText(totals.CreditCount, totals.CreditSum));
}

void TfrmBrivone::ApplyIncludeColours(TFindingPanel* Panel, bool Included)
{
    Panel->rectOptions->SetFill(Included ? KAzure : KLightGray);
    Panel->rectChoices->setEnabled(Included);
    Panel->rectChoices->SetFill(Included ? KCornsilk : KLightGray);
    Panel->rectComment->SetFill(Included ? KCornsilk : KLightGray);
    Panel->rectComment->SetStroke(Included ? KCornsilk : KLightGray);
    Panel->rectFindings->SetFill(Included ? KWhite : KLightGray);
    for (TSpeedButton* button : {Panel->btnHighlight, Panel->btnTextColor, Panel->btnUnderline})
        button->setEnabled(Included && !Panel->TextIncomplete);
    // Without a colour of its own the editor shows the findings rectangle through.
    Panel->Editor->SetColor(Included ? 0 : KLightGray);
    Panel->Editor->SetReadOnly(!Included || Panel->TextIncomplete);
}

void TfrmBrivone::cbIncludeChange(QObject* Sender)
{
    auto* box = qobject_cast<QCheckBox*>(Sender);
    TFindingPanel* panel = TFindingPanel::Of(Sender);
    TJsonSummaryReportListItem* item = ItemOf(Sender);
    if (!box || !panel || !item)
        return;
    item->Include = box->isChecked();
    ApplyIncludeColours(panel, item->Include);
    UpdateTotals();
}

void TfrmBrivone::rbChoiceChange(QObject* Sender)
{
    auto* radio = qobject_cast<QRadioButton*>(Sender);
    TJsonSummaryReportListItem* item = radio ? ItemOf(radio->parentWidget()) : nullptr;
    if (!item)
        return;
    const int tag = Tag(radio);
    item->Repair = item->Replace = item->Fund = item->Credit = false;
    if (tag == 0 || tag == 1) {
        item->FundAmt = 0;
        item->CreditAmt = 0;
        (tag == 0 ? item->Repair : item->Replace) = true;
    } else if (tag == 2 || tag == 3) {
        (tag == 2 ? item->Fund : item->Credit) = true;
        auto* box = radio->findChild<TNumberBox*>();
        if (box) {
            box->setEnabled(radio->isChecked());
            if (box->isEnabled())
                box->setFocus();
            else
                (tag == 2 ? item->FundAmt : item->CreditAmt) = 0;
        }
    }
    UpdateTotals();
}

void TfrmBrivone::nbFundAmtEnter(QObject* Sender)
{
    if (auto* box = qobject_cast<TNumberBox*>(Sender))
        box->SelectAll();
}

void TfrmBrivone::nbCreditAmtEnter(QObject* Sender)
{
    nbFundAmtEnter(Sender);
}

void TfrmBrivone::nbFundAmtExit(QObject* Sender)
{
    auto* box = qobject_cast<TNumberBox*>(Sender);
    TJsonSummaryReportListItem* item = ItemOf(Sender);
    if (!box || !item)
        return;
    item->FundAmt = WholeAmount(box->value());
    const TRequestTotals totals = ComputeTotals(*fSummaryReport);
    lblFundRequests->setText(FundRequestsText(totals.FundCount, totals.FundSum));
}

void TfrmBrivone::nbCreditAmtExit(QObject* Sender)
{
    auto* box = qobject_cast<TNumberBox*>(Sender);
    TJsonSummaryReportListItem* item = ItemOf(Sender);
    if (!box || !item)
        return;
    item->CreditAmt = WholeAmount(box->value());
    const TRequestTotals totals = ComputeTotals(*fSummaryReport);
    lblCreditRequests->setText(CreditRequestsText(totals.CreditCount, totals.CreditSum));
}

void TfrmBrivone::txtCommentExit(QObject* Sender)
{
    auto* box = qobject_cast<TEditBox*>(Sender);
    TJsonSummaryReportListItem* item = ItemOf(Sender);
    if (box && item)
        item->Comment = box->text();
}

// A toolbar button does not take the focus, so an amount or comment being typed has not been
// left yet: store it before the button acts on the list.
void TfrmBrivone::CommitPendingEdit()
{
    // The panels live in the scroll box's own top-level content, which keeps its focus widget.
    QWidget* focus = VertScrollBox1->Content()->focusWidget();
    if (!focus || !focus->isEnabled())
        return;
    for (QObject* object = focus; object; object = object->parent()) {
        if (auto* box = qobject_cast<TNumberBox*>(object)) {
            box->interpretText();
            if (box->OnExit)
                box->OnExit();
            return;
        }
        if (auto* edit = qobject_cast<TEditBox*>(object)) {
            if (edit->OnExit)
                edit->OnExit();
            return;
        }
    }
}

void TfrmBrivone::RichDocEdit1KeyDown(QObject*, int& Key, QChar& KeyChar, Qt::KeyboardModifiers)
{
    if (KeyPasses(Key))
        return;
    Key = 0;
    KeyChar = QChar(0);
}

void TfrmBrivone::RichDocEdit1KeyUp(QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift)
{
    RichDocEdit1KeyDown(Sender, Key, KeyChar, Shift);
}
