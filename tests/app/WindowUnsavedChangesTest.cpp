// Changes that are not saved are never dropped without a question: closing the window and
// opening another list over a changed one ask first.

#include "TextMarksFixture.h"

#include "platform/gui/Controls.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

namespace {
const QString KQuestion = QStringLiteral("Save changes to the repair request list before closing?");

QByteArray FileBytes(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

class UnsavedChangesTest : public WindowTest
{
protected:
    // Opens a list of two findings with plain texts; the first asks for a fund of 100.
    QString OpenList(const QString& Name = QStringLiteral("changes.tzmo"))
    {
        TJsonSummaryReport Report;
        for (const char* Text : {"The roof leaks near the chimney.", "The gutter sags."}) {
            auto Item = std::make_unique<TJsonSummaryReportListItem>();
            Item->Chapter = QStringLiteral("Roof");
            Item->Include = true;
            Item->LinkedText = PlainFindingRtf(Text);
            Report.Summary.push_back(std::move(Item));
        }
        SetRequest(*Report.Summary[0], 2, 100);
        const QString Path = WriteTemp(Name, WriteSummaryReportFileBytes(Report));
        Open(Path);
        return Path;
    }

    TFindingPanel* Panel(int Index) { return PanelsInOrder().at(Index); }
};

// What a buyer does to a list, each a change that must not be lost.
struct TChangeCase
{
    const char* Name;
    std::function<void(UnsavedChangesTest&, TfrmBrivone&, TFindingPanel&)> Make;
};

const TChangeCase KChanges[] = {
    {"exclude", [](auto&, TfrmBrivone&, TFindingPanel& Panel) { Panel.cbInclude->click(); }},
    {"amount",
     [](auto&, TfrmBrivone&, TFindingPanel& Panel) {
         Panel.nbFundAmt->setFocus();
         Panel.nbFundAmt->selectAll();
         QTest::keyClicks(Panel.nbFundAmt, u"250"_qs);
         Panel.txtComment->setFocus();
     }},
    // Typed but not yet left: the question still knows about it.
    {"comment being typed",
     [](auto&, TfrmBrivone&, TFindingPanel& Panel) {
         Panel.txtComment->setFocus();
         QTest::keyClicks(Panel.txtComment, u"Ask the seller"_qs);
     }},
    {"request", [](auto&, TfrmBrivone&, TFindingPanel& Panel) { Panel.rbReplace->click(); }},
    {"mark",
     [](auto&, TfrmBrivone& Window, TFindingPanel& Panel) {
         Window.RichDocEdit1Enter(Panel.Editor);
         ASSERT_TRUE(SelectWord(Panel.Editor, u"roof"_qs));
         Window.btnUnderlineClick(Panel.btnUnderline);
     }},
};
} // namespace

TEST_F(UnsavedChangesTest, ClosingAnUnchangedListAsksNothing)
{
    Window->activateWindow();
    OpenList();
    // Setting up the panels is no change of the buyer's.
    EXPECT_FALSE(Window->Modified());
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Dialogs->Questions.isEmpty());
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(UnsavedChangesTest, EveryChangeIsAskedAboutAndKeptOnCancel)
{
    Window->activateWindow();
    for (const TChangeCase& Change : KChanges) {
        SCOPED_TRACE(Change.Name);
        Dialogs->Questions.clear();
        Window->show();
        const QString Path = OpenList(QString::fromUtf8(Change.Name) + QStringLiteral(".tzmo"));
        const QByteArray Before = FileBytes(Path);
        Change.Make(*this, *Window, *Panel(0));
        Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Cancel};
        EXPECT_FALSE(Window->close());
        EXPECT_EQ(Dialogs->Questions, QStringList{KQuestion});
        EXPECT_TRUE(Window->isVisible());
        EXPECT_EQ(Window->Panels().size(), 2u);
        EXPECT_EQ(FileBytes(Path), Before);
        // Don't Save closes and leaves the file as it was.
        Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::DontSave};
        EXPECT_TRUE(Window->close());
        EXPECT_EQ(FileBytes(Path), Before);
    }
}

