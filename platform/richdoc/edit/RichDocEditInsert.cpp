// The editor's changing half: deleting the selection, inserting RTF at the
// caret from a stream, a file or the clipboard, and undoing either at once.
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

namespace {

// Clears the base folder of relative picture paths however the insertion ends.
class TBasePathScope
{
public:
    // The constructor sets the base folder on Props and the destructor resets it, so the folder is
    // cleared on every way out of the caller's scope, a thrown exception included.
    TBasePathScope(TPersistent* Props, const QString& Path) : FProps(Props)
    {
        RDSetRTFReadBasePath(FProps, Path);
    }
    ~TBasePathScope() { RDSetRTFReadBasePath(FProps, QString()); }
    // Copying is deleted so that exactly one object resets the folder.
    TBasePathScope(const TBasePathScope&) = delete;
    TBasePathScope& operator=(const TBasePathScope&) = delete;

private:
    TPersistent* FProps;
};

// Keeps everything up to and including the last forward slash: "pics/a.rtf" gives "pics/", while
// "a.rtf" has no slash and gives an empty folder. Only '/' is searched for.
QString FolderOf(const QString& FileName)
{
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    return Slash >= 0 ? FileName.left(Slash + 1) : QString();
}

// Null when there is no clipboard or it holds no MIME data; callers treat both as nothing to
// paste.
const QMimeData* ClipboardData()
{
    const QClipboard* Clipboard = QGuiApplication::clipboard();
    return Clipboard ? Clipboard->mimeData() : nullptr;
}

// Puts a cell's items into the editor's own document for as long as it lives, so
// that the editor's changing routines act inside the cell, and gives them back
// with the selection they leave, whatever happens between.
class TCellEditScope
{
public:
    // A null Cell makes the scope do nothing, so edits at the top level pass straight through. The
    // root's items go into FOuter, the cell's items into the empty local, and those into the
    // now-empty root. The root then takes the cell's selection, whose item numbers are the cell's
    // own.
    TCellEditScope(TRDEditRDData& Root, TCustomRDFormattedData* Cell) : FRoot(Root), FCell(Cell)
    {
        if (!FCell)
            return;
        FPath = FRoot.ChosenCells();
        // The way to the cell means nothing while the cell's items stand in the root.
        FRoot.SetChosenCells({});
        FRoot.GetSelectionBounds(FRootSel[0], FRootSel[1], FRootSel[2], FRootSel[3]);
        int SN, SO, EN, EO;
        FCell->GetSelectionBounds(SN, SO, EN, EO);
        std::vector<TCustomRDData::TItemEntry> Items;
        FRoot.SwapItems(FOuter);
        FCell->SwapItems(Items);
        FRoot.SwapItems(Items);
        FRoot.SetSelectionBounds(SN, SO, EN, EO);
    }
    // Reverses the constructor's swaps. The root's selection is read first, because it is then in
    // the cell's item numbers and must go back to the cell.
    ~TCellEditScope()
    {
        if (!FCell)
            return;
        int SN, SO, EN, EO;
        FRoot.GetSelectionBounds(SN, SO, EN, EO);
        std::vector<TCustomRDData::TItemEntry> Items;
        FRoot.SwapItems(Items);
        FCell->SwapItems(Items);
        FRoot.SwapItems(FOuter);
        // Items made meanwhile took the root as their document.
        for (int I = 0; I < FCell->ItemCount(); ++I)
            FCell->GetItem(I)->Inserted(FCell, I);
        FCell->SetSelectionBounds(SN, SO, EN, EO);
        FRoot.SetSelectionBounds(FRootSel[0], FRootSel[1], FRootSel[2], FRootSel[3]);
        FRoot.SetChosenCells(FPath);
    }
    TCellEditScope(const TCellEditScope&) = delete;
    TCellEditScope& operator=(const TCellEditScope&) = delete;

private:
    TRDEditRDData& FRoot;
    TCustomRDFormattedData* FCell;
    std::vector<TCustomRDData::TItemEntry> FOuter;
    std::vector<TRDEditRDData::TChosenCell> FPath;
    int FRootSel[4] = {-1, 0, -1, 0};
};

} // namespace

// ------------------------------------------------------------------ undo

