#include "register_journal.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register_store/connection/acting_user.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/connection/sql_transaction.h"
#include "texts/messages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>

#include <limits>

namespace {

// A second program on the same account (two windows open) may be writing.
constexpr int kBusyWaitMs = 5000;

// The journal's layout, in SQLite's user_version: 1 added the printing program, the policy's uid,
// the register's reason for a refusal and the forms claimed; 2 the time a record was delivered and
// the register it went into.
constexpr int kJournalVersion = 2;

constexpr int kDefaultKeepDays = 62;

// A claim noted before it is made, and one to go back to stock.
enum class TClaimState { Claiming = 0, Release = 1 };

// EntryFrom reads these by position, and Entries takes column 0 as the seq of an unreadable row,
// so the order here and the indexes there must change together.
const QString kEntryColumns = QStringLiteral("seq, state, record");

// Throws TRegisterError when the JSON is not a record; Entries relies on that to tell a damaged
// row from a good one.
TJournalEntry EntryFrom(const QSqlQuery& q) {
    return {.Seq = q.value(0).toLongLong(),
            .State = static_cast<TJournalState>(q.value(1).toInt()),
            .Record = RecordFromJson(q.value(2).toByteArray())};
}

// An empty uid is stored as NULL, not as an empty text, so that two records without a uid never
// match each other or a claim: in SQL, uid = NULL holds for no row.
QVariant Uid(const std::string& uid) {
    return uid.empty() ? QVariant(QMetaType(QMetaType::QString)) : QString::fromStdString(uid);
}

// Called before Commit in Printed and Forget, so the throw leaves the changes made so far in that
// transaction uncommitted.
[[noreturn]] void RecordGone(std::int64_t seq) {
    throw TRegisterError(ToQString(Messages().JournalRecordGone).arg(seq).toStdString());
}

} // namespace

QString TRegisterJournal::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/notary-polis/register-journal.sqlite");
}

TRegisterJournal::TRegisterJournal(const QString& path)
    : path_(path), sql_(QStringLiteral("QSQLITE")) {
    QSqlDatabase db = Database();
    KeepFolderPrivate(QFileInfo(path).absolutePath());
    KeepFilePrivate(path);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    try {
        if (!db.open()) {
            throw TRegisterError(Reason(db.lastError()).toStdString());
        }
        // A commit is on the disk when it returns: a record said to be kept survives a power cut.
        Run(db, QStringLiteral("PRAGMA synchronous=FULL"));
        Run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS journal ("
                               "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "state INTEGER NOT NULL, queued_at TEXT NOT NULL, "
                               "record BLOB NOT NULL)"));
        Upgrade();
        ForgetOldDelivered();
        owners_.emplace(path);
    } catch (const TRegisterError& e) {
        throw TRegisterError(ToQString(Messages().JournalUnavailable)
                                 .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what()))
                                 .toStdString());
    }
}

// A journal an earlier version wrote keeps its records: they are delivered as before, and one
// still being printed, with no program named, is asked about.
void TRegisterJournal::Upgrade() {
    TSqlTransaction transaction(Database());
    QSqlQuery version = transaction.Run(QStringLiteral("PRAGMA user_version"));
    const int found = version.next() ? version.value(0).toInt() : 0;
    if (found >= kJournalVersion) {
        return;
    }
    QStringList steps;
    if (found < 1) {
        steps << QStringLiteral("ALTER TABLE journal ADD COLUMN owner TEXT")
              << QStringLiteral("ALTER TABLE journal ADD COLUMN uid TEXT")
              << QStringLiteral("ALTER TABLE journal ADD COLUMN reason TEXT")
              << QStringLiteral("CREATE TABLE claims (uid TEXT PRIMARY KEY, series TEXT NOT NULL, "
                                "number INTEGER NOT NULL, width INTEGER NOT NULL, "
                                "owner TEXT NOT NULL, state INTEGER NOT NULL, "
                                "noted_at TEXT NOT NULL)");
    }
    steps << QStringLiteral("ALTER TABLE journal ADD COLUMN delivered_at TEXT")
          << QStringLiteral("ALTER TABLE journal ADD COLUMN delivered_to TEXT")
          << QStringLiteral("CREATE INDEX journal_delivered ON journal (state, delivered_at)");
    for (const QString& sql : steps) {
        transaction.Run(sql);
    }
    transaction.Run(QStringLiteral("PRAGMA user_version = %1").arg(kJournalVersion));
    transaction.Commit();
}