TEST_F(UnsavedChangesTest, SaveWritesTheChangesAndCloses)
{
    Window->activateWindow();
    const QString Path = OpenList();
    Panel(1)->cbInclude->click();
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Save};
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(ReadListFile(Path)->Summary[1]->Include);
    // Saving through the question announces nothing.
    EXPECT_TRUE(Dialogs->Messages.isEmpty());
    EXPECT_FALSE(Window->Modified());
}

// "Save" falls back to "Save As..." when the file cannot be written; cancelling that keeps the
// window open, and a place that can be written saves there and closes.
TEST_F(UnsavedChangesTest, AFailedOrCancelledSaveKeepsTheWindowOpen)
{
    Window->activateWindow();
    const QString Path = OpenList();
    Panel(0)->cbInclude->click();
    // Something that is no file now stands where the list was (root may write read-only files).
    ASSERT_TRUE(QFile::remove(Path));
    ASSERT_TRUE(QDir().mkdir(Path));
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Save};
    Dialogs->SaveAnswers = {QString()};
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->Modified());
    ASSERT_EQ(Dialogs->SaveSettings.size(), 1u);

    const QString Elsewhere = Temp.filePath(QStringLiteral("elsewhere.tzmo"));
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Save};
    Dialogs->SaveAnswers = {Elsewhere};
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(ReadListFile(Elsewhere)->Summary[0]->Include);
}

TEST_F(UnsavedChangesTest, OpeningAnotherListOverAChangedOneAsks)
{
    Window->activateWindow();
    OpenList(QStringLiteral("first.tzmo"));
    Panel(0)->cbInclude->click();
    const QString Second = WriteList(QStringLiteral("second.tzmo"), {{}, {}, {}});

    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Cancel};
    Open(Second);
    EXPECT_EQ(Dialogs->Questions, QStringList{KQuestion});
    EXPECT_EQ(Window->Panels().size(), 2u);
    EXPECT_FALSE(Window->SummaryReport()->Summary[0]->Include);
    EXPECT_TRUE(Window->btnOpen->isEnabled());
    EXPECT_TRUE(Window->btnSave->isEnabled());

    // The desktop's road asks the same.
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Cancel};
    Window->OpenFileHandler(Second);
    ASSERT_TRUE(WaitForIdle(*Window));
    EXPECT_EQ(Dialogs->Questions.size(), 2);
    EXPECT_EQ(Window->Panels().size(), 2u);

    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::DontSave};
    Open(Second);
    EXPECT_EQ(Window->Panels().size(), 3u);
    EXPECT_FALSE(Window->Modified());
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Dialogs->Questions.size(), 3);
}

// A pipe, a device or a folder is refused before the question: no answer is asked for a list
// that cannot come, and the changed list stays as it is, on every road.
TEST_F(UnsavedChangesTest, WhatIsNoFileIsRefusedBeforeTheQuestion)
{
    Window->activateWindow();
    const QString Path = OpenList();
    Panel(0)->cbInclude->click();
    const QString Fifo = Temp.filePath(QStringLiteral("fifo.tzmo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString Zero = Temp.filePath(QStringLiteral("zero.tzmo"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Zero));
    for (const QString& Target : {Fifo, Zero}) {
        for (bool HandedOver : {false, true}) {
            SCOPED_TRACE(Target.toStdString() + (HandedOver ? " handed over" : " opened"));
            Dialogs->Exceptions.clear();
            Dialogs->Messages.clear();
            if (HandedOver) {
                Window->OpenFileHandler(Target);
                ASSERT_TRUE(WaitForIdle(*Window, 1000));
            } else {
                Dialogs->OpenAnswers.push_back(Target);
                Window->btnOpenClick();
                ASSERT_TRUE(WaitForIdle(*Window, 1000));
            }
            ASSERT_EQ(Dialogs->Exceptions.size(), 1);
            EXPECT_TRUE(Dialogs->Exceptions[0].endsWith(u", not a repair request list file."_qs));
            EXPECT_TRUE(Dialogs->Questions.isEmpty());
            EXPECT_TRUE(Dialogs->Messages.isEmpty());
            EXPECT_EQ(Window->FileToLoad(), Path);
            EXPECT_EQ(Window->Panels().size(), 2u);
            EXPECT_TRUE(Window->Modified());
            EXPECT_TRUE(Window->btnOpen->isEnabled());
            EXPECT_TRUE(Window->btnSave->isEnabled());
        }
    }
}
