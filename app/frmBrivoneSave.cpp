// "Save" and "Save As...".

#include "app/frmBrivone.h"

#include "app/JsonSummaryReport.h"
#include "app/ListFile.h"
#include "platform/gui/Dialogs.h"

#include <QLabel>

void TfrmBrivone::btnSaveClick(QObject* Sender)
{
    if (fFileToLoad.isEmpty() || !fSummaryReport)
        return;
    CommitPendingEdit();
    try {
        WriteListFile(*fSummaryReport, fFileToLoad);
    } catch (const EListFileError& Error) {
        if (Error.Kind() == EListFileError::TKind::Content) {
            FDialogs->ShowException(this, Error.Message());
            return;
        }
        // The file or its folder cannot be written: offer another place.
        btnSaveAsClick(nullptr);
        return;
    }
    if (Sender)
        FDialogs->ShowMessage(this, QStringLiteral("Repair Request List saved successfully!"));
}

void TfrmBrivone::btnSaveAsClick(QObject*)
{
    if (!fSummaryReport)
        return;
    CommitPendingEdit();
    TFileDialogSettings Settings;
    Settings.FileName = FileNamePart(fFileToLoad);
    Settings.DefaultExt = QStringLiteral("tzmo");
    Settings.Filter = QStringLiteral("Vantrel Repair Request Lists|*.tzmo");
    Settings.FilterIndex = 1;
    Settings.OverwritePrompt = true;
    QString Path;
    if (!FDialogs->ExecuteSave(this, Settings, Path))
        return;
    try {
        WriteListFile(*fSummaryReport, Path);
    } catch (const EListFileError& Error) {
        FDialogs->ShowException(this, Error.Message());
        return;
    }
    fFileToLoad = Path;
    fTitle = ListTitleFromPath(fFileToLoad);
    lblAppName->setText(fTitle);
    FDialogs->ShowMessage(this, QStringLiteral("Repair Request List saved successfully!\n%1").arg(Path));
}