int TRegisterJournal::KeepDays() {
    bool ok = false;
    const int days =
        RegisterSettings().value(QStringLiteral("JournalKeepDays"), kDefaultKeepDays).toInt(&ok);
    return ok && days >= 0 ? days : kDefaultKeepDays;
}

void TRegisterJournal::ForgetOldDelivered() {
    TSqlTransaction transaction(Database());
    ForgetOldDelivered(transaction);
    transaction.Commit();
}

void TRegisterJournal::ForgetOldDelivered(TSqlTransaction& transaction) {
    const QString before =
        QDateTime::currentDateTimeUtc().addDays(-KeepDays()).toString(Qt::ISODate);
    transaction.Run(QStringLiteral("DELETE FROM journal WHERE state = ? AND delivered_at < ?"),
                    {static_cast<int>(TJournalState::Delivered), before});
}

// Runs one statement in its own transaction and does not tell how many rows it touched: a WHERE
// that matches nothing passes silently. Printed and Forget need that number, so they open their
// own transaction.
void TRegisterJournal::Change(const QString& sql, const QVariantList& values) {
    TSqlTransaction transaction(Database());
    transaction.Run(sql, values);
    transaction.Commit();
}

// The row is committed before the seq is given back, so a caller that sends the page only after
// this returns has the record on disk first.
std::int64_t TRegisterJournal::BeingPrinted(const TPolicyRecord& record) {
    TSqlTransaction transaction(Database());
    const QSqlQuery q =
        transaction.Run(QStringLiteral("INSERT INTO journal (state, queued_at, record, owner, uid) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {static_cast<int>(TJournalState::BeingPrinted), UtcNow(),
                         RecordJson(record), owners_->Own(), Uid(record.Uid)});
    const std::int64_t seq = q.lastInsertId().toLongLong();
    transaction.Commit();
    return seq;
}

// The WHERE takes the record only if it is still being printed and is this program's; a second
// call with the same seq changes 0 rows and throws. queued_at is set anew, so the waiting time
// Backlog reports starts when the page was taken, not when it was sent.
void TRegisterJournal::Printed(std::int64_t seq) {
    TSqlTransaction transaction(Database());
    const int changed =
        transaction
            .Run(QStringLiteral("UPDATE journal SET state = ?, queued_at = ? "
                                "WHERE seq = ? AND state = ? AND owner = ?"),
                 {static_cast<int>(TJournalState::Printed), UtcNow(), static_cast<qlonglong>(seq),
                  static_cast<int>(TJournalState::BeingPrinted), owners_->Own()})
            .numRowsAffected();
    if (changed != 1) {
        RecordGone(seq);
    }
    // The form is used up, so its claim goes in the same transaction: there is no moment at which
    // a printed record's claim could still be released.
    transaction.Run(
        QStringLiteral("DELETE FROM claims WHERE uid = (SELECT uid FROM journal WHERE seq = ?)"),
        {static_cast<qlonglong>(seq)});
    transaction.Commit();
}

void TRegisterJournal::Forget(std::int64_t seq) {
    TSqlTransaction transaction(Database());
    // Must come before the DELETE below, because the uid is looked up in the journal row that the
    // DELETE removes. If that row turns out not to be this program's, the throw comes before
    // Commit and the claim keeps its state.
    transaction.Run(QStringLiteral("UPDATE claims SET state = ? "
                                   "WHERE uid = (SELECT uid FROM journal WHERE seq = ?)"),
                    {static_cast<int>(TClaimState::Release), static_cast<qlonglong>(seq)});
    const int changed =
        transaction
            .Run(QStringLiteral("DELETE FROM journal WHERE seq = ? AND state = ? AND owner = ?"),
                 {static_cast<qlonglong>(seq), static_cast<int>(TJournalState::BeingPrinted),
                  owners_->Own()})
            .numRowsAffected();
    if (changed != 1) {
        RecordGone(seq);
    }
    transaction.Commit();
}

