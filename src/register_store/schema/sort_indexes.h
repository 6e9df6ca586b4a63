#pragma once

#include "register_schema.h"

#include <QSqlDatabase>
#include <QString>

#include <cstddef>

// What the table's column `column` sorts by in SQL, each on an index of its own with the id: a
// text by its first characters, which any text's index entry holds.
QString SortExpression(std::size_t column);

// The schema step for those indexes, in place of any an earlier version made on whole texts.
// PostgreSQL makes them in the step. SQLite's step only takes away the earlier ones: at a
// million records its twenty-odd indexes take longer than the rest of an upgrade together, so
// they are made once the register is open (MakeNextSortIndex), and until then a sort by a column
// without its index reads the records whole.
TSchemaStep RegisterSortSchemaStep(bool postgres);

// Makes the first of the sort indexes an SQLite register lacks, in a transaction of its own, and
// says whether any is still lacking. Nothing on PostgreSQL. Throws TRegisterError.
bool MakeNextSortIndex(const QSqlDatabase& db);

// A register of up to this many records has the sort indexes it lacks made as it opens: a moment.
inline constexpr qlonglong kSortIndexesMadeAtOnceUpTo = 20'000;

// Makes every sort index an SQLite register lacks if it holds no more records than that.
void MakeSortIndexesOfSmallRegister(const QSqlDatabase& db);
