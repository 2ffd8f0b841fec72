// "Save" and "Save As...", and the question whether to save before the list goes.

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "app/ListFile.h"
#include "platform/gui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

// Saves to the list's current file, but only when a list is open and has a file name. A click
// passes a non-null Sender, which makes the save announce success; a call with nullptr saves
// quietly.
void TfrmBrivone::btnSaveClick(QObject* Sender)
{
    if (fFileToLoad.isEmpty() || !fSummaryReport)
        return;
    SaveList(Sender != nullptr);
}

void TfrmBrivone::btnSaveAsClick(QObject*)
{
    SaveListAs();
}

// Returns true only when the file was written and no marks are left unstored. It returns false on
// cancel, on a content error, when the fallback save as fails or is cancelled, and when unstored
// marks remain.
bool TfrmBrivone::SaveList(bool Announce)
{
    // Committing the pending edit and storing the texts first puts the latest edits into the
    // report before it is written.
    CommitPendingEdit();
    StoreUnstoredTexts();
    // The stamp is compared only when it belongs to this same path, because a stamp taken from
    // another file cannot tell whether this one changed.
    if (FFileStamp.Path == fFileToLoad && ListFileChanged(FFileStamp)) {
        switch (FDialogs->AskOverwriteChangedFile(
            this,
            QStringLiteral("The repair request list was changed by another program since it was opened. "
                           "Overwrite it?\n%1")
                .arg(fFileToLoad))) {
            case TChangedFileAnswer::Overwrite:
                break;
            case TChangedFileAnswer::SaveAs:
                return SaveListAs();
            case TChangedFileAnswer::Cancel:
                return false;
        }
    }
    try {
        // The returned stamp records the file as just written, so the next save's changed-on-disk
        // check is made against this write.
        FFileStamp = WriteListFile(*fSummaryReport, fFileToLoad);
    } catch (const EListFileError& Error) {
        // A content error would fail the same way in any folder, so it is shown. Any other list
        // file error leads to asking for another place.
        if (Error.Kind() == EListFileError::TKind::Content) {
            FDialogs->ShowException(this, Error.Message());
            return false;
        }
        // The file or its folder cannot be written: offer another place.
        return SaveListAs();
    }
    // Marks that could not be stored keep the list changed: saving has not put them in the file.
    FModified = !FUnstoredTexts.empty();
    if (FModified) {
        ReportUnstoredTexts(QStringLiteral("The Repair Request List was saved."));
        return false;
    }
    if (Announce)
        FDialogs->ShowMessage(this, QStringLiteral("Repair Request List saved successfully!"));
    return true;
}

// Works like SaveList but always asks for a path, with the dialog starting in the list's folder
// and offering the current file name. Returns false on cancel, on a failed write, or when unstored
// marks remain.
bool TfrmBrivone::SaveListAs()
{
    if (!fSummaryReport)
        return false;
    CommitPendingEdit();
    StoreUnstoredTexts();
    TFileDialogSettings Settings;
    Settings.FileName = FileNamePart(fFileToLoad);
    Settings.DefaultExt = QStringLiteral("tzmo");
    Settings.Filter = QStringLiteral("Vantrel Repair Request Lists|*.tzmo");
    Settings.FilterIndex = 1;
    Settings.OverwritePrompt = true;
    Settings.InitialDir = ListFolder();
    QString Path;
    if (!FDialogs->ExecuteSave(this, Settings, Path))
        return false;
    try {
        FFileStamp = WriteListFile(*fSummaryReport, Path);
    } catch (const EListFileError& Error) {
        FDialogs->ShowException(this, Error.Message());
        return false;
    }
    FModified = !FUnstoredTexts.empty();
    // The window moves to the new path only after a successful write, so a cancelled or failed
    // save as leaves the file name and title as they were.
    fFileToLoad = Path;
    FLastFolder = QFileInfo(Path).absolutePath();
    fTitle = ListTitleFromPath(fFileToLoad);
    lblAppName->setText(fTitle);
    if (FModified) {
        ReportUnstoredTexts(QStringLiteral("The Repair Request List was saved to %1.").arg(Path));
        return false;
    }
    FDialogs->ShowMessage(this, QStringLiteral("Repair Request List saved successfully!\n%1").arg(Path));
    return true;
}

// Returns true when the open list may be dropped: when no list is open, nothing changed, the user
// chose not to save, or the save succeeded fully. Cancel or an incomplete save keeps the list.
bool TfrmBrivone::MayReplaceList()
{
    if (!fSummaryReport)
        return true;
    // The edit is committed before FModified is read, so an edit still in progress counts as a
    // change.
    CommitPendingEdit();
    if (!FModified)
        return true;
    switch (FDialogs->AskSaveChanges(
        this, QStringLiteral("Save changes to the repair request list before closing?"))) {
        case TSaveChangesAnswer::Save:
            // A list without a file name can only be saved to a chosen path. SaveList(false) saves
            // without the success message.
            return fFileToLoad.isEmpty() ? SaveListAs() : SaveList(false);
        case TSaveChangesAnswer::DontSave:
            return true;
        case TSaveChangesAnswer::Cancel:
            break;
    }
    return false;
}

void TfrmBrivone::NoteChange(bool Changed)
{
    // Changes reported while FBuildingPanel is set are ignored, so building a panel never marks
    // the list modified.
    if (Changed && !FBuildingPanel)
        FModified = true;
}

// The folder of the open list's file, where its copies and its PDF most likely belong.
QString TfrmBrivone::ListFolder() const
{
    return fFileToLoad.isEmpty() ? OpenDialogFolder() : QFileInfo(fFileToLoad).absolutePath();
}

QString TfrmBrivone::OpenDialogFolder() const
{
    // FLastFolder, which a save as sets, comes first. After it comes the Documents folder, and the
    // home folder when the platform gives no Documents location.
    if (!FLastFolder.isEmpty())
        return FLastFolder;
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return Documents.isEmpty() ? QDir::homePath() : Documents;
}
