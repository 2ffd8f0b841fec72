#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QStringList QtNameFilters(const QString& Filter)
{
    const QStringList Parts = Filter.split(u'|');
    QStringList Filters;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Patterns = Parts[I + 1];
        Patterns.replace(u';', u' ');
        Filters << QStringLiteral("%1 (%2)").arg(Parts[I], Patterns);
    }
    return Filters;
}

namespace {
bool RunFileDialog(QWidget* Owner, const TFileDialogSettings& Settings, bool Save, QString& FileName)
{
    QFileDialog Dialog(Owner);
    Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList Filters = QtNameFilters(Settings.Filter);
    Dialog.setNameFilters(Filters);
    if (Settings.FilterIndex >= 1 && Settings.FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[Settings.FilterIndex - 1]);
    Dialog.setDefaultSuffix(Settings.DefaultExt);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, !Settings.OverwritePrompt);
    if (!Settings.InitialDir.isEmpty())
        Dialog.setDirectory(Settings.InitialDir);
    if (!Settings.FileName.isEmpty())
        Dialog.selectFile(Settings.FileName);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    FileName = Dialog.selectedFiles().constFirst();
    return true;
}
} // namespace

bool TQtDialogs::ExecuteOpen(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName)
{
    return RunFileDialog(Owner, Settings, false, FileName);
}

bool TQtDialogs::ExecuteSave(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName)
{
    return RunFileDialog(Owner, Settings, true, FileName);
}

void TQtDialogs::ShowMessage(QWidget* Owner, const QString& Text)
{
    QMessageBox::information(Owner, QApplication::applicationDisplayName(), Text);
}

void TQtDialogs::ShowException(QWidget* Owner, const QString& Text)
{
    ShowExceptionDialog(Owner, Text);
}

TSaveChangesAnswer TDialogs::AskSaveChanges(QWidget*, const QString&)
{
    return TSaveChangesAnswer::Cancel;
}

TSaveChangesAnswer TQtDialogs::AskSaveChanges(QWidget* Owner, const QString& Text)
{
    QMessageBox Box(QMessageBox::Question, QApplication::applicationDisplayName(), Text,
                    QMessageBox::NoButton, Owner);
    QPushButton* Save = Box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* DontSave = Box.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* Cancel = Box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    Box.setDefaultButton(Save);
    Box.setEscapeButton(Cancel);
    Box.exec();
    if (Box.clickedButton() == Save)
        return TSaveChangesAnswer::Save;
    if (Box.clickedButton() == DontSave)
        return TSaveChangesAnswer::DontSave;
    return TSaveChangesAnswer::Cancel;
}

TChangedFileAnswer TDialogs::AskOverwriteChangedFile(QWidget*, const QString&)
{
    return TChangedFileAnswer::Cancel;
}

TChangedFileAnswer TQtDialogs::AskOverwriteChangedFile(QWidget* Owner, const QString& Text)
{
    QMessageBox Box(QMessageBox::Warning, QApplication::applicationDisplayName(), Text, QMessageBox::NoButton,
                    Owner);
    QPushButton* Overwrite = Box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* SaveAs = Box.addButton(QStringLiteral("Save As..."), QMessageBox::AcceptRole);
    QPushButton* Cancel = Box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // The safe answers come first: Enter keeps the other program's change.
    Box.setDefaultButton(SaveAs);
    Box.setEscapeButton(Cancel);
    Box.exec();
    if (Box.clickedButton() == Overwrite)
        return TChangedFileAnswer::Overwrite;
    if (Box.clickedButton() == SaveAs)
        return TChangedFileAnswer::SaveAs;
    return TChangedFileAnswer::Cancel;
}

void ShowExceptionDialog(QWidget* Owner, const QString& Text)
{
    QMessageBox::critical(Owner, QApplication::applicationDisplayName(), Text);
}
