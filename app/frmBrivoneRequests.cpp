// What the buyer decides per finding: include, request, amounts, comment; the totals; the key
// filter of the editors and the text buttons.

#include "app/frmBrivone.h"

#include "app/AmountBox.h"
#include "app/JsonSummaryReport.h"
#include "app/Totals.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FlowLayout.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include <tuple>

namespace {
constexpr QRgb KAzure = 0xFFF0FFFF;
constexpr QRgb KCornsilk = 0xFFFFF8DC;
constexpr QRgb KWhite = 0xFFFFFFFF;
constexpr QRgb KLightGray = 0xFFD3D3D3;

bool KeyPasses(int Key, Qt::KeyboardModifiers Shift)
{
    // Copying a finding's text changes nothing, so the copy key passes too.
    const bool Copy = Shift == Qt::ControlModifier && (Key == 'C' || Key == TRDVirtualKeys::vkInsert);
    return (Key >= vkEnd && Key <= vkDown) || Copy;
}

} // namespace

TJsonSummaryReportListItem* TfrmBrivone::ItemOf(QObject* Control) const
{
    if (!fSummaryReport || !Control)
        return nullptr;
    const int Index = Tag(Control);
    if (Index < 0 || Index >= static_cast<int>(fSummaryReport->Summary.size()))
        return nullptr;
    return fSummaryReport->Summary[Index].get();
}

void TfrmBrivone::UpdateTotals()
{
    // The totals count the whole list: the build counts them once, at its end, rather than for
    // every panel whose request or exclusion it sets.
    if (!fSummaryReport || FBuildingPanel)
        return;
    const TRequestTotals Totals = ComputeTotals(*fSummaryReport);
    lblRepairRequests->setText(RepairRequestsText(Totals.RepairCount));
    lblReplaceRequests->setText(ReplaceRequestsText(Totals.ReplaceCount));
    lblFundRequests->setText(FundRequestsText(Totals.FundCount, Totals.FundSum));
    lblCreditRequests->setText(CreditRequestsText(Totals.CreditCount, Totals.CreditSum));
}

void TfrmBrivone::ApplyIncludeColours(TFindingPanel* Panel, bool Included)
{
    Panel->rectOptions->SetFill(Included ? KAzure : KLightGray);
    Panel->rectChoices->setEnabled(Included);
    Panel->rectChoices->SetFill(Included ? KCornsilk : KLightGray);
    Panel->rectComment->SetFill(Included ? KCornsilk : KLightGray);
    Panel->rectComment->SetStroke(Included ? KCornsilk : KLightGray);
    Panel->rectFindings->SetFill(Included ? KWhite : KLightGray);
    for (TSpeedButton* Button : {Panel->btnHighlight, Panel->btnTextColor, Panel->btnUnderline})
        Button->setEnabled(Included && !Panel->TextIncomplete);
    // Without a colour of its own the editor shows the findings rectangle through.
    Panel->Editor->SetColor(Included ? 0 : KLightGray);
    Panel->Editor->SetReadOnly(!Included || Panel->TextIncomplete);
}

void TfrmBrivone::cbIncludeChange(QObject* Sender)
{
    auto* Box = qobject_cast<QCheckBox*>(Sender);
    TFindingPanel* Panel = TFindingPanel::Of(Sender);
    TJsonSummaryReportListItem* Item = ItemOf(Sender);
    if (!Box || !Panel || !Item)
        return;
    NoteChange(Item->Include != Box->isChecked());
    Item->Include = Box->isChecked();
    ApplyIncludeColours(Panel, Item->Include);
    UpdateTotals();
}

void TfrmBrivone::rbChoiceChange(QObject* Sender)
{
    auto* Radio = qobject_cast<QRadioButton*>(Sender);
    TJsonSummaryReportListItem* Item = Radio ? ItemOf(Radio->parentWidget()) : nullptr;
    if (!Item)
        return;
    const int Choice = Tag(Radio);
    const auto Request = [](const TJsonSummaryReportListItem& Of) {
        return std::tuple(Of.Repair, Of.Replace, Of.Fund, Of.Credit, Of.FundAmt, Of.CreditAmt);
    };
    const auto Before = Request(*Item);
    Item->Repair = Item->Replace = Item->Fund = Item->Credit = false;
    if (Choice == 0 || Choice == 1) {
        Item->FundAmt = 0;
        Item->CreditAmt = 0;
        (Choice == 0 ? Item->Repair : Item->Replace) = true;
    } else if (Choice == 2 || Choice == 3) {
        (Choice == 2 ? Item->Fund : Item->Credit) = true;
        auto* Box = Radio->findChild<TNumberBox*>();
        if (Box) {
            Box->setEnabled(Radio->isChecked());
            if (Box->isEnabled()) {
                // A build hands the focus to the first include box in the end. A box focused
                // on the way would start its cursor blinking when shown and, never left, blink
                // on.
                if (!FBuildingPanel)
                    Box->setFocus();
            } else
                (Choice == 2 ? Item->FundAmt : Item->CreditAmt) = 0;
        }
    }
    NoteChange(Request(*Item) != Before);
    UpdateTotals();
}

