#pragma once

#include <QByteArray>

// Keeps an environment variable's value for one scope and puts it back after,
// unset again if it was not set.
class EnvGuard
{
public:
    explicit EnvGuard(const char* name);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* mName;
    bool mHad;
    QByteArray mOld;
};
