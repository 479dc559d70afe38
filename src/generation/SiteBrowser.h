#pragma once

#include "platform/DetachedProcessGroup.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// Starts the generated site's own web server and opens the site once it
// answers. The server runs detached in a process group of its own and lives
// on after the program; the browser follows only this server: it knocks on
// its port on 127.0.0.1 from a timer, never blocking the window, until the
// port answers, the server ends or the time runs out.
class TSiteBrowser : public QObject
{
    Q_OBJECT
public:
    static constexpr int WaitLimitMs = 80000;
    static constexpr int KnockIntervalMs = 250;

    explicit TSiteBrowser(QObject* parent = nullptr);
    ~TSiteBrowser() override;   // stops waiting; the server runs on

    // The environment the next server starts with; unset: the program's own.
    // Secrets for the site travel here, never on its command line.
    void SetEnvironment(const QProcessEnvironment& Environment) { FEnvironment = Environment; }

    // Starts Program with Arguments in Folder and waits for Port; then opens
    // Url. False (with the reason in Error) when the server cannot start.
    bool Start(const QString& Program, const QStringList& Arguments, const QString& Folder, int Port,
               const QUrl& Url, QString& Error);

    // The server's process id (it leads its process group); 0 before Start.
    qint64 ProcessId() const { return FServer.processId(); }
    bool IsWaiting() const { return FTimer.isActive(); }
    // True while the server this browser started still runs.
    bool ServerAlive() const;

    // Ends the server this browser started, with all it started, and returns
    // once they are gone and its port is free (bounded by StopLimitMs);
    // nothing else is touched.
    void StopServer();
    static constexpr int StopLimitMs = 10000;
    static constexpr int PortReleaseMs = 2000;

    // True when something on this machine listens on Port of the loopback
    // address (IPv4 or IPv6), so a new server could not have it.
    static bool PortInUse(int Port);

signals:
    // The port answered and Url went to the desktop (Accepted: it took it).
    void Opened(const QUrl& Url, bool Accepted);
    // The server ended or did not answer in time; nothing was opened.
    void GaveUp(const QString& Reason);

private:
    void knock();
    void stop();

    QTimer FTimer;
    QElapsedTimer FWaited;
    QTcpSocket* FSocket = nullptr;
    QProcessEnvironment FEnvironment;
    DetachedProcessGroup FServer;
    int FPort = 0;
    QUrl FUrl;
};
