// A list handed over by a second launch while the open list has changes. The second process
// goes as soon as it has its answer; the questions that follow run in event loops of their own,
// in which its socket is freed. Nothing may run inside that socket's signals, and every answer
// keeps its word.

#include "WindowFixture.h"

#include "platform/desktop/OpenFileDelegate.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <future>

namespace {
const QString KQuestion = QStringLiteral("Save changes to the repair request list before closing?");

// Runs an event loop of its own, as a modal dialog does while the buyer reads it, until Done
// and Ms more milliseconds have passed. Objects that go meanwhile (deleteLater) go in it.
void RunDialogLoop(
    int Ms, const std::function<bool()>& Done = [] { return true; })
{
    QEventLoop Loop;
    QDeadlineTimer Deadline(QDeadlineTimer::Forever);
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
        if (Deadline.isForever() && Done())
            Deadline.setRemainingTime(Ms);
        if (Deadline.hasExpired())
            Loop.quit();
    });
    Poll.start(5);
    Loop.exec();
}

class HandOverTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Delegate = std::make_unique<TOpenFileDelegate>(Name);
        ASSERT_TRUE(Delegate->Listen());
        Delegate->FOnOpenFile = [this](const QString& Path) { Window->OpenFileHandler(Path); };
        // Each question stays open until the second launch has gone, and a little longer.
        Dialogs->WhileAsking = [this] {
            RunDialogLoop(200, [this] {
                return !Launch.valid() ||
                       Launch.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
            });
        };
    }

    void TearDown() override
    {
        Delegate.reset();
        WindowTest::TearDown();
    }

    // Opens A with a fund of 1850, types 4321 over it and leaves the box with Tab.
    QString OpenChangedList()
    {
        Window->activateWindow();
        const QString A = WriteList(QStringLiteral("A.tzmo"), {{.Request = 2, .Amount = 1850}, {}});
        Open(A);
        TFindingPanel* Panel = PanelsInOrder().at(0);
        Panel->nbFundAmt->setFocus();
        Panel->nbFundAmt->selectAll();
        QTest::keyClicks(Panel->nbFundAmt, QStringLiteral("4321"));
        QTest::keyClick(Panel->nbFundAmt, Qt::Key_Tab);
        EXPECT_EQ(Window->SummaryReport()->Summary[0]->FundAmt, 4321);
        EXPECT_TRUE(Window->Modified());
        return A;
    }

    // Starts the program again with Path, as a file manager does, and lets the window answer.
    bool LaunchAgainWith(const QString& Path)
    {
        Launch = std::async(std::launch::async,
                            [Name = Name, Path] { return TOpenFileDelegate(Name).HandOver({Path}); });
        while (Launch.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const bool HandedOver = Launch.get();
        RunDialogLoop(100);
        return HandedOver && WaitForIdle(*Window);
    }

    int FileOpenedMessages(const QString& Path) const
    {
        return int(Dialogs->Messages.count(QStringLiteral("File opened: ") + Path));
    }

    const QString Name = QStringLiteral("brivone-test-") + QUuid::createUuid().toString(QUuid::Id128);
    std::unique_ptr<TOpenFileDelegate> Delegate;
    std::future<bool> Launch;
};

struct TAnswerCase
{
    TSaveChangesAnswer Answer;
    int AmountOnDisk;
    bool Replaced;
};

class HandOverAnswerTest : public HandOverTest, public ::testing::WithParamInterface<TAnswerCase>
{};

const TAnswerCase KAnswers[] = {
    {TSaveChangesAnswer::Save, 4321, true},
    {TSaveChangesAnswer::DontSave, 1850, true},
    {TSaveChangesAnswer::Cancel, 1850, false},
};
} // namespace

