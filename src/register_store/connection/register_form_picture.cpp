/*
 * Keeps one picture in a single database row, read and written directly on a store, or through
 * TRegisterCalls, whose overloads hand the same work to the store overloads.
 */
#include "register_form_picture.h"

#include "acting_user.h"
#include "reconnecting.h"
#include "register_calls.h"
#include "register_store.h"
#include "sql_statements.h"
#include "sql_transaction.h"

QStringList FormPictureSchemaStep(bool postgres) {
    // The CHECK on the primary key holds the table to one row: a second id is refused.
    return {
        QStringLiteral("CREATE TABLE form_picture (id INTEGER PRIMARY KEY CHECK (id = 1), "
                       "png %1 NOT NULL, saved_at TEXT NOT NULL, saved_by TEXT NOT NULL, "
                       "saved_workstation TEXT NOT NULL)")
            .arg(postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")),
    };
}

QByteArray LoadFormPicture(TRegisterStore& store) {
    return Reconnecting(store.Database(), [&store] {
        QSqlQuery q =
            Run(store.Database(), QStringLiteral("SELECT png FROM form_picture WHERE id = 1"));
        // No row yet gives an empty array, not an error.
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    });
}

void SaveFormPicture(TRegisterStore& store, const QByteArray& png) {
    Reconnecting(store.Database(), [&store, &png] {
        TSqlTransaction transaction(store.Database());
        // The first save inserts row 1; a later one conflicts on that id and overwrites its other
        // columns, so repeating a save still leaves one row.
        transaction.Run(
            QStringLiteral(
                "INSERT INTO form_picture (id, png, saved_at, saved_by, saved_workstation) "
                "VALUES (1, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET png = excluded.png, "
                "saved_at = excluded.saved_at, saved_by = excluded.saved_by, "
                "saved_workstation = excluded.saved_workstation"),
            {png, UtcNow(), store.Actor().User, store.Actor().Workstation});
        transaction.Commit();
    });
}

QByteArray LoadFormPicture(TRegisterCalls& calls) {
    return calls.Wait([](TRegisterStore& store) { return LoadFormPicture(store); });
}

void SaveFormPicture(TRegisterCalls& calls, const QByteArray& png) {
    // The picture is captured by value because the wait is bounded: a call outlasting it must not
    // refer to the caller's array.
    calls.Wait([png](TRegisterStore& store) { SaveFormPicture(store, png); });
}
