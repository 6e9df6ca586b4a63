#include "register_store.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "policy_row.h"
#include "reconnecting.h"
#include "register_store/schema/schema_steps.h"
#include "register_store/schema/sort_indexes.h"
#include "register_store/schema/upgrade_progress.h"
#include "renewals/renewal_due.h"
#include "sql_statements.h"
#include "sql_transaction.h"
#include "texts/messages.h"
#include "texts/recovery_texts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <numeric>

namespace {

[[noreturn]] void Fail(const TRegisterConnection& connection, const QString& reason) {
    throw TRegisterError(
        ToQString(Messages().RegisterUnavailable).arg(connection.Name(), reason).toStdString());
}

// The record a query for one found.
TPolicyRecord Read(QSqlQuery query, std::int64_t id) {
    if (!query.next()) {
        throw TRegisterError(ToQString(Messages().RecordGone).arg(id).toStdString());
    }
    return RecordFrom(query);
}

QVariant Text(const std::u16string& text) {
    return ToQString(text);
}

// A figure too long to add up in 64 bits is NULL, which sums leave out.
QVariant Tiyin(const std::u16string& grouped) {
    const std::optional<std::int64_t> tiyin = FigureTiyin(grouped);
    return tiyin ? QVariant(static_cast<qlonglong>(*tiyin))
                 : QVariant(QMetaType(QMetaType::LongLong));
}

// A form number not yet written is NULL, which the unique index lets repeat.
QVariant FormNumber(const std::u16string& number) {
    return number.empty() ? QVariant(QMetaType(QMetaType::QString)) : Text(number);
}

// What the policies table holds for a field; its column is named as the history names the field.
QVariant ColumnValue(const TPolicyRecord& record, TRecordField field) {
    switch (field) {
    case TRecordField::FormNumber:
        return FormNumber(record.FormNumber);
    case TRecordField::Status:
        return static_cast<int>(record.Status);
    case TRecordField::FormSeries:
    case TRecordField::SpoiledReason:
    case TRecordField::Note:
        break;
    }
    return Text(FieldValue(record, field));
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// How long a workstation waits for another's write to an SQLite register.
constexpr int kSqliteWaitMs = 5000;

// Switching a file to write-ahead logging takes it whole for a moment, and SQLite does not wait
// for that as it waits for a write: another program opening the same new register at the same
// moment is waited for here instead, as long as for a write.
void UseWriteAheadLog(const QSqlDatabase& db) {
    const QDeadlineTimer deadline(kSqliteWaitMs);
    for (;;) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            return;
        }
        // SQLITE_BUSY, in any of its extended codes.
        if (query.lastError().nativeErrorCode().toInt() % 256 != 5 || deadline.hasExpired()) {
            throw TStatementFailed(query.lastError());
        }
        QThread::msleep(10);
    }
}

