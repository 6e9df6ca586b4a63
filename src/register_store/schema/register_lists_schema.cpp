#include "schema_steps.h"

#include <array>

namespace {

struct TListedColumn {
    const char* Name;
    const char* Values;
};

// In the order of the lists' items (src/policy/choices.h, src/register/policy_record.h); a
// territory not chosen is -1.
constexpr std::array<TListedColumn, 4> kListed{{
    {"language", "0, 1"},
    {"territory", "-1, 0, 1"},
    {"term", "0, 1, 2, 3"},
    {"status", "0, 1"},
}};

} // namespace

QString ValuesWithinTheirLists() {
    QStringList within;
    for (const TListedColumn& column : kListed) {
        within << QStringLiteral("%1 IN (%2)")
                      .arg(QLatin1String(column.Name), QLatin1String(column.Values));
    }
    return within.join(QStringLiteral(" AND "));
}

QStringList RegisterListsSchemaStep(bool postgres) {
    QStringList statements;
    if (postgres) {
        // NOT VALID: a record written before is not looked at; a record added or changed is.
        for (const TListedColumn& column : kListed) {
            statements << QStringLiteral("ALTER TABLE policies ADD CONSTRAINT policies_%1_listed "
                                         "CHECK (%1 IN (%2)) NOT VALID")
                              .arg(QLatin1String(column.Name), QLatin1String(column.Values));
        }
        return statements;
    }
    // SQLite adds no constraint to a table that has rows; triggers refuse what a constraint
    // would, and a change leaves a value written before as it is.
    QStringList added, changed;
    for (const TListedColumn& column : kListed) {
        added << QStringLiteral("NEW.%1 NOT IN (%2)")
                     .arg(QLatin1String(column.Name), QLatin1String(column.Values));
        changed << QStringLiteral("(NEW.%1 IS NOT OLD.%1 AND NEW.%1 NOT IN (%2))")
                       .arg(QLatin1String(column.Name), QLatin1String(column.Values));
    }
    const QString refusal =
        QStringLiteral("BEGIN SELECT RAISE(ABORT, 'a value outside its list'); END");
    return {
        QStringLiteral("CREATE TRIGGER policies_listed_added BEFORE INSERT ON policies WHEN %1 %2")
            .arg(added.join(QStringLiteral(" OR ")), refusal),
        QStringLiteral("CREATE TRIGGER policies_listed_changed BEFORE UPDATE OF language, "
                       "territory, term, status ON policies WHEN %1 %2")
            .arg(changed.join(QStringLiteral(" OR ")), refusal),
    };
}
