// zuveru-headers: makes the VB declaration set from the Windows headers.

#include "headers/Subcommands.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return headers::RunCommandLine(QCoreApplication::arguments().mid(1));
}
