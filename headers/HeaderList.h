#pragma once

#include <QStringList>
#include <vector>

namespace headers {

// The headers a set is made from, in translation units: the headers of one unit are
// included together, in this order. Units after the first hold headers that cannot
// be included with the first's; their declarations add to the first's.
std::vector<QStringList> DefaultHeaderUnits();

// The defines every unit is parsed with: the whole API up to Windows 10.
QStringList HeaderDefines();

// The DLLs a header's functions are documented in, most preferred first: those of a
// table, then the DLL named as the header ("usp10.h": usp10).
QStringList HeaderDlls(const QString& header);

} // namespace headers
