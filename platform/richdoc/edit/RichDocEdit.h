// The rich-text editor: the control plus a caret and a selection on (item,
// offset) positions, moved by keys and the mouse, key events a handler can
// swallow, and style conversion of the selected text.
#pragma once

#include "platform/richdoc/edit/CustomRichDoc.h"
#include "platform/richdoc/edit/RDCellNavigator.h"
#include "platform/richdoc/edit/RDEditRDData.h"
#include "platform/richdoc/layout/RDLayoutEngine.h"
#include "platform/richdoc/layout/RDLayoutGeometry.h"

#include <QBasicTimer>
#include <functional>
#include <optional>
#include <vector>

class TCustomRichDocEdit;

// Key code (the desktop's virtual-key numbers: 35 End, 36 Home, 37..40 the
// arrows; 0 for a key that types a character), the character it types, and
// the modifier keys. A handler that sets Key to 0 and KeyChar to the null
// character swallows the key before the editor acts on it.
using TRDKeyEvent =
    std::function<void(QObject* Sender, int& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift)>;
using TRDNotifyEvent = std::function<void(QObject* Sender)>;
// Asked once per distinct text style of a converted selection: StyleNo is the
// current style, UserData the caller's value, AppliedToText whether the style
// belongs to text (false for tabs); NewStyleNo starts as StyleNo.
using TRDStyleConversionEvent =
    std::function<void(QObject* Sender, int StyleNo, int UserData, bool AppliedToText, int& NewStyleNo)>;

// Virtual-key numbers of the keys the editor acts on.
namespace TRDVirtualKeys {
constexpr int vkBack = 8, vkTab = 9, vkReturn = 13, vkEscape = 27, vkPrior = 33, vkNext = 34, vkEnd = 35,
              vkHome = 36, vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkInsert = 45, vkDelete = 46;
}

// The virtual-key number of a Qt key (0 when it has none).
int RDVirtualKeyOf(int QtKey);

class TCustomRichDocEdit : public TCustomRichDoc
{
    Q_OBJECT

public:
    explicit TCustomRichDocEdit(QWidget* Parent = nullptr);
    ~TCustomRichDocEdit() override;

    TRDEditRDData* RDData() const { return static_cast<TRDEditRDData*>(TCustomRichDoc::RDData()); }

    // Shows Data, read elsewhere, in place of the document as a read into it would have left it:
    // the caret goes to the start and the undo steps go. Data uses this editor's style collection.
    // Numbered: RDPrepareNumbers has run on Data as it is.
    void TakeDocument(std::unique_ptr<TRDEditRDData> Data, bool Numbered);
    // Shows an empty document in its place and hands over the document, with its layout, to be
    // freed elsewhere. The undo steps go.
    TRichDocRemains ReleaseDocument();

    // ---- events
    TRDKeyEvent OnKeyDown;
    TRDKeyEvent OnKeyUp;
    TRDNotifyEvent OnEnter;
    TRDNotifyEvent OnChange;
    TRDStyleConversionEvent OnStyleConversion;

    // ---- caret and selection, in the document's (item, offset) positions
    bool SelectionExists();
    // Anchor first, caret second (the anchor may lie after the caret).
    void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs);
    void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
    void Deselect();
    void SelectAll();
    // The selected text: paragraphs separated by CR LF, objects left out.
    QString GetSelText();
    // Text style of the text at the caret (with a selection: of its first
    // selected character when the caret is at the selection's start).
    int CurTextStyleNo();
    // Gives every text style of the selection the style OnStyleConversion
    // returns for it, splitting text items at the selection's ends; lays out
    // again and raises OnChange. Recursive also converts table cells and the text of boxes
    // selected whole.
    void ApplyStyleConversion(int UserData, bool Recursive = true);
    // The items the last ApplyStyleConversion went over, after it joined them: a document and
    // its items First..Last; the tables and boxes among them went over whole.
    struct TConvertedItems
    {
        TCustomRDData* Data = nullptr;
        int First = 0;
        int Last = -1;
    };
    const std::vector<TConvertedItems>& LastConverted() const { return FLastConverted; }
    void SetFocus();

    // ---- changing the document at the caret (RichDocEditInsert.cpp). A
    // read-only editor or protected text refuses with a beep and answers True.
    // Inserts the RTF read from Stream's position in place of the selection.
    bool InsertRTFFromStreamEd(QIODevice& Stream);
    // The same from a file; a file that cannot be opened raises ERichDocError.
    bool InsertRTFFromFileEd(const QString& FileName);
    // Whether the clipboard holds RTF.
    bool CanPasteRTF() const;
    bool PasteRTF();
    // Deletes the selection as one undo step; false when nothing was deleted.
    bool DeleteSelection_();
    // Whether the document may be changed now.
    bool CanChange() const { return !ReadOnly(); }

    // ---- undo: each step brings back the whole document as it was, and the caret.
    // Everything between these two is one step (they nest). Changes that do not
    // go through the editor must be followed by ClearUndo.
    void BeginUndoSequence();
    // Keeps the step when Changed, else drops it.
    void EndUndoSequence(bool Changed);
    bool CanUndo() const { return !FUndoList.empty(); }
    bool CanRedo() const { return !FRedoList.empty(); }
    void Undo();
    void Redo();
    void ClearUndo();
    static constexpr int KMaxUndoSteps = 20;

    // Layout positions of the caret and the anchor (for tests and drawing).
    TRDLayoutPos CaretPos();
    TRDLayoutPos AnchorPos();

    // TRDDataHost
    void DocumentChanged() override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    void PaintOverlay(QPainter& Painter) override;
    bool PaintSelection(TRDPaintSelection& Sel) override;

    // Acts on a navigation key; false when the key is none.
    bool DoNavigationKey(int Key, Qt::KeyboardModifiers Shift);
    void Change();
    QString SelectedPlainText() override { return GetSelText(); }

