// The register window's reads done by the database, against SQLite and PostgreSQL: the filter
// selects what the core's filter selects on the same records, pages go through every record once
// in the order asked, the totals are exact, and the notaries' names follow their latest print.
#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register_store/pages/register_export.h"
#include "register_store/pages/text_page_reader.h"
#include "register_store/store_fixture.h"
#include "support/file_mode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDriver>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono;

class RegisterSearch : public TBothRegisters {
  protected:
    // Records whose names and requisites differ in case, script and the letters only Uzbek has.
    void SetUp() override {
        TBothRegisters::SetUp();
        if (IsSkipped()) {
            return;
        }
        store_.emplace(connection_);
        const struct {
            std::u16string Name, Requisites, Premium;
            const char* Printed;
            TRecordStatus Status;
        } records[] = {
            {u"Каримов Алишер", u"МФО 00123, Тошкент", u"2 230 000", "2027-03-19T20:30:00Z",
             TRecordStatus::Issued},
            {u"ҚОДИРОВ ЎТКИР", u"Ғалаба кўчаси, Ҳамза", u"418 125", "2027-03-20T08:00:00Z",
             TRecordStatus::Spoiled},
            {u"O'Brien; \"Smith\" & Co", u"Bank of Tashkent; MFO 00456", u"1 115 005",
             "2027-03-21T10:00:00Z", TRecordStatus::Issued},
            {u"ЁҚУБОВ abc bcd", u"100% _tag_ *star* [x]", u"999 999 999 999",
             "2027-03-22T11:00:00Z", TRecordStatus::Issued},
            // A character beyond the first plane, and words a full-text query would take for
            // its own.
            {u"Нотариус \U0001F58Aa NEAR(x y) AND or", u"\"quoted\" ^*", u"1 000",
             "2027-03-18T09:00:00Z", TRecordStatus::Issued},
            {u"қодирова нигора", u"мфо 00789", u"", "2027-03-22T11:00:00Z", TRecordStatus::Issued},
        };
        for (const auto& r : records) {
            TPolicyRecord record = Record(r.Name, r.Printed);
            record.NotaryRequisites = r.Requisites;
            record.PremiumDisplay = r.Premium;
            store_->Add(record);
            if (r.Status == TRecordStatus::Spoiled) {
                store_->Edit(With(record, TRecordField::Status, u"бузилган"), TRecordField::Status);
            }
        }
        all_ = store_->All();
    }

    // Every record the query selects, `size` to a page, in the order the pages give them.
    std::vector<TPolicyRecord> Paged(const TRegisterQuery& query, std::size_t size = 2) {
        std::vector<TPolicyRecord> found;
        std::optional<TPageKey> after;
        do {
            TRegisterPage page = store_->Page(query, after, size);
            found.insert(found.end(), page.Records.begin(), page.Records.end());
            after = page.Next;
        } while (after && found.size() <= all_.size());
        return found;
    }

    // The filter's records as the core's filter finds them among all_, and as the register's
    // pages and totals do.
    void ExpectSelectedAsTheWindowsFilter(const TRegisterFilter& filter, std::size_t pageSize) {
        const std::string what = ToQString(filter.Text).toStdString();
        std::vector<const TPolicyRecord*> expected;
        std::vector<std::int64_t> expectedIds;
        for (const TPolicyRecord& record : all_) {
            if (Matches(record, filter, Tashkent)) {
                expected.push_back(&record);
                expectedIds.push_back(record.Id);
            }
        }
        const TRegisterQuery query = QueryFor(filter, Tashkent);
        std::vector<std::int64_t> foundIds;
        for (const TPolicyRecord& record : Paged(query, pageSize)) {
            foundIds.push_back(record.Id);
        }
        // The register's own order, newest first, as All gives it.
        EXPECT_EQ(foundIds, expectedIds) << what;
        const TRegisterTotals totals = store_->Totals(query);
        EXPECT_EQ(totals.Count, expected.size()) << what;
        EXPECT_EQ(totals.PremiumSum, Totals(expected).PremiumSum) << what;
    }

