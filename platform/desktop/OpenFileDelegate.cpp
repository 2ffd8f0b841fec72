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
    QLocalSocket Socket;
    Socket.connectToServer(FServerName);
    if (!Socket.waitForConnected(TimeoutMs))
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
            if (FOnActivate)
                FOnActivate();
            for (const QString& Path : Paths)
                if (FOnOpenFile)
                    FOnOpenFile(Path);
        });
    }
}

void TOpenFileDelegate::DeliverPending()
{
    const QStringList Paths = std::exchange(FPending, {});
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
