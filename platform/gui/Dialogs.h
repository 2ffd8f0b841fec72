#pragma once

// The modal dialogs of the program behind one small interface, so that tests can answer them.

#include <QString>

class QWidget;

struct TFileDialogSettings
{
    QString FileName;    // the name filled in; empty for none
    QString DefaultExt;  // without the dot, added when the user types a name without one
    QString Filter;      // "Description|*.ext" pairs separated by bars
    int FilterIndex = 1; // counted from 1
    bool OverwritePrompt = false;
    bool ForceDefaultExt = false; // a name not ending in DefaultExt gets it, before the overwrite question
    bool FileMustExist = false;
    QString InitialDir; // the folder the dialog starts in; empty for the platform's choice
};

// The answer to a question whether to save changes first.
enum class TSaveChangesAnswer { Save, DontSave, Cancel };

// The answer to a question whether to overwrite a file that another program has changed.
enum class TChangedFileAnswer { Overwrite, SaveAs, Cancel };

class TDialogs
{
public:
    virtual ~TDialogs() = default;
    // Return true with the chosen path, or false when the user cancels.
    virtual bool ExecuteOpen(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName) = 0;
    virtual bool ExecuteSave(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName) = 0;
    // A modal message; successes and notes alike.
    virtual void ShowMessage(QWidget* Owner, const QString& Text) = 0;
    // The message of a failure (the program's exception dialog).
    virtual void ShowException(QWidget* Owner, const QString& Text) = 0;
    // Save, Don't Save or Cancel. Dialogs that cannot ask answer Cancel, which loses nothing.
    virtual TSaveChangesAnswer AskSaveChanges(QWidget* Owner, const QString& Text);
    // Overwrite, Save As... or Cancel. Dialogs that cannot ask answer Cancel.
    virtual TChangedFileAnswer AskOverwriteChangedFile(QWidget* Owner, const QString& Text);
};

// The dialogs of the desktop, through Qt.
class TQtDialogs : public TDialogs
{
public:
    bool ExecuteOpen(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName) override;
    bool ExecuteSave(QWidget* Owner, const TFileDialogSettings& Settings, QString& FileName) override;
    void ShowMessage(QWidget* Owner, const QString& Text) override;
    void ShowException(QWidget* Owner, const QString& Text) override;
    TSaveChangesAnswer AskSaveChanges(QWidget* Owner, const QString& Text) override;
    TChangedFileAnswer AskOverwriteChangedFile(QWidget* Owner, const QString& Text) override;
};

// Turns "Description|*.ext|..." into Qt's name filters ("Description (*.ext)").
QStringList QtNameFilters(const QString& Filter);

// The exception dialog, for code that has no dialogs object at hand.
void ShowExceptionDialog(QWidget* Owner, const QString& Text);
