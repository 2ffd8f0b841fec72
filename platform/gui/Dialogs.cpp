/*
 * Implements the Qt dialogs behind TDialogs. Open and save both go through RunFileDialog, which
 * builds a QFileDialog from the settings. When an extension is forced, it appends the extension
 * and asks the overwrite question itself, returning to the dialog on No. Both questions share
 * AskQuestion, which turns the clicked button into an index into an answer table kept in button
 * order. Messages and exceptions are plain QMessageBox calls titled with the application's display
 * name.
 */
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>
#include <vector>

QStringList QtNameFilters(const QString& Filter)
{
    const QStringList Parts = Filter.split(u'|');
    QStringList Filters;
    // Parts alternate between description and patterns, and an odd trailing part with no patterns
    // is dropped. For example, "Text|*.txt;*.log" becomes "Text (*.txt *.log)", because Qt
    // separates patterns with spaces.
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
    // FilterIndex counts from 1, so 2 selects Filters[1]. An index out of range leaves the
    // dialog's own choice of filter.
    if (Settings.FilterIndex >= 1 && Settings.FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[Settings.FilterIndex - 1]);
    Dialog.setDefaultSuffix(Settings.DefaultExt);
    // A forced extension changes the name after the dialog: the question is asked here, of that name.
    const bool Force = Save && Settings.ForceDefaultExt && !Settings.DefaultExt.isEmpty();
    // Qt's own confirmation is used only when no extension is forced and OverwritePrompt is set.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, Force || !Settings.OverwritePrompt);
    if (!Settings.InitialDir.isEmpty())
        Dialog.setDirectory(Settings.InitialDir);
    if (!Settings.FileName.isEmpty())
        Dialog.selectFile(Settings.FileName);
    // Repeats until the user accepts a name or cancels. Only a No to the replace question shows
    // the dialog again.
    for (;;) {
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
            return false;
        FileName = Dialog.selectedFiles().constFirst();
        if (!Force)
            return true;
        const QString Ext = u'.' + Settings.DefaultExt;
        // The test ignores case, so "Report.CSV" keeps its name when DefaultExt is "csv", while
        // "Report" becomes "Report.csv".
        if (!FileName.endsWith(Ext, Qt::CaseInsensitive))
            FileName += Ext;
        if (!Settings.OverwritePrompt || !QFileInfo::exists(FileName))
            return true;
        const QString Question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(FileName).fileName());
        if (QMessageBox::question(Owner, Dialog.windowTitle(), Question) == QMessageBox::Yes)
            return true;
        // The next pass opens with the extended name already filled in.
        Dialog.selectFile(QFileInfo(FileName).fileName());
    }
}
struct TQuestionButton
{
    QString Text;
    QMessageBox::ButtonRole Role;
};

// Asks Text with the buttons, the last of which Escape takes; answers the index of the one
// clicked.
int AskQuestion(QWidget* Owner, QMessageBox::Icon Icon, const QString& Text,
                std::initializer_list<TQuestionButton> Buttons, int Default)
{
    QMessageBox Box(Icon, QApplication::applicationDisplayName(), Text, QMessageBox::NoButton, Owner);
    std::vector<QPushButton*> Pushed;
    for (const TQuestionButton& Button : Buttons)
        Pushed.push_back(Box.addButton(Button.Text, Button.Role));
    // Default must be the index of an existing button; otherwise at() throws std::out_of_range.
    Box.setDefaultButton(Pushed.at(size_t(Default)));
    Box.setEscapeButton(Pushed.back());
    Box.exec();
    const auto Clicked = std::find(Pushed.begin(), Pushed.end(), Box.clickedButton());
    // A clickedButton that is not one of the added buttons, such as nullptr, counts as the last
    // button, and both callers put Cancel last.
    return Clicked == Pushed.end() ? int(Pushed.size() - 1) : int(Clicked - Pushed.begin());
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
    // Indexed in button order: 0 Save, 1 Don't Save, 2 Cancel. Save, at index 0, is the default.
    constexpr TSaveChangesAnswer Answers[] = {TSaveChangesAnswer::Save, TSaveChangesAnswer::DontSave,
                                              TSaveChangesAnswer::Cancel};
    return Answers[AskQuestion(Owner, QMessageBox::Question, Text,
                               {{QStringLiteral("Save"), QMessageBox::AcceptRole},
                                {QStringLiteral("Don't Save"), QMessageBox::DestructiveRole},
                                {QStringLiteral("Cancel"), QMessageBox::RejectRole}},
                               0)];
}

TChangedFileAnswer TDialogs::AskOverwriteChangedFile(QWidget*, const QString&)
{
    return TChangedFileAnswer::Cancel;
}

TChangedFileAnswer TQtDialogs::AskOverwriteChangedFile(QWidget* Owner, const QString& Text)
{
    // Indexed in button order: 0 Overwrite, 1 Save As, 2 Cancel.
    constexpr TChangedFileAnswer Answers[] = {TChangedFileAnswer::Overwrite, TChangedFileAnswer::SaveAs,
                                              TChangedFileAnswer::Cancel};
    // The safe answer is the default: Enter keeps the other program's change.
    return Answers[AskQuestion(Owner, QMessageBox::Warning, Text,
                               {{QStringLiteral("Overwrite"), QMessageBox::DestructiveRole},
                                {QStringLiteral("Save As..."), QMessageBox::AcceptRole},
                                {QStringLiteral("Cancel"), QMessageBox::RejectRole}},
                               1)];
}

void ShowExceptionDialog(QWidget* Owner, const QString& Text)
{
    QMessageBox::critical(Owner, QApplication::applicationDisplayName(), Text);
}