// A value as libpq's connection string takes it, quoted: whatever it holds stays one value and
// adds no keyword of its own.
QString ConnInfoValue(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

TRegisterStore::TRegisterStore(const TRegisterConnection& connection, TActingUser actor)
    : connection_(connection), actor_(std::move(actor)), sql_(connection.Driver) {
    QSqlDatabase db = Database();
    if (!db.isValid()) {
        Fail(connection, ToQString(Messages().DriverMissing).arg(connection.Driver));
    }
    db.setDatabaseName(connection.Database);
    if (IsPostgres(db)) {
        db.setHostName(connection.Host);
        db.setPort(connection.Port);
        db.setUserName(connection.User);
        // A server that stops answering is noticed within seconds, not after TCP's own minutes
        // of retries: the connection's owner then gets an error it can act on.
        QString options = QStringLiteral("connect_timeout=3;keepalives=1;keepalives_idle=5;"
                                         "keepalives_interval=2;keepalives_count=3;"
                                         "tcp_user_timeout=10000");
        if (!connection.SslMode.isEmpty()) {
            options += QStringLiteral(";sslmode=") + ConnInfoValue(connection.SslMode);
        }
        db.setConnectOptions(options);
    } else {
        if (connection.MustExist && !QFileInfo::exists(connection.Database)) {
            Fail(connection, ToQString(RecoveryTexts(MessageLanguage()).StaysClosed));
        }
        // The office's records: this account's alone, the file made so before SQLite opens it.
        KeepFolderPrivate(QFileInfo(connection.Database).absolutePath());
        KeepFilePrivate(connection.Database);
        // Another operator's program may be writing: wait for it rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteWaitMs));
    }
    if (!db.open()) {
        Fail(connection, Reason(db.lastError()));
    }
    try {
        if (!IsPostgres(db)) {
            // Qt reads SQLite's texts as UTF-16: a new register stores them so (an existing one
            // keeps its encoding).
            Run(db, QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
            UseWriteAheadLog(db);
            // The window reads a page of rows at a time; a count over a whole large register
            // passes through a cache of bounded size rather than mapping the file into memory.
            Run(db, QStringLiteral("PRAGMA cache_size=-16384"));
            // The log goes back to this size once what it holds is in the file, whatever a
            // large write made it grow to.
            Run(db, QStringLiteral("PRAGMA journal_size_limit=67108864"));
        }
        // The program shows how far an upgrade of an older register has got while it runs.
        std::optional<TUpgradeRun> upgrade;
        BringSchemaUpToDate(db, [&upgrade, &connection](const TUpgradeProgress& progress) {
            if (!upgrade) {
                upgrade.emplace(connection.Name());
            }
            upgrade->Report(progress);
        });
        MakeSortIndexesOfSmallRegister(db);
    } catch (const TRegisterError& e) {
        Fail(connection, QString::fromUtf8(e.what()));
    }
}

bool TRegisterStore::Add(TPolicyRecord& r, TRecordedAs as) {
    return Reconnecting(Database(), [&] {
        TSqlTransaction transaction(Database());
        if (const std::optional<std::int64_t> id = IdOf(transaction, r.Uid)) {
            // An earlier delivery of the same record went in and its reply was lost.
            transaction.Commit();
            r.Id = *id;
            r.Version = 1;
            return false;
        }
        const bool historyByDatabase = ClaimActor(transaction, as);
        Insert(transaction, r);
        NoteNotary(transaction, r);
        if (!historyByDatabase) {
            AddHistory(transaction,
                       {.Version = 1,
                        .ChangedAtUtc = UtcNow().toStdString(),
                        .User = ToU16(actor_.User),
                        .Workstation = ToU16(actor_.Workstation),
                        .Field = std::string(as == TRecordedAs::RestoredFromJournal
                                                 ? kRestoredFromJournalKey
                                                 : kRecordedKey)},
                       r.Id);
        }
        transaction.Commit();
        r.Version = 1;
        return true;
    });
}

std::vector<std::string> TRegisterStore::Lacking(const std::vector<std::string>& uids) {
    return Reconnecting(Database(), [&] {
        std::vector<std::string> lacking;
        for (const std::string& uid : uids) {
            QSqlQuery q = Run(Database(), QStringLiteral("SELECT 1 FROM policies WHERE uid = ?"),
                              {Latin1(uid)});
            if (!q.next()) {
                lacking.push_back(uid);
            }
        }
        return lacking;
    });
}

void TRegisterStore::Insert(TSqlTransaction& transaction, TPolicyRecord& r) {
    const QSqlDatabase db = Database();
    QSqlQuery q = transaction.Run(
        QStringLiteral(
            "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
            "base_amount, tariff, territory, term, start_date, end_date, issue_date, "
            "notary_name, notary_requisites, sum_display, premium_display, insurer_name, "
            "insurer_address, form_series, form_number, status, spoiled_reason, note, uid, "
            "search_text, sum_tiyin, premium_tiyin, notary_key, renewal_of) VALUES (?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)%1")
            .arg(IsPostgres(db) ? QStringLiteral(" RETURNING id") : QString()),
        {QString::fromStdString(r.PrintedAtUtc),
         Text(r.Operator),
         Text(r.Workstation),
         Text(r.Printer),
         static_cast<int>(r.Language),
         Text(r.BaseAmountText),
         Text(r.TariffText),
         static_cast<int>(r.Territory),
         static_cast<int>(r.Term),
         QString::fromStdString(IsoDate(r.StartDate)),
         QString::fromStdString(IsoDate(r.EndDate)),
         QString::fromStdString(IsoDate(r.IssueDate)),
         Text(r.NotaryName),
         Text(r.NotaryRequisites),
         Text(r.SumDisplay),
         Text(r.PremiumDisplay),
         Text(r.InsurerNameLine),
         Text(r.InsurerAddressLine),
         Text(r.FormSeries),
         FormNumber(r.FormNumber),
         static_cast<int>(r.Status),
         Text(r.SpoiledReason),
         Text(r.Note),
         r.Uid.empty() ? QVariant(QMetaType(QMetaType::QString)) : Latin1(r.Uid),
         Text(SearchText(r)),
         Tiyin(r.SumDisplay),
         Tiyin(r.PremiumDisplay),
         Text(NotaryKey(r.NotaryName, r.NotaryRequisites)),
         r.RenewalOf == 0 ? QVariant(QMetaType(QMetaType::LongLong))
                          : QVariant(static_cast<qlonglong>(r.RenewalOf))});
    if (IsPostgres(db)) {
        q.next();
        r.Id = q.value(0).toLongLong();
    } else {
        r.Id = q.lastInsertId().toLongLong();
    }
}

void TRegisterStore::NoteNotary(TSqlTransaction& transaction, const TPolicyRecord& r) {
    // A record delivered late, printed before the notary's latest, leaves the latest as it is.
    transaction.Run(
        QStringLiteral("INSERT INTO notaries (name, name_folded, requisites, latest_printed_at, "
                       "latest_id) VALUES (?, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
                       "requisites = excluded.requisites, "
                       "latest_printed_at = excluded.latest_printed_at, "
                       "latest_id = excluded.latest_id "
                       "WHERE excluded.latest_printed_at > notaries.latest_printed_at OR "
                       "(excluded.latest_printed_at = notaries.latest_printed_at AND "
                       "excluded.latest_id > notaries.latest_id)"),
        {Text(r.NotaryName), Text(FoldCase(r.NotaryName)), Text(r.NotaryRequisites),
         QString::fromStdString(r.PrintedAtUtc), static_cast<qlonglong>(r.Id)});
}

std::optional<std::int64_t> TRegisterStore::IdOf(TSqlTransaction& transaction,
                                                 const std::string& uid) {
    if (uid.empty()) {
        return std::nullopt;
    }
    QSqlQuery q =
        transaction.Run(QStringLiteral("SELECT id FROM policies WHERE uid = ?"), {Latin1(uid)});
    if (!q.next()) {
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

bool TRegisterStore::ClaimActor(TSqlTransaction& transaction, TRecordedAs as) {
    if (!IsPostgres(Database())) {
        return false;
    }
    transaction.Run(
        QStringLiteral(
            "SELECT set_config(?, ?, true), set_config(?, ?, true), set_config(?, ?, true)"),
        {QString::fromLatin1(kClaimedUserSetting), actor_.User,
         QString::fromLatin1(kClaimedWorkstationSetting), actor_.Workstation,
         QString::fromLatin1(kClaimedRecordedAsSetting),
         as == TRecordedAs::RestoredFromJournal
             ? QString::fromLatin1(kRestoredFromJournalKey.data(),
                                   static_cast<qsizetype>(kRestoredFromJournalKey.size()))
             : QString()});
    return true;
}

void TRegisterStore::AddHistory(TSqlTransaction& transaction, const TRecordChange& change,
                                std::int64_t id) {
    transaction.Run(
        QStringLiteral("INSERT INTO policy_history (policy_id, version, changed_at, user_name, "
                       "workstation, field, old_value, new_value) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {static_cast<qlonglong>(id), static_cast<qlonglong>(change.Version),
         QString::fromStdString(change.ChangedAtUtc), Text(change.User), Text(change.Workstation),
         Latin1(change.Field), Text(change.OldValue), Text(change.NewValue)});
}

std::vector<TPolicyRecord> TRegisterStore::All() {
    // Room for every record at once: a vector grown step by step would take and touch fresh
    // memory at each step. Counted first, as a connection serves one query at a time.
    std::vector<TPolicyRecord> read = Reconnecting(Database(), [this] {
        std::vector<TPolicyRecord> records;
        {
            QSqlQuery count = Run(Database(), QStringLiteral("SELECT COUNT(*) FROM policies"));
            if (count.next()) {
                records.reserve(static_cast<std::size_t>(count.value(0).toLongLong()));
            }
        }
        // Read in the table's own order and sorted here: a database's sort of every row and
        // column costs more than the rows' sort in memory.
        QSqlQuery q =
            Run(Database(), QStringLiteral("SELECT %1 FROM policies").arg(kPolicyColumns));
        while (q.next()) {
            records.push_back(RecordFrom(q));
        }
        return records;
    });
    // The order is found on indexes, then each record is moved into its place.
    std::vector<std::size_t> order(read.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&read](std::size_t a, std::size_t b) {
        return read[a].PrintedAtUtc != read[b].PrintedAtUtc
                   ? read[a].PrintedAtUtc > read[b].PrintedAtUtc
                   : read[a].Id > read[b].Id;
    });
    // The permutation applied in place, cycle by cycle: no second copy of the register.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        TPolicyRecord held = std::move(read[start]);
        std::size_t at = start;
        while (order[at] != start) {
            read[at] = std::move(read[order[at]]);
            const std::size_t next = order[at];
            order[at] = at;
            at = next;
        }
        read[at] = std::move(held);
        order[at] = at;
    }
    return read;
}

TPolicyRecord TRegisterStore::Edit(const TPolicyRecord& edited, TRecordField field,
                                   const TFormMove& move) {
    return Reconnecting(Database(), [&] {
        if (const std::optional<TPolicyRecord> written = WriteOver(edited, field, move)) {
            return *written;
        }
        throw ChangedMeanwhile(edited);
    });
}

std::optional<TPolicyRecord> TRegisterStore::WriteOver(TPolicyRecord edited, TRecordField field,
                                                       const TFormMove& move) {
    const QSqlDatabase db = Database();
    TSqlTransaction transaction(db);
    // Locked until the end of the transaction: an edit of another workstation waits, then finds
    // the version moved on.
    const TPolicyRecord stored =
        Read(transaction.Run(QStringLiteral("SELECT %1 FROM policies WHERE id = ?%2")
                                 .arg(kPolicyColumns,
                                      IsPostgres(db) ? QStringLiteral(" FOR UPDATE") : QString()),
                             {static_cast<qlonglong>(edited.Id)}),
             edited.Id);
    if (stored.Version != edited.Version) {
        return std::nullopt;
    }
    // A new series moves the policy to the form of its number in that series; the number is
    // written as typed there, and in the width of its batch when it is the field edited.
    if (field == TRecordField::FormNumber) {
        edited.FormNumber = MoveRecordForm(transaction, actor_, stored, edited, move);
    } else if (field == TRecordField::FormSeries) {
        MoveRecordForm(transaction, actor_, stored, edited, move);
    }
    const bool historyByDatabase = ClaimActor(transaction);
    // PostgreSQL counts the version itself as it writes the history.
    const QString update =
        historyByDatabase
            ? QStringLiteral("UPDATE policies SET %1 = ? WHERE id = ? AND version = ? "
                             "RETURNING version")
            : QStringLiteral("UPDATE policies SET %1 = ?, version = version + 1 "
                             "WHERE id = ? AND version = ?");
    std::optional<std::int64_t> version;
    try {
        QSqlQuery written =
            transaction.Run(update.arg(Latin1(FieldKey(field))),
                            {ColumnValue(edited, field), static_cast<qlonglong>(edited.Id),
                             static_cast<qlonglong>(edited.Version)});
        if (historyByDatabase ? written.next() : written.numRowsAffected() == 1) {
            version = historyByDatabase ? written.value(0).toLongLong() : stored.Version + 1;
        }
    } catch (const TStatementFailed& failure) {
        if (failure.UniqueViolation()) {
            throw TFormNumberTaken(
                ToQString(Messages().FormNumberTaken)
                    .arg(ToQString(edited.FormSeries), ToQString(edited.FormNumber))
                    .toStdString());
        }
        throw;
    }
    if (!version) {
        return std::nullopt;
    }
    // At the same version the record read is the record edited, but for the field.
    TPolicyRecord now = edited;
    now.Version = *version;
    if (!historyByDatabase) {
        AddHistory(transaction,
                   {.Version = now.Version,
                    .ChangedAtUtc = UtcNow().toStdString(),
                    .User = ToU16(actor_.User),
                    .Workstation = ToU16(actor_.Workstation),
                    .Field = std::string(FieldKey(field)),
                    .OldValue = FieldValue(stored, field),
                    .NewValue = FieldValue(edited, field)},
                   edited.Id);
    }
    transaction.Commit();
    return now;
}

TRecordChanged TRegisterStore::ChangedMeanwhile(const TPolicyRecord& edited) {
    const std::vector<TRecordChange> changes = HistorySince(edited.Id, edited.Version);
    TPolicyRecord current = Read(
        Run(Database(), QStringLiteral("SELECT %1 FROM policies WHERE id = ?").arg(kPolicyColumns),
            {static_cast<qlonglong>(edited.Id)}),
        edited.Id);
    return TRecordChanged(
        ToQString(Messages().RecordChanged)
            .arg(QString::number(edited.Id), ToQString(ChangesText(changes, MessageLanguage())))
            .toStdString(),
        std::move(current));
}

std::vector<TRecordChange> TRegisterStore::History(std::int64_t id) {
    return Reconnecting(Database(), [&] { return HistorySince(id, 0); });
}

std::vector<TRecordChange> TRegisterStore::HistorySince(std::int64_t id, std::int64_t version) {
    QSqlQuery q = Run(Database(),
                      QStringLiteral("SELECT version, changed_at, user_name, workstation, field, "
                                     "old_value, new_value, db_user FROM policy_history "
                                     "WHERE policy_id = ? AND version > ? ORDER BY version, id"),
                      {static_cast<qlonglong>(id), static_cast<qlonglong>(version)});
    std::vector<TRecordChange> changes;
    while (q.next()) {
        changes.push_back({.Version = q.value(0).toLongLong(),
                           .ChangedAtUtc = q.value(1).toString().toStdString(),
                           .User = U16(q.value(2)),
                           .Workstation = U16(q.value(3)),
                           .Field = q.value(4).toString().toStdString(),
                           .OldValue = U16(q.value(5)),
                           .NewValue = U16(q.value(6)),
                           .DbUser = U16(q.value(7))});
    }
    return changes;
}

std::vector<std::u16string> TRegisterStore::NotaryNames(const std::u16string& typed,
                                                        std::size_t limit) {
    return Reconnecting(Database(), [&] {
        // Read off the index of the latest prints until enough names hold the text: a text most
        // names hold ends the read at once, a rare one reads the notaries, never the policies.
        // With nothing typed, the names come from the index alone.
        const std::u16string folded = FoldCase(typed);
        QVariantList values;
        QString held;
        if (!folded.empty()) {
            held = IsPostgres(Database()) ? QStringLiteral("WHERE strpos(name_folded, ?) > 0 ")
                                          : QStringLiteral("WHERE instr(name_folded, ?) > 0 ");
            values << Text(folded);
        }
        values << static_cast<qlonglong>(limit);
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT name FROM notaries %1"
                                         "ORDER BY latest_printed_at DESC, latest_id DESC LIMIT ?")
                              .arg(held),
                          values);
        std::vector<std::u16string> names;
        while (q.next()) {
            names.push_back(U16(q.value(0)));
        }
        return names;
    });
}

std::optional<TPolicyRecord> TRegisterStore::LatestOf(const std::u16string& notaryName) {
    return Reconnecting(Database(), [&]() -> std::optional<TPolicyRecord> {
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT %1 FROM policies WHERE notary_name = ? "
                                         "ORDER BY printed_at DESC, id DESC LIMIT 1")
                              .arg(kPolicyColumns),
                          {Text(notaryName)});
        if (!q.next()) {
            return std::nullopt;
        }
        return RecordFrom(q);
    });
}

std::optional<TPolicyRecord> TRegisterStore::ByUid(const std::string& uid) {
    return Reconnecting(Database(), [&]() -> std::optional<TPolicyRecord> {
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT %1 FROM policies WHERE uid = ?").arg(kPolicyColumns),
                          {Latin1(uid)});
        if (!q.next()) {
            return std::nullopt;
        }
        return RecordFrom(q);
    });
}
