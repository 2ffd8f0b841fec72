#include "platform/desktop/OpenFileDelegate.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>

#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// One message: the magic, then the list of paths. The answer is the magic alone.
constexpr quint32 KMagic = 0x42525631; // "BRV1"
constexpr qint64 KMaxMessageBytes = 1 << 20;

// A folder that only this user can enter.
bool IsUserOnlyFolder(const QByteArray& Path)
{
    struct stat Info
    {};
    return !Path.isEmpty() && Path.startsWith('/') && stat(Path.constData(), &Info) == 0 &&
           S_ISDIR(Info.st_mode) && Info.st_uid == getuid() && (Info.st_mode & 077) == 0;
}

// Paths go to, and come from, processes of this user only.
bool PeerIsThisUser(const QLocalSocket& Socket)
{
    ucred Peer{};
    socklen_t Size = sizeof(Peer);
    return getsockopt(static_cast<int>(Socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &Peer, &Size) ==
               0 &&
           Peer.uid == getuid();
}
} // namespace

TOpenFileDelegate::TOpenFileDelegate(const QString& ServerName, QObject* Parent)
    : QObject(Parent), FServerName(ServerName)
{}

TOpenFileDelegate::~TOpenFileDelegate() = default;

QString TOpenFileDelegate::DefaultServerName()
{
    // One running window per user: the socket's name carries the user id. It lives in the
    // user's runtime folder, which no other user can reach; without one, in the shared
    // temporary folder, where both ends check who the other is.
    const QString Name = QStringLiteral("vantrel-brivone-%1").arg(getuid());
    const QByteArray Runtime = qgetenv("XDG_RUNTIME_DIR");
    if (IsUserOnlyFolder(Runtime))
        return QDir(QString::fromLocal8Bit(Runtime)).filePath(Name);
    return Name;
}

bool TOpenFileDelegate::HandOver(const QStringList& Paths, int TimeoutMs)
{
    QLocalSocket Socket;
    Socket.connectToServer(FServerName);
    if (!Socket.waitForConnected(TimeoutMs) || !PeerIsThisUser(Socket))
        return false;
    QByteArray Message;
    QDataStream Out(&Message, QIODevice::WriteOnly);
    Out << KMagic << Paths;
    Socket.write(Message);
    if (!Socket.waitForBytesWritten(TimeoutMs))
        return false;
    while (Socket.bytesAvailable() < static_cast<qint64>(sizeof(KMagic)))
        if (!Socket.waitForReadyRead(TimeoutMs))
            return false;
    QDataStream In(&Socket);
    quint32 Answer = 0;
    In >> Answer;
    return Answer == KMagic;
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
    while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
        if (!PeerIsThisUser(*Socket)) {
            Socket->abort();
            Socket->deleteLater();
            continue;
        }
        connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
        connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] {
            if (Socket->bytesAvailable() > KMaxMessageBytes) {
                Socket->abort();
                return;
            }
            QDataStream In(Socket);
            In.startTransaction();
            quint32 Magic = 0;
            QStringList Paths;
            In >> Magic >> Paths;
            if (!In.commitTransaction())
                return; // wait for the rest of the message
            if (Magic != KMagic) {
                Socket->abort();
                return;
            }
            QDataStream Out(Socket);
            Out << KMagic;
            Socket->flush();
            // Opening a list asks questions in event loops of their own, in which the peer goes
            // and its socket is freed: the paths are delivered from the main loop instead.
            QMetaObject::invokeMethod(
                this, [this, Paths] { Deliver(Paths, true); }, Qt::QueuedConnection);
        });
    }
}

void TOpenFileDelegate::DeliverPending()
{
    Deliver(std::exchange(FPending, {}), false);
}

void TOpenFileDelegate::Deliver(const QStringList& Paths, bool Activate)
{
    if (Activate && FOnActivate)
        FOnActivate();
    for (const QString& Path : Paths)
        if (FOnOpenFile)
            FOnOpenFile(Path);
}

QStringList AbsolutePaths(const QStringList& Arguments)
{
    QStringList Paths;
    for (const QString& Argument : Arguments)
        Paths << QFileInfo(Argument).absoluteFilePath();
    return Paths;
}
