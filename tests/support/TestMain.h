#pragma once

// The main() of a test program: one test class, run by Qt Test as QTEST_MAIN
// (QTEST_GUILESS_MAIN for programs built GUILESS) runs it, so every Qt Test
// option works, in a temporary ZUVERU_HOME of the program's own. Without a
// platform named, windows go offscreen: the tests never need a screen.

#include "support/TestHome.h"

#include <QtTest>

namespace zvtest {
// Before the application exists.
void PrepareProgram();
} // namespace zvtest

#ifdef ZV_TEST_GUILESS
#define ZV_TEST_MAIN(TestObject)                                                                                       \
    QTEST_MAIN_WRAPPER(TestObject, zvtest::PrepareProgram(); TestHome zvTestHome; QTEST_QAPP_SETUP(QCoreApplication))
#else
#define ZV_TEST_MAIN(TestObject)                                                                                       \
    QTEST_MAIN_WRAPPER(TestObject, zvtest::PrepareProgram(); TestHome zvTestHome; QTEST_MAIN_SETUP())
#endif
