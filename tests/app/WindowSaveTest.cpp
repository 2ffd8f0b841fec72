// "Save" and "Save As...".

#include "WindowFixture.h"

#include "app/ListFile.h"
#include "platform/gui/Controls.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <optional>

// Opens a list written with extra spaces and its members in another order, marks the first finding
// for replacement and saves through the button. The bytes on disk must then equal what
// WriteSummaryReportFileBytes makes from the window's report, so the saved form comes from the
// model and not from the loaded text.
TEST_F(WindowTest, SaveWritesTheListFileAndSaysSo)
{
    // A file in another form (spaces, members in another order) is saved in the list file's form.
    const QByteArray Loose =
        "{ \"Summary\" : [ { \"Chapter\":\"Roof\", \"Include\":true } ], \"PropertyAddress\":\"9 Elm\" }";
    const QString Path = WriteTemp(QStringLiteral("loose.tzmo"), Loose);
    Open(Path);
    PanelsInOrder()[0]->rbReplace->setChecked(true);
    // Passing the button as sender is what shows the success message; the nullptr call below must
    // leave the message count at 1.
    Window->btnSaveClick(Window->btnSave);
    EXPECT_EQ(Dialogs->Messages, QStringList{u"Repair Request List saved successfully!"_qs});
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), WriteSummaryReportFileBytes(*Window->SummaryReport()));
    EXPECT_TRUE(ReadListFile(Path)->Summary[0]->Replace);
    // Without a sender (called from code) no message is shown.
    Window->btnSaveClick(nullptr);
    EXPECT_EQ(Dialogs->Messages.size(), 1);
}

// What another tool or a newer version keeps in a list survives the buyer's save.
TEST_F(WindowTest, SaveKeepsMembersThisProgramDoesNotKnow)
{
    // The list holds members the model does not read: "AppVersion" and "Signed" with a nested
    // array at the top, and "InspectorNote" inside the finding.
    const QByteArray List = R"({"AppVersion":"9.9","Summary":[{"Chapter":"Roof","Include":true,)"
                            R"("InspectorNote":"keep me","Comment":"old"}],"Signed":{"by":["A","B"]}})";
    const QString Path = WriteTemp(QStringLiteral("extras.tzmo"), List);
    Open(Path);
    // The window is activated and the box focused so QTest::keyClicks arrives as real key presses;
    // selectAll makes "new" replace "old" instead of being added to it.
    Window->activateWindow();
    TEditBox* Comment = PanelsInOrder()[0]->txtComment;
    Comment->setFocus();
    Comment->selectAll();
    QTest::keyClicks(Comment, u"new"_qs);
    Window->btnSaveClick(Window->btnSave);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Saved = File.readAll();
    // The expected text shows the order on save: known finding members come first and
    // "InspectorNote" after them, while unknown top-level members follow the "Summary" array in
    // their loaded order.
    EXPECT_TRUE(Saved.contains(R"("Comment":"new","InspectorNote":"keep me"})")) << Saved.constData();
    EXPECT_TRUE(Saved.endsWith(R"(],"AppVersion":"9.9","Signed":{"by":["A","B"]}})")) << Saved.constData();
}

