/*
 * Turns keyboard and mouse input into caret moves, selections, copies and style changes over a
 * rich document drawn by TCustomRichDoc. The document keeps the selection as item numbers and
 * offsets, while the editor works in layout positions (paragraph and offset within it) cached in
 * FAnchor and FCaret; FPosValid marks that cache stale after a document change or a direct write
 * of item bounds. Each operation acts on EditDoc(), the document or table cell holding the
 * selection, and converts positions through a TRDLayoutGeometry built over that document's layout.
 * A range of whole table cells, when present, is used before the text selection in copying, style
 * conversion and painting. The caret blinks on the FBlink timer only while the widget has focus.
 */
#include "platform/richdoc/edit/RichDocEdit.h"

#include "platform/richdoc/edit/RDShownText.h"

#include "platform/richdoc/model/RDTableItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <map>

using namespace TRDVirtualKeys;

namespace {

// Pairs a Qt key code with the virtual-key code the key handlers compare against.
struct TKeyMap
{
    int QtKey;
    int VirtualKey;
};

// Searched first by RDVirtualKeyOf; Backtab shares Tab's code and Enter shares Return's, so
// handlers see them as the same key.
constexpr TKeyMap KKeyMap[] = {
    {Qt::Key_Backspace, vkBack}, {Qt::Key_Tab, vkTab},       {Qt::Key_Backtab, vkTab},
    {Qt::Key_Return, vkReturn},  {Qt::Key_Enter, vkReturn},  {Qt::Key_Escape, vkEscape},
    {Qt::Key_Space, 32},         {Qt::Key_PageUp, vkPrior},  {Qt::Key_PageDown, vkNext},
    {Qt::Key_End, vkEnd},        {Qt::Key_Home, vkHome},     {Qt::Key_Left, vkLeft},
    {Qt::Key_Up, vkUp},          {Qt::Key_Right, vkRight},   {Qt::Key_Down, vkDown},
    {Qt::Key_Insert, vkInsert},  {Qt::Key_Delete, vkDelete}, {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},       {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},      {Qt::Key_Print, 44},        {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},          {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
};

const QColor KCaretColor(Qt::black);
// Translucent, so that a highlight just given to the selected text shows through.
constexpr TAlphaColor KSelectionColor = 0x663399FF;
// Chosen by PaintSelection while the widget lacks focus.
constexpr TAlphaColor KInactiveSelectionColor = 0x50808890;

} // namespace

// Table entries first, then F1 to F24 as 112 onward (F5 gives 116), then letters and digits
// unchanged, since Qt's codes for them are their ASCII capitals and digits; any other key gives 0.
int RDVirtualKeyOf(int QtKey)
{
    for (const TKeyMap& M : KKeyMap)
        if (M.QtKey == QtKey)
            return M.VirtualKey;
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return 112 + (QtKey - Qt::Key_F1);
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return QtKey;
    return 0;
}

// Starts on an empty editable document with a null style sheet; input methods, drops and the
// context menu are off, so input arrives only as key and mouse events.
TCustomRichDocEdit::TCustomRichDocEdit(QWidget* Parent)
    : TCustomRichDoc(std::make_unique<TRDEditRDData>(nullptr), Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

TCustomRichDocEdit::~TCustomRichDocEdit() = default;

void TCustomRichDocEdit::TakeDocument(std::unique_ptr<TRDEditRDData> Data, bool Numbered)
{
    // Steps and a cell range refer to the document that goes.
    ClearUndo();
    FRangeAnchor.reset();
    ReplaceRDData(std::move(Data), Numbered);
}

// Hands out the current document and puts an empty one in its place that shares its style sheet
// and header/footer setting; undo and the cell range are cleared first because they point into the
// document that leaves.
TRichDocRemains TCustomRichDocEdit::ReleaseDocument()
{
    ClearUndo();
    FRangeAnchor.reset();
    auto Empty = std::make_unique<TRDEditRDData>(RDData()->GetRDStyle());
    Empty->SetHasHeaderFooter(RDData()->HasHeaderFooter());
    return ReleaseRDData(std::move(Empty));
}

// Any change may move items, so the cached layout positions are marked stale before the base class
// reacts.
void TCustomRichDocEdit::DocumentChanged()
{
    FPosValid = false;
    TCustomRichDoc::DocumentChanged();
}

// ------------------------------------------------------------------ selection

void TCustomRichDocEdit::ReadSelection(TRDLayoutPos& Anchor, TRDLayoutPos& Caret)
{
    // Positions are recomputed from the item bounds only when stale; bounds outside the item list
    // or an empty layout leave both at the default position.
    if (!FPosValid) {
        const TEditDoc Doc = EditDoc();
        const TRDDocLayout& L = *Doc.Layout;
        FAnchor = FCaret = TRDLayoutPos{};
        int SN, SO, EN, EO;
        Doc.Data->GetSelectionBounds(SN, SO, EN, EO);
        const int Count = Doc.Data->ItemCount();
        if (SN >= 0 && EN >= 0 && SN < Count && EN < Count && !L.Paras.empty()) {
            TRDLayoutGeometry G(*Doc.Data, L);
            FAnchor = G.ItemToPos(SN, SO);
            FCaret = G.ItemToPos(EN, EO);
        }
        FPosValid = true;
    }
    Anchor = FAnchor;
    Caret = FCaret;
}

// Keeps the selection in both forms, item bounds in the document and layout positions in the
// cache, so the next read needs no conversion; with no paragraphs laid out nothing changes.
void TCustomRichDocEdit::WriteSelection(const TRDLayoutPos& Anchor, const TRDLayoutPos& Caret)
{
    const TEditDoc Doc = EditDoc();
    if (Doc.Layout->Paras.empty())
        return;
    TRDLayoutGeometry G(*Doc.Data, *Doc.Layout);
    int SN, SO, EN, EO;
    G.PosToItem(Anchor, SN, SO);
    G.PosToItem(Caret, EN, EO);
    Doc.Data->SetSelectionBounds(SN, SO, EN, EO);
    FAnchor = Anchor;
    FCaret = Caret;
    FPosValid = true;
}

TRDLayoutPos TCustomRichDocEdit::CaretPos()
{
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    return C;
}

TRDLayoutPos TCustomRichDocEdit::AnchorPos()
{
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    return A;
}

bool TCustomRichDocEdit::SelectionExists()
{
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    // A cell range counts as a selection whatever the text positions are.
    return InCellRange() || !(A == C);
}

void TCustomRichDocEdit::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo,
                                            int& EndItemOffs)
{
    RDData()->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

void TCustomRichDocEdit::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo,
                                            int EndItemOffs)
{
    // The bounds are in the root document's items, so any cell range, any selection inside the
    // chosen cell and the chosen-cell path are dropped; the caret's line-end state and desired x
    // reset because the caret has jumped.
    DropCellRange();
    const TCellPath& Path = RDData()->ChosenCells();
    if (TCustomRDFormattedData* Cell = Path.empty() ? nullptr : RDData()->ChosenDocAt(Path.size()))
        Cell->Deselect();
    RDData()->SetChosenCells({});
    RDData()->SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
    FPosValid = false;
    FCaretAtLineEnd = false;
    FDesiredX = -1;
    viewport()->update();
}

void TCustomRichDocEdit::Deselect()
{
    if (InCellRange()) {
        DropCellRange();
    } else {
        // Collapses onto the caret, not the anchor.
        TRDLayoutPos A, C;
        ReadSelection(A, C);
        WriteSelection(C, C);
    }
    viewport()->update();
}

void TCustomRichDocEdit::SelectAll()
{
    // Inside a cell, as in word processors, the cell's text is all there is to select first.
    DropCellRange();
    const TEditDoc Doc = EditDoc();
    const TRDDocLayout& L = *Doc.Layout;
    if (L.Paras.empty())
        return;
    // From the first paragraph's start to the last one's end: three paragraphs with the last 12
    // long give {0, 0} to {2, 12}.
    WriteSelection({0, 0}, {int(L.Paras.size()) - 1, L.Paras.back().TextLength});
    viewport()->update();
}

// Builds a paragraph's text from its items in order: text items as shown, a tab item as a tab
// character, any other non-text item as U+FFFC; items the layout gave no length are skipped.
// Callers index the result with layout offsets.
QString TCustomRichDocEdit::ParaText(const TEditDoc& Doc, int Para)
{
    const TRDDocLayout& L = *Doc.Layout;
    const TRDLayoutPara& P = L.Paras[Para];
    QString S;
    S.reserve(P.TextLength);
    for (int I = P.FirstItem; I <= P.LastItem; ++I) {
        if (L.ItemLen[I] == 0)
            continue;
        if (Doc.Data->GetItem(I)->StyleNo >= 0)
            S += RDShownItemText(*Doc.Data, I);
        else
            S += Doc.Data->GetItem(I)->StyleNo == rdsoTab ? QChar(u'\t') : QChar(0xFFFC);
    }
    return S;
}

QString TCustomRichDocEdit::GetSelText()
{
    if (InCellRange()) {
        // Whole cells: their texts one after another, as plain text has no tables.
        QString Result;
        for (TCustomRDFormattedData* Cell : RangeCells()) {
            if (!Result.isEmpty())
                Result += QStringLiteral("\r\n");
            // Paragraphs inside a cell, like the cells themselves, are separated by CR LF;
            // non-text items other than tabs add nothing.
            for (int I = 0; I < Cell->ItemCount(); ++I) {
                if (I > 0 && Cell->IsParaStart(I))
                    Result += QStringLiteral("\r\n");
                const TCustomRDItemInfo* Item = Cell->GetItem(I);
                if (Item->StyleNo >= 0)
                    Result += RDShownItemText(*Cell, I);
                else if (Item->StyleNo == rdsoTab)
                    Result += u'\t';
            }
        }
        return Result;
    }
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    const TEditDoc Doc = EditDoc();
    // Anchor and caret may come in either order; the span runs from the earlier to the later.
    const TRDLayoutPos S = std::min(A, C), E = std::max(A, C);
    QString Result;
    for (int P = S.Para; P <= E.Para && P < int(Doc.Layout->Paras.size()); ++P) {
        const QString T = ParaText(Doc, P);
        const int From = P == S.Para ? S.Pos : 0;
        const int To = P == E.Para ? E.Pos : int(T.size());
        if (P > S.Para)
            Result += QStringLiteral("\r\n");
        Result += T.mid(From, To - From).remove(QChar(0xFFFC));
    }
    return Result;
}

int TCustomRichDocEdit::CurTextStyleNo()
{
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    const TEditDoc Doc = EditDoc();
    if (Doc.Data->ItemCount() == 0 || Doc.Layout->Paras.empty())
        return 0;
    TRDLayoutGeometry G(*Doc.Data, *Doc.Layout);
    int ItemNo, Offs;
    // With the caret before the anchor the item after the caret is taken, otherwise the one before
    // it, so the style is that of the text just selected or typed over.
    G.PosToItem(C, ItemNo, Offs, /*PreferNext=*/C < A);
    if (ItemNo < 0)
        return 0;
    const TCustomRDItemInfo* Item = Doc.Data->GetItem(ItemNo);
    // Non-text items answer with their associated text style; no items, no layout or no usable
    // number gives 0.
    const int No = Item->StyleNo >= 0 ? Item->StyleNo : Item->AssociatedTextStyleNo();
    return No >= 0 && Style() ? Style()->ValidTextStyleNo(No) : 0;
}

void TCustomRichDocEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ style conversion

void TCustomRichDocEdit::ApplyStyleConversion(int UserData, bool Recursive)
{
    // FLastConverted lists the ranges changed by the latest conversion; it is emptied even when
    // nothing is converted.
    FLastConverted.clear();
    if (ReadOnly() || !SelectionExists())
        return;
    // Undo steps hold whole documents; one taken before this change would lose it.
    ClearUndo();
    // Each style is asked about once, however many items use it.
    std::map<int, int> NewStyles;
    // Memoises OnStyleConversion's answers; an answer below 0 or past the sheet's text styles
    // keeps the old style, e.g. old 3 answered with 99 in a sheet of 10 styles stays 3.
    // AppliedToText is false for a non-text item's associated style.
    const TStyleConverter Convert = [&](int OldStyle, bool AppliedToText) {
        auto It = NewStyles.find(OldStyle);
        if (It != NewStyles.end())
            return It->second;
        int NewStyle = OldStyle;
        if (OnStyleConversion)
            OnStyleConversion(this, OldStyle, UserData, AppliedToText, NewStyle);
        if (!Style() || NewStyle < 0 || NewStyle >= Style()->TextStyles.Count())
            NewStyle = OldStyle;
        NewStyles.emplace(OldStyle, NewStyle);
        return NewStyle;
    };
    if (InCellRange()) {
        // Across cells the whole text of every cell covered changes, as in word processors.
        for (TCustomRDFormattedData* Cell : RangeCells()) {
            ConvertAllStyles(*Cell, Convert);
            FLastConverted.push_back({Cell, 0, Cell->ItemCount() - 1});
        }
        // Cell changes are inside the root document's tables, so the whole document is formatted
        // again.
        RDData()->Changed();
        Format();
        viewport()->update();
        Change();
        return;
    }
    TRDLayoutPos Anchor, Caret;
    ReadSelection(Anchor, Caret);
    const TEditDoc Doc = EditDoc();
    TCustomRDFormattedData& Data = *Doc.Data;
    // Styles change no numbers: the root text's touched paragraphs may be laid out alone.
    const bool InPlace = &Data == RDData() && LayoutCurrent();
    const int CountBefore = Data.ItemCount();
    // Text items cut by the selection's ends are split first, so only their selected parts change.
    const TSelectedItems Items = SplitSelectionEnds(Doc, std::min(Anchor, Caret), std::max(Anchor, Caret));
    ConvertItemStyles(Data, Items, Convert, Recursive);
    // The range to normalise widens to whole paragraphs and one item past the selection, so pieces
    // now sharing a style can join neighbours on both sides.
    const int First = std::max(0, Data.GetFirstParaItem(Items.First));
    const int Last = Data.GetLastParaItem(std::min(Items.Last + 1, Data.ItemCount() - 1));
    const int Count = Data.ItemCount();
    Data.NormalizeItemRange(First, Last, false);
    // Joining takes items only from within the range.
    const int NewLast = Last - (Count - Data.ItemCount());
    FLastConverted.push_back({&Data, First, NewLast});
    Data.Changed();
    // RelayoutItems gets the change in item count, which splitting and joining can make nonzero;
    // if it returns false, or the layout cannot be patched in place, everything is formatted
    // again.
    if (!InPlace || !RelayoutItems(First, NewLast, Data.ItemCount() - CountBefore))
        Format();
    // Positions inside paragraphs survive splitting and joining.
    WriteSelection(Anchor, Caret);
    viewport()->update();
    Change();
}

TCustomRichDocEdit::TSelectedItems TCustomRichDocEdit::SplitSelectionEnds(const TEditDoc& Doc,
                                                                          const TRDLayoutPos& Start,
                                                                          const TRDLayoutPos& End)
{
    TCustomRDFormattedData& Data = *Doc.Data;
    TSelectedItems Items;
    int FirstOffs = 0;
    {
        // The geometry is used only for the two lookups, before any split changes the items.
        const TRDLayoutGeometry Geometry(Data, *Doc.Layout);
        Geometry.PosToItem(Start, Items.First, FirstOffs, /*PreferNext=*/true);
        Geometry.PosToItem(End, Items.Last, Items.LastOffs, /*PreferNext=*/false);
    }
    auto IsText = [&Data](int ItemNo) { return Data.GetItem(ItemNo)->StyleNo >= 0; };
    // Offsets count from 1, so 1 is an item's start and its length plus 1 its end; only offsets
    // strictly between split. The end is split before the start so the start's item number still
    // holds.
    if (IsText(Items.Last) && Items.LastOffs > 1 && Items.LastOffs <= Data.GetItemText(Items.Last).size())
        Data.SplitTextItem(Items.Last, Items.LastOffs);
    if (IsText(Items.First) && FirstOffs > 1 && FirstOffs <= Data.GetItemText(Items.First).size()) {
        const int Second = Data.SplitTextItem(Items.First, FirstOffs);
        // Second is the item now holding the selected part; Last moves up by one, as every item
        // after the split does.
        if (Second >= 0) {
            if (Items.Last >= Items.First)
                ++Items.Last;
            Items.First = Second;
        }
    } else if (IsText(Items.First) && FirstOffs > Data.GetItemText(Items.First).size() &&
               Items.First < Items.Last) {
        ++Items.First; // the selection starts at the end of this item
    }
    return Items;
}

void TCustomRichDocEdit::ConvertItemStyles(TCustomRDData& Data, const TSelectedItems& Items,
                                           const TStyleConverter& Convert, bool Recursive)
{
    for (int I = Items.First; I <= Items.Last; ++I) {
        TCustomRDItemInfo* Item = Data.GetItem(I);
        if (Item->StyleNo >= 0) {
            // An empty end piece (selection ending at an item's start) keeps its style.
            if (I == Items.Last && Items.LastOffs <= 1 && Items.First != Items.Last &&
                !Data.GetItemText(I).isEmpty())
                continue;
            Item->StyleNo = Convert(Item->StyleNo, true);
            continue;
        }
        // Non-text items keep their own style number; only their associated text style is
        // converted.
        if (Item->AssociatedTextStyleNo() >= 0)
            Item->SetAssociatedTextStyleNo(Convert(Item->AssociatedTextStyleNo(), false));
        if (!Recursive)
            continue;
        // A box selected whole changes all through, as a table's cells do.
        if (TRDNoteData* Box = RDBoxDocument(*Item)) {
            ConvertAllStyles(*Box, Convert);
        } else if (auto* Table = dynamic_cast<TRDTableItemInfo*>(Item)) {
            for (const TRDTableRow& Row : Table->Rows)
                for (const auto& Cell : Row.Cells)
                    if (Cell)
                        ConvertAllStyles(*Cell, Convert);
        }
    }
}

// Converts every item of Data, nested boxes and tables included, then joins pieces left in the
// same style; an empty document is left untouched.
void TCustomRichDocEdit::ConvertAllStyles(TCustomRDData& Data, const TStyleConverter& Convert)
{
    if (Data.IsEmpty())
        return;
    const int Last = Data.ItemCount() - 1;
    // GetOffsAfterItem puts the end offset after the last item, so that item counts as selected to
    // its end.
    ConvertItemStyles(Data, {0, Last, Data.GetOffsAfterItem(Last)}, Convert, true);
    Data.NormalizeItemRange(0, Data.ItemCount() - 1, false);
}

void TCustomRichDocEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

// ------------------------------------------------------------------ moving

std::optional<TRDLayoutPos> TCustomRichDocEdit::VisualStep(const TEditDoc& Doc, const TRDLayoutPos& P,
                                                           bool Left)
{
    const TRDLayoutGeometry G(*Doc.Data, *Doc.Layout);
    const int LineNo = G.LineOfPos(P, FCaretAtLineEnd);
    // Steps visually only on lines holding right-to-left text; nullopt lets the caller step in
    // text order.
    if (LineNo < 0 || !G.LineHasRtl(LineNo))
        return std::nullopt;
    const TRDLayoutLine& Line = Doc.Layout->Lines[size_t(LineNo)];
    // Every stop of the line is measured; a line this long is stepped through logically.
    if (Line.EndPos - Line.StartPos > KMaxVisualStepLine)
        return std::nullopt;
    const int Next = G.VisualNeighbour(LineNo, P.Pos, Left);
    if (Next >= 0)
        return TRDLayoutPos{P.Para, Next};
    // At the line's edge: on to the line before or after it in reading order.
    const bool Backwards = Left != Doc.Layout->Paras[size_t(P.Para)].Rtl;
    return Backwards ? LogicalLeft(Doc, {P.Para, Line.StartPos}) : LogicalRight(Doc, {P.Para, Line.EndPos});
}

TRDLayoutPos TCustomRichDocEdit::PosLeft(const TEditDoc& Doc, const TRDLayoutPos& P)
{
    // Left in visual order on bidirectional lines, otherwise one character back in the text.
    return VisualStep(Doc, P, true).value_or(LogicalLeft(Doc, P));
}

TRDLayoutPos TCustomRichDocEdit::PosRight(const TEditDoc& Doc, const TRDLayoutPos& P)
{
    return VisualStep(Doc, P, false).value_or(LogicalRight(Doc, P));
}

TRDLayoutPos TCustomRichDocEdit::LogicalLeft(const TEditDoc& Doc, const TRDLayoutPos& P)
{
    if (P.Pos > 0) {
        const QString T = ParaText(Doc, P.Para);
        int Pos = P.Pos - 1;
        // Steps over a whole surrogate pair, e.g. from offset 5 behind an emoji at offsets 3 and 4
        // to offset 3, never between its halves.
        if (Pos > 0 && T.at(Pos).isLowSurrogate() && T.at(Pos - 1).isHighSurrogate())
            --Pos;
        return {P.Para, Pos};
    }
    // At a paragraph's start the caret goes to the end of the one before; at the document's start
    // it stays put.
    if (P.Para > 0)
        return {P.Para - 1, Doc.Layout->Paras[P.Para - 1].TextLength};
    return P;
}

TRDLayoutPos TCustomRichDocEdit::LogicalRight(const TEditDoc& Doc, const TRDLayoutPos& P)
{
    const TRDDocLayout& L = *Doc.Layout;
    if (P.Pos < L.Paras[P.Para].TextLength) {
        const QString T = ParaText(Doc, P.Para);
        int Pos = P.Pos + 1;
        // From offset 3 before a pair at offsets 3 and 4 the caret goes to 5.
        if (Pos < T.size() && T.at(Pos).isLowSurrogate() && T.at(Pos - 1).isHighSurrogate())
            ++Pos;
        return {P.Para, Pos};
    }
    if (P.Para + 1 < int(L.Paras.size()))
        return {P.Para + 1, 0};
    return P;
}

TRDLayoutPos TCustomRichDocEdit::PosVertical(const TEditDoc& Doc, const TRDLayoutPos& P, int Lines)
{
    const TRDDocLayout& L = *Doc.Layout;
    TRDLayoutGeometry G(*Doc.Data, L);
    const int Line = G.LineOfPos(P, FCaretAtLineEnd);
    // The desired x is kept in the editor's own layout, so that it survives moves between cells.
    if (FDesiredX < 0)
        FDesiredX = Doc.Origin.x() + G.PosToX(Line, P.Pos);
    // The target is clamped to the first or last line; when it cannot move, e.g. Up on the first
    // line, the caret goes to that line's start, or its end for Down.
    const int Target = std::clamp(Line + Lines, 0, int(L.Lines.size()) - 1);
    if (Target == Line)
        return Lines < 0 ? TRDLayoutPos{P.Para, L.Lines[Line].StartPos}
                         : TRDLayoutPos{P.Para, L.Lines[Line].EndPos};
    // XToPos takes x relative to this document, so the origin added when FDesiredX was set is
    // taken off again.
    const int Pos = G.XToPos(Target, FDesiredX - Doc.Origin.x());
    const TRDLayoutLine& T = L.Lines[Target];
    // Landing on a wrapped line's end keeps the caret on that line.
    FCaretAtLineEnd = Pos == T.EndPos && T.EndPos < L.Paras[T.Para].TextLength;
    return {T.Para, Pos};
}

void TCustomRichDocEdit::MoveCaret(const TRDLayoutPos& NewCaret, bool Extend, bool KeepDesiredX)
{
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    if (InCellRange()) {
        // The anchor is in another cell: within the caret's cell only the caret moves.
        if (!Extend)
            DropCellRange();
        A = NewCaret;
    }
    // Extend keeps the anchor; otherwise both ends move to NewCaret.
    WriteSelection(Extend ? A : NewCaret, NewCaret);
    // Only vertical and page moves pass KeepDesiredX, so a run of them keeps its column while any
    // other move forgets it.
    if (!KeepDesiredX)
        FDesiredX = -1;
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
}

// Returns whether the key was handled as navigation; Shift extends the selection from the anchor.
bool TCustomRichDocEdit::DoNavigationKey(int Key, Qt::KeyboardModifiers Shift)
{
    const bool Extend = Shift.testFlag(Qt::ShiftModifier);
    const bool Ctrl = Shift.testFlag(Qt::ControlModifier);
    const bool Arrow = Key >= vkLeft && Key <= vkDown;
    if (EditDoc().Layout->Paras.empty())
        return (Arrow && MoveAcrossCells(Key, Extend)) || (Key >= vkPrior && Key <= vkDown);
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    const TEditDoc Doc = EditDoc();
    const TRDDocLayout& L = *Doc.Layout;
    TRDLayoutGeometry G(*Doc.Data, L);
    switch (Key) {
        case vkLeft:
        case vkRight: {
            FCaretAtLineEnd = false;
            const bool Left = Key == vkLeft;
            // Without Shift, a selection collapses to its start (or end).
            if (!Extend && InCellRange()) {
                DropCellRange();
                MoveCaret(C, false);
            } else if (!Extend && !(A == C)) {
                MoveCaret(Left ? std::min(A, C) : std::max(A, C), false);
            } else if (!MoveAcrossCells(Key, Extend)) {
                MoveCaret(Left ? PosLeft(Doc, C) : PosRight(Doc, C), Extend);
            }
            return true;
        }
        case vkUp:
        case vkDown:
            if (!MoveAcrossCells(Key, Extend))
                MoveCaret(PosVertical(Doc, C, Key == vkUp ? -1 : 1), Extend, /*KeepDesiredX=*/true);
            return true;
        case vkPrior:
        case vkNext: {
            const TRDLayoutLine& Cur = L.Lines[G.LineOfPos(C, FCaretAtLineEnd)];
            // A page is the viewport's height, taken from the current line's top and clamped at 0:
            // a line top of 900 with a 400-high viewport aims at y 1300 for PageDown.
            const qreal Y = Cur.Top + (Key == vkNext ? 1 : -1) * viewport()->height();
            const int Lines = L.LineAtY(std::max<qreal>(Y, 0)) - G.LineOfPos(C, FCaretAtLineEnd);
            MoveCaret(PosVertical(Doc, C, Lines), Extend, /*KeepDesiredX=*/true);
            return true;
        }
        case vkHome: {
            const int Start = L.Lines[G.LineOfPos(C, FCaretAtLineEnd)].StartPos;
            FCaretAtLineEnd = false;
            if (Ctrl && !Extend && !RDData()->ChosenCells().empty())
                MoveToPlace({}, false); // out of the table, to the document's start
            else
                MoveCaret(Ctrl ? TRDLayoutPos{0, 0} : TRDLayoutPos{C.Para, Start}, Extend);
            return true;
        }
        case vkEnd: {
            if (Ctrl) {
                FCaretAtLineEnd = false;
                if (!Extend && !RDData()->ChosenCells().empty()) {
                    const TRDDocLayout& Top = Layout();
                    MoveToPlace({{}, {int(Top.Paras.size()) - 1, Top.Paras.back().TextLength}}, false);
                } else {
                    MoveCaret({int(L.Paras.size()) - 1, L.Paras.back().TextLength}, Extend);
                }
                return true;
            }
            const TRDLayoutLine& Line = L.Lines[G.LineOfPos(C, FCaretAtLineEnd)];
            // The caret stays at the end of a wrapped line rather than jumping to the next line's
            // start, except on a paragraph's last line.
            FCaretAtLineEnd = Line.EndPos < L.Paras[Line.Para].TextLength;
            MoveCaret({C.Para, Line.EndPos}, Extend);
            return true;
        }
        default:
            return false;
    }
}

// ------------------------------------------------------------------ events

namespace {
// Ctrl, Alt or Meta make a key a command even when it carries text.
bool IsCommandKey(const QKeyEvent* Event)
{
    return Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
} // namespace

namespace {
// The key of a Qt key event as the key handlers see it: a key that types a character comes as
// code 0 with its character; any other key as its virtual-key code.
void KeyOfEvent(const QKeyEvent* Event, int& Key, QChar& KeyChar)
{
    Key = RDVirtualKeyOf(Event->key());
    KeyChar = QChar();
    const QString Text = Event->text();
    if (!IsCommandKey(Event) && !Text.isEmpty() && Text.at(0).isPrint()) {
        Key = 0;
        KeyChar = Text.at(0);
    }
}
} // namespace

void TCustomRichDocEdit::keyPressEvent(QKeyEvent* Event)
{
    int Key = 0;
    QChar KeyChar;
    KeyOfEvent(Event, Key, KeyChar);
    const bool Command = IsCommandKey(Event);
    // OnKeyDown hears of every key before any handling here.
    if (OnKeyDown)
        OnKeyDown(this, Key, KeyChar, Event->modifiers());
    Event->accept();
    // A key with neither a code nor a character ends here.
    if (Key == 0 && KeyChar.isNull())
        return;
    if (Key == vkTab && !Command)
        return;
    // Copying goes through CopyRTF; Ctrl+A is checked by key code.
    if (Event->matches(QKeySequence::Copy)) {
        CopyRTF();
        return;
    }
    if (Key == 'A' && Event->modifiers().testFlag(Qt::ControlModifier)) {
        SelectAll();
        return;
    }
    // Everything else, typed characters included, goes to navigation, which ignores keys it does
    // not know.
    DoNavigationKey(Key, Event->modifiers());
}

void TCustomRichDocEdit::keyReleaseEvent(QKeyEvent* Event)
{
    int Key = 0;
    QChar KeyChar;
    KeyOfEvent(Event, Key, KeyChar);
    if (OnKeyUp)
        OnKeyUp(this, Key, KeyChar, Event->modifiers());
    Event->accept();
}

void TCustomRichDocEdit::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        TCustomRichDoc::mousePressEvent(Event);
        return;
    }
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (Layout().Paras.empty())
        return;
    const QPointF P = ViewportToLayout(Event->position());
    const bool Extend = Event->modifiers().testFlag(Qt::ShiftModifier);
    TEditPlace Place;
    // Without Shift the click may descend into nested documents; Shift-click looks in the current
    // document, or inside the chosen table so that it can reach other cells.
    if (!Extend)
        Place = Navigator().PlaceAtPoint(P, {}, /*Descend=*/true);
    else if (RDData()->ChosenCells().empty())
        Place = Navigator().PlaceAtPoint(P, {}, /*Descend=*/false);
    else
        Place = Navigator().PlaceInTableAtPoint(P, RDData()->ChosenCells());
    MoveToPlace(Place, Extend);
    FCaretAtLineEnd = Place.AtLineEnd;
    // Only a left press starts a drag for mouseMoveEvent to extend.
    FDragging = true;
}