TCustomRichDocEdit::TUndoStep TCustomRichDocEdit::SnapshotDocument()
{
    // A deep copy: each item is cloned with its text. The root's selection is read before
    // DropCellRange, which can reset it when the root holds the table.
    TRDEditRDData& Data = *RDData();
    TUndoStep Step;
    Step.Items.reserve(static_cast<size_t>(Data.ItemCount()));
    for (int I = 0; I < Data.ItemCount(); ++I)
        Step.Items.push_back({Data.GetItemText(I), Data.GetItem(I)->Clone(&Data)});
    Data.GetSelectionBounds(Step.SelStartNo, Step.SelStartOffs, Step.SelEndNo, Step.SelEndOffs);
    DropCellRange();
    SaveCellPlace(Step);
    return Step;
}

// ChosenDocAt(Path.size()) is the innermost document, the one being edited. With an empty path
// nothing is read and the cell bounds keep their defaults.
void TCustomRichDocEdit::SaveCellPlace(TUndoStep& Step)
{
    TRDEditRDData& Data = *RDData();
    Step.Path = Data.ChosenCells();
    if (const TCustomRDFormattedData* Cell = Step.Path.empty() ? nullptr : Data.ChosenDocAt(Step.Path.size()))
        Cell->GetSelectionBounds(Step.CellSelStartNo, Step.CellSelStartOffs, Step.CellSelEndNo,
                                 Step.CellSelEndOffs);
}

// A swap rather than a copy: afterwards Step holds the document that was shown, with its selection
// and cell place. Applying the same step again therefore reverses it, which lets Undo and Redo
// pass one step between the two lists.
void TCustomRichDocEdit::ExchangeDocument(TUndoStep& Step)
{
    TRDEditRDData& Data = *RDData();
    DropCellRange();
    TUndoStep Current;
    Data.GetSelectionBounds(Current.SelStartNo, Current.SelStartOffs, Current.SelEndNo, Current.SelEndOffs);
    SaveCellPlace(Current);
    Data.SwapItems(Step.Items);
    Data.SetSelectionBounds(Step.SelStartNo, Step.SelStartOffs, Step.SelEndNo, Step.SelEndOffs);
    Data.SetChosenCells(Step.Path);
    if (TCustomRDFormattedData* Cell = Step.Path.empty() ? nullptr : Data.ChosenDocAt(Step.Path.size()))
        Cell->SetSelectionBounds(Step.CellSelStartNo, Step.CellSelStartOffs, Step.CellSelEndNo,
                                 Step.CellSelEndOffs);
    // Step now holds the items that were in place; it takes their selection too.
    Current.Items = std::move(Step.Items);
    // Layout positions refer to the items just replaced, so they must be rebuilt from item
    // positions.
    Step = std::move(Current);
    FPosValid = false;
}

void TCustomRichDocEdit::BeginUndoSequence()
{
    // Only the outermost Begin takes a snapshot; nested calls only count depth.
    if (FUndoDepth++ == 0)
        FOpenStep = SnapshotDocument();
}

void TCustomRichDocEdit::EndUndoSequence(bool Changed)
{
    // An End with no open Begin is ignored. Inner Ends ignore Changed, so only the outermost call
    // decides whether the step is kept.
    if (FUndoDepth == 0 || --FUndoDepth > 0)
        return;
    if (Changed && FOpenStep) {
        FUndoList.push_back(std::move(*FOpenStep));
        // With KMaxUndoSteps at 20, the 21st kept step erases the oldest one. Any new step clears
        // the redo list.
        if (int(FUndoList.size()) > KMaxUndoSteps)
            FUndoList.erase(FUndoList.begin());
        FRedoList.clear();
    }
    FOpenStep.reset();
}

void TCustomRichDocEdit::Undo()
{
    // Refused while a sequence is open, because swapping the document would invalidate the open
    // snapshot.
    if (FUndoList.empty() || FUndoDepth > 0)
        return;
    TUndoStep Step = std::move(FUndoList.back());
    FUndoList.pop_back();
    ExchangeDocument(Step);
    FRedoList.push_back(std::move(Step));
    AfterEdit(true);
}

void TCustomRichDocEdit::Redo()
{
    if (FRedoList.empty() || FUndoDepth > 0)
        return;
    TUndoStep Step = std::move(FRedoList.back());
    FRedoList.pop_back();
    ExchangeDocument(Step);
    FUndoList.push_back(std::move(Step));
    AfterEdit(true);
}

void TCustomRichDocEdit::ClearUndo()
{
    FUndoList.clear();
    FRedoList.clear();
}

void TCustomRichDocEdit::AfterEdit(bool Changed)
{
    FPosValid = false;
    FCaretAtLineEnd = false;
    FDesiredX = -1;
    // Format lays out again before EnsureCaretVisible, which needs the new layout's positions.
    Format();
    EnsureCaretVisible();
    viewport()->update();
    if (Changed)
        Change();
}