// Another program rewrites the open list; "Save" asks before it replaces that program's change.
TEST_F(WindowTest, SaveAsksBeforeOverwritingAnotherProgramsChange)
{
    // WriteList below writes this same path, so Theirs overwrites the very file the window has
    // open.
    const QString Path = Temp.filePath(QStringLiteral("shared.tzmo"));
    const QString Elsewhere = Temp.filePath(QStringLiteral("elsewhere.tzmo"));
    const QString Question = QStringLiteral("The repair request list was changed by another program since it "
                                            "was opened. Overwrite it?\n%1")
                                 .arg(Path);
    struct TCase
    {
        const char* Name;
        bool SameSizeAndTime; // the other program kept the file's size and time
        // Each case fills this, and the loop dereferences it without a check.
        std::optional<TChangedFileAnswer> Answer;
        // Whether the window's version, with Replace set and comment "mine", ends up at Path.
        bool Overwritten;
    };
    // "bytes only" writes "MINE", as long as "mine", and then puts the old modification time back.
    // Size and time are then unchanged, yet the question is still expected, so the window's check
    // does not rest on size and time alone.
    const TCase Cases[] = {
        {"cancel", false, TChangedFileAnswer::Cancel, false},
        {"overwrite", false, TChangedFileAnswer::Overwrite, true},
        {"save as", false, TChangedFileAnswer::SaveAs, false},
        {"bytes only", true, TChangedFileAnswer::Cancel, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Without this, a file left by the "save as" round would satisfy the exists check in a
        // later round.
        QFile::remove(Elsewhere);
        // A round that ended with Cancel leaves the window modified; DontSave answers the
        // unsaved-changes question so the next Open goes ahead.
        Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::DontSave};
        Open(WriteList(QStringLiteral("shared.tzmo"), {{"A", "x", true, 0, 0, 0, "mine"}, {}}));
        // The rbReplace change below must be the only change the save carries.
        ASSERT_FALSE(Window->Modified());
        Dialogs->Questions.clear();
        PanelsInOrder()[0]->rbReplace->setChecked(true);
        // The other program changes a comment: a longer one, or one of the same length.
        const QDateTime Time = QFileInfo(Path).lastModified();
        const QByteArray Theirs = C.SameSizeAndTime
                                      ? MakeListBytes({{"A", "x", true, 0, 0, 0, "MINE"}, {}})
                                      : MakeListBytes({{"A", "x", true, 0, 0, 0, "theirs"}, {}});
        WriteTemp(QStringLiteral("shared.tzmo"), Theirs);
        if (C.SameSizeAndTime) {
            QFile File(Path);
            ASSERT_TRUE(File.open(QIODevice::ReadWrite));
            // setFileTime needs an open file; nothing is written here.
            ASSERT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
        }
        Dialogs->ChangedFileAnswers.push_back(*C.Answer);
        Dialogs->SaveAnswers.push_back(Elsewhere);
        Window->btnSaveClick(Window->btnSave);
        EXPECT_EQ(Dialogs->Questions, QStringList{Question});
        const auto OnDisk = ReadListFile(Path);
        // Cancel and SaveAs both leave Path with the other program's content: Replace is false and
        // the comment is not "mine".
        EXPECT_EQ(OnDisk->Summary[0]->Replace, C.Overwritten);
        EXPECT_EQ(OnDisk->Summary[0]->Comment == u"mine", C.Overwritten);
        // The new file appears only when the answer is SaveAs, and it holds the window's version
        // with Replace set.
        EXPECT_EQ(QFileInfo::exists(Elsewhere), *C.Answer == TChangedFileAnswer::SaveAs);
        if (QFileInfo::exists(Elsewhere)) {
            EXPECT_TRUE(ReadListFile(Elsewhere)->Summary[0]->Replace);
        }
        // Once written, the file is this program's again: the next save asks nothing.
        if (*C.Answer != TChangedFileAnswer::Cancel) {
            Dialogs->Questions.clear();
            Window->btnSaveClick(nullptr);
            EXPECT_TRUE(Dialogs->Questions.isEmpty());
        }
    }
}

// A file nobody else touched is saved without a question, again and again.
TEST_F(WindowTest, SaveOfAnUnchangedFileAsksNothing)
{
    const QString Path = WriteList(QStringLiteral("mine.tzmo"), {{}});
    Open(Path);
    for (int I = 0; I < 3; ++I) {
        PanelsInOrder()[0]->Choice(I % 2)->setChecked(true);
        // Each save rewrites the file. The window must record its own write, or the second save
        // would see a changed file and ask.
        Window->btnSaveClick(nullptr);
    }
    EXPECT_TRUE(Dialogs->Questions.isEmpty());
    EXPECT_TRUE(ReadListFile(Path)->Summary[0]->Repair);
}

