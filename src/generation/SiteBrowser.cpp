#include "generation/SiteBrowser.h"

#include "platform/Shell.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

TSiteBrowser::TSiteBrowser(QObject* parent)
    : QObject(parent)
{
    FTimer.setInterval(KnockIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TSiteBrowser::knock);
}

TSiteBrowser::~TSiteBrowser()
{
    stop();
}

bool TSiteBrowser::Start(const QString& Program, const QStringList& Arguments, const QString& Folder, int Port,
                         const QUrl& Url, QString& Error)
{
    stop();
    // setsid gives the server a process group of its own (with its own
    // process id), so the server and all it starts can be ended together.
    QProcess server;
    server.setProgram(QStringLiteral("setsid"));
    server.setArguments(QStringList{Program} + Arguments);
    server.setWorkingDirectory(Folder);
    if (!FEnvironment.isEmpty())
        server.setProcessEnvironment(FEnvironment);
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    FProcessId = 0;
    if (!server.startDetached(&FProcessId)) {
        Error = server.errorString();
        return false;
    }
    FPort = Port;
    FUrl = Url;
    FWaited.start();
    FTimer.start();
    knock();
    return true;
}

bool TSiteBrowser::ServerAlive() const
{
    if (FProcessId <= 0 || (::kill(pid_t(FProcessId), 0) != 0 && errno != EPERM))
        return false;
    // A detached server's parent is whoever adopted it, which may be slow to
    // reap it: a zombie has ended all the same.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(FProcessId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

void TSiteBrowser::StopServer()
{
    stop();
    if (!ServerAlive())
        return;
    // The server leads its own group: the build host and the site it started
    // go with it. It is not our child (started detached), so its end is
    // seen by polling; a killed group is gone within milliseconds.
    ::kill(-pid_t(FProcessId), SIGKILL);
    ::kill(pid_t(FProcessId), SIGKILL);
    const QDeadlineTimer deadline(StopLimitMs);
    while (ServerAlive() && !deadline.hasExpired())
        QThread::msleep(10);
}

bool TSiteBrowser::PortInUse(int Port)
{
    for (const QHostAddress& address : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpServer probe;
        if (!probe.listen(address, quint16(Port)) && probe.serverError() == QAbstractSocket::AddressInUseError)
            return true;
    }
    return false;
}

void TSiteBrowser::knock()
{
    if (FSocket) {
        if (FSocket->state() == QAbstractSocket::ConnectedState) {
            stop();
            emit Opened(FUrl, Shell::OpenUrl(FUrl));
            return;
        }
        FSocket->deleteLater();
        FSocket = nullptr;
    }
    if (!ServerAlive()) {
        stop();
        emit GaveUp(QStringLiteral("The web server ended before it answered."));
        return;
    }
    if (FWaited.elapsed() > WaitLimitMs) {
        stop();
        emit GaveUp(QStringLiteral("The web server did not answer on port %1.").arg(FPort));
        return;
    }
    FSocket = new QTcpSocket(this);
    connect(FSocket, &QTcpSocket::connected, this, &TSiteBrowser::knock);
    FSocket->connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(FPort));
}

void TSiteBrowser::stop()
{
    FTimer.stop();
    if (FSocket) {
        FSocket->disconnect(this);
        FSocket->abort();
        FSocket->deleteLater();
        FSocket = nullptr;
    }
}
