/*
 * Swaps one SQLite connection's page cache size on construction and back on destruction.
 */
#include "sort_cache.h"

#include "register_store/connection/sql_statements.h"

TSortCache::TSortCache(const QSqlDatabase& db) : db_(db) {
    if (IsPostgres(db_)) {
        return;
    }
    QSqlQuery size = Run(db_, QStringLiteral("PRAGMA cache_size"));
    if (size.next()) {
        kept_ = size.value(0).toLongLong();
    }
    // A negative size counts KiB, not pages: 262144 KiB are 256 MiB.
    Run(db_, QStringLiteral("PRAGMA cache_size=-262144"));
}

TSortCache::~TSortCache() {
    if (kept_) {
        QSqlQuery(db_).exec(QStringLiteral("PRAGMA cache_size=%1").arg(*kept_));
    }
}
