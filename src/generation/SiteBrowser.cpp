#include "generation/SiteBrowser.h"

#include "platform/Shell.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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
    // A process group of its own, so the server and all it starts can be
    // ended together.
    if (!FServer.start(Program, Arguments, Folder, FEnvironment, Error))
        return false;
    FPort = Port;
    FUrl = Url;
    FWaited.start();
    FTimer.start();
    knock();
    return true;
}

bool TSiteBrowser::ServerAlive() const
{
    return FServer.isRunning();
}

void TSiteBrowser::StopServer()
{
    stop();
    // The server leads its own group: the build host and the site it started
    // go with it. The port is free only once the site's own socket is closed.
    const bool ours = FServer.isRunning() || FServer.groupRunning();
    if (!FServer.kill(StopLimitMs) || !ours)
        return;
    // The kernel lets go of the port as the last of them ends; a little
    // longer does no harm, while another program's hold on it never ends.
    const QDeadlineTimer deadline(PortReleaseMs);
    while (PortInUse(FPort) && !deadline.hasExpired())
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