// ------------------------------------------------------------------ deleting

bool TCustomRichDocEdit::DeleteSelection_()
{
    TRDEditRDData& Data = *RDData();
    // Unlike the inserts, which answer true here, a read-only editor answers false.
    if (!CanChange()) {
        QApplication::beep();
        return false;
    }
    BeginUndoSequence();
    bool Deleted = false, Denied = false;
    {
        // The braces end the cell scope, returning the cell's items, before the undo step closes
        // and the document is laid out again.
        const TCellEditScope InCell(Data, CellBeingEdited());
        Denied = !Data.CanDeleteSelection();
        Deleted = !Denied && Data.SelectionExists() && Data.DeleteSelectionItems();
    }
    EndUndoSequence(Deleted);
    if (Denied)
        QApplication::beep();
    else
        AfterEdit(Deleted);
    return Deleted;
}

// ------------------------------------------------------------------ inserting

bool TCustomRichDocEdit::InsertRTFFromStreamEd(QIODevice& Stream)
{
    TRDEditRDData& Data = *RDData();
    if (!CanChange()) {
        QApplication::beep();
        return true;
    }
    // Read before the deletion: an empty stream with nothing deleted leaves Changed false, so no
    // undo step is kept.
    const bool Empty = Stream.atEnd();
    BeginUndoSequence();
    bool Result = false, Refused = false, Denied = false, Changed = false;
    {
        // Inside a cell being edited, the insertion goes into that cell.
        const TCellEditScope InCell(Data, CellBeingEdited());
        Denied = !Data.CanDeleteSelection();
        if (!Denied) {
            try {
                // The selection is deleted first so that the RTF replaces it.
                const bool Deleted = Data.DeleteSelectionItems();
                RTFReadProperties();
                Result = Data.InsertRTFOrDocXFromStreamEd(Stream, rdlfRTF);
                Refused = Data.InsertRefused();
                Changed = Deleted || !Empty;
            } catch (const std::exception&) {
                Refused = true;
            }
        }
    }
    if (Denied) {
        EndUndoSequence(false);
        QApplication::beep();
        return true;
    }
    if (Refused) {
        // Nothing of a refused or broken insertion stays, the deletion included.
        if (FOpenStep)
            ExchangeDocument(*FOpenStep);
        EndUndoSequence(false);
        AfterEdit(false);
    } else {
        EndUndoSequence(Changed);
        AfterEdit(Changed);
    }
    if (!Result)
        QApplication::beep();
    return Result;
}

bool TCustomRichDocEdit::InsertRTFFromFileEd(const QString& FileName)
{
    QFile File(FileName);
    // The file is opened, and any error is thrown, before the base folder is set, so a failed open
    // leaves the folder untouched.
    if (!File.open(QIODevice::ReadOnly))
        throw ERichDocError(QStringLiteral("Cannot open \"%1\": %2").arg(FileName, File.errorString()));
    // Relative picture paths in the RTF resolve against the file's folder for this insertion only.
    const TBasePathScope BasePath(RTFReadProperties(), FolderOf(FileName));
    return InsertRTFFromStreamEd(File);
}

bool TCustomRichDocEdit::CanPasteRTF() const
{
    const QMimeData* Mime = ClipboardData();
    if (!Mime)
        return false;
    for (const QString& Type : RTFMimeTypes())
        if (Mime->hasFormat(Type))
            return true;
    return false;
}

bool TCustomRichDocEdit::PasteRTF()
{
    // Clipboard RTF gets no base folder for relative pictures.
    const TBasePathScope BasePath(RTFReadProperties(), QString());
    const QMimeData* Mime = ClipboardData();
    if (!Mime)
        return false;
    // Only the first type in RTFMimeTypes order that the clipboard holds is read; the other types
    // are not tried.
    for (const QString& Type : RTFMimeTypes()) {
        if (!Mime->hasFormat(Type))
            continue;
        QByteArray Bytes = Mime->data(Type);
        // Clipboard data may end in a zero byte followed by anything.
        const qsizetype Zero = Bytes.indexOf('\0');
        // For example, 10 bytes with a zero at index 6 keep the first 6.
        if (Zero >= 0)
            Bytes.truncate(Zero);
        // Buffer reads Bytes in place, so Bytes, declared first, must outlive it.
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        return InsertRTFFromStreamEd(Buffer);
    }
    return false;
}
