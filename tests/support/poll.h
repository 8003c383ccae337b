#pragma once

#include <functional>

// Waits for a condition that no signal announces (a file, a process), keeping
// the event loop running. Prefer QTRY_VERIFY_WITH_TIMEOUT inside test functions.
class Poll
{
public:
    static bool until(int timeoutMs, const std::function<bool()> &condition);
};
