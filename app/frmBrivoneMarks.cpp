// Text marks: highlight, text colour and underline of the selected text, the colour pop-up, and
// the store of a mark in its finding's RTF text, as words around the characters it marks.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "app/MarkStore.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/richdoc/model/RDStyle.h"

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

// The marks go into the finding's stored text as words around the characters they mark; an
// editor that could not read its text completely never stores. A mark that cannot be stored
// stays in the window; the buyer is told, and Save tries again.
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
    // A mark not stored before may lie anywhere in the text.
    const bool Whole = FUnstoredTexts.contains(Index);
    if (StoreText(*fCurrentEditor, Reason, Whole ? nullptr : &fCurrentEditor->LastConverted())) {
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

bool TfrmBrivone::StoreText(TPanelEditor& Editor, QString& Reason,
                            const std::vector<TCustomRichDocEdit::TConvertedItems>* Converted)
{
    TJsonSummaryReportListItem* Item = ItemOf(&Editor);
    if (!Item)
        return true;
    TMarkStore Store;
    try {
        Store = StoreMarks(Item->LinkedText, FTextWraps[Item], *Editor.RDData(), Converted);
    } catch (const std::bad_alloc&) {
        Reason = QStringLiteral("There is not enough memory to write the text.");
        return false;
    }
    if (Store.NoColorPlace) {
        Reason = QStringLiteral("The text is not RTF that opens with a group, or it has no colour table "
                                "and no place for one.");
        return false;
    }
    NoteChange(Store.Changed);
    if (Store.Unsourced) {
        Editor.RDData()->Changed();
        Editor.Format();
        Editor.viewport()->update();
        FDialogs->ShowMessage(this, QStringLiteral("Some of the characters marked in the text of %1 are not "
                                                   "in its stored text (a number that a list makes, text "
                                                   "that a field computes): they were left unmarked.")
                                        .arg(FindingName(Editor.Tag())));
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
