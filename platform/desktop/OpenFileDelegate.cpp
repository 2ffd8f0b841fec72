#include "platform/desktop/OpenFileDelegate.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

#include <unistd.h>

namespace {
// One message: the magic, then the list of paths. The answer is the magic alone.
constexpr quint32 KMagic = 0x42525631; // "BRV1"
constexpr qint64 KMaxMessageBytes = 1 << 20;
constexpr int KReadTimeoutMs = 2000;
} // namespace

TOpenFileDelegate::TOpenFileDelegate(const QString& ServerName, QObject* Parent)
    : QObject(Parent), FServerName(ServerName)
{}

TOpenFileDelegate::~TOpenFileDelegate() = default;

QString TOpenFileDelegate::DefaultServerName()
{
    // One running window per user: the socket's name carries the user id.
    return QStringLiteral("vantrel-brivone-%1").arg(getuid());
}

bool TOpenFileDelegate::HandOver(const QStringList& Paths, int TimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << KMagic << Paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    while (socket.bytesAvailable() < static_cast<qint64>(sizeof(KMagic)))
        if (!socket.waitForReadyRead(TimeoutMs))
            return false;
    QDataStream in(&socket);
    quint32 answer = 0;
    in >> answer;
    return answer == KMagic;
}

bool TOpenFileDelegate::Listen()
{
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer.get(), &QLocalServer::newConnection, this, &TOpenFileDelegate::AcceptConnection);
    if (FServer->listen(FServerName))
        return true;
    // A socket left by an instance that crashed: nobody answered HandOver, so take it over.
    QLocalServer::removeServer(FServerName);
    return FServer->listen(FServerName);
}

void TOpenFileDelegate::AcceptConnection()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > KMaxMessageBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            quint32 magic = 0;
            QStringList paths;
            in >> magic >> paths;
            if (!in.commitTransaction())
                return; // wait for the rest of the message
            if (magic != KMagic) {
                socket->abort();
                return;
            }
            QDataStream out(socket);
            out << KMagic;
            socket->flush();
            if (FOnActivate)
                FOnActivate();
            for (const QString& path : paths)
                if (FOnOpenFile)
                    FOnOpenFile(path);
        });
    }
}

void TOpenFileDelegate::DeliverPending()
{
    const QStringList paths = std::exchange(FPending, {});
    for (const QString& path : paths)
        if (FOnOpenFile)
            FOnOpenFile(path);
}

QStringList AbsolutePaths(const QStringList& Arguments)
{
    QStringList paths;
    for (const QString& argument : Arguments)
        paths << QFileInfo(argument).absoluteFilePath();
    return paths;
}
