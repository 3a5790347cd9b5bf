#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// One scratch file per fuzzing process, rewritten with every input; in memory
// (/dev/shm) where the system has it, so a run costs no disk writes.
QString FuzzFilePath();
// Replaces the file's contents; aborts when that fails, since every later result
// would be meaningless.
void WriteFuzzFile(const uint8_t* data, std::size_t size);
void WriteFuzzFile(const QByteArray& bytes);

// Stops the run with a message libFuzzer reports as a crash.
[[noreturn]] void FuzzFail(const char* what);
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzFail(#condition);                                                                                      \
    } while (0)

// The models' own reading of a file: its lines, decoded, split plainly at CR,
// LF and CR LF.
QStringList SplitLines(const QByteArray& file);
