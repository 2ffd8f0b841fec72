// Text marks: highlight, text colour and underline of the selected text, the colour pop-up, and
// the write-back of a marked text into its finding as RTF.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/gui/Rectangle.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/richdoc/RDStyle.h"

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
// stored text, and an editor that could not read its text completely never writes.
void TfrmBrivone::RichDocEdit1Change(QObject*)
{
    if (!fCurrentEditor)
        return;
    const TFindingPanel* panel = TFindingPanel::Of(fCurrentEditor);
    if (panel && panel->TextIncomplete)
        return;
    TJsonSummaryReportListItem* item = ItemOf(fCurrentEditor);
    if (!item)
        return;
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    if (!fCurrentEditor->SaveRTFToStream(stream, false))
        return;
    item->LinkedText = QString::fromUtf8(bytes);
}

void TfrmBrivone::RichDocEdit1StyleConversion(QObject*, int StyleNo, int UserData, bool, int& NewStyleNo)
{
    if (StyleNo < 0 || StyleNo >= RDStyle1->TextStyles.Count())
        return;
    TFontInfo style(*RDStyle1->TextStyles[StyleNo]);
    switch (static_cast<TEditCommand>(UserData)) {
        case TEditCommand::TEXT_UNDERLINE:
            style.Style.Toggle(fsUnderline);
            break;
        case TEditCommand::TEXT_COLOR:
            // The null colour is the automatic colour: the text draws in the default colour.
            style.Color = fCurrentColor;
            break;
        case TEditCommand::TEXT_BACKCOLOR:
            style.BackColor = fCurrentColor;
            break;
        default:
            break;
    }
    NewStyleNo = RDStyle1->FindTextStyle(style);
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
    const int styleNo = RDStyle1->ValidTextStyleNo(fCurrentEditor->CurTextStyleNo());
    fCurrentColor = RDStyle1->TextStyles[styleNo]->BackColor;
    fCurrentColorCommand = TEditCommand::TEXT_BACKCOLOR;
    lblColorTitle->setText(QStringLiteral("Highlight"));
    OpenColorPopup(qobject_cast<QWidget*>(Sender));
}

void TfrmBrivone::btnFontColorClick(QObject* Sender)
{
    if (!TextButtonActs(Sender))
        return;
    const int styleNo = RDStyle1->ValidTextStyleNo(fCurrentEditor->CurTextStyleNo());
    fCurrentColor = RDStyle1->TextStyles[styleNo]->Color;
    fCurrentColorCommand = TEditCommand::TEXT_COLOR;
    lblColorTitle->setText(QStringLiteral("Text Color"));
    OpenColorPopup(qobject_cast<QWidget*>(Sender));
}

void TfrmBrivone::btnUnderlineClick(QObject* Sender)
{
    if (!TextButtonActs(Sender))
        return;
    fCurrentEditor->ApplyStyleConversion(static_cast<int>(TEditCommand::TEXT_UNDERLINE), true);
}

// Opens the pop-up below the button with the current colour selected. The panels are shown
// through the scroll box's scene, so the button's place on the screen is found through the view.
void TfrmBrivone::OpenColorPopup(QWidget* Button)
{
    QPoint below;
    if (Button && VertScrollBox1->Content()->isAncestorOf(Button)) {
        const QPoint inContent = Button->mapTo(VertScrollBox1->Content(), QPoint(0, Button->height()));
        below = VertScrollBox1->viewport()->mapToGlobal(VertScrollBox1->mapFromScene(QPointF(inContent)));
    } else if (Button) {
        below = Button->mapToGlobal(QPoint(0, Button->height()));
    }
    if (const QScreen* screen = this->screen()) {
        // Keep the whole pop-up on the screen: above the button when there is no room below.
        const QRect area = screen->availableGeometry();
        if (below.y() + ColorPopup->height() > area.bottom() && Button)
            below.ry() -= ColorPopup->height() + Button->height();
        below.setX(
            std::clamp(below.x(), area.left(), std::max(area.left(), area.right() - ColorPopup->width())));
        below.setY(
            std::clamp(below.y(), area.top(), std::max(area.top(), area.bottom() - ColorPopup->height())));
    }
    ColorPopup->move(below);
    ColorPopup->show();
    ColorListBox1->clearSelection();
    ColorListBox1->setCurrentItem(nullptr);
    const QString name = ColorToName(fCurrentColor);
    for (int i = 0; i < ColorListBox1->count() && !name.isEmpty(); ++i) {
        if (ColorListBox1->item(i)->text() == name) {
            ColorListBox1->setCurrentRow(i);
            break;
        }
    }
    if (ColorListBox1->currentItem())
        tmrScrollToColor->start();
}

void TfrmBrivone::tmrScrollToColorTimer()
{
    tmrScrollToColor->stop();
    if (QListWidgetItem* item = ColorListBox1->currentItem())
        ColorListBox1->scrollToItem(item);
}

void TfrmBrivone::ColorListBox1ItemClick(QListWidget*, QListWidgetItem* Item)
{
    if (fCurrentEditor && Item) {
        fCurrentEditor->SetFocus();
        QString name = Item->text();
        if (SameGroupText(name, u"None"))
            name = QStringLiteral("Null");
        fCurrentColor = NameToColor(name).value_or(0);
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
