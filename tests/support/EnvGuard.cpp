#include "support/EnvGuard.h"

#include <QtGlobal>

EnvGuard::EnvGuard(const char* name)
    : mName(name)
    , mHad(qEnvironmentVariableIsSet(name))
    , mOld(qgetenv(name))
{
}

EnvGuard::~EnvGuard()
{
    if (mHad)
        qputenv(mName, mOld);
    else
        qunsetenv(mName);
}