TEST_F(WindowTest, SaveAsMovesTheWindowToTheNewFile)
{
    // The expected title for Target shows how the title is formed: the file name without its
    // "RepairRequest - " prefix and its extension.
    const QString Original = CopyToTemp(CorpusList(), QStringLiteral("RepairRequest - 12 Elm Street.tzmo"));
    Open(Original);
    const QString Target = Temp.filePath(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"));
    Dialogs->SaveAnswers.push_back(Target);
    Window->btnSaveAsClick(Window->btnSaveAs);
    // Exactly one save dialog opens; it proposes the current name with the list extension and
    // filter, and asks before overwriting.
    ASSERT_EQ(Dialogs->SaveSettings.size(), 1u);
    const TFileDialogSettings& Settings = Dialogs->SaveSettings[0];
    EXPECT_EQ(Settings.FileName, u"RepairRequest - 12 Elm Street.tzmo"_qs);
    EXPECT_EQ(Settings.DefaultExt, u"tzmo"_qs);
    EXPECT_EQ(Settings.Filter, u"Vantrel Repair Request Lists|*.tzmo"_qs);
    EXPECT_TRUE(Settings.OverwritePrompt);
    // After Save As the message adds the new path on a second line, unlike the plain Save message
    // in the first test.
    EXPECT_EQ(Dialogs->Messages, QStringList{u"Repair Request List saved successfully!\n"_qs + Target});
    EXPECT_EQ(Window->FileToLoad(), Target);
    EXPECT_EQ(Window->Title(), u"Repair Request List: 7 Oak Lane"_qs);
    EXPECT_EQ(Window->lblAppName->text(), Window->Title());
    // "Save" now writes there.
    PanelsInOrder()[0]->cbInclude->setChecked(false);
    // This save goes to Target, so the two files now differ in Include.
    Window->btnSaveClick(nullptr);
    EXPECT_FALSE(ReadListFile(Target)->Summary[0]->Include);
    EXPECT_TRUE(ReadListFile(Original)->Summary[0]->Include);
}

TEST_F(WindowTest, CancellingSaveAsChangesNothing)
{
    const QString Path = WriteList(QStringLiteral("RepairRequest - X.tzmo"), {{}});
    Open(Path);
    // No save answer is queued, so the dialog comes back cancelled and the window keeps its file
    // and title.
    Window->btnSaveAsClick(Window->btnSaveAs);
    EXPECT_EQ(Window->FileToLoad(), Path);
    EXPECT_EQ(Window->Title(), u"Repair Request List: X"_qs);
    EXPECT_TRUE(Dialogs->Messages.isEmpty());
}

// A file that cannot be written offers "Save As..." with the old name; the old file stays.
TEST_F(WindowTest, SaveFallsBackToSaveAsWhenTheFileCannotBeWritten)
{
    const QString Path = WriteList(QStringLiteral("RepairRequest - Locked.tzmo"), {{}});
    Open(Path);
    // Something that is no file now stands where the list was (root may write read-only files).
    ASSERT_TRUE(QFile::remove(Path));
    // A folder at the list's path makes the write fail.
    ASSERT_TRUE(QDir().mkdir(Path));
    QDir Other(Temp.path());
    // A separate subfolder lets Target carry the same name the dialog proposes.
    ASSERT_TRUE(Other.mkdir(QStringLiteral("other")));
    const QString Target = Temp.filePath(QStringLiteral("other/RepairRequest - Locked.tzmo"));
    Dialogs->SaveAnswers.push_back(Target);
    Window->btnSaveClick(Window->btnSave);
    ASSERT_EQ(Dialogs->SaveSettings.size(), 1u);
    EXPECT_EQ(Dialogs->SaveSettings[0].FileName, u"RepairRequest - Locked.tzmo"_qs);
    // The failed write shows no error and leads straight to the dialog.
    EXPECT_TRUE(Dialogs->Exceptions.isEmpty());
    EXPECT_EQ(Dialogs->Messages, QStringList{u"Repair Request List saved successfully!\n"_qs + Target});
    EXPECT_EQ(Window->FileToLoad(), Target);
    EXPECT_TRUE(QFileInfo::exists(Target));
    // Cancelling the offered dialog ends quietly.
    ASSERT_TRUE(QFile::remove(Target));
    // Target also becomes a folder, so this save fails again. No answer is queued this time, so
    // the offered dialog cancels and FileToLoad stays.
    ASSERT_TRUE(QDir().mkdir(Target));
    Window->btnSaveClick(Window->btnSave);
    EXPECT_TRUE(Dialogs->Exceptions.isEmpty());
    EXPECT_EQ(Window->FileToLoad(), Target);
}

TEST_F(WindowTest, SaveAsToAPlaceThatCannotBeWrittenShowsTheError)
{
    const QString Path = WriteList(QStringLiteral("RepairRequest - Y.tzmo"), {{}});
    Open(Path);
    // The folders do not exist, so writing fails. The error names Target, and the window keeps the
    // old file and title.
    const QString Target = Temp.filePath(QStringLiteral("no/such/folder/y.tzmo"));
    Dialogs->SaveAnswers.push_back(Target);
    Window->btnSaveAsClick(Window->btnSaveAs);
    ASSERT_EQ(Dialogs->Exceptions.size(), 1);
    EXPECT_TRUE(Dialogs->Exceptions[0].contains(Target));
    EXPECT_EQ(Window->FileToLoad(), Path);
    EXPECT_EQ(Window->Title(), u"Repair Request List: Y"_qs);
}

// No list is open: neither button opens a dialog or shows a message.
TEST_F(WindowTest, SaveWithoutAListDoesNothing)
{
    Window->btnSaveClick(Window->btnSave);
    Window->btnSaveAsClick(Window->btnSaveAs);
    EXPECT_TRUE(Dialogs->Messages.isEmpty());
    EXPECT_TRUE(Dialogs->SaveSettings.empty());
}

// "Save As..." and "Print to PDF..." start where the open list lives, whatever the program's
// working folder is.
TEST_F(WindowTest, SaveAsAndPrintStartInTheListsFolder)
{
    const QString Path = WriteList(QStringLiteral("RepairRequest - Folder.tzmo"), {{}});
    Open(Path);
    Window->btnSaveAsClick(Window->btnSaveAs);
    Window->btnPrintClick();
    ASSERT_EQ(Dialogs->SaveSettings.size(), 2u);
    for (const TFileDialogSettings& Settings : Dialogs->SaveSettings)
        EXPECT_EQ(Settings.InitialDir, QFileInfo(Path).absolutePath());
    EXPECT_EQ(Dialogs->SaveSettings[0].FileName, u"RepairRequest - Folder.tzmo"_qs);
    EXPECT_EQ(Dialogs->SaveSettings[1].FileName, u"RepairRequest - Folder.pdf"_qs);
}
