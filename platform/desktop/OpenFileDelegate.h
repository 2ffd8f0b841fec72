#pragma once

// Files handed over by the desktop.
//
// A file manager starts the program with the paths of the files to open. The first instance
// listens on a local socket of the user's; a later instance started with paths hands them to
// it and exits, so every list opens in the one running window. Paths given at start-up are
// held until the window is shown and then delivered like any later request.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

class TOpenFileDelegate : public QObject
{
    Q_OBJECT
public:
    // ServerName: the socket's name; the default one is per user.
    explicit TOpenFileDelegate(const QString& ServerName = DefaultServerName(), QObject* Parent = nullptr);
    ~TOpenFileDelegate() override;

    static QString DefaultServerName();

    // Tries to give the paths to a running instance. True when one took them: the caller
    // should then exit. False when no instance runs (or it did not answer in time).
    bool HandOver(const QStringList& Paths, int TimeoutMs = 3000);
    // Becomes the running instance. False when the socket cannot be made.
    bool Listen();

    // Holds start-up paths until DeliverPending.
    void SetPendingPaths(const QStringList& Paths) { FPending = Paths; }
    // Calls FOnOpenFile for each held path, once.
    void DeliverPending();

    // Called with each path handed over, from the main loop and never inside the socket's
    // signals; FOnActivate when another instance was started at all.
    std::function<void(const QString&)> FOnOpenFile;
    std::function<void()> FOnActivate;

private:
    void AcceptConnection();
    void Deliver(const QStringList& Paths, bool Activate);

    QString FServerName;
    std::unique_ptr<QLocalServer> FServer;
    QStringList FPending;
};

// Makes the paths of the command line absolute, so that another instance can use them.
QStringList AbsolutePaths(const QStringList& Arguments);
