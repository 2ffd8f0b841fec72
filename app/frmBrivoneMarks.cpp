// Text marks: highlight, text colour and underline of the selected text, the colour pop-up, and
// the write-back of a marked text into its finding as RTF.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "app/RtfBytes.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

void TfrmBrivone::RichDocEdit1Enter(QObject* Sender)
{
    fCurrentEditor = qobject_cast<TPanelEditor*>(Sender);
}

// The finding's text goes back into the list with its marks. Only a complete write replaces the
// stored text, and an editor that could not read its text completely never writes. A text that
// cannot be written keeps its marks in the window; the buyer is told, and Save tries again.
void TfrmBrivone::RichDocEdit1Change(QObject*)
{
    if (!fCurrentEditor)
        return;
    const TFindingPanel* Panel = TFindingPanel::Of(fCurrentEditor);
    if (Panel && Panel->TextIncomplete)
        return;
    if (!ItemOf(fCurrentEditor))
        return;
    const int Index = fCurrentEditor->Tag();
    QString Reason;
    if (StoreText(*fCurrentEditor, Reason)) {
        FUnstoredTexts.erase(Index);
        return;
    }
    // The window holds a change that the list's file does not.
    NoteChange(true);
    const bool New = !FUnstoredTexts.contains(Index);
    FUnstoredTexts[Index] = Reason;
    if (New)
        FDialogs->ShowMessage(this, QStringLiteral("The marks in the text of %1 could not be stored in the "
                                                   "list: %2\nThey stay in the window; Save tries again.")
                                        .arg(FindingName(Index), Reason));
}

bool TfrmBrivone::StoreText(TPanelEditor& Editor, QString& Reason)
{
    TJsonSummaryReportListItem* Item = ItemOf(&Editor);
    if (!Item)
        return true;
    try {
        // The pictures' data, nearly all of a text with photos, is not written out again: it
        // goes from the pictures into the stored text, and only from where the text changed.
        QByteArray Bytes;
        TRDRTFPictureRuns Runs;
        if (!RDSaveRTFAsControlToBytes(*Editor.RDData(), Bytes, Editor.BackgroundProperties(), &Runs)) {
            Reason = RDLastRTFWriteError();
            return false;
        }
        NoteChange(StoreRtfText(Item->LinkedText, Bytes, Runs));
    } catch (const std::bad_alloc&) {
        Reason = QStringLiteral("There is not enough memory to write the text.");
        return false;
    }
    return true;
}

void TfrmBrivone::StoreUnstoredTexts()
{
    for (auto It = FUnstoredTexts.begin(); It != FUnstoredTexts.end();) {
        TPanelEditor* Editor = EditorOfFinding(It->first);
        QString Reason;
        if (!Editor || StoreText(*Editor, Reason)) {
            It = FUnstoredTexts.erase(It);
            continue;
        }
        It->second = Reason;
        ++It;
    }
}

void TfrmBrivone::ReportUnstoredTexts(const QString& Saved)
{
    QString Text = Saved + QStringLiteral("\nThe marks in the texts of these findings could not be stored, "
                                          "and stay only in the window:");
    for (const auto& [Index, Reason] : FUnstoredTexts)
        Text += QStringLiteral("\n%1: %2").arg(FindingName(Index), Reason);
    FDialogs->ShowMessage(this, Text);
}

QString TfrmBrivone::FindingName(int Index) const
{
    const bool Known =
        fSummaryReport && Index >= 0 && Index < static_cast<int>(fSummaryReport->Summary.size());
    const QString Topic = Known ? fSummaryReport->Summary[Index]->Topic.trimmed() : QString();
    return Topic.isEmpty() ? QStringLiteral("finding %1").arg(Index + 1)
                           : QStringLiteral("finding %1 (\"%2\")").arg(Index + 1).arg(Topic);
}

TPanelEditor* TfrmBrivone::EditorOfFinding(int Index) const
{
    for (const TPanelSlot& Slot : FSlots)
        if (Slot.Index == Index && Slot.Panel)
            return Slot.Panel->Editor;
    return nullptr;
}

void TfrmBrivone::RichDocEdit1StyleConversion(QObject*, int StyleNo, int UserData, bool AppliedToText,
                                              int& NewStyleNo)
{
    if (StyleNo < 0 || StyleNo >= RDStyle1->TextStyles.Count())
        return;
    TFontInfo Style(*RDStyle1->TextStyles[StyleNo]);
    switch (static_cast<TEditCommand>(UserData)) {
        case TEditCommand::TEXT_UNDERLINE:
            if (AppliedToText && !Style.Style.Contains(fsUnderline))
                FSelectionUnderlined = false;
            Style.Style.Set(fsUnderline, !FRemoveUnderline);
            break;
        case TEditCommand::TEXT_COLOR:
            // The null colour is the automatic colour: the text draws in the default colour.
            Style.Color = fCurrentColor;
            break;
        case TEditCommand::TEXT_BACKCOLOR:
            Style.BackColor = fCurrentColor;
            break;
        default:
            break;
    }
    NewStyleNo = RDStyle1->FindTextStyle(Style);
}

