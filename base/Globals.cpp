#include "base/Globals.h"

bool gCancel = false;
QString gVBPath;