void TRegisterJournal::Delivered(std::int64_t seq, const QString& registerName) {
    // One write to the disk for both.
    TSqlTransaction transaction(Database());
    transaction.Run(
        QStringLiteral(
            "UPDATE journal SET state = ?, delivered_at = ?, delivered_to = ? WHERE seq = ?"),
        {static_cast<int>(TJournalState::Delivered), UtcNow(), registerName,
         static_cast<qlonglong>(seq)});
    ForgetOldDelivered(transaction);
    transaction.Commit();
}

std::vector<TPolicyRecord> TRegisterJournal::LatestDelivered(int limit,
                                                             const QString& registerName) {
    std::vector<TPolicyRecord> records;
    QSqlQuery q = Run(Database(),
                      QStringLiteral("SELECT record FROM journal WHERE state = ? AND "
                                     "delivered_to = ? ORDER BY delivered_at DESC, seq DESC "
                                     "LIMIT ?"),
                      {static_cast<int>(TJournalState::Delivered), registerName, limit});
    while (q.next()) {
        try {
            records.push_back(RecordFromJson(q.value(0).toByteArray()));
        } catch (const TRegisterError&) {
            // A record that cannot be read tells nothing of the register.
        }
    }
    return records;
}

std::vector<TPolicyRecord> TRegisterJournal::AllDelivered(const QString& registerName) {
    std::vector<TPolicyRecord> records;
    QSqlQuery q = Run(Database(),
                      QStringLiteral("SELECT record FROM journal WHERE state = ? AND "
                                     "delivered_to = ? ORDER BY seq"),
                      {static_cast<int>(TJournalState::Delivered), registerName});
    while (q.next()) {
        try {
            records.push_back(RecordFromJson(q.value(0).toByteArray()));
        } catch (const TRegisterError&) {
            // Left in the journal as it is, for whoever repairs it.
        }
    }
    return records;
}

// Only a Printed record can become Refused; for one in another state nothing changes and nothing
// is thrown.
void TRegisterJournal::Refused(std::int64_t seq, const QString& reason) {
    Change(QStringLiteral("UPDATE journal SET state = ?, reason = ? WHERE seq = ? AND state = ?"),
           {static_cast<int>(TJournalState::Refused), reason, static_cast<qlonglong>(seq),
            static_cast<int>(TJournalState::Printed)});
}

// The condition is pasted straight after "state = ?", so it must begin with a space and AND, and
// its values are bound after the state. The limit counts readable entries only: with limit 1, a
// damaged seq 4 and a good seq 5, the loop passes over 4, returns 5 and then sets 4 aside.
std::vector<TJournalEntry> TRegisterJournal::Entries(TJournalState state, int limit,
                                                     const QString& condition,
                                                     const QVariantList& values) {
    std::vector<TJournalEntry> entries;
    std::vector<qlonglong> unreadable;
    {
        // The inner block ends the query before the updates below, so that no read is still open
        // on the table when they write to it.
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT %1 FROM journal WHERE state = ?%2 ORDER BY seq")
                              .arg(kEntryColumns, condition),
                          QVariantList{static_cast<int>(state)} + values);
        while (static_cast<int>(entries.size()) < limit && q.next()) {
            try {
                entries.push_back(EntryFrom(q));
            } catch (const TRegisterError&) {
                unreadable.push_back(q.value(0).toLongLong());
            }
        }
    }
    for (const qlonglong seq : unreadable) {
        Change(QStringLiteral("UPDATE journal SET state = ? WHERE seq = ?"),
               {static_cast<int>(TJournalState::SetAside), seq});
    }
    return entries;
}

// Not narrowed to an owner, so records that other running programs are printing are among them.
std::vector<TJournalEntry> TRegisterJournal::BeingPrintedEntries() {
    return Entries(TJournalState::BeingPrinted, std::numeric_limits<int>::max());
}

