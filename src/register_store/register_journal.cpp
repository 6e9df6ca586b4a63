/*
 * Keeps records in a local SQLite table from before their page is sent until the register has
 * them. A row starts as BeingPrinted, becomes Printed once the spooler takes the page, and is
 * deleted when delivered; one that cannot be parsed moves to SetAside instead. TPrintingRecord
 * drives the first half: Begin inserts the row, Printed advances it, and the destructor deletes it
 * if neither success nor failure was settled before. Delivery then alternates NextToDeliver with
 * Delivered, which takes the same seq.
 */
#include "register_journal.h"

#include "acting_user.h"
#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "record_json.h"
#include "sql_statements.h"
#include "sql_transaction.h"
#include "texts/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>

#include <limits>

namespace {

// A second program on the same account (two windows open) may be writing.
constexpr int kBusyWaitMs = 5000;

TJournalEntry EntryFrom(const QSqlQuery& q) {
    // The indexes follow the column order of the SELECT in Entries: seq, state, record. Changing
    // one means changing the other.
    return {.Seq = q.value(0).toLongLong(),
            .State = static_cast<TJournalState>(q.value(1).toInt()),
            .Record = RecordFromJson(q.value(2).toByteArray())};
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
    // Qt applies connect options when the connection opens, so this has to precede open(). A
    // locked file is then waited for up to five seconds before a statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    try {
        if (!db.open()) {
            throw TRegisterError(Reason(db.lastError()).toStdString());
        }
        // A commit is on the disk when it returns: a record said to be kept survives a power cut.
        Run(db, QStringLiteral("PRAGMA synchronous=FULL"));
        // AUTOINCREMENT keeps SQLite from handing out a deleted row's seq again, so a late Forget
        // or Delivered cannot hit a newer record.
        Run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS journal ("
                               "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "state INTEGER NOT NULL, queued_at TEXT NOT NULL, "
                               "record BLOB NOT NULL)"));
    } catch (const TRegisterError& e) {
        throw TRegisterError(ToQString(Messages().JournalUnavailable)
                                 .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what()))
                                 .toStdString());
    }
}

void TRegisterJournal::Change(const QString& sql, const QVariantList& values) {
    TSqlTransaction transaction(Database());
    transaction.Run(sql, values);
    transaction.Commit();
}

std::int64_t TRegisterJournal::BeingPrinted(const TPolicyRecord& record) {
    TSqlTransaction transaction(Database());
    const QSqlQuery q = transaction.Run(
        QStringLiteral("INSERT INTO journal (state, queued_at, record) VALUES (?, ?, ?)"),
        {static_cast<int>(TJournalState::BeingPrinted), UtcNow(), RecordJson(record)});
    // An INTEGER PRIMARY KEY is SQLite's rowid, so the last insert id is the new row's seq.
    const std::int64_t seq = q.lastInsertId().toLongLong();
    transaction.Commit();
    return seq;
}

void TRegisterJournal::Printed(std::int64_t seq) {
    // The time is written anew, so Backlog measures the wait from when the page was taken, not
    // from when it was sent.
    Change(QStringLiteral("UPDATE journal SET state = ?, queued_at = ? WHERE seq = ?"),
           {static_cast<int>(TJournalState::Printed), UtcNow(), static_cast<qlonglong>(seq)});
}

void TRegisterJournal::Forget(std::int64_t seq) {
    // Once the row is Printed the state no longer matches and nothing is deleted, which is no
    // error.
    Change(QStringLiteral("DELETE FROM journal WHERE seq = ? AND state = ?"),
           {static_cast<qlonglong>(seq), static_cast<int>(TJournalState::BeingPrinted)});
}

void TRegisterJournal::Delivered(std::int64_t seq) {
    Change(QStringLiteral("DELETE FROM journal WHERE seq = ?"), {static_cast<qlonglong>(seq)});
}

std::vector<TJournalEntry> TRegisterJournal::Entries(TJournalState state, int limit) {
    std::vector<TJournalEntry> entries;
    std::vector<qlonglong> unreadable;
    {
        // The query lives in its own block so that its read is over before the updates below
        // begin.
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT seq, state, record FROM journal WHERE state = ? "
                                         "ORDER BY seq"),
                          {static_cast<int>(state)});
        // The limit is tested before next(), and unreadable rows do not count towards it. With
        // limit 1 and rows 4 (damaged) and 5 (sound), row 5 is returned and row 4 is set aside, so
        // a damaged row never blocks delivery.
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

std::vector<TJournalEntry> TRegisterJournal::BeingPrintedEntries() {
    return Entries(TJournalState::BeingPrinted, std::numeric_limits<int>::max());
}

std::optional<TJournalEntry> TRegisterJournal::NextToDeliver() {
    std::vector<TJournalEntry> next = Entries(TJournalState::Printed, 1);
    if (next.empty()) {
        return std::nullopt;
    }
    return std::move(next.front());
}

TJournalBacklog TRegisterJournal::Backlog() {
    QSqlQuery q = Run(
        Database(), QStringLiteral("SELECT COUNT(*), MIN(queued_at) FROM journal WHERE state = ?"),
        {static_cast<int>(TJournalState::Printed)});
    if (!q.next()) {
        return {};
    }
    // An aggregate without GROUP BY gives one row even when nothing matches: the count is then 0
    // and MIN is NULL, which reads as an empty string.
    TJournalBacklog backlog{.Count = q.value(0).toInt(),
                            .OldestUtc = q.value(1).toString().toStdString()};
    QSqlQuery aside =
        Run(Database(), QStringLiteral("SELECT COUNT(*) FROM journal WHERE state = ?"),
            {static_cast<int>(TJournalState::SetAside)});
    if (aside.next()) {
        backlog.SetAside = aside.value(0).toInt();
    }
    return backlog;
}

TPrintingRecord::~TPrintingRecord() {
    // Empty when Begin was never called or threw, or when Printed has taken the number over.
    if (!seq_) {
        return;
    }
    try {
        journal_.Forget(*seq_);
    } catch (const TRegisterError&) {
        // Kept as being printed: asked about at the next start rather than guessed.
    }
}

void TPrintingRecord::Begin(const TPolicyRecord& record) {
    // Assigned only if the insert returns; if it throws on a fresh object, the destructor has
    // nothing to forget.
    seq_ = journal_.BeingPrinted(record);
}

// Needs an earlier Begin that succeeded, and may be called once for it, since seq_ is dereferenced
// and then cleared. Clearing comes before the update so that the destructor does not delete the
// row if the update throws.
void TPrintingRecord::Printed() {
    // The page is out whatever happens next: a record the journal cannot move on stays being
    // printed, not forgotten.
    const std::int64_t seq = *seq_;
    seq_.reset();
    journal_.Printed(seq);
}
