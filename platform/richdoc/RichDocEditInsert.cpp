// The editor's changing half: deleting the selection, inserting RTF at the
// caret from a stream, a file or the clipboard, and undoing either at once.
#include "platform/richdoc/RDItem.h"
#include "platform/richdoc/RichDocEdit.h"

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
    // Sets the base folder on construction and clears it on destruction, so it is left empty even
    // when the insertion throws.
    TBasePathScope(TPersistent* Props, const QString& Path) : FProps(Props)
    {
        RDSetRTFReadBasePath(FProps, Path);
    }
    ~TBasePathScope() { RDSetRTFReadBasePath(FProps, QString()); }
    TBasePathScope(const TBasePathScope&) = delete;
    TBasePathScope& operator=(const TBasePathScope&) = delete;

private:
    TPersistent* FProps;
};

QString FolderOf(const QString& FileName)
{
    // Only '/' counts as a separator. "docs/a.rtf" gives "docs/" with its slash, and a bare name
    // gives an empty folder.
    const qsizetype Slash = FileName.lastIndexOf(u'/');
    return Slash >= 0 ? FileName.left(Slash + 1) : QString();
}

const QMimeData* ClipboardData()
{
    const QClipboard* Clipboard = QGuiApplication::clipboard();
    return Clipboard ? Clipboard->mimeData() : nullptr;
}

} // namespace

// ------------------------------------------------------------------ undo

TCustomRichDocEdit::TUndoStep TCustomRichDocEdit::SnapshotDocument()
{
    TRDEditRDData& Data = *RDData();
    TUndoStep Step;
    Step.Items.reserve(static_cast<size_t>(Data.ItemCount()));
    for (int I = 0; I < Data.ItemCount(); ++I)
        Step.Items.push_back({Data.GetItemText(I), Data.GetItem(I)->Clone(&Data)});
    Data.GetSelectionBounds(Step.SelStartNo, Step.SelStartOffs, Step.SelEndNo, Step.SelEndOffs);
    return Step;
}

void TCustomRichDocEdit::ExchangeDocument(TUndoStep& Step)
{
    TRDEditRDData& Data = *RDData();
    TUndoStep Current;
    Data.GetSelectionBounds(Current.SelStartNo, Current.SelStartOffs, Current.SelEndNo, Current.SelEndOffs);
    // Items and selection are swapped rather than copied, so after an undo the same step holds the
    // state to redo, and the other way round.
    Data.SwapItems(Step.Items);
    Data.SetSelectionBounds(Step.SelStartNo, Step.SelStartOffs, Step.SelEndNo, Step.SelEndOffs);
    Step.SelStartNo = Current.SelStartNo;
    Step.SelStartOffs = Current.SelStartOffs;
    Step.SelEndNo = Current.SelEndNo;
    Step.SelEndOffs = Current.SelEndOffs;
}

void TCustomRichDocEdit::BeginUndoSequence()
{
    // Only the outermost call takes a snapshot; nested sequences join it.
    if (FUndoDepth++ == 0)
        FOpenStep = SnapshotDocument();
}

void TCustomRichDocEdit::EndUndoSequence(bool Changed)
{
    // An End without a matching Begin is ignored, and only the outermost End records anything.
    if (FUndoDepth == 0 || --FUndoDepth > 0)
        return;
    if (Changed && FOpenStep) {
        FUndoList.push_back(std::move(*FOpenStep));
        // Beyond KMaxUndoSteps the oldest step is dropped; each newly recorded change empties the
        // redo list.
        if (int(FUndoList.size()) > KMaxUndoSteps)
            FUndoList.erase(FUndoList.begin());
        FRedoList.clear();
    }
    FOpenStep.reset();
}

void TCustomRichDocEdit::Undo()
{
    // An open sequence blocks undo and redo, so its snapshot still matches the document when it
    // closes.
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
    int SN, SO, EN, EO;
    // The data's selection, which the edit may have moved, is copied to the editor before
    // reformatting and scrolling to the caret.
    RDData()->GetSelectionBounds(SN, SO, EN, EO);
    SetSelectionBounds(SN, SO, EN, EO);
    Format();
    EnsureCaretVisible();
    viewport()->update();
    if (Changed)
        Change();
}

// ------------------------------------------------------------------ deleting

bool TCustomRichDocEdit::DeleteSelection_()
{
    if (!CanChange() || !RDData()->CanDeleteSelection()) {
        QApplication::beep();
        return false;
    }
    // No selection means a quiet return: nothing is recorded and no beep sounds.
    if (!RDData()->SelectionExists())
        return false;
    BeginUndoSequence();
    const bool Deleted = RDData()->DeleteSelectionItems();
    EndUndoSequence(Deleted);
    AfterEdit(Deleted);
    return Deleted;
}

// ------------------------------------------------------------------ inserting

bool TCustomRichDocEdit::InsertRTFFromStreamEd(QIODevice& Stream)
{
    TRDEditRDData& Data = *RDData();
    if (!CanChange() || !Data.CanDeleteSelection()) {
        QApplication::beep();
        return true;
    }
    // This is checked before reading, since the stream sits at its end afterwards. An empty stream
    // with nothing deleted records no undo step.
    const bool Empty = Stream.atEnd();
    BeginUndoSequence();
    bool Result = false;
    bool Refused = false;
    try {
        const bool Deleted = Data.DeleteSelectionItems();
        RTFReadProperties();
        Result = Data.InsertRTFOrDocXFromStreamEd(Stream, rdlfRTF);
        Refused = Data.InsertRefused();
        if (!Refused) {
            // This runs only when the insertion is accepted; a refusal leaves the sequence open so
            // the snapshot can restore the document below.
            EndUndoSequence(Deleted || !Empty);
            AfterEdit(Deleted || !Empty);
        }
    } catch (const std::exception&) {
        // Any exception from deleting or reading is treated as a refusal.
        Refused = true;
    }
    if (Refused) {
        // Nothing of a refused or broken insertion stays, the deletion included.
        if (FOpenStep)
            ExchangeDocument(*FOpenStep);
        // The restored state is not recorded, so a failed insertion leaves no undo step.
        EndUndoSequence(false);
        AfterEdit(false);
    }
    // Beeps on any false result, whether refused or not.
    if (!Result)
        QApplication::beep();
    return Result;
}

bool TCustomRichDocEdit::InsertRTFFromFileEd(const QString& FileName)
{
    QFile File(FileName);
    // A file that cannot be opened raises ERichDocError with its name and the system's reason,
    // before any undo sequence starts.
    if (!File.open(QIODevice::ReadOnly))
        throw ERichDocError(QStringLiteral("Cannot open \"%1\": %2").arg(FileName, File.errorString()));
    // Relative picture paths in the file resolve against the file's folder for the length of the
    // insertion.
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
    // Clipboard RTF has no folder, so the base path is emptied.
    const TBasePathScope BasePath(RTFReadProperties(), QString());
    const QMimeData* Mime = ClipboardData();
    if (!Mime)
        return false;
    // The first format of RTFMimeTypes that the clipboard holds is used; the others are not tried,
    // even if inserting that one fails.
    for (const QString& Type : RTFMimeTypes()) {
        if (!Mime->hasFormat(Type))
            continue;
        QByteArray Bytes = Mime->data(Type);
        // Clipboard data may end in a zero byte followed by anything.
        const qsizetype Zero = Bytes.indexOf('\0');
        // Truncating at the first zero byte drops whatever trails it; data with no zero byte is
        // kept whole.
        if (Zero >= 0)
            Bytes.truncate(Zero);
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        return InsertRTFFromStreamEd(Buffer);
    }
    return false;
}
