#pragma once

#include "register/policy_record.h"
#include "register/text_rows.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <string>

// The policies table's columns as a record is read, in the order RecordFrom reads them.
extern const QString kPolicyColumns;
inline constexpr int kPolicyColumnCount = 27;

// The values of kPolicyColumns in the query's current row, appended to `rows` as one row.
void AppendRow(TTextRows& rows, const QSqlQuery& q);
// The record in a row of the values of kPolicyColumns, into a record whose texts' room is used
// again.
void RecordFrom(const TTextRows& rows, std::size_t row, TPolicyRecord& into);

// The record in the query's current row, read from kPolicyColumns.
TPolicyRecord RecordFrom(const QSqlQuery& q);

std::u16string U16(const QVariant& value);
