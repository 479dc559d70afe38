#include "generation/SiteBrowser.h"

#include "platform/Shell.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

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

bool TSiteBrowser::serverAlive() const
{
    return FProcessId > 0 && (::kill(pid_t(FProcessId), 0) == 0 || errno == EPERM);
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
    if (!serverAlive()) {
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