void TfrmBrivone::nbFundAmtEnter(QObject* Sender)
{
    if (auto* Box = qobject_cast<TNumberBox*>(Sender))
        Box->SelectAll();
}

void TfrmBrivone::nbCreditAmtEnter(QObject* Sender)
{
    nbFundAmtEnter(Sender);
}

void TfrmBrivone::nbFundAmtExit(QObject* Sender)
{
    AmountExit(Sender, &TJsonSummaryReportListItem::FundAmt);
}

void TfrmBrivone::nbCreditAmtExit(QObject* Sender)
{
    AmountExit(Sender, &TJsonSummaryReportListItem::CreditAmt);
}

// Stores the box's amount in Field and updates its total. Text the box cannot store is refused
// aloud: the box goes back to the stored amount, so that it never shows what the list lacks.
void TfrmBrivone::AmountExit(QObject* Sender, int TJsonSummaryReportListItem::*Field)
{
    auto* Box = qobject_cast<TAmountBox*>(Sender);
    TJsonSummaryReportListItem* Item = ItemOf(Sender);
    if (!Box || !Item)
        return;
    const QString Refused = Box->TakeRefusedText();
    if (!Refused.isEmpty()) {
        Box->setValue(Item->*Field);
        const TAmountText Reading = ClassifyAmountText(Refused);
        const QString Reason =
            Reading.TwoWays
                ? QStringLiteral("it may mean %1 or %2; type whole dollars as digits only")
                      .arg(FormatMoneyWhole(Reading.Value), FormatMoneyWhole(Reading.Value * 1000))
                : QStringLiteral("amounts are whole dollars from %1 to %2")
                      .arg(FormatMoneyWhole(qint64(Box->minimum())),
                           FormatMoneyWhole(qint64(Box->maximum())));
        FDialogs->ShowMessage(this,
                              QStringLiteral("\"%1\" cannot be stored as an amount: %2. The amount stays %3.")
                                  .arg(Refused, Reason, FormatMoneyWhole(Item->*Field)));
        return;
    }
    const int Amount = static_cast<int>(Box->value());
    NoteChange(Item->*Field != Amount);
    Item->*Field = Amount;
    const TRequestTotals Totals = ComputeTotals(*fSummaryReport);
    if (Field == &TJsonSummaryReportListItem::FundAmt)
        lblFundRequests->setText(FundRequestsText(Totals.FundCount, Totals.FundSum));
    else
        lblCreditRequests->setText(CreditRequestsText(Totals.CreditCount, Totals.CreditSum));
}

void TfrmBrivone::txtCommentExit(QObject* Sender)
{
    auto* Box = qobject_cast<TEditBox*>(Sender);
    TJsonSummaryReportListItem* Item = ItemOf(Sender);
    if (!Box || !Item)
        return;
    NoteChange(Item->Comment != Box->text());
    Item->Comment = Box->text();
}

// A toolbar button does not take the focus, so an amount or comment being typed has not been
// left yet: store it before the button acts on the list.
void TfrmBrivone::CommitPendingEdit()
{
    // The panels live in the scroll box's own top-level content, which keeps its focus widget.
    QWidget* Focus = VertScrollBox1->Content()->focusWidget();
    if (!Focus || !Focus->isEnabled())
        return;
    for (QObject* Object = Focus; Object; Object = Object->parent()) {
        if (auto* Box = qobject_cast<TAmountBox*>(Object)) {
            Box->NoteRefusal();
            Box->interpretText();
            if (Box->OnExit)
                Box->OnExit();
            return;
        }
        if (auto* Edit = qobject_cast<TEditBox*>(Object)) {
            if (Edit->OnExit)
                Edit->OnExit();
            return;
        }
    }
}

void TfrmBrivone::RichDocEdit1KeyDown(QObject*, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift)
{
    if (KeyPasses(Key, Shift))
        return;
    Key = 0;
    KeyChar = QChar(0);
}

void TfrmBrivone::RichDocEdit1KeyUp(QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift)
{
    RichDocEdit1KeyDown(Sender, Key, KeyChar, Shift);
}
