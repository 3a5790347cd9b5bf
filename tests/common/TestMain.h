#pragma once

// Lets several files add test classes to one test program: each file registers
// its class with ZV_TEST_CLASS, and ZV_TEST_MAIN runs them all.

#include <QList>
#include <QObject>
#include <functional>

namespace zvtest {

using Factory = std::function<QObject*()>;
QList<Factory>& Registry();

struct Registrar
{
    explicit Registrar(Factory f) { Registry().append(std::move(f)); }
};

int RunAll(int argc, char* argv[]);

} // namespace zvtest

#define ZV_TEST_CLASS(Class) \
    static zvtest::Registrar zvRegistrar_##Class([]() -> QObject* { return new Class; });
