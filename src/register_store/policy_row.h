#pragma once

#include "register/policy_record.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <array>
#include <string>

// The policies table's columns as a record is read, in the order RecordFrom reads them.
extern const QString kPolicyColumns;
inline constexpr int kPolicyColumnCount = 26;

// A record's values as the database gives them, in the order of kPolicyColumns: copied out of a
// query at the cost of their reference counts, and made into a record where it suits.
using TPolicyValues = std::array<QVariant, kPolicyColumnCount>;
TPolicyValues ValuesFrom(const QSqlQuery& q);
TPolicyRecord RecordFrom(const TPolicyValues& values);
// The same into a record already made, whose texts' room is used again.
void RecordFrom(const TPolicyValues& values, TPolicyRecord& into);

// The record in the query's current row, read from kPolicyColumns.
TPolicyRecord RecordFrom(const QSqlQuery& q);

std::u16string U16(const QVariant& value);
