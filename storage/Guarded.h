#pragma once

// How the store hands back what SQLite throws: as an ErrorInfo, never an exception.

#include "model/ErrorInfo.h"

#include <SQLiteCpp/Exception.h>

#include <type_traits>

// SQLite's extended code and message; 3022 for a name that is there already.
ErrorInfo FromSqliteException(const SQLite::Exception& e);

// Runs `work`, which returns an ErrorInfo or nothing: what SQLite throws in it
// comes back as the failure.
template <typename Work>
ErrorInfo Guarded(Work&& work)
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            return {};
        } else {
            return work();
        }
    } catch (const SQLite::Exception& e) {
        return FromSqliteException(e);
    }
}