TEST_P(HandOverAnswerTest, EachAnswerKeepsItsWord)
{
    const TAnswerCase& Case = GetParam();
    const QString A = OpenChangedList();
    const QString B = WriteList(QStringLiteral("B.tzmo"), {{}, {}, {}});
    Dialogs->SaveChangesAnswers = {Case.Answer};
    ASSERT_TRUE(LaunchAgainWith(B));

    EXPECT_EQ(Dialogs->Questions, QStringList{KQuestion});
    EXPECT_EQ(ReadListFile(A)->Summary[0]->FundAmt, Case.AmountOnDisk);
    ASSERT_NE(Window->SummaryReport(), nullptr);
    if (Case.Replaced) {
        EXPECT_EQ(Window->FileToLoad(), B);
        EXPECT_EQ(Window->Panels().size(), 3u);
        EXPECT_FALSE(Window->Modified());
        EXPECT_EQ(FileOpenedMessages(B), 1);
    } else {
        // The list stays with its change, and nothing claims B was opened.
        EXPECT_EQ(Window->FileToLoad(), A);
        EXPECT_EQ(Window->SummaryReport()->Summary[0]->FundAmt, 4321);
        EXPECT_EQ(PanelsInOrder().at(0)->nbFundAmt->value(), 4321);
        EXPECT_TRUE(Window->Modified());
        EXPECT_EQ(FileOpenedMessages(B), 0);
        EXPECT_TRUE(Window->btnOpen->isEnabled());
        EXPECT_TRUE(Window->btnSave->isEnabled());
    }
    EXPECT_TRUE(Dialogs->Exceptions.isEmpty()) << Dialogs->Exceptions.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, HandOverAnswerTest, ::testing::ValuesIn(KAnswers), [](const auto& Info) {
    switch (Info.param.Answer) {
        case TSaveChangesAnswer::Save:
            return std::string("Save");
        case TSaveChangesAnswer::DontSave:
            return std::string("DontSave");
        case TSaveChangesAnswer::Cancel:
            break;
    }
    return std::string("Cancel");
});

// A list handed over while a question is open waits for the answer: no second question opens
// inside the first, and the lists open one after the other.
TEST_F(HandOverTest, AListHandedOverDuringAQuestionWaitsForIt)
{
    OpenChangedList();
    const QString B = WriteList(QStringLiteral("B.tzmo"), {{}, {}, {}});
    const QString C = WriteList(QStringLiteral("C.tzmo"), {{}, {}});
    int Open = 0;
    int MostOpen = 0;
    Dialogs->WhileAsking = [&] {
        MostOpen = std::max(MostOpen, ++Open);
        if (Dialogs->Questions.size() == 1)
            Window->OpenFileHandler(C);
        RunDialogLoop(200);
        --Open;
    };
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::DontSave};
    Window->OpenFileHandler(B);
    ASSERT_TRUE(WaitForIdle(*Window));
    RunDialogLoop(100);
    ASSERT_TRUE(WaitForIdle(*Window));

    EXPECT_EQ(MostOpen, 1);
    EXPECT_EQ(Dialogs->Questions, QStringList{KQuestion});
    EXPECT_EQ(Dialogs->Messages,
              (QStringList{QStringLiteral("File opened: ") + B, QStringLiteral("File opened: ") + C}));
    EXPECT_EQ(Window->FileToLoad(), C);
    EXPECT_EQ(Window->Panels().size(), 2u);
}

// Cancelling keeps the window ready for the next launch: it asks again, and opens on Don't Save.
TEST_F(HandOverTest, ALaunchAfterACancelIsAskedAgain)
{
    const QString A = OpenChangedList();
    const QString B = WriteList(QStringLiteral("B.tzmo"), {{}, {}, {}});
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::Cancel};
    ASSERT_TRUE(LaunchAgainWith(B));
    EXPECT_EQ(Window->FileToLoad(), A);
    Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::DontSave};
    ASSERT_TRUE(LaunchAgainWith(B));
    EXPECT_EQ(Dialogs->Questions, (QStringList{KQuestion, KQuestion}));
    EXPECT_EQ(Window->FileToLoad(), B);
    EXPECT_EQ(FileOpenedMessages(B), 1);
    EXPECT_EQ(ReadListFile(A)->Summary[0]->FundAmt, 1850);
}