void TCustomRichDocEdit::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FDragging || !(Event->buttons() & Qt::LeftButton))
        return;
    const QPointF P = ViewportToLayout(Event->position());
    // A drag stays in the document (or the table) where it began.
    TCellPath Anchor = RDData()->ChosenCells();
    // In a cell range the path's last cell is replaced by the cell where the range began, so the
    // place is found from the range's start.
    if (InCellRange())
        Anchor.back() = FRangeAnchorCell;
    const TEditPlace Place = Anchor.empty() ? Navigator().PlaceAtPoint(P, {}, /*Descend=*/false)
                                            : Navigator().PlaceInTableAtPoint(P, Anchor);
    MoveToPlace(Place, /*Extend=*/true);
    FCaretAtLineEnd = Place.AtLineEnd;
}

void TCustomRichDocEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FDragging = false;
    TCustomRichDoc::mouseReleaseEvent(Event);
}

void TCustomRichDocEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton || Layout().Paras.empty())
        return;
    const TEditPlace Place =
        Navigator().PlaceAtPoint(ViewportToLayout(Event->position()), {}, /*Descend=*/true);
    MoveToPlace(Place, false);
    // EditDoc() is read after MoveToPlace, since the click may have entered another cell.
    const TEditDoc Doc = EditDoc();
    if (Doc.Layout->Paras.empty())
        return;
    const TRDLayoutPos P = Place.Pos;
    const QString T = ParaText(Doc, P.Para);
    if (T.isEmpty())
        return;
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Word, T);
    // The word that the click falls in, or the one that ends at it.
    int Pos = std::min<int>(P.Pos, T.size() - 1);
    // Clicking just after "word" in "word." lands on the dot at offset 4; stepping back to 3
    // selects "word" rather than the dot.
    if (Pos > 0 && !T.at(Pos).isLetterOrNumber() && T.at(Pos - 1).isLetterOrNumber())
        --Pos;
    Finder.setPosition(Pos);
    // At a boundary the word starts at Pos itself; the finder returns -1 when no boundary exists,
    // which the checks below turn into the text's ends.
    int Start = Finder.isAtBoundary() ? Pos : int(Finder.toPreviousBoundary());
    Finder.setPosition(Pos);
    int End = int(Finder.toNextBoundary());
    if (Start < 0)
        Start = 0;
    if (End < 0)
        End = T.size();
    FCaretAtLineEnd = false;
    WriteSelection({P.Para, Start}, {P.Para, End});
    FDragging = false;
    viewport()->update();
}

