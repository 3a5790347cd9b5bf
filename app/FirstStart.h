#pragma once

#include <QString>

// Copies the shipped databases, WIN32API.MDB and WIN64API.MDB, from `shippedDir`
// into `programDir`, each only where no file of its name is there in any case.
// A copy appears whole or not at all and never replaces a file; a shipped
// database that is missing or damaged is left out.
void CopyShippedDatabases(const QString& programDir, const QString& shippedDir);
