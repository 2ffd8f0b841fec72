/*
 * Tests desktop single-instance handling, along with the build version and the packaging files. A
 * TOpenFileDelegate listens on a named local socket. Another delegate's HandOver sends it file
 * paths, which arrive one by one through FOnOpenFile, and each hand-over also fires FOnActivate.
 * HandOver blocks, so HandOverWhileProcessing runs it on a worker thread while the main thread
 * runs the event loop the listener needs. Further tests cover a file left at the socket's path,
 * refusing a socket owned by another user, and when the socket goes under XDG_RUNTIME_DIR. They
 * also cover delivering start-up paths only once and making command-line paths absolute.
 */
#include "platform/desktop/AppVersion.h"
#include "platform/desktop/OpenFileDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <future>

#include <gtest/gtest.h>

#include <csignal>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A random 128-bit id gives each test its own server name, so a test does not meet a listener from
// another test or run.
QString UniqueServerName()
{
    return QStringLiteral("brivone-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

bool HandOverWhileProcessing(const QString& Name, const QStringList& Paths)
{
    // The lambda's references stay valid because the future is waited on before this function
    // returns; HandOver runs off the main thread because the listener answers only while this
    // thread processes events.
    auto Future = std::async(std::launch::async, [&] { return TOpenFileDelegate(Name).HandOver(Paths); });
    // Polls every millisecond and handles up to 10 ms of events each round, so the listener can
    // read and answer.
    while (Future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The paths are delivered from the main loop once the peer has its answer.
    QCoreApplication::processEvents();
    return Future.get();
}
} // namespace

// Only three dot-separated numbers pass; a suffix or a fourth part fails the anchored pattern.
TEST(AppVersionTest, IsTheBuildsVersion)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(TAppVersion::BundleVersionStr())
                    .hasMatch())
        << TAppVersion::BundleVersionStr().toStdString();
}

TEST(OpenFileDelegateTest, ASecondInstanceHandsItsPathsToTheFirst)
{
    const QString Name = UniqueServerName();
    TOpenFileDelegate First(Name);
    ASSERT_TRUE(First.Listen());
    QStringList Received;
    int Activated = 0;
    First.FOnOpenFile = [&](const QString& Path) { Received << Path; };
    First.FOnActivate = [&] { ++Activated; };
    // Spaces, a non-ASCII letter, quotes and a dollar sign have to arrive unchanged.
    const QStringList Paths{QStringLiteral("/home/b/RepairRequest - 12 Elm Street.tzmo"),
                            QStringLiteral("/tmp/caf\u00E9 \"quoted\" $HOME.tzmo")};
    EXPECT_TRUE(HandOverWhileProcessing(Name, Paths));
    EXPECT_EQ(Received, Paths);
    // One activation for each hand-over, however many paths it carried.
    EXPECT_EQ(Activated, 1);
    // With no paths the running window is only brought forward.
    EXPECT_TRUE(HandOverWhileProcessing(Name, {}));
    EXPECT_EQ(Received.size(), 2);
    EXPECT_EQ(Activated, 2);
}

TEST(OpenFileDelegateTest, NoRunningInstanceMeansNoHandOver)
{
    TOpenFileDelegate Alone(UniqueServerName());
    // With nothing listening on the name, HandOver returns false within the given wait.
    EXPECT_FALSE(Alone.HandOver({QStringLiteral("/x.tzmo")}, 500));
}

TEST(OpenFileDelegateTest, TakesOverASocketLeftBehind)
{
    const QString Name = UniqueServerName();
    // A plain name maps to a path in the temp folder; a file already there must not stop Listen.
    const QString SocketPath = QDir::temp().filePath(Name);
    QFile Stale(SocketPath);
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    Stale.close();
    TOpenFileDelegate Delegate(Name);
    EXPECT_TRUE(Delegate.Listen());
}

// Another user's process answers as a running window would; it must receive no path.
TEST(OpenFileDelegateTest, NoPathsGoToAnotherUsersSocket)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QString Name = UniqueServerName();
    const QByteArray SocketPath = QFile::encodeName(QDir::temp().filePath(Name));
    int Ready[2], Report[2];
    ASSERT_EQ(pipe(Ready), 0);
    ASSERT_EQ(pipe(Report), 0);
    // The child runs a server owned by another user that greets like a listener, then reports
    // through Report whether any bytes came after its greeting.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // Plain system calls only: the child of a Qt program runs no Qt.
        // The delegate may hang up at once on a stranger's server: a write must not kill the child.
        signal(SIGPIPE, SIG_IGN);
        // The group is set first: once setuid drops root, the process can no longer change its
        // group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int Server = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        // Copying at most size-1 bytes into the zeroed address keeps sun_path terminated even for
        // a long path.
        strncpy(Address.sun_path, SocketPath.constData(), sizeof(Address.sun_path) - 1);
        if (bind(Server, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
            listen(Server, 1) != 0)
            _exit(3);
        // Anyone may connect, so only the socket's owner can tell the delegate that it is foreign.
        chmod(SocketPath.constData(), 0777);
        // Never wait for a connection for ever: accept honours the receive timeout.
        timeval AcceptWait{5, 0};
        setsockopt(Server, SOL_SOCKET, SO_RCVTIMEO, &AcceptWait, sizeof(AcceptWait));
        (void)!write(Ready[1], "r", 1);
        // If the timeout expires, accept returns -1 and the calls after it fail, so the child
        // still reports and exits.
        const int Peer = accept(Server, nullptr, nullptr);
        // The greeting a listener sends, so that only an ownership check, not a protocol mismatch,
        // can hold the paths back.
        const char Magic[4] = {0x42, 0x52, 0x56, 0x31};
        (void)!write(Peer, Magic, 4);
        char Buffer[4096];
        timeval Wait{1, 0};
        setsockopt(Peer, SOL_SOCKET, SO_RCVTIMEO, &Wait, sizeof(Wait));
        // Waits at most one second; Got > 0 means the delegate sent something after the greeting.
        const ssize_t Got = read(Peer, Buffer, sizeof(Buffer));
        const char Received = Got > 0 ? 'y' : 'n';
        (void)!write(Report[1], &Received, 1);
        unlink(SocketPath.constData());
        // _exit skips the exit handlers inherited from the parent process.
        _exit(0);
    }
    // With the write ends closed here, a child that exits early ends the reads instead of hanging them.
    close(Ready[1]);
    close(Report[1]);
    char Byte = 0;
    // Anything but one byte means the child exited before listening, because dropping privileges,
    // bind or listen failed.
    if (read(Ready[0], &Byte, 1) != 1)
        GTEST_SKIP() << "the other user's server could not start here";
    EXPECT_FALSE(TOpenFileDelegate(Name).HandOver({QStringLiteral("/home/b/secret.tzmo")}, 2000));
    ASSERT_EQ(read(Report[0], &Byte, 1), 1);
    EXPECT_EQ(Byte, 'n') << "the paths went to another user";
    int Status = 0;
    // Reaps the child so it does not linger after the test.
    waitpid(Child, &Status, 0);
    for (int Fd : {Ready[0], Ready[1], Report[0], Report[1]})
        close(Fd);
}

