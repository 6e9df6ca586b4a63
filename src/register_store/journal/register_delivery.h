#pragma once

#include "register_journal.h"
#include "register_store/connection/reply_channel.h"
#include "register_store/connection/store_thread.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Adds a printed record to the register, whatever else it holds: a form number the register
// already gives another record (typed into it by hand) would refuse the record for good and hold
// up every record after it, so the record goes in without the number, its note saying which.
// False when the register held the record already.
bool AddKeepingEveryPrint(TRegisterStore& store, TPolicyRecord& record,
                          TRecordedAs as = TRecordedAs::Printed);

// Takes the journal's printed records into the register, oldest first, one at a time, each
// exactly once (the register knows a record by its uid, so a delivery tried again after its reply
// was lost adds nothing); before them, gives back to stock the forms of claims whose page never
// came out. A record the register refuses for what it holds (not for want of a connection) is set
// aside with the register's reason and the records after it go on. Runs on the window's event loop
// and never waits for the register: the register's calls run on a thread of their own, and a
// register out of reach is tried again, sooner at first and then less often, and whenever a new
// record is printed. A call that has not answered for a while (a server frozen mid-call) is left
// behind and the record tried again on a new connection.
// At start and every hour it asks the register whether it still holds the latest records this
// workstation delivered (a server restored from an older dump, a file restored from an older
// backup); if it lacks any, every record the journal keeps is given again, each once by its uid,
// with its form taken from stock again, and its history saying it came from the journal.
class TRegisterDelivery : public QObject {
  public:
    TRegisterDelivery(TRegisterJournal& journal, TRegisterConnection connection);
    ~TRegisterDelivery() override;
    TRegisterDelivery(const TRegisterDelivery&) = delete;
    TRegisterDelivery& operator=(const TRegisterDelivery&) = delete;

    // A record was printed: deliver it now, whatever the wait between tries.
    void Wake();
    // What waits to be delivered.
    TJournalBacklog Backlog();
    // Goes on delivering for at most `limit`, through the event loop, while records wait and the
    // register takes them: the program's last chance before it closes. Those left wait in the
    // journal for the next start.
    void DeliverWithin(std::chrono::milliseconds limit);
    // Why the last try failed; empty once one succeeds.
    const QString& Problem() const { return problem_; }
    // Called on the window's thread whenever the backlog or the problem may have changed.
    std::function<void()> Changed;
    // Called on the window's thread after a record went into the register.
    std::function<void()> OnDelivered;

    // Asks the register now whether it holds the latest records delivered from here, and refills
    // it if not; one look at a time.
    void CheckRegisterHolds();
    // What the latest refill of this run gave the register again, once it has ended: how many
    // records, and when (UTC).
    struct TRefill {
        int Given = 0;
        QString AtUtc;
    };
    const std::optional<TRefill>& LastRefill() const { return lastRefill_; }
    // Called on the window's thread once a look has ended with the register holding what it
    // asked about (none given) or a refill has ended.
    std::function<void(const TRefill&)> OnRefilled;
    // How many of the latest delivered records a look asks about, and how often one is made.
    static constexpr int kAskedAbout = 20;
    static constexpr std::chrono::minutes kLookEvery{60};

    // The longest wait between tries, and how long a call may go unanswered before it is left.
    static constexpr std::chrono::milliseconds kLongestWait{30000};
    static constexpr std::chrono::milliseconds kUnanswered{10000};

  private:
    void DeliverNext();
    void Release(TJournalClaim claim);
    void Deliver(TJournalEntry next);
    void Delivered(std::uint64_t attempt, std::int64_t seq);
    void Refused(std::uint64_t attempt, std::int64_t seq, const QString& reason);
    void Released(std::uint64_t attempt, const std::string& uid);
    // The register answered the call `attempt` (unless a later one took its place): the answer
    // is noted in the journal by `noteIt`, the next call goes at once and the problem is no more.
    // False when it was not the call in flight, or the journal could not note it.
    bool Answered(std::uint64_t attempt, const std::function<void()>& noteIt);
    void Failed(std::uint64_t attempt, const QString& reason);
    void CheckAnswering();
    void TellChanged();
    // The refill, a few records at a time so that no one call holds the thread for long.
    void Looked(std::uint64_t look, const std::vector<std::string>& lacking);
    void RefillFrom(std::uint64_t look, std::size_t from);
    void LookFailed(std::uint64_t look, const QString& reason);

    std::shared_ptr<TReplyChannel> replies_ = TReplyChannel::For(this);
    TRegisterJournal& journal_;
    TRegisterConnection connection_;
    std::unique_ptr<TStoreThread> thread_;
    QTimer retry_;
    QTimer watchdog_;
    std::chrono::milliseconds wait_;
    // Each try is numbered: the answer of one left behind is not taken for the current one's.
    std::uint64_t attempt_ = 0;
    bool inFlight_ = false;
    QString problem_;
    QTimer look_;
    // Each look is numbered too, and one left behind with its thread is no longer waited for.
    std::uint64_t lookNumber_ = 0;
    bool looking_ = false;
    std::vector<TPolicyRecord> refilling_;
    int given_ = 0;
    std::optional<TRefill> lastRefill_;
};
