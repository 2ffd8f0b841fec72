#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

QStringList QtNameFilters(const QString& Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters;
}

namespace {
bool RunFileDialog(QWidget* Owner, const TFileDialogSettings& Settings, bool Save, QString& FileName)
{
    QFileDialog dialog(Owner);
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(Settings.Filter);
    dialog.setNameFilters(filters);
    if (Settings.FilterIndex >= 1 && Settings.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Settings.FilterIndex - 1]);
    dialog.setDefaultSuffix(Settings.DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Settings.OverwritePrompt);
    if (!Settings.FileName.isEmpty())
        dialog.selectFile(Settings.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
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

void ShowExceptionDialog(QWidget* Owner, const QString& Text)
{
    QMessageBox::critical(Owner, QApplication::applicationDisplayName(), Text);
}
