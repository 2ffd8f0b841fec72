/*
 * Drives Qt's own widget-based save dialog through TQtDialogs::ExecuteSave, using a 10 ms timer
 * whose ticks fire inside the modal loops of the dialog and of any message box it opens. Each
 * queued step returns false until the widget it needs is visible, so the timer retries it on the
 * next tick and pops it once it returns true. Every message box answered, planned or not, adds its
 * text to Questions, which the cases compare with the questions they expect. The fixture turns
 * native dialogs off so the widgets can be found, and gives each case a temporary folder.
 */
#include "platform/gui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The real save dialog, driven the way a user drives it: a name typed and accepted, the
// replace question read and answered.
namespace {
// Only visible widgets count, so a dialog or box that still exists but has closed is skipped.
template <class T>
T* VisibleTopLevel()
{
    for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* Found = qobject_cast<T*>(W); Found && Found->isVisible())
            return Found;
    return nullptr;
}

class TDialogDriver
{
public:
    // Types Name into the open file dialog and accepts it.
    void Type(const QString& Name)
    {
        Steps.push_back([this, Name] {
            auto* Dialog = VisibleTopLevel<QFileDialog>();
            // Typing waits while a question is open, so a name is only entered once the dialog is
            // back in front.
            if (!Dialog || VisibleTopLevel<QMessageBox>())
                return false;
            // The name field is found by its object name. If it is missing, the step keeps failing
            // until the tick limit in Run rejects the dialog.
            auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!Edit)
                return false;
            Edit->setText(Name);
            // Queued, so that a question asked inside the dialog does not block this timer.
            QMetaObject::invokeMethod(Dialog, "accept", Qt::QueuedConnection);
            return true;
        });
    }
    // Notes the text of the question that comes up and answers it.
    void Answer(QMessageBox::StandardButton Button)
    {
        Steps.push_back([this, Button] {
            auto* Box = VisibleTopLevel<QMessageBox>();
            if (!Box)
                return false;
            QAbstractButton* Pushed = Box->button(Button);
            // The "answered" property marks a box already handled. The click is queued, so the box
            // stays visible for a tick and would otherwise be answered twice.
            if (!Pushed || Box->property("answered").toBool())
                return false;
            Questions << Box->text();
            Box->setProperty("answered", true);
            QMetaObject::invokeMethod(Pushed, &QAbstractButton::click, Qt::QueuedConnection);
            return true;
        });
    }

    bool Run(const TFileDialogSettings& Settings, QString& FileName)
    {
        QTimer Timer;
        int Ticks = 0;
        // The lambda runs on every tick, in whichever modal loop is current. It first tries the
        // front step and pops it if it succeeded.
        QObject::connect(&Timer, &QTimer::timeout, [&] {
            if (!Steps.empty() && Steps.front()())
                Steps.pop_front();
            // A question nobody expected is noted and declined.
            if (Steps.empty())
                if (auto* Box = VisibleTopLevel<QMessageBox>();
                    Box && Box->button(QMessageBox::No) && !Box->property("answered").toBool()) {
                    Questions << Box->text();
                    Box->setProperty("answered", true);
                    QMetaObject::invokeMethod(Box->button(QMessageBox::No), &QAbstractButton::click,
                                              Qt::QueuedConnection);
                }
            // A step that never finds its widget must not hang the test.
            if (++Ticks > 300)
                if (QWidget* Modal = QApplication::activeModalWidget())
                    QMetaObject::invokeMethod(Modal, "reject", Qt::QueuedConnection);
        });
        Timer.start(10);
        TQtDialogs Dialogs;
        // ExecuteSave returns true when a name was accepted, with FileName holding that name.
        return Dialogs.ExecuteSave(nullptr, Settings, FileName);
    }

    // Steps run front to back. The cases check that the deque is empty at the end to show every
    // planned step happened.
    std::deque<std::function<bool()>> Steps;
    QStringList Questions;
};

class SaveDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without native dialogs, QFileDialog is built from Qt widgets that the driver can find
        // and fill in.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        ASSERT_TRUE(Dir.isValid());
    }
    void TearDown() override { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }

    // Creates a file in the case's folder, so that saving under that name raises the replace
    // question.
    void Touch(const QString& Name, const QByteArray& Bytes = "old")
    {
        QFile File(Dir.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    // These settings force the .pdf extension and ask before replacing; the filter uses the
    // "Description|pattern" form.
    TFileDialogSettings PdfSettings() const
    {
        TFileDialogSettings Settings;
        Settings.DefaultExt = QStringLiteral("pdf");
        Settings.Filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
        Settings.OverwritePrompt = true;
        Settings.ForceDefaultExt = true;
        Settings.InitialDir = Dir.path();
        return Settings;
    }
    static std::string Replace(const std::string& Name)
    {
        return Name + " already exists.\nDo you want to replace it?";
    }
    static std::vector<std::string> Texts(const QStringList& List)
    {
        std::vector<std::string> Out;
        for (const QString& Text : List)
            Out.push_back(Text.toStdString());
        return Out;
    }

    QTemporaryDir Dir;
};
} // namespace

// "name" becomes name.pdf, which exists, so it is asked about. No returns to the dialog, the same
// name is typed and asked about again, and Yes accepts it, so both questions have the same text.
TEST_F(SaveDialogTest, NoGoesBackToTheDialogAndYesTakesTheNameWithPdf)
{
    Touch(QStringLiteral("name.pdf"));
    TDialogDriver Driver;
    Driver.Type(QStringLiteral("name"));
    Driver.Answer(QMessageBox::No);
    Driver.Type(QStringLiteral("name"));
    Driver.Answer(QMessageBox::Yes);
    QString FileName;
    ASSERT_TRUE(Driver.Run(PdfSettings(), FileName));
    EXPECT_TRUE(Driver.Steps.empty());
    EXPECT_EQ(Texts(Driver.Questions), std::vector<std::string>({Replace("name.pdf"), Replace("name.pdf")}));
    EXPECT_EQ(QDir::cleanPath(FileName).toStdString(), Dir.filePath("name.pdf").toStdString());
}

// Another extension is not the forced one: the name gets .pdf and the question, if any, is
// about that name and never about the list file it was typed over.
TEST_F(SaveDialogTest, AListFileNameGetsPdfBeforeTheQuestion)
{
    struct TCase
    {
        const char* What;
        bool PdfExists;
        std::vector<std::string> Questions;
    };
    const TCase Cases[] = {
        {"only the list exists: no question", false, {}},
        {"its .pdf exists too: asked about that", true, {Replace("report.tzmo.pdf")}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // Both cases share one folder. The .pdf is removed and then created only where the case
        // needs it, so one case does not inherit the other's file.
        Touch(QStringLiteral("report.tzmo"), "list");
        QFile::remove(Dir.filePath("report.tzmo.pdf"));
        if (Case.PdfExists)
            Touch(QStringLiteral("report.tzmo.pdf"));
        TDialogDriver Driver;
        Driver.Type(QStringLiteral("report.tzmo"));
        Driver.Answer(QMessageBox::Yes);
        // When no question is expected, the Answer step is dropped so that Steps can end empty. A
        // question that comes anyway is declined by Run and shows up in Questions.
        if (Case.Questions.empty())
            Driver.Steps.pop_back();
        QString FileName;
        EXPECT_TRUE(Driver.Run(PdfSettings(), FileName));
        EXPECT_TRUE(Driver.Steps.empty());
        EXPECT_EQ(Texts(Driver.Questions), Case.Questions);
        EXPECT_EQ(QDir::cleanPath(FileName).toStdString(), Dir.filePath("report.tzmo.pdf").toStdString());
    }
}