    // Karimov's record again and again through 2026, every tenth copy another notary's, every
    // hundred and first spoiled; all_ read again.
    void AddCopies(std::size_t copies) {
        const TDirectConnection direct(connection_);
        QSqlDatabase db = direct.Db();
        ASSERT_TRUE(db.transaction());
        QSqlQuery copy(db);
        ASSERT_TRUE(copy.prepare(QStringLiteral(
            "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
            "base_amount, "
            "tariff, territory, term, start_date, end_date, issue_date, notary_name, "
            "notary_requisites, sum_display, premium_display, insurer_name, insurer_address, "
            "status, "
            "search_text, sum_tiyin, premium_tiyin) SELECT ?, operator, workstation, printer, "
            "language, base_amount, tariff, territory, term, start_date, end_date, issue_date, "
            "notary_name, notary_requisites, sum_display, premium_display, insurer_name, "
            "insurer_address, ?, search_text, sum_tiyin, premium_tiyin FROM policies WHERE id = "
            "?")))
            << copy.lastError().text().toStdString();
        const std::int64_t karimov = all_[4].Id, kodirov = all_[3].Id;
        ASSERT_EQ(all_[4].NotaryName, u"Каримов Алишер");
        const QDateTime first(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (std::size_t i = 0; i < copies; ++i) {
            copy.addBindValue(first.addSecs(1800 * static_cast<qint64>(i)).toString(Qt::ISODate));
            copy.addBindValue(i % 101 == 0 ? 1 : 0);
            copy.addBindValue(static_cast<qlonglong>(i % 10 == 0 ? kodirov : karimov));
            ASSERT_TRUE(copy.exec()) << copy.lastError().text().toStdString();
        }
        ASSERT_TRUE(db.commit());
        all_ = store_->All();
    }

    static std::chrono::seconds Tashkent(sys_seconds) { return hours(5); }

    std::optional<TRegisterStore> store_;
    std::vector<TPolicyRecord> all_;
};

std::set<std::int64_t> Ids(const std::vector<TPolicyRecord>& records) {
    std::set<std::int64_t> ids;
    for (const TPolicyRecord& record : records) {
        ids.insert(record.Id);
    }
    return ids;
}

TEST_P(RegisterSearch, SelectsWhatTheWindowsFilterSelects) {
    const struct {
        std::u16string Text;
        std::optional<year_month_day> From{}, To{};
        std::optional<TRecordStatus> Status{};
    } cases[] = {
        {u""},
        {u"к"},
        {u"ОВ"},
        {u"карим"},
        {u"КАРИМОВ АЛИШЕР"},
        {u"қодир"},
        {u"ЎТКИР"},
        {u"ғалаба"},
        {u"o'brien; \"SMITH\""},
        {u"bank of"},
        {u"mfo 00"},
        {u"МФО 00"},
        {u"ёқуб"},
        // Its trigrams are all in "abc bcd", but not the text.
        {u"abcd"},
        {u"abc bcd"},
        {u"100%"},
        {u"%"},
        {u"_tag_"},
        {u"_"},
        {u"*star*"},
        {u"[x]"},
        {u"["},
        {u"\U0001F58Aa"},
        {u"\U0001F58A"},
        {u"near(x y)"},
        {u"and or"},
        {u"\"quoted\" ^*"},
        {u"^*"},
        {std::u16string(u"ab\0cd", 5)},
        // Across the name and the requisites: in neither.
        {u"алишер мфо"},
        {u"нет такого"},
        {u"", 2027y / March / 20, 2027y / March / 20},
        {u"", 2027y / March / 21, std::nullopt},
        {u"", std::nullopt, 2027y / March / 20},
        {u"ов", 2027y / March / 20, 2027y / March / 22, TRecordStatus::Issued},
        {u"", std::nullopt, std::nullopt, TRecordStatus::Spoiled},
        {u"мфо", std::nullopt, std::nullopt, TRecordStatus::Issued},
    };
    for (const auto& c : cases) {
        ExpectSelectedAsTheWindowsFilter(
            {.Text = c.Text, .PrintedFrom = c.From, .PrintedTo = c.To, .Status = c.Status}, 2);
    }
}

// A text that many records hold is looked for by reading the register in the order shown; what
// it finds is what the filter finds all the same, among records of other names and statuses.
TEST_P(RegisterSearch, ATextManyRecordsHoldSelectsWhatTheWindowsFilterSelects) {
    ASSERT_NO_FATAL_FAILURE(AddCopies(TRegisterStore::kReadInOrderFrom * 9 / 8));
    for (const TRegisterFilter& filter : std::initializer_list<TRegisterFilter>{
             {.Text = u"карим"},
             {.Text = u"КАРИМОВ алишер"},
             {.Text = u"қодир"},
             {.Text = u"мфо 00", .Status = TRecordStatus::Spoiled},
             {.Text = u"алишер", .PrintedFrom = 2026y / March / 1, .PrintedTo = 2026y / March / 2},
         }) {
        ExpectSelectedAsTheWindowsFilter(filter, 700);
    }
}

// Sorted by any column, either way, the pages give every record once, in the column's order,
// ties in the order of their ids; the figures sort by their value.
TEST_P(RegisterSearch, PagesGoThroughEveryRecordOnceInTheOrderAsked) {
    for (std::size_t column = 0; column < kRegisterColumns; ++column) {
        for (const bool descending : {false, true}) {
            const TRegisterQuery query{.SortColumn = column, .Descending = descending};
            const std::vector<TPolicyRecord> found = Paged(query);
            EXPECT_EQ(found.size(), all_.size()) << column;
            EXPECT_EQ(Ids(found), Ids(all_)) << column;
        }
    }
    const std::vector<TPolicyRecord> byPremium =
        Paged({.SortColumn = kPremiumColumn, .Descending = false});
    std::vector<std::u16string> premiums;
    for (const TPolicyRecord& record : byPremium) {
        premiums.push_back(record.PremiumDisplay);
    }
    EXPECT_EQ(premiums, (std::vector<std::u16string>{u"", u"1 000", u"418 125", u"1 115 005",
                                                     u"2 230 000", u"999 999 999 999"}));
    const std::vector<TPolicyRecord> byName = Paged({.SortColumn = 13, .Descending = true});
    EXPECT_EQ(byName.front().NotaryName, u"қодирова нигора");
}

// The names offered as the operator types: those holding the text in any case or script, the
// most recently printed first, each with the requisites of its latest print, however late a
// record of an earlier print is delivered.
TEST_P(RegisterSearch, NotariesFollowTheirLatestPrint) {
    TPolicyRecord late = Record(u"Каримов Алишер", "2027-01-01T09:00:00Z");
    late.NotaryRequisites = u"old requisites";
    store_->Add(late);
    EXPECT_EQ(store_->NotaryNames(u"ҚОДИР"),
              (std::vector<std::u16string>{u"қодирова нигора", u"ҚОДИРОВ ЎТКИР"}));
    EXPECT_EQ(store_->NotaryNames(u"", 2),
              (std::vector<std::u16string>{u"қодирова нигора", u"ЁҚУБОВ abc bcd"}));
    EXPECT_EQ(store_->NotaryNames(u"алишер"), std::vector<std::u16string>{u"Каримов Алишер"});
    const TDirectConnection peek(connection_);
    const QString requisites =
        QStringLiteral("SELECT requisites FROM notaries WHERE name = 'Каримов Алишер'");
    EXPECT_EQ(peek.Value(requisites).toString(), u"МФО 00123, Тошкент");
    TPolicyRecord newer = Record(u"Каримов Алишер", "2027-04-01T09:00:00Z");
    newer.NotaryRequisites = u"new requisites";
    store_->Add(newer);
    EXPECT_EQ(store_->NotaryNames(u"", 1), std::vector<std::u16string>{u"Каримов Алишер"});
    EXPECT_EQ(peek.Value(requisites).toString(), u"new requisites");
    EXPECT_EQ(peek.Value(QStringLiteral("SELECT COUNT(*) FROM notaries")).toInt(), 6);
}

// The export goes through every record the query selects, page after page while the pages
// before are written, each once, in the order shown, each row the bytes the window's rows make:
// sorted by a figure, a text or the time, and filtered.
TEST_P(RegisterSearch, TheExportWritesEveryRecordOnceInTheOrderShown) {
    ASSERT_NO_FATAL_FAILURE(AddCopies(12'000));
    const QString path = dir_.filePath(QStringLiteral("all.csv"));
    for (const TRegisterQuery& query : {
             TRegisterQuery{},
             TRegisterQuery{.SortColumn = kPremiumColumn, .Descending = false},
             TRegisterQuery{.SortColumn = 13, .Descending = true},
             QueryFor({.Text = u"карим"}, Tashkent),
         }) {
        const std::vector<TPolicyRecord> shown = Paged(query, 1000);
        std::vector<const TPolicyRecord*> rows;
        for (const TPolicyRecord& record : shown) {
            rows.push_back(&record);
        }
        std::atomic<std::size_t> written = 0;
        const std::atomic<bool> cancelled = false;
        ASSERT_TRUE(
            ExportRegister(*store_, query, path, TLanguage::Uzbek, Tashkent, written, cancelled));
        EXPECT_EQ(written, shown.size()) << query.SortColumn;
        if (query.FoldedText.empty()) {
            EXPECT_EQ(shown.size(), all_.size()) << query.SortColumn;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray expected =
            QByteArray::fromStdString(CsvText(RegisterRows(rows, TLanguage::Uzbek, Tashkent)));
        const QByteArray exported = file.readAll();
        // Compared line by line first, so that a difference is shown where it is.
        const QList<QByteArray> expectedLines = expected.split('\n');
        const QList<QByteArray> exportedLines = exported.split('\n');
        ASSERT_EQ(exportedLines.size(), expectedLines.size()) << query.SortColumn;
        for (qsizetype i = 0; i < expectedLines.size(); ++i) {
            ASSERT_EQ(exportedLines[i].toStdString(), expectedLines[i].toStdString())
                << query.SortColumn << " line " << i;
        }
        EXPECT_EQ(exported, expected);
        // The office's records, wherever the operator puts them, are the operator's alone.
        EXPECT_EQ(FileMode(path), 0600);
    }
    EXPECT_GT(Paged(QueryFor({.Text = u"карим"}, Tashkent), 1000).size(), 10'000u);
}

// The export's reader asks PostgreSQL for the next page as soon as a page has come: a page
// asked for that another call took from the connection is asked for again, and one not read,
// because another was wanted or the reader goes, is let go, which leaves the connection idle for
// the calls that follow.
TEST_P(RegisterSearch, APageAskedForAheadAndNotReadLeavesTheConnectionFree) {
    const TRegisterQuery byName{.SortColumn = 13, .Descending = false};
    const auto ids = [](const TTextRows& rows) {
        std::vector<std::int64_t> read;
        TPolicyRecord record;
        for (std::size_t row = 0; row < rows.Size(); ++row) {
            RecordFrom(rows, row, record);
            read.push_back(record.Id);
        }
        return read;
    };
    const auto pageIds = [this](const TRegisterQuery& query, std::optional<TPageKey> after,
                                std::size_t size) {
        std::vector<std::int64_t> read;
        for (const TPolicyRecord& record : store_->Page(query, after, size).Records) {
            read.push_back(record.Id);
        }
        return read;
    };
    TTextRows rows(TTextPageReader::kColumns);
    {
        TTextPageReader reader(*store_);
        const std::optional<TPageKey> second = reader.Read(TRegisterQuery{}, std::nullopt, 2, rows);
        ASSERT_TRUE(second);
        EXPECT_EQ(ids(rows), pageIds(TRegisterQuery{}, std::nullopt, 2));
        // Qt SQL's call takes the page asked for ahead off the connection.
        const std::vector<std::int64_t> expected = pageIds(TRegisterQuery{}, second, 2);
        ASSERT_EQ(expected.size(), 2u);
        ASSERT_TRUE(reader.Read(TRegisterQuery{}, second, 2, rows));
        EXPECT_EQ(ids(rows), expected);
        // Another page than the one asked for ahead.
        ASSERT_TRUE(reader.Read(byName, std::nullopt, 4, rows));
        EXPECT_EQ(ids(rows), pageIds(byName, std::nullopt, 4));
        ASSERT_TRUE(reader.Read(TRegisterQuery{}, std::nullopt, 2, rows));
    }
    if (GetParam() == std::string("PostgreSQL")) {
        const QVariant handle = store_->Database().driver()->handle();
        ASSERT_TRUE(std::string(handle.typeName()) == "pg_conn*" ||
                    std::string(handle.typeName()) == "PGconn*")
            << handle.typeName();
        PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
        EXPECT_EQ(PQtransactionStatus(connection), PQTRANS_IDLE);
    }
    EXPECT_EQ(store_->Totals({}).Count, all_.size());
    EXPECT_EQ(pageIds(byName, std::nullopt, 6).size(), all_.size());
}

// An export stopped before it is done leaves the file that was there as it was.
TEST_P(RegisterSearch, AStoppedExportLeavesTheFileThatWasThere) {
    const QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("all.csv"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    std::atomic<std::size_t> written = 0;
    const std::atomic<bool> cancelled = true;
    EXPECT_FALSE(ExportRegister(*store_, TRegisterQuery{}, path, TLanguage::Uzbek, Tashkent,
                                written, cancelled));
    EXPECT_EQ(written, 0u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier export");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("all.csv")});
}

// Stopped while the server holds its statement up (a table another connection has locked), the
// export stops then, not once the lock goes, and leaves the file that was there as it was.
TEST(RegisterExport, StoppedWhileTheServerHoldsItUpItStopsThen) {
    const std::optional<TRegisterConnection> postgres = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(postgres);
    EmptyPostgres(*postgres);
    TRegisterStore store(*postgres);
    TPolicyRecord record = Record(u"Каримов Алишер", "2027-03-19T09:00:00Z");
    store.Add(record);
    const QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("all.csv"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    // Another connection holds the table until the export has ended, or, were the stop not
    // heard, for long enough to tell.
    std::mutex mutex;
    std::condition_variable changed;
    bool locked = false, exported = false;
    std::atomic<bool> released = false;
    std::thread locker([&] {
        const TDirectConnection other(*postgres);
        EXPECT_EQ(other.Exec(QStringLiteral("BEGIN")).type(), QSqlError::NoError);
        EXPECT_EQ(other.Exec(QStringLiteral("LOCK TABLE policies IN ACCESS EXCLUSIVE MODE")).type(),
                  QSqlError::NoError);
        std::unique_lock lock(mutex);
        locked = true;
        changed.notify_all();
        changed.wait_for(lock, seconds(60), [&] { return exported; });
        released = true;
        other.Exec(QStringLiteral("ROLLBACK"));
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return locked; });
    }
    std::atomic<bool> stop = false;
    // Stopped once the export's statement waits for the lock.
    std::thread stopper([&] {
        const TDirectConnection watcher(*postgres);
        while (watcher
                   .Value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                         "WHERE wait_event_type = 'Lock'"))
                   .toInt() == 0) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        stop = true;
    });
    std::atomic<std::size_t> written = 0;
    const bool finished = ExportRegister(
        store, TRegisterQuery{}, path, TLanguage::Uzbek,
        [](sys_seconds) { return seconds(hours(5)); }, written, stop);
    const bool heldWhenEnded = !released;
    {
        const std::lock_guard lock(mutex);
        exported = true;
        changed.notify_all();
    }
    stopper.join();
    locker.join();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(heldWhenEnded) << "the export waited for the lock to go";
    EXPECT_EQ(written, 0u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier export");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("all.csv")});
    // The store's connection serves the next call.
    EXPECT_EQ(store.Totals({}).Count, 1u);
}

INSTANTIATE_TEST_SUITE_P(, RegisterSearch, testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
