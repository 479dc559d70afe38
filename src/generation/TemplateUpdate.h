#pragma once

#include "app/MainFormFeature.h"
#include "platform/MessageDlgTypes.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Keeps the project's template package current from the template service:
// a version check, the update package, a confirmation, then the package
// replaced (the old one kept under its version) and the generation engine's
// script refreshed. Once at start-up, reporting in the status bar, and from
// Tools > Update Template with message boxes. Also the command that deletes
// the template cache.
//
// The service is reached over https only (plain http only on this machine's
// loopback address), never downgraded by a redirect, and what arrives is
// size-capped and kept in memory or in a private temporary folder; of the
// package only the two expected files are taken.
class TemplateUpdate : public virtual MainFormFeature
{
public:
    TemplateUpdate();
    ~TemplateUpdate() override;
    TemplateUpdate(const TemplateUpdate&) = delete;
    TemplateUpdate& operator=(const TemplateUpdate&) = delete;

    // -1 start-up check (status bar), 1 menu check (message boxes), 0 idle (reports dropped).
    int UpdateMode = 0;
    // A check is under way, from its start to its last report.
    bool IsCheckingTemplate() const { return FBusy; }

    // The start-up check, when the internet is there and "UpdateTemplateOnStart" allows it.
    void StartTemplateUpdateOnStart();
    // Tools > "&Update Template": a menu check unless one is under way.
    void dxBarBtnUpdateTemplateClick();
    // Starts the version check of the project's template package.
    void StartTemplateCheck();
    // Tools > "&Delete Template Cache".
    void dxBarBtnDeleteTemplateCacheClick();

    // The single report of a check, by the update mode.
    void ShowUpdateTemplateStatus(const QString& Msg, TMsgDlgType MsgType);

    // Whether the template service may be asked at Url.
    static bool IsAllowedAddress(const QUrl& Url);

    static constexpr qint64 MaxAnswerSize = 4096;
    static constexpr qint64 MaxPackageSize = 256 * 1024 * 1024;

protected:
    void setupTemplateUpdate();

private:
    using Received = std::function<void(QNetworkReply* Reply, const QByteArray& Data)>;
    void download(const QUrl& Url, qint64 MaxSize, const Received& Done);
    void versionAnswered(QNetworkReply* Reply, const QByteArray& Data);
    void packageArrived(QNetworkReply* Reply, const QByteArray& Data);
    void updateFromPackage(const QByteArray& Data);
    void endCheck();
    void setBusy(bool Busy);
    QUrl serviceUrl(const QString& Path) const;

    std::unique_ptr<QNetworkAccessManager> FNetwork;
    bool FBusy = false;
};
