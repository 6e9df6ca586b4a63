#pragma once

#include "register/register_view.h"
#include "register_store/connection/register_store.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

// A statement and the values bound to its "?" in order.
struct TPageStatement {
    QString Sql;
    QVariantList Values;
};

// The statement of a page of the records a query selects: the columns of kPolicyColumns, then the
// value of the column sorted by, which is where the next page begins.
TPageStatement PageStatement(const QSqlDatabase& db, const TRegisterQuery& query,
                             const std::optional<TPageKey>& after, std::size_t limit);
