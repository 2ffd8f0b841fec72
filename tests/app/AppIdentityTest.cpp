// The names the program shows on the desktop, and the desktop's dialogs that carry them.

#include "app/AppIdentity.h"
#include "platform/gui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Runs Inspect on the modal dialog that the next call opens, then closes it.
void InspectNextDialog(std::function<void(QWidget*)> Inspect)
{
    // The zero-delay timer fires only once the event loop runs again. That happens inside the
    // modal loop the following call starts, so by then the dialog under test is the active modal
    // widget.
    QTimer::singleShot(0, [Inspect = std::move(Inspect)] {
        QWidget* Dialog = QApplication::activeModalWidget();
        ASSERT_NE(Dialog, nullptr);
        Inspect(Dialog);
        // Rejecting the dialog ends its modal loop, so the call under test returns. A modal widget
        // that is not a QDialog is left open.
        if (auto* Box = qobject_cast<QDialog*>(Dialog))
            Box->reject();
    });
}
} // namespace

TEST(AppIdentityTest, DialogsAreTitledWithTheProgramsName)
{
    // The identity is set before any dialog is built. The title checked below is expected to be
    // the same display name.
    SetApplicationIdentity();
    EXPECT_EQ(QApplication::applicationDisplayName(), u"Vantrel Brivone"_qs);
    TQtDialogs Dialogs;
    QString Title;
    InspectNextDialog([&](QWidget* Dialog) { Title = Dialog->windowTitle(); });
    Dialogs.ShowMessage(nullptr, QStringLiteral("Repair Request List saved successfully!"));
    EXPECT_EQ(Title, u"Vantrel Brivone"_qs);
}

TEST(AppIdentityTest, SaveChangesQuestionOffersSaveDontSaveAndCancel)
{
    TQtDialogs Dialogs;
    QStringList Buttons;
    InspectNextDialog([&](QWidget* Dialog) {
        for (QAbstractButton* Button : static_cast<QMessageBox*>(Dialog)->buttons())
            Buttons << Button->text();
    });
    // Closing the question by Escape is Cancel, which loses nothing.
    EXPECT_EQ(Dialogs.AskSaveChanges(nullptr, QStringLiteral("Save changes?")), TSaveChangesAnswer::Cancel);
    // Sorting makes the check independent of the order in which the style lays out the buttons.
    Buttons.sort();
    EXPECT_EQ(Buttons, (QStringList{"Cancel", "Don't Save", "Save"}));
}

TEST(AppIdentityTest, FileDialogsStartInTheFolderAsked)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    TQtDialogs Dialogs;
    TFileDialogSettings Settings;
    Settings.Filter = QStringLiteral("Vantrel Repair Request List|*.tzmo");
    Settings.InitialDir = Folder.path();
    QString Shown;
    InspectNextDialog(
        [&](QWidget* Dialog) { Shown = static_cast<QFileDialog*>(Dialog)->directory().absolutePath(); });
    QString Chosen;
    // The helper rejects the dialog, so ExecuteOpen reports that nothing was chosen.
    EXPECT_FALSE(Dialogs.ExecuteOpen(nullptr, Settings, Chosen));
    // Both paths go through absolutePath, so they are compared in the same form.
    EXPECT_EQ(Shown, QDir(Folder.path()).absolutePath());
}
