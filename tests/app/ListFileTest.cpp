#include "app/FileSizeLimit.h"
#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"
#include "app/ListFile.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ListFileTest, TitleFromFileName)
{
    struct TCase
    {
        const char16_t* Path;
        const char16_t* Title;
    };
    const TCase Cases[] = {
        {u"/home/b/RepairRequest - 12 Elm Street.tzmo", u"Repair Request List: 12 Elm Street"},
        {u"/home/b/Smith.tzmo", u"Repair Request List: Smith"},
        // Letter case counts: a prefix or extension in another case stays.
        {u"/x/repairrequest - 5 Oak.TZMO", u"Repair Request List: repairrequest - 5 Oak.TZMO"},
        // Removed wherever they stand, and only from the file name.
        {u"/x/a.tzmo.bak", u"Repair Request List: a.bak"},
        {u"/RepairRequest - dir/Copy of RepairRequest - 9 Pine.tzmo", u"Repair Request List: Copy of 9 Pine"},
        {u"relative.tzmo", u"Repair Request List: relative"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ListTitleFromPath(QString::fromUtf16(C.Path)), QString::fromUtf16(C.Title));
}

class ListFileWriteTest : public ::testing::Test
{
protected:
    TJsonSummaryReport Report()
    {
        TJsonSummaryReport Report;
        Report.PropertyAddress = QStringLiteral("7 Oak Lane");
        auto Item = std::make_unique<TJsonSummaryReportListItem>();
        Item->Chapter = QStringLiteral("Roof");
        Item->Comment = QStringLiteral("Fix \u00E7a");
        Report.Summary.push_back(std::move(Item));
        return Report;
    }

    QTemporaryDir Dir;
};

TEST_F(ListFileWriteTest, WritesTheListFileAndReadsItBack)
{
    const QString Path = Dir.filePath(QStringLiteral("a.tzmo"));
    WriteListFile(Report(), Path);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    EXPECT_EQ(Bytes, WriteSummaryReportFileBytes(Report()));
    EXPECT_TRUE(Bytes.startsWith("\xEF\xBB\xBF{"));
    const auto Back = ReadListFile(Path);
    ASSERT_EQ(Back->Summary.size(), 1u);
    EXPECT_EQ(Back->Summary[0]->Comment, QStringLiteral("Fix \u00E7a"));
}

TEST_F(ListFileWriteTest, ReplacesALongerFileWhole)
{
    const QString Path = Dir.filePath(QStringLiteral("a.tzmo"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QByteArray(100000, 'x'));
    File.close();
    WriteListFile(Report(), Path);
    EXPECT_EQ(QFileInfo(Path).size(), WriteSummaryReportFileBytes(Report()).size());
    // Nothing is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.tzmo")});
}

TEST_F(ListFileWriteTest, AFileThatCannotBeWrittenFailsAndStaysAsItWas)
{
    // A folder in the way of the file and a folder that does not exist: both fail as the file
    // system's errors, which "Save" answers with "Save As...".
    const QString Folder = Dir.filePath(QStringLiteral("folder.tzmo"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Missing = Dir.filePath(QStringLiteral("no/such/folder/a.tzmo"));
    for (const QString& Path : {Folder, Missing}) {
        try {
            WriteListFile(Report(), Path);
            ADD_FAILURE() << "no error for " << Path.toStdString();
        } catch (const EListFileError& Error) {
            EXPECT_NE(Error.Kind(), EListFileError::TKind::Content);
            EXPECT_TRUE(Error.Message().contains(Path));
        }
    }
    EXPECT_TRUE(QFileInfo(Folder).isDir());
}

// A write the system refuses half-way (a full disk; here a file-size limit, which fails the
// same way) names the system's reason, keeps the old file and leaves nothing beside it.
TEST_F(ListFileWriteTest, AFailedWriteNamesTheSystemsReason)
{
    const QString Path = Dir.filePath(QStringLiteral("a.tzmo"));
    QFile Old(Path);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old");
    Old.close();
    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    const auto SavedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Saved;
    Small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    QString Message;
    try {
        WriteListFile(Report(), Path);
    } catch (const EListFileError& Error) {
        Message = Error.Message();
    }
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, SavedSignal);
    EXPECT_TRUE(Message.contains(QString::fromLocal8Bit(strerror(EFBIG)))) << Message.toStdString();
    EXPECT_FALSE(Message.contains(QStringLiteral("Unknown error"))) << Message.toStdString();
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    EXPECT_EQ(Old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.tzmo")});
}

// The program ignores the signal at start-up: saving past a file-size limit then fails with the
// usual message instead of ending the program (tried in a child, whose end the signal would be).
TEST_F(ListFileWriteTest, ASaveBeyondTheFileSizeLimitFailsWithoutEndingTheProgram)
{
    const QString Path = Dir.filePath(QStringLiteral("a.tzmo"));
    const TJsonSummaryReport List = Report();
    const pid_t Child = fork();
    ASSERT_NE(Child, -1);
    if (Child == 0) {
        IgnoreFileSizeLimitSignal();
        rlimit Small{};
        getrlimit(RLIMIT_FSIZE, &Small);
        Small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &Small);
        int Code = 1;
        try {
            WriteListFile(List, Path);
        } catch (const EListFileError& Error) {
            Code = Error.Message().contains(QString::fromLocal8Bit(strerror(EFBIG))) ? 0 : 2;
        }
        _exit(Code);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_FALSE(WIFSIGNALED(Status)) << "ended by signal " << WTERMSIG(Status);
    EXPECT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "1: no failure, 2: not the system's reason";
    EXPECT_FALSE(QFileInfo::exists(Path));
}

TEST(ListFileReadTest, FailuresCarryAMessage)
{
    QTemporaryDir Dir;
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* MessagePart;
    };
    const TCase Cases[] = {
        {"not json", "{\"Summary\":", "The input value is not a valid Object"},
        {"array", "[1,2]", "The input value is not a valid Object"},
        {"blank", "   \n", "holds no repair request list"},
        {"empty", "", "holds no repair request list"},
        {"null", "\xEF\xBB\xBFnull", "holds no repair request list"},
    };
    for (const TCase& C : Cases) {
        const QString Path = Dir.filePath(QString::fromUtf8(C.Name));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(C.Bytes);
        File.close();
        try {
            ReadListFile(Path);
            ADD_FAILURE() << C.Name;
        } catch (const EListFileError& Error) {
            EXPECT_EQ(Error.Kind(), EListFileError::TKind::Content) << C.Name;
            EXPECT_TRUE(Error.Message().contains(QString::fromUtf8(C.MessagePart)))
                << Error.Message().toStdString();
        }
    }
    EXPECT_THROW(ReadListFile(Dir.filePath(QStringLiteral("missing.tzmo"))), EListFileError);
}

// What is no regular file, links followed, is refused before a byte is read: a FIFO with no
// writer would hold the read in open(2) for ever, a device never ends. The refusal is at once.
TEST(ListFileReadTest, WhatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir Dir;
    const QString Fifo = Dir.filePath(QStringLiteral("fifo.tzmo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString Zero = Dir.filePath(QStringLiteral("zero.tzmo"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Zero));
    const QString Folder = Dir.filePath(QStringLiteral("folder.tzmo"));
    ASSERT_TRUE(QDir().mkdir(Folder));
    const QString FolderLink = Dir.filePath(QStringLiteral("folder-link.tzmo"));
    ASSERT_TRUE(QFile::link(Folder, FolderLink));
    const QString FifoLink = Dir.filePath(QStringLiteral("fifo-link.tzmo"));
    ASSERT_TRUE(QFile::link(Fifo, FifoLink));
    struct TCase
    {
        QString Path;
        const char* What;
    };
    const TCase Cases[] = {
        {Fifo, "is a pipe or socket"}, {FifoLink, "is a pipe or socket"},
        {Zero, "is a device"},         {QStringLiteral("/dev/null"), "is a device"},
        {Folder, "is a folder"},       {FolderLink, "is a folder"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Path.toStdString());
        const QString Expected =
            u'"' + C.Path + u"\" "_qs + QString::fromUtf8(C.What) + u", not a repair request list file."_qs;
        EXPECT_EQ(NotAListFileReason(C.Path), Expected);
        auto Read = std::async(std::launch::async, [&] {
            try {
                ReadListFile(C.Path);
            } catch (const EListFileError& Error) {
                return Error.Message();
            }
            return QString();
        });
        if (Read.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << "the read did not end within a second";
            // Give a FIFO's reader its writer, so that the test itself can end.
            const int Writer = ::open(QFile::encodeName(Fifo).constData(), O_WRONLY | O_NONBLOCK);
            Read.wait();
            ::close(Writer);
            continue;
        }
        EXPECT_EQ(Read.get(), Expected);
    }
    // A regular file, a link to one, and a path that names nothing are for the read to judge.
    const QString Plain = Dir.filePath(QStringLiteral("plain.tzmo"));
    QFile File(Plain);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    const QString PlainLink = Dir.filePath(QStringLiteral("plain-link.tzmo"));
    ASSERT_TRUE(QFile::link(Plain, PlainLink));
    for (const QString& Path : {Plain, PlainLink, Dir.filePath(QStringLiteral("missing.tzmo"))})
        EXPECT_TRUE(NotAListFileReason(Path).isEmpty()) << Path.toStdString();

    // A saved list's file replaced by a FIFO since: the check before a save does not wait for it.
    TListFileStamp Stamp{Fifo, 10, QDateTime::currentDateTime(), 1};
    auto Changed = std::async(std::launch::async, [&] { return ListFileChanged(Stamp); });
    ASSERT_EQ(Changed.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_FALSE(Changed.get());
}

class ListFileChangeTest : public ::testing::Test
{
protected:
    // A list with pictures large enough to span many pages of memory.
    static QByteArray ListBytes()
    {
        TJsonSummaryReport Report;
        Report.PropertyAddress = QStringLiteral("7 Oak Lane");
        for (int I = 0; I < 3; ++I) {
            auto Item = std::make_unique<TJsonSummaryReportListItem>();
            Item->Topic = QStringLiteral("Finding %1").arg(I);
            for (int K = 0; K < 2; ++K) {
                auto Image = std::make_unique<TJsonImage>();
                Image->Name = QStringLiteral("Picture %1.%2").arg(I).arg(K);
                Image->Image = QByteArray(300'000 + 1000 * I + K, char('A' + I + K));
                Item->Images.push_back(std::move(Image));
            }
            Report.Summary.push_back(std::move(Item));
        }
        return WriteSummaryReportFileBytes(Report);
    }

    QString WriteFile(const QByteArray& Bytes)
    {
        const QString Path = Dir.filePath(QStringLiteral("list.tzmo"));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Path;
    }

    QTemporaryDir Dir;
};

// The list read no longer depends on its file: shortened, overwritten or removed by another
// program, the file takes nothing of the open list with it.
TEST_F(ListFileChangeTest, TheListOutlivesChangesToItsFile)
{
    const QByteArray Original = ListBytes();
    const QString Path = WriteFile(Original);
    const auto Report = ReadListFile(Path);
    for (const QByteArray& Later : {QByteArray(), QByteArray(Original.size(), 'x'), QByteArray("{}")}) {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Later);
        File.close();
        EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Original);
    }
    ASSERT_TRUE(QFile::remove(Path));
    EXPECT_EQ(Report->Summary[2]->Images[1]->Image, QByteArray(302'001, 'D'));
    EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Original);
}

// The long pictures of a list file are held in the picture store, not in memory, and come back
// from it as they were read: a save writes the file it read. Where the store cannot be made (no
// temp folder) or fills up (here: the file-size limit), the pictures stay in memory, none lost.
TEST_F(ListFileChangeTest, LongPicturesGoToTheStoreOrStayInMemory)
{
    const QByteArray Original = ListBytes();
    const QString Path = WriteFile(Original);
    const QByteArray SavedTemp = qgetenv("TMPDIR");
    const auto RestoreTemp = qScopeGuard([&] {
        if (SavedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", SavedTemp);
    });
    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    struct TCase
    {
        const char* Name;
        QString Temp;
        rlim_t FileSizeLimit;
        int Stored; // how many of the six pictures
    };
    const TCase Cases[] = {
        {"store", Dir.path(), Saved.rlim_cur, 6},
        {"no temp folder", Dir.filePath(QStringLiteral("missing")), Saved.rlim_cur, 0},
        {"store full after one picture", Dir.path(), 400'000, 1},
    };
    for (const TCase& C : Cases) {
        qputenv("TMPDIR", QFile::encodeName(C.Temp));
        const auto SavedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = Saved;
        Limit.rlim_cur = C.FileSizeLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Limit), 0);
        std::unique_ptr<TJsonSummaryReport> Report;
        EXPECT_NO_THROW(Report = ReadListFile(Path)) << C.Name;
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedSignal);
        ASSERT_TRUE(Report) << C.Name;
        int Stored = 0;
        for (const auto& Item : Report->Summary)
            for (const auto& Image : Item->Images)
                Stored += Image->Image.Stored() ? 1 : 0;
        EXPECT_EQ(Stored, C.Stored) << C.Name;
        // The store's file is nobody else's: it has no name in the temp folder.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.tzmo")})
            << C.Name;
        EXPECT_EQ(Report->Summary[2]->Images[1]->Image, QByteArray(302'001, 'D')) << C.Name;
        const QString SavedPath = Dir.filePath(QStringLiteral("saved.tzmo"));
        WriteListFile(*Report, SavedPath);
        QFile SavedFile(SavedPath);
        ASSERT_TRUE(SavedFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(SavedFile.readAll(), Original) << C.Name;
        SavedFile.close();
        QFile::remove(SavedPath);
    }
}

// The first finding's long pictures are made ready to show while the list is read, so that its
// panel need not wait for them; a picture that cannot be made ready is read all the same.
TEST_F(ListFileChangeTest, TheFirstFindingsLongPicturesAreMadeReadyToShowAsTheyAreRead)
{
    const QByteArray Original = ListBytes();
    const QString Path = WriteFile(Original);
    std::mutex Mutex;
    std::vector<qsizetype> Shown;
    const TListPictureShow Show = [&](const QByteArray& File) {
        const std::lock_guard Lock(Mutex);
        Shown.push_back(File.size());
        return QImage(2, 1, QImage::Format_RGB32);
    };
    const auto Report = ReadListFile(Path, nullptr, Show);
    std::sort(Shown.begin(), Shown.end());
    EXPECT_EQ(Shown, (std::vector<qsizetype>{300'000, 300'001}));
    for (size_t I = 0; I < Report->Summary.size(); ++I)
        for (const auto& Image : Report->Summary[I]->Images)
            EXPECT_EQ(Image->Shown.isNull(), I != 0) << I;
    EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Original);

    const TListPictureShow Failing = [](const QByteArray&) -> QImage { throw std::bad_alloc(); };
    const auto Again = ReadListFile(Path, nullptr, Failing);
    EXPECT_TRUE(Again->Summary[0]->Images[0]->Shown.isNull());
    EXPECT_EQ(Again->Summary[0]->Images[1]->Image, QByteArray(300'001, 'B'));
    EXPECT_EQ(WriteSummaryReportFileBytes(*Again), Original);
}

// A file shortened or lengthened between its opening and its reading yields what it holds at
// the read: cut short it is no list, and the error says so.
TEST_F(ListFileChangeTest, AFileChangedAfterItWasOpenedIsReadAsItIsThen)
{
    const QByteArray Original = ListBytes();
    const QString Path = WriteFile(Original);
    {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        ASSERT_TRUE(QFile::resize(Path, Original.size() / 2));
        try {
            ReadSummaryReportFile(File);
            ADD_FAILURE() << "a half list was read";
        } catch (const EJsonReadError& Error) {
            EXPECT_EQ(Error.Message(), QString::fromUtf16(KInvalidObjectMessage));
        }
    }
    WriteFile(Original);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QFile::resize(Path, Original.size() + 10));
    EXPECT_THROW(ReadSummaryReportFile(File), EJsonReadError); // ten zero bytes follow the list
}

// The stamp of a list read in pieces matches the file as written whole, over many of the hash's
// blocks; one byte changed anywhere, with the size and the time kept, shows.
TEST_F(ListFileChangeTest, TheStampOfAReadMatchesTheFileUntilAByteChanges)
{
    const QByteArray Original = ListBytes();
    ASSERT_GT(Original.size(), 2 << 20);
    const QString Path = WriteFile(Original);
    TListFileStamp Stamp;
    ReadListFile(Path, &Stamp);
    EXPECT_EQ(Stamp.Size, Original.size());
    EXPECT_FALSE(ListFileChanged(Stamp));
    for (qsizetype At : {qsizetype(5), Original.size() / 2, Original.size() - 3}) {
        QByteArray Changed = Original;
        Changed[At] = Changed[At] == 'x' ? 'y' : 'x';
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Changed);
        File.close();
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        ASSERT_TRUE(File.setFileTime(Stamp.Modified, QFileDevice::FileModificationTime));
        File.close();
        ASSERT_EQ(QFileInfo(Path).lastModified(), Stamp.Modified);
        EXPECT_TRUE(ListFileChanged(Stamp)) << At;
    }
}

// A pipe has no size to take first; its list reads the same.
TEST_F(ListFileChangeTest, AListFromAPipeReads)
{
    const QByteArray Bytes = WriteSummaryReportFileBytes(*ReadSummaryReportFileBytes(
        "\xEF\xBB\xBF{\"Summary\":[{\"Topic\":\"Roof\",\"Images\":[{\"Name\":\"a\",\"Image\":\"QUJD\"}]}]}"));
    int Ends[2];
    ASSERT_EQ(pipe(Ends), 0);
    ASSERT_EQ(write(Ends[1], Bytes.constData(), size_t(Bytes.size())), Bytes.size());
    close(Ends[1]);
    QFile File;
    ASSERT_TRUE(File.open(Ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    ASSERT_TRUE(File.isSequential());
    const auto Report = ReadSummaryReportFile(File);
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->Summary[0]->Images[0]->Image, QByteArray("ABC"));
    EXPECT_EQ(WriteSummaryReportFileBytes(*Report), Bytes);
}
