#pragma once

#include "form_stock/form_number.h"
#include "journal_owners.h"
#include "register/policy_record.h"
#include "register_store/connection/sql_connection.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

class TSqlTransaction;

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A record as one JSON text and back, every field kept, for the workstation's journal.
QByteArray RecordJson(const TPolicyRecord& record);
// Throws TRegisterError for a text that is not a record.
TPolicyRecord RecordFromJson(const QByteArray& json);

// Where a record of the journal stands: sent to the printer and not yet known to be taken by its
// spooler, or taken and waiting to go into the register.
// A record that cannot be read (a damaged file) is set aside, kept for whoever repairs it, and
// holds up nothing; so is one the register refuses for what it holds (a value past its limits),
// with the register's reason. A record the register took is kept a while longer, delivered, so
// that a register that lost it (restored from an older copy) gets it again.
enum class TJournalState {
    BeingPrinted = 0,
    Printed = 1,
    SetAside = 2,
    Refused = 3,
    Delivered = 4
};

struct TJournalEntry {
    std::int64_t Seq = 0;
    TJournalState State = TJournalState::BeingPrinted;
    TPolicyRecord Record;
};

// A printed record the register refused, and its reason.
struct TRefusedEntry {
    std::string PrintedAtUtc{};
    std::u16string NotaryName{};
    QString Reason{};
};

// What waits to go into the register: how many records, and since when (UTC, as the register
// keeps times; empty when none waits).
struct TJournalBacklog {
    int Count = 0;
    std::string OldestUtc;
    int SetAside = 0;
    std::vector<TRefusedEntry> Refused{};
};

// A form claimed, or about to be claimed, from the register's stock for the policy of this uid.
struct TJournalClaim {
    std::string Uid;
    std::u16string Series;
    TFormNumber Number;
};

// The workstation's own record of what it prints, an SQLite file written through to the disk at
// every change (synchronous=FULL): a record is here before its page goes to the printer, so
// neither the program's end nor a register out of reach loses it. Records go into the register in
// the order they were printed, and are kept as delivered for the days the settings say
// (JournalKeepDays beside the register's settings, 62 by default) after the register took them:
// a register restored from an older copy is refilled from them. Each record being printed carries
// the id of the program printing it (several may run on one account): only that program moves it
// on, and another asks about it only once that program has ended. A form is noted here before it is
// claimed, so that a claim whose page never came out goes back to stock, if need be later.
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
    // The spooler took the page: the record waits to go into the register, and its form is spent.
    // Throws TRegisterError unless this program's record was being printed.
    void Printed(std::int64_t seq);
    // The page was not printed: the record goes and its form is to go back to stock. Throws
    // TRegisterError unless this program's record was being printed.
    void Forget(std::int64_t seq);
    // Records still being printed, oldest first, whoever prints them.
    std::vector<TJournalEntry> BeingPrintedEntries();
    // Records still being printed by programs that have ended, oldest first, each now this
    // program's: at start-up, those of a run that ended between sending a page and hearing that
    // the spooler took it. One another program took meanwhile is not among them.
    std::vector<TJournalEntry> AbandonedEntries();
    // The oldest printed record, the next to go into the register.
    std::optional<TJournalEntry> NextToDeliver();
    // The register named `registerName` has the record: it is kept as delivered there, and those
    // delivered longer ago than the journal keeps them leave it.
    void Delivered(std::int64_t seq, const QString& registerName);
    // Records delivered to the register of that name, the latest `limit` of them, newest first:
    // those to ask it about. Unreadable ones are left out. A register the settings name anew
    // (another file, the office's server) is not given what went into the one before.
    std::vector<TPolicyRecord> LatestDelivered(int limit, const QString& registerName);
    // Every record the journal keeps as delivered to the register of that name, oldest first,
    // unreadable ones left out: those to give again to it when it lost some.
    std::vector<TPolicyRecord> AllDelivered(const QString& registerName);
    // How many days a delivered record is kept, as the settings say.
    static int KeepDays();
    // The register refuses the record for what it holds: set aside with the reason, and the
    // records after it go on.
    void Refused(std::int64_t seq, const QString& reason);
    TJournalBacklog Backlog();

    // Before the form is claimed for the policy of `uid`.
    void Claiming(const TJournalClaim& claim);
    // The register refused the claim: no form was taken.
    void ClaimRefused(const std::string& uid);
    // The policy of `uid` was not printed, or its claim was not answered: its form is to go back.
    void ReleaseClaim(const std::string& uid);
    // Forms claimed by programs that ended before their page was recorded, to go back.
    void ReleaseAbandonedClaims();
    // The oldest form waiting to go back to stock.
    std::optional<TJournalClaim> NextToRelease();
    // The register has taken the form back, or holds it for none of this claim's: it leaves the
    // journal.
    void Released(const std::string& uid);

  private:
    QSqlDatabase Database() const { return sql_.Database(); }
    void Change(const QString& sql, const QVariantList& values);
    void Upgrade();
    // Delivered records older than the journal keeps them leave it.
    void ForgetOldDelivered();
    void ForgetOldDelivered(TSqlTransaction& transaction);
    // The entries in `state`, oldest first, at most `limit`; those that cannot be read are set
    // aside.
    std::vector<TJournalEntry> Entries(TJournalState state, int limit,
                                       const QString& condition = {},
                                       const QVariantList& values = {});

    QString path_;
    TSqlConnection sql_;
    std::optional<TJournalOwners> owners_;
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
    // The page was not printed: the record goes now. Throws TRegisterError.
    void Forget();

  private:
    TRegisterJournal& journal_;
    std::optional<std::int64_t> seq_;
};