TEST(OpenFileDelegateTest, TheSocketLivesInTheUsersRuntimeFolder)
{
    // Kept so it can be put back at the end; a variable that was unset or empty is left unset.
    const QByteArray Saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir Runtime;
    ASSERT_TRUE(Runtime.isValid());
    // Owner-only access, the condition under which the runtime folder is used.
    ASSERT_TRUE(
        QFile::setPermissions(Runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
    const QString Name = TOpenFileDelegate::DefaultServerName();
    EXPECT_TRUE(Name.startsWith(Runtime.path() + u'/')) << Name.toStdString();
    {
        TOpenFileDelegate First(Name);
        ASSERT_TRUE(First.Listen());
        QStringList Received;
        First.FOnOpenFile = [&](const QString& Path) { Received << Path; };
        EXPECT_TRUE(HandOverWhileProcessing(Name, {QStringLiteral("/a.tzmo")}));
        EXPECT_EQ(Received, QStringList{QStringLiteral("/a.tzmo")});
    }
    // A runtime folder that others may enter is not used.
    ASSERT_TRUE(QFile::setPermissions(Runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ExeOther));
    // A name with no slash is not a path into the folder.
    EXPECT_FALSE(TOpenFileDelegate::DefaultServerName().contains(u'/'));
    qunsetenv("XDG_RUNTIME_DIR");
    // With no runtime folder at all, the default is again a bare name.
    EXPECT_FALSE(TOpenFileDelegate::DefaultServerName().contains(u'/'));
    if (!Saved.isEmpty())
        qputenv("XDG_RUNTIME_DIR", Saved);
}

TEST(OpenFileDelegateTest, StartUpPathsAreDeliveredOnce)
{
    TOpenFileDelegate Delegate(UniqueServerName());
    QStringList Received;
    Delegate.FOnOpenFile = [&](const QString& Path) { Received << Path; };
    Delegate.SetPendingPaths({QStringLiteral("/a.tzmo"), QStringLiteral("/b.tzmo")});
    // The second call finds nothing pending, so each path arrives exactly once.
    Delegate.DeliverPending();
    Delegate.DeliverPending();
    EXPECT_EQ(Received, (QStringList{QStringLiteral("/a.tzmo"), QStringLiteral("/b.tzmo")}));
}

TEST(OpenFileDelegateTest, CommandLinePathsBecomeAbsolute)
{
    // A relative path is resolved against the current directory; an absolute one is kept as it is.
    const QStringList Paths = AbsolutePaths({QStringLiteral("list.tzmo"), QStringLiteral("/abs/x.tzmo")});
    EXPECT_EQ(Paths[0], QDir::current().absoluteFilePath(QStringLiteral("list.tzmo")));
    EXPECT_EQ(Paths[1], QStringLiteral("/abs/x.tzmo"));
}

// The desktop entry opens the MIME type that the MIME package gives *.tzmo.
TEST(PackagingTest, DesktopEntryAndMimeTypeAgree)
{
    QFile Desktop(QStringLiteral(BRIVONE_SOURCE_DIR "/packaging/vantrel-brivone.desktop"));
    QFile Mime(QStringLiteral(BRIVONE_SOURCE_DIR "/packaging/vantrel-brivone-mime.xml"));
    ASSERT_TRUE(Desktop.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Mime.open(QIODevice::ReadOnly));
    const QString Entry = QString::fromUtf8(Desktop.readAll());
    const QString Types = QString::fromUtf8(Mime.readAll());
    // Takes the first declared MIME type; the desktop entry has to list it followed by a
    // semicolon.
    const auto Type = QRegularExpression(QStringLiteral("<mime-type type=\"([^\"]+)\"")).match(Types);
    ASSERT_TRUE(Type.hasMatch());
    EXPECT_TRUE(Entry.contains(QStringLiteral("MimeType=") + Type.captured(1) + u';'));
    EXPECT_TRUE(Types.contains(QStringLiteral("<glob pattern=\"*.tzmo\"/>")));
    // %F passes every selected file to the program as a local path.
    EXPECT_TRUE(Entry.contains(QStringLiteral("\nExec=brivone %F\n")));
}