// The three text buttons act on the editor that last had the focus, only when they belong to its
// panel and text is selected there.
bool TfrmBrivone::TextButtonActs(QObject* Sender) const
{
    return fCurrentEditor && Sender && Tag(Sender) == fCurrentEditor->Tag() &&
           fCurrentEditor->SelectionExists();
}

void TfrmBrivone::btnFontBackColorClick(QObject* Sender)
{
    if (!TextButtonActs(Sender))
        return;
    const int StyleNo = RDStyle1->ValidTextStyleNo(fCurrentEditor->CurTextStyleNo());
    fCurrentColor = RDStyle1->TextStyles[StyleNo]->BackColor;
    fCurrentColorCommand = TEditCommand::TEXT_BACKCOLOR;
    lblColorTitle->setText(QStringLiteral("Highlight"));
    OpenColorPopup(qobject_cast<QWidget*>(Sender));
}

void TfrmBrivone::btnFontColorClick(QObject* Sender)
{
    if (!TextButtonActs(Sender))
        return;
    const int StyleNo = RDStyle1->ValidTextStyleNo(fCurrentEditor->CurTextStyleNo());
    fCurrentColor = RDStyle1->TextStyles[StyleNo]->Color;
    fCurrentColorCommand = TEditCommand::TEXT_COLOR;
    lblColorTitle->setText(QStringLiteral("Text Color"));
    OpenColorPopup(qobject_cast<QWidget*>(Sender));
}

void TfrmBrivone::btnUnderlineClick(QObject* Sender)
{
    if (!TextButtonActs(Sender))
        return;
    // A selection partly underlined becomes underlined all through, as in word processors; only a
    // selection underlined all through loses it. The first pass underlines and finds out which
    // the selection was; only then can the second take the underline away.
    FRemoveUnderline = false;
    FSelectionUnderlined = true;
    fCurrentEditor->ApplyStyleConversion(static_cast<int>(TEditCommand::TEXT_UNDERLINE), true);
    if (!FSelectionUnderlined || !fCurrentEditor)
        return;
    FRemoveUnderline = true;
    fCurrentEditor->ApplyStyleConversion(static_cast<int>(TEditCommand::TEXT_UNDERLINE), true);
    FRemoveUnderline = false;
}

// Opens the pop-up below the button with the current colour selected. The panels are shown
// through the scroll box's scene, so the button's place on the screen is found through the view.
void TfrmBrivone::OpenColorPopup(QWidget* Button)
{
    QPoint Below;
    if (Button && VertScrollBox1->Content()->isAncestorOf(Button)) {
        const QPoint InContent = Button->mapTo(VertScrollBox1->Content(), QPoint(0, Button->height()));
        Below = VertScrollBox1->viewport()->mapToGlobal(VertScrollBox1->mapFromScene(QPointF(InContent)));
    } else if (Button) {
        Below = Button->mapToGlobal(QPoint(0, Button->height()));
    }
    if (const QScreen* Screen = this->screen()) {
        // Keep the whole pop-up on the screen: above the button when there is no room below.
        const QRect Area = Screen->availableGeometry();
        if (Below.y() + ColorPopup->height() > Area.bottom() && Button)
            Below.ry() -= ColorPopup->height() + Button->height();
        Below.setX(
            std::clamp(Below.x(), Area.left(), std::max(Area.left(), Area.right() - ColorPopup->width())));
        Below.setY(
            std::clamp(Below.y(), Area.top(), std::max(Area.top(), Area.bottom() - ColorPopup->height())));
    }
    ColorPopup->move(Below);
    ColorPopup->show();
    ColorListBox1->clearSelection();
    ColorListBox1->setCurrentItem(nullptr);
    const QString Name = ColorToName(fCurrentColor);
    for (int I = 0; I < ColorListBox1->count() && !Name.isEmpty(); ++I) {
        if (ColorListBox1->item(I)->text() == Name) {
            ColorListBox1->setCurrentRow(I);
            break;
        }
    }
    if (ColorListBox1->currentItem())
        tmrScrollToColor->start();
}

void TfrmBrivone::tmrScrollToColorTimer()
{
    tmrScrollToColor->stop();
    if (QListWidgetItem* Item = ColorListBox1->currentItem())
        ColorListBox1->scrollToItem(Item);
}

void TfrmBrivone::ColorListBox1ItemClick(QListWidget*, QListWidgetItem* Item)
{
    if (fCurrentEditor && Item) {
        fCurrentEditor->SetFocus();
        QString Name = Item->text();
        if (SameGroupText(Name, u"None"))
            Name = QStringLiteral("Null");
        fCurrentColor = NameToColor(Name).value_or(0);
        if (fCurrentColorCommand == TEditCommand::TEXT_COLOR ||
            fCurrentColorCommand == TEditCommand::TEXT_BACKCOLOR)
            fCurrentEditor->ApplyStyleConversion(static_cast<int>(fCurrentColorCommand), true);
    }
    ColorPopup->hide();
}

void TfrmBrivone::btnColorCancelClick()
{
    ColorPopup->hide();
}
