#pragma once

#include "register/print_time.h"
#include "register/register_view.h"

#include <QString>

#include <atomic>
#include <cstddef>

class TRegisterStore;

// Writes what the query selects, in its order, as the register's CSV export (a heading in the
// window's language, then a row for each record): read a page at a time and written as it is
// read, so that memory stays the same whatever the register's size. A file already there is
// replaced only by a whole new one. `written` counts the rows as they go; once `cancelled` is
// set, the export stops, the file is left as it was, and false is given back. Throws
// std::runtime_error naming the file when it cannot be written.
bool ExportRegister(TRegisterStore& store, const TRegisterQuery& query, const QString& path,
                    TLanguage language, const TUtcOffsetAt& localOffset,
                    std::atomic<std::size_t>& written, const std::atomic<bool>& cancelled);
