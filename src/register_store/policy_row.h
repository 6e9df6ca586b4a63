#pragma once

#include "register/policy_record.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <string>

// The policies table's columns as a record is read, in the order RecordFrom reads them.
extern const QString kPolicyColumns;

// The record in the query's current row, read from kPolicyColumns.
TPolicyRecord RecordFrom(const QSqlQuery& q);

std::u16string U16(const QVariant& value);
