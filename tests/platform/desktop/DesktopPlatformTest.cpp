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
    auto future = std::async(std::launch::async, [&] { return TOpenFileDelegate(Name).HandOver(Paths); });
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.get();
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
    const QString name = UniqueServerName();
    TOpenFileDelegate first(name);
    ASSERT_TRUE(first.Listen());
    QStringList received;
    int activated = 0;
    first.FOnOpenFile = [&](const QString& Path) { received << Path; };
    first.FOnActivate = [&] { ++activated; };
    const QStringList paths{QStringLiteral("/home/b/RepairRequest - 12 Elm Street.tzmo"),
                            QStringLiteral("/tmp/caf\u00E9 \"quoted\" $HOME.tzmo")};
    EXPECT_TRUE(HandOverWhileProcessing(name, paths));
    EXPECT_EQ(received, paths);
    EXPECT_EQ(activated, 1);
    // With no paths the running window is only brought forward.
    EXPECT_TRUE(HandOverWhileProcessing(name, {}));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(activated, 2);
}

TEST(OpenFileDelegateTest, NoRunningInstanceMeansNoHandOver)
{
    TOpenFileDelegate alone(UniqueServerName());
    EXPECT_FALSE(alone.HandOver({QStringLiteral("/x.tzmo")}, 500));
}

TEST(OpenFileDelegateTest, TakesOverASocketLeftBehind)
{
    const QString name = UniqueServerName();
    const QString socketPath = QDir::temp().filePath(name);
    QFile stale(socketPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TOpenFileDelegate delegate(name);
    EXPECT_TRUE(delegate.Listen());
}

TEST(OpenFileDelegateTest, StartUpPathsAreDeliveredOnce)
{
    TOpenFileDelegate delegate(UniqueServerName());
    QStringList received;
    delegate.FOnOpenFile = [&](const QString& Path) { received << Path; };
    delegate.SetPendingPaths({QStringLiteral("/a.tzmo"), QStringLiteral("/b.tzmo")});
    delegate.DeliverPending();
    delegate.DeliverPending();
    EXPECT_EQ(received, (QStringList{QStringLiteral("/a.tzmo"), QStringLiteral("/b.tzmo")}));
}

TEST(OpenFileDelegateTest, CommandLinePathsBecomeAbsolute)
{
    const QStringList paths = AbsolutePaths({QStringLiteral("list.tzmo"), QStringLiteral("/abs/x.tzmo")});
    EXPECT_EQ(paths[0], QDir::current().absoluteFilePath(QStringLiteral("list.tzmo")));
    EXPECT_EQ(paths[1], QStringLiteral("/abs/x.tzmo"));
}

// The desktop entry opens the MIME type that the MIME package gives *.tzmo.
TEST(PackagingTest, DesktopEntryAndMimeTypeAgree)
{
    QFile desktop(QStringLiteral(BRIVONE_SOURCE_DIR "/packaging/vantrel-brivone.desktop"));
    QFile mime(QStringLiteral(BRIVONE_SOURCE_DIR "/packaging/vantrel-brivone-mime.xml"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    const QString types = QString::fromUtf8(mime.readAll());
    const auto type = QRegularExpression(QStringLiteral("<mime-type type=\"([^\"]+)\"")).match(types);
    ASSERT_TRUE(type.hasMatch());
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=") + type.captured(1) + u';'));
    EXPECT_TRUE(types.contains(QStringLiteral("<glob pattern=\"*.tzmo\"/>")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=brivone %F\n")));
}
