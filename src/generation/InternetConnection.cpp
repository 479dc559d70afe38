/*
 * Decides whether to treat the internet as reachable by checking the project setting first and the
 * system's network state only while that setting is on.
 */
#include "generation/InternetConnection.h"

#include "generation/GenerationRun.h"

#include <QNetworkInformation>

bool IsInternetAvailable(const std::function<bool()>& SystemOnline)
{
    if (!GenerationRun::GetProjectSettingBool(QStringLiteral("CheckInternetConnection"), true))
        return true;
    return !SystemOnline || SystemOnline();
}

bool IsInternetAvailable()
{
    return IsInternetAvailable(SystemReportsOnline);
}

bool SystemReportsOnline()
{
    // Once a backend has loaded, later calls find its instance and skip the load.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation* information = QNetworkInformation::instance();
    return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}
