#pragma once

#include "register/policy_record.h"
#include "sql_connection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Where a record of the journal stands: sent to the printer and not yet known to be taken by its
// spooler, or taken and waiting to go into the register.
// A record that cannot be read (a damaged file) is set aside, kept for whoever repairs it, and
// holds up nothing.
enum class TJournalState { BeingPrinted = 0, Printed = 1, SetAside = 2 };

struct TJournalEntry {
    std::int64_t Seq = 0;
    TJournalState State = TJournalState::BeingPrinted;
    TPolicyRecord Record;
};

// What waits to go into the register: how many records, and since when (UTC, as the register
// keeps times; empty when none waits).
struct TJournalBacklog {
    int Count = 0;
    std::string OldestUtc;
    int SetAside = 0;
};

// The workstation's own record of what it prints, an SQLite file written through to the disk at
// every change (synchronous=FULL): a record is here before its page goes to the printer, so
// neither the program's end nor a register out of reach loses it. Records leave it once the
// register has them, in the order they were printed.
class TRegisterJournal {
  public:
    // Throws TRegisterError naming the file and why it cannot be used.
    explicit TRegisterJournal(const QString& path);
    TRegisterJournal(const TRegisterJournal&) = delete;
    TRegisterJournal& operator=(const TRegisterJournal&) = delete;

    // The journal beside the program's settings.
    static QString DefaultPath();
    const QString& Path() const { return path_; }

    // Keeps a record whose page is about to be sent; gives its place in the journal.
    std::int64_t BeingPrinted(const TPolicyRecord& record);
    // The spooler took the page: the record waits to go into the register.
    void Printed(std::int64_t seq);
    // The page was not printed: the record goes, if it is still being printed (another program
    // on the same account may have heard meanwhile that its page was taken).
    void Forget(std::int64_t seq);
    // Records still being printed, oldest first: at start-up, those of a run that ended between
    // sending a page and hearing that the spooler took it.
    std::vector<TJournalEntry> BeingPrintedEntries();
    // The oldest printed record, the next to go into the register.
    std::optional<TJournalEntry> NextToDeliver();
    // The register has the record: it leaves the journal.
    void Delivered(std::int64_t seq);
    TJournalBacklog Backlog();

  private:
    QSqlDatabase Database() const { return sql_.Database(); }
    void Change(const QString& sql, const QVariantList& values);
    // The entries in `state`, oldest first, at most `limit`; those that cannot be read are set
    // aside.
    std::vector<TJournalEntry> Entries(TJournalState state, int limit);

    QString path_;
    TSqlConnection sql_;
};

// A record kept in the journal while its page goes to the printer: forgotten again on the way out
// unless the spooler was heard to take the page. A record that cannot be forgotten stays being
// printed, and the operator is asked about it at the next start.
class TPrintingRecord {
  public:
    explicit TPrintingRecord(TRegisterJournal& journal) : journal_(journal) {}
    ~TPrintingRecord();
    TPrintingRecord(const TPrintingRecord&) = delete;
    TPrintingRecord& operator=(const TPrintingRecord&) = delete;

    // Before the page is sent. Throws TRegisterError.
    void Begin(const TPolicyRecord& record);
    // Once the spooler took it. Throws TRegisterError.
    void Printed();

  private:
    TRegisterJournal& journal_;
    std::optional<std::int64_t> seq_;
};