std::vector<TJournalEntry> TRegisterJournal::AbandonedEntries() {
    std::vector<std::pair<qlonglong, QString>> candidates;
    {
        // The NULL test is needed beside the comparison, since owner <> ? is not true for a NULL
        // owner and such rows would be missed.
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT seq, owner FROM journal WHERE state = ? AND "
                                         "(owner IS NULL OR owner <> ?) ORDER BY seq"),
                          {static_cast<int>(TJournalState::BeingPrinted), owners_->Own()});
        while (q.next()) {
            candidates.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
        }
    }
    // Each is taken over in one step from the program that ended: of two programs starting at
    // once, one asks about it.
    for (const auto& [seq, owner] : candidates) {
        if (owners_->Running(owner)) {
            continue;
        }
        // Naming the old owner in the WHERE makes the takeover conditional: if another program has
        // already put its own id there, no row matches. IS is used rather than = because it also
        // matches NULL with NULL, and a NULL owner was read above as an empty string.
        Change(QStringLiteral("UPDATE journal SET owner = ? WHERE seq = ? AND state = ? AND "
                              "owner IS ?"),
               {owners_->Own(), seq, static_cast<int>(TJournalState::BeingPrinted),
                owner.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(owner)});
    }
    // Read again by owner rather than built from the candidates, so a record lost to another
    // program drops out. Records this program is itself printing would be included.
    return Entries(TJournalState::BeingPrinted, std::numeric_limits<int>::max(),
                   QStringLiteral(" AND owner = ?"), {owners_->Own()});
}

// The entry stays in the journal: until Delivered or Refused is called for its seq, the next call
// gives the same one.
std::optional<TJournalEntry> TRegisterJournal::NextToDeliver() {
    std::vector<TJournalEntry> next = Entries(TJournalState::Printed, 1);
    if (next.empty()) {
        return std::nullopt;
    }
    return std::move(next.front());
}

// Count and OldestUtc cover Printed records only; those set aside or refused are reported apart.
// With none waiting, MIN gives NULL, which becomes an empty OldestUtc.
TJournalBacklog TRegisterJournal::Backlog() {
    QSqlQuery q = Run(
        Database(), QStringLiteral("SELECT COUNT(*), MIN(queued_at) FROM journal WHERE state = ?"),
        {static_cast<int>(TJournalState::Printed)});
    if (!q.next()) {
        return {};
    }
    TJournalBacklog backlog{.Count = q.value(0).toInt(),
                            .OldestUtc = q.value(1).toString().toStdString()};
    QSqlQuery aside =
        Run(Database(), QStringLiteral("SELECT COUNT(*) FROM journal WHERE state = ?"),
            {static_cast<int>(TJournalState::SetAside)});
    if (aside.next()) {
        backlog.SetAside = aside.value(0).toInt();
    }
    QSqlQuery refused = Run(Database(),
                            QStringLiteral("SELECT record, reason FROM journal WHERE state = ? "
                                           "ORDER BY seq"),
                            {static_cast<int>(TJournalState::Refused)});
    while (refused.next()) {
        TRefusedEntry entry{.Reason = refused.value(1).toString()};
        try {
            const TPolicyRecord record = RecordFromJson(refused.value(0).toByteArray());
            entry.PrintedAtUtc = record.PrintedAtUtc;
            entry.NotaryName = record.NotaryName;
        } catch (const TRegisterError&) {
            // Its reason is what matters; the record itself stays in the journal as it was.
        }
        backlog.Refused.push_back(std::move(entry));
    }
    return backlog;
}

void TRegisterJournal::Claiming(const TJournalClaim& claim) {
    // uid is the primary key, so a policy has at most one claim here: noting another for the same
    // uid replaces the row, form, owner and state together.
    Change(QStringLiteral("INSERT OR REPLACE INTO claims (uid, series, number, width, owner, "
                          "state, noted_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {QString::fromStdString(claim.Uid), ToQString(claim.Series),
            static_cast<qlonglong>(claim.Number.Value), claim.Number.Width, owners_->Own(),
            static_cast<int>(TClaimState::Claiming), UtcNow()});
}

