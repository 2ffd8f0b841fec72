#include "platform/desktop/AppVersion.h"
#include "platform/desktop/OpenFileDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <future>

#include <gtest/gtest.h>

namespace {
QString UniqueServerName()
{
    return QStringLiteral("brivone-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

bool HandOverWhileProcessing(const QString& Name, const QStringList& Paths)
{
    auto Future = std::async(std::launch::async, [&] { return TOpenFileDelegate(Name).HandOver(Paths); });
    while (Future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Future.get();
}
} // namespace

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
    const QStringList Paths{QStringLiteral("/home/b/RepairRequest - 12 Elm Street.tzmo"),
                            QStringLiteral("/tmp/caf\u00E9 \"quoted\" $HOME.tzmo")};
    EXPECT_TRUE(HandOverWhileProcessing(Name, Paths));
    EXPECT_EQ(Received, Paths);
    EXPECT_EQ(Activated, 1);
    // With no paths the running window is only brought forward.
    EXPECT_TRUE(HandOverWhileProcessing(Name, {}));
    EXPECT_EQ(Received.size(), 2);
    EXPECT_EQ(Activated, 2);
}

TEST(OpenFileDelegateTest, NoRunningInstanceMeansNoHandOver)
{
    TOpenFileDelegate Alone(UniqueServerName());
    EXPECT_FALSE(Alone.HandOver({QStringLiteral("/x.tzmo")}, 500));
}

TEST(OpenFileDelegateTest, TakesOverASocketLeftBehind)
{
    const QString Name = UniqueServerName();
    const QString SocketPath = QDir::temp().filePath(Name);
    QFile Stale(SocketPath);
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    Stale.close();
    TOpenFileDelegate Delegate(Name);
    EXPECT_TRUE(Delegate.Listen());
}

TEST(OpenFileDelegateTest, StartUpPathsAreDeliveredOnce)
{
    TOpenFileDelegate Delegate(UniqueServerName());
    QStringList Received;
    Delegate.FOnOpenFile = [&](const QString& Path) { Received << Path; };
    Delegate.SetPendingPaths({QStringLiteral("/a.tzmo"), QStringLiteral("/b.tzmo")});
    Delegate.DeliverPending();
    Delegate.DeliverPending();
    EXPECT_EQ(Received, (QStringList{QStringLiteral("/a.tzmo"), QStringLiteral("/b.tzmo")}));
}

TEST(OpenFileDelegateTest, CommandLinePathsBecomeAbsolute)
{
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
    const auto Type = QRegularExpression(QStringLiteral("<mime-type type=\"([^\"]+)\"")).match(Types);
    ASSERT_TRUE(Type.hasMatch());
    EXPECT_TRUE(Entry.contains(QStringLiteral("MimeType=") + Type.captured(1) + u';'));
    EXPECT_TRUE(Types.contains(QStringLiteral("<glob pattern=\"*.tzmo\"/>")));
    EXPECT_TRUE(Entry.contains(QStringLiteral("\nExec=brivone %F\n")));
}