private:
    std::vector<TConvertedItems> FLastConverted;
    // The items a selection covers; LastOffs is the selection's end in the last.
    struct TSelectedItems
    {
        int First = -1;
        int Last = -1;
        int LastOffs = 0;
    };
    using TCellPath = TRDCellNavigator::TCellPath;
    using TEditDoc = TRDCellNavigator::TEditDoc;
    using TEditPlace = TRDCellNavigator::TEditPlace;
    // Converts each text style once, as OnStyleConversion answers.
    using TStyleConverter = std::function<int(int StyleNo, bool AppliedToText)>;

    // Splits the text items at the selection's ends so that only the selected
    // characters change; answers the items between.
    static TSelectedItems SplitSelectionEnds(const TEditDoc& Doc, const TRDLayoutPos& Start,
                                             const TRDLayoutPos& End);
    // Recursive also converts the text of the tables and text boxes among the items.
    static void ConvertItemStyles(TCustomRDData& Data, const TSelectedItems& Items,
                                  const TStyleConverter& Convert, bool Recursive);
    static void ConvertAllStyles(TCustomRDData& Data, const TStyleConverter& Convert);
    void ReadSelection(TRDLayoutPos& Anchor, TRDLayoutPos& Caret);
    void WriteSelection(const TRDLayoutPos& Anchor, const TRDLayoutPos& Caret);
    void MoveCaret(const TRDLayoutPos& NewCaret, bool Extend, bool KeepDesiredX = false);
    // The arrow keys' moves: in the order of the screen through lines with right-to-left
    // text, else in the order of the characters.
    TRDLayoutPos PosLeft(const TEditDoc& Doc, const TRDLayoutPos& P);
    TRDLayoutPos PosRight(const TEditDoc& Doc, const TRDLayoutPos& P);
    std::optional<TRDLayoutPos> VisualStep(const TEditDoc& Doc, const TRDLayoutPos& P, bool Left);
    TRDLayoutPos LogicalLeft(const TEditDoc& Doc, const TRDLayoutPos& P);
    TRDLayoutPos LogicalRight(const TEditDoc& Doc, const TRDLayoutPos& P);
    static constexpr int KMaxVisualStepLine = 4000;
    TRDLayoutPos PosVertical(const TEditDoc& Doc, const TRDLayoutPos& P, int Lines);
    static QString ParaText(const TEditDoc& Doc, int Para);
    void EnsureCaretVisible();
    void RestartBlink();
    QRectF CaretRect();

    // ---- table cells and text boxes (RichDocEditCells.cpp)
    // The document the caret is in; the editor's own when the way to a cell or box no longer fits.
    TEditDoc EditDoc();
    // The way through the cells of the editor's document as laid out now.
    TRDCellNavigator Navigator();
    // Puts the caret at Place; Extend keeps the anchor, which across the cells of one table
    // selects the cells between.
    void MoveToPlace(const TEditPlace& Place, bool Extend);
    // Arrow keys where they cross a cell's edge or a table's; false when they do not.
    bool MoveAcrossCells(int Key, bool Extend);
    bool MoveHorizontallyAcrossCells(const TEditDoc& Doc, const TRDLayoutPos& Caret, bool Left, bool Extend);
    bool MoveVerticallyAcrossCells(const TEditDoc& Doc, const TRDLayoutPos& Caret, bool Up, bool Extend);
    // An arrow key at the edge of a box's text: the caret goes beside the box.
    bool LeaveBox(bool Left, bool Extend);
    // The cells a selection across cells covers (empty without one).
    std::vector<TCustomRDFormattedData*> RangeCells();
    bool InCellRange() const { return FRangeAnchor.has_value(); }
    // Leaves a selection across cells, keeping the caret in its cell.
    void DropCellRange();
    TRDEditRDData::TChosenCell FRangeAnchorCell;
    std::optional<TRDLayoutPos> FRangeAnchor;

    // A whole document put aside, with its selection and the cell the caret was in.
    struct TUndoStep
    {
        std::vector<TCustomRDData::TItemEntry> Items;
        int SelStartNo = -1, SelStartOffs = 0, SelEndNo = -1, SelEndOffs = 0;
        TCellPath Path;
        int CellSelStartNo = -1, CellSelStartOffs = 0, CellSelEndNo = -1, CellSelEndOffs = 0;
    };
    TUndoStep SnapshotDocument();
    // The way to the cell being edited and the selection inside it.
    void SaveCellPlace(TUndoStep& Step);
    // Puts Step's document in place and the current one into Step.
    void ExchangeDocument(TUndoStep& Step);
    // Lays out again after a change and tells the handler.
    void AfterEdit(bool Changed);
    // The cell the caret is in, for changes made there; nullptr at the top level.
    TCustomRDFormattedData* CellBeingEdited();

    std::vector<TUndoStep> FUndoList, FRedoList;
    std::optional<TUndoStep> FOpenStep;
    int FUndoDepth = 0;

    TRDLayoutPos FAnchor, FCaret;
    // The selection in layout positions is valid for this layout only; the
    // document's item positions are the truth between layouts.
    bool FPosValid = false;
    bool FCaretAtLineEnd = false;
    qreal FDesiredX = -1;
    bool FDragging = false;
    bool FCaretVisible = false;
    QBasicTimer FBlink;
};

class TRichDocEdit : public TCustomRichDocEdit
{
    Q_OBJECT

public:
    using TCustomRichDocEdit::TCustomRichDocEdit;
};
