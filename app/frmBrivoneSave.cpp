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
    } catch (const EListFileError& error) {
        if (error.Kind() == EListFileError::TKind::Content) {
            FDialogs->ShowException(this, error.Message());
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
    TFileDialogSettings settings;
    settings.FileName = FileNamePart(fFileToLoad);
    settings.DefaultExt = QStringLiteral("tzmo");
    settings.Filter = QStringLiteral("Vantrel Repair Request Lists|*.tzmo");
    settings.FilterIndex = 1;
    settings.OverwritePrompt = true;
    QString path;
    if (!FDialogs->ExecuteSave(this, settings, path))
        return;
    try {
        WriteListFile(*fSummaryReport, path);
    } catch (const EListFileError& error) {
        FDialogs->ShowException(this, error.Message());
        return;
    }
    fFileToLoad = path;
    fTitle = ListTitleFromPath(fFileToLoad);
    lblAppName->setText(fTitle);
    FDialogs->ShowMessage(this, QStringLiteral("Repair Request List saved successfully!\n%1").arg(path));
}