// Only a claim still in Claiming is dropped; one already marked Release stays until the form has
// gone back.
void TRegisterJournal::ClaimRefused(const std::string& uid) {
    Change(QStringLiteral("DELETE FROM claims WHERE uid = ? AND state = ?"),
           {QString::fromStdString(uid), static_cast<int>(TClaimState::Claiming)});
}

void TRegisterJournal::ReleaseClaim(const std::string& uid) {
    Change(QStringLiteral("UPDATE claims SET state = ? WHERE uid = ?"),
           {static_cast<int>(TClaimState::Release), QString::fromStdString(uid)});
}

void TRegisterJournal::ReleaseAbandonedClaims() {
    // A claim with a record in the journal goes with that record: asked about, or printed.
    std::vector<std::pair<QString, QString>> candidates;
    {
        // The subquery leaves out NULL uids because NOT IN is never true against a list that holds
        // a NULL: one record without a uid would otherwise hide every abandoned claim.
        QSqlQuery q =
            Run(Database(),
                QStringLiteral("SELECT uid, owner FROM claims WHERE state = ? AND owner <> ? AND "
                               "uid NOT IN (SELECT uid FROM journal WHERE uid IS NOT NULL)"),
                {static_cast<int>(TClaimState::Claiming), owners_->Own()});
        while (q.next()) {
            candidates.emplace_back(q.value(0).toString(), q.value(1).toString());
        }
    }
    for (const auto& [uid, owner] : candidates) {
        if (!owners_->Running(owner)) {
            // Owner and journal are checked again here, since another program may have changed the
            // claim or recorded its page after the list was read.
            Change(QStringLiteral("UPDATE claims SET state = ? WHERE uid = ? AND owner = ? AND "
                                  "uid NOT IN (SELECT uid FROM journal WHERE uid IS NOT NULL)"),
                   {static_cast<int>(TClaimState::Release), uid, owner});
        }
    }
}

// Oldest by when the claim was noted, not by when it was marked for release. The row stays until
// Released, so a return to stock that fails is offered again.
std::optional<TJournalClaim> TRegisterJournal::NextToRelease() {
    QSqlQuery q = Run(Database(),
                      QStringLiteral("SELECT uid, series, number, width FROM claims "
                                     "WHERE state = ? ORDER BY noted_at LIMIT 1"),
                      {static_cast<int>(TClaimState::Release)});
    if (!q.next()) {
        return std::nullopt;
    }
    return TJournalClaim{.Uid = q.value(0).toString().toStdString(),
                         .Series = ToU16(q.value(1).toString()),
                         .Number = {q.value(2).toLongLong(), q.value(3).toInt()}};
}

// The state test keeps a claim that was noted afresh for the same uid while the old form was going
// back.
void TRegisterJournal::Released(const std::string& uid) {
    Change(QStringLiteral("DELETE FROM claims WHERE uid = ? AND state = ?"),
           {QString::fromStdString(uid), static_cast<int>(TClaimState::Release)});
}

// Acts only if neither Printed nor Forget was called after Begin, for instance when an exception
// leaves the printing code. The error is caught because one escaping a destructor would end the
// program.
TPrintingRecord::~TPrintingRecord() {
    if (!seq_) {
        return;
    }
    try {
        journal_.Forget(*seq_);
    } catch (const TRegisterError&) {
        // Kept as being printed: asked about at the next start rather than guessed.
    }
}

// seq_ is set only once the journal has the record; if that throws on a new object, seq_ stays
// empty and the destructor has nothing to forget.
void TPrintingRecord::Begin(const TPolicyRecord& record) {
    seq_ = journal_.BeingPrinted(record);
}

// Begin must have succeeded first: seq_ is read here without a check, whereas Forget simply
// returns when it is empty.
void TPrintingRecord::Printed() {
    // The page is out whatever happens next: a record the journal cannot move on stays being
    // printed, not forgotten.
    const std::int64_t seq = *seq_;
    seq_.reset();
    journal_.Printed(seq);
}

void TPrintingRecord::Forget() {
    if (!seq_) {
        return;
    }
    const std::int64_t seq = *seq_;
    // Emptied before the journal is asked, so if that throws, the destructor does not try a second
    // time and the record stays as being printed.
    seq_.reset();
    journal_.Forget(seq);
}