void TCustomRichDocEdit::focusInEvent(QFocusEvent* Event)
{
    TCustomRichDoc::focusInEvent(Event);
    RestartBlink();
    viewport()->update();
    if (OnEnter)
        OnEnter(this);
}

void TCustomRichDocEdit::focusOutEvent(QFocusEvent* Event)
{
    TCustomRichDoc::focusOutEvent(Event);
    FBlink.stop();
    FCaretVisible = false;
    // Losing focus stops the blink, hides the caret and ends any drag.
    FDragging = false;
    viewport()->update();
}

void TCustomRichDocEdit::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() != FBlink.timerId()) {
        TCustomRichDoc::timerEvent(Event);
        return;
    }
    FCaretVisible = !FCaretVisible;
    // Only the caret's area, grown by 2 pixels on each side, is repainted on each blink.
    viewport()->update(CaretRect().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void TCustomRichDocEdit::RestartBlink()
{
    if (!hasFocus())
        return;
    FCaretVisible = true;
    // Each phase lasts half the platform's flash time; a time of zero or less stops blinking and
    // leaves the caret shown.
    const int Interval = QApplication::styleHints()->cursorFlashTime() / 2;
    if (Interval > 0)
        FBlink.start(Interval, this);
    else
        FBlink.stop();
}

QRectF TCustomRichDocEdit::CaretRect()
{
    const TEditDoc Doc = EditDoc();
    const TRDDocLayout& L = *Doc.Layout;
    if (L.Lines.empty())
        return QRectF(LayoutToViewport(Doc.Origin), QSizeF(1, 16));
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    TRDLayoutGeometry G(*Doc.Data, L);
    const int LineNo = G.LineOfPos(C, FCaretAtLineEnd);
    if (LineNo < 0)
        return {};
    const TRDLayoutLine& Line = L.Lines[LineNo];
    const qreal X = G.PosToX(LineNo, C.Pos);
    return QRectF(LayoutToViewport(Doc.Origin + QPointF(X, Line.Top)), QSizeF(1, Line.Height));
}

void TCustomRichDocEdit::EnsureCaretVisible()
{
    const TEditDoc Doc = EditDoc();
    const TRDDocLayout& L = *Doc.Layout;
    if (L.Lines.empty())
        return;
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    TRDLayoutGeometry G(*Doc.Data, L);
    const int LineNo = G.LineOfPos(C, FCaretAtLineEnd);
    if (LineNo < 0)
        return;
    const TRDLayoutLine& Line = L.Lines[LineNo];
    QScrollBar* V = verticalScrollBar();
    // Scroll values include the KMargin border, and the line is kept KMargin inside the view: a
    // line from 1000 to 1020 with origin y 0 in a 400-high view scrolled to 0 gives 1020 + 2 *
    // KMargin - 400.
    const int Top = int(std::floor(Doc.Origin.y() + Line.Top)) + KMargin;
    const int Bottom = int(std::ceil(Doc.Origin.y() + Line.Top + Line.Height)) + KMargin;
    if (Top - KMargin < V->value())
        V->setValue(Top - KMargin);
    else if (Bottom + KMargin > V->value() + viewport()->height())
        V->setValue(Bottom + KMargin - viewport()->height());
    QScrollBar* H = horizontalScrollBar();
    // Horizontal scrolling happens only when there is a range to scroll.
    if (H->maximum() > 0) {
        const int X = int(Doc.Origin.x() + G.PosToX(LineNo, C.Pos)) + KMargin;
        if (X < H->value())
            H->setValue(X - KMargin);
        else if (X > H->value() + viewport()->width() - KMargin)
            H->setValue(X - viewport()->width() + KMargin);
    }
}

bool TCustomRichDocEdit::PaintSelection(TRDPaintSelection& Sel)
{
    // Fills Sel and returns true when there is something to paint: the cells of a cell range, or
    // the span between anchor and caret in EditDoc().
    Sel.Color = hasFocus() ? KSelectionColor : KInactiveSelectionColor;
    if (InCellRange()) {
        for (TCustomRDFormattedData* Cell : RangeCells())
            Sel.Cells.push_back(Cell);
        return true;
    }
    if (LayoutUnderWay() && RDData()->ChosenCells().empty()) {
        // Finding where the selection is would lay out the rest of a long text at once: not
        // worth it when nothing is selected.
        int StartNo, StartOffs, EndNo, EndOffs;
        RDData()->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs);
        if (StartNo == EndNo && StartOffs == EndOffs)
            return false;
    }
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    if (A == C)
        return false;
    Sel.Start = std::min(A, C);
    Sel.End = std::max(A, C);
    Sel.Doc = EditDoc().Data;
    return true;
}

void TCustomRichDocEdit::PaintOverlay(QPainter& Painter)
{
    // No caret is drawn during a cell range, where whole cells show as selected.
    if (!hasFocus() || !FCaretVisible || InCellRange())
        return;
    const QRectF R = CaretRect();
    if (R.isEmpty() && R.height() <= 0)
        return;
    // Drawn as a 1-pixel bar at a whole-pixel x, so it covers one pixel column instead of blurring
    // over two.
    Painter.fillRect(QRectF(std::round(R.left()), R.top(), 1, R.height()), KCaretColor);
}
