#include "support/TestMain.h"

namespace zvtest {

void PrepareProgram()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace zvtest
