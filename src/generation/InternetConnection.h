#pragma once

#include <functional>

// Whether the internet can be reached, for browsing, publishing and the
// template check. The project setting "CheckInternetConnection" (a Boolean,
// default true) decides whether the system is asked at all; when it is off
// the answer is yes. The system's answer comes from SystemOnline.
bool IsInternetAvailable(const std::function<bool()>& SystemOnline);
bool IsInternetAvailable();

// The system's network state: false only when it reports no connection.
// Without a network backend, or with a state it does not know, it counts as
// online, so a machine that cannot tell never blocks the user.
bool SystemReportsOnline();
