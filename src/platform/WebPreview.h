#pragma once

#include "platform/PreviewEngine.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

// An embedded browser that shows pages the program wrote to local files, as
// a browser renders them. Scripts do not run and nothing but local files is
// loaded. The browser engine, a library of its own, is loaded and started
// when the widget is first shown, so a window that never shows it pays
// nothing; where the engine cannot start
// (its library missing, or a sandbox it would be refused) or its page process ends,
// the widget shows "Preview not available" with the reason and what to do.
class WebPreview : public QWidget
{
    Q_OBJECT
public:
    explicit WebPreview(QWidget* Parent = nullptr);
    ~WebPreview() override;

    static const QString NotAvailableText;

    // Whether the engine can run in this process at all.
    static bool EngineCanStart();
    // Why the engine cannot run in this process (empty when it can).
    static QString WhyEngineCannotStart();

    // Shows a local file; any other address is refused (false).
    bool setSource(const QUrl& Url);
    // The page last given; empty before the first.
    QUrl source() const { return FSource; }
    // Reads the page again from disk, bypassing any cache.
    void reload();

    // The engine's view; null until the widget was first shown or when the
    // engine cannot start.
    QWidget* engineView() const;
    // Whether "Preview not available" shows in place of the page.
    bool showsNotAvailable() const;
    // The reason shown with it (empty while the page shows).
    QString notAvailableReason() const { return FReason; }

signals:
    // A page load ended, successfully or not.
    void loadFinished(bool Ok);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void StartEngine();
    void ShowNotAvailable(const QString& Reason);
    void Navigate();

    std::unique_ptr<TPreviewEngine> FEngine;
    QStackedLayout* FStack = nullptr;
    QLabel* FNotAvailable = nullptr;
    QUrl FSource;
    QString FReason;
    bool FEngineTried = false;
};
