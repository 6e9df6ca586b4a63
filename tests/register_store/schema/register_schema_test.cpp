// The register's tables made and brought up to date, by workstations starting at once and from
// what an earlier version made, against SQLite and PostgreSQL.
#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register_store/pages/register_export.h"
#include "register_store/schema/register_schema.h"
#include "register_store/store_fixture.h"
#include "support/csv_reader.h"
#include "texts/messages.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

namespace {

class RegisterSchema : public TBothRegisters {};

std::chrono::seconds Tashkent(std::chrono::sys_seconds) {
    return std::chrono::hours(5);
}

// Two workstations started at the same moment against a register not made yet, and against one
// an earlier version made: both end with a working register, each finds the other's record, and
// the older records were brought up to date once. A few rounds of each, as the two meet
// differently each time.
TEST_P(RegisterSchema, TwoWorkstationsStartAtOnce) {
    for (int round = 0; round < 10; ++round) {
        if (Sqlite()) {
            connection_.Database = dir_.filePath(QStringLiteral("register-%1.sqlite").arg(round));
        } else {
            EmptyPostgres(connection_);
        }
        const bool older = round % 2 == 1;
        if (older) {
            const TDirectConnection earlier(connection_);
            MakeVersionOne(earlier, !Sqlite());
        }
        std::latch start(2);
        std::mutex guard;
        std::vector<std::string> failures;
        const auto workstation = [&](std::u16string name) {
            start.arrive_and_wait();
            try {
                TRegisterStore store(connection_);
                TPolicyRecord r = Record(std::move(name), "2027-03-19T09:00:00Z");
                store.Add(r);
            } catch (const std::exception& e) {
                const std::lock_guard lock(guard);
                failures.emplace_back(e.what());
            }
        };
        std::thread first(workstation, u"first");
        std::thread second(workstation, u"second");
        first.join();
        second.join();
        for (const std::string& failure : failures) {
            ADD_FAILURE() << "round " << round << ": " << failure;
        }
        TRegisterStore store(connection_);
        const std::vector<TPolicyRecord> all = store.All();
        EXPECT_EQ(all.size(), older ? 4u : 2u) << round;
        for (const TPolicyRecord& record : all) {
            EXPECT_EQ(store.History(record.Id).size(), 1u) << round;
        }
        const TDirectConnection peek(connection_);
        EXPECT_EQ(peek.Value(QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(), 1);
    }
}

// A register an earlier version made is brought up to date: its records as they were, each at
// its first version with a history line saying it was recorded before history was kept, by whom
// and when it was printed; edits and new records are kept from then on.
TEST_P(RegisterSchema, AnOlderRegisterIsBroughtUpToDate) {
    {
        const TDirectConnection earlier(connection_);
        MakeVersionOne(earlier, !Sqlite());
    }
    TRegisterStore store(connection_, {QStringLiteral("aziz"), QStringLiteral("office-1")});
    const std::vector<TPolicyRecord> all = store.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Note, u"written before");
    EXPECT_EQ(all[1].FormNumber, u"000777");
    EXPECT_EQ(all[1].Status, TRecordStatus::Spoiled);
    EXPECT_EQ(all[0].NotaryName, u"Алиев");
    const struct {
        std::string At;
        std::u16string User, Workstation;
    } recorded[] = {{"2026-11-05T09:30:00Z", u"erkin", u"office-4"},
                    {"2026-11-02T08:00:00Z", u"dilnoza", u"office-3"}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Version, 1);
        const std::vector<TRecordChange> history = store.History(all[i].Id);
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].Version, 1);
        EXPECT_EQ(history[0].Field, kRecordedBeforeHistoryKey);
        EXPECT_EQ(history[0].ChangedAtUtc, recorded[i].At);
        EXPECT_EQ(history[0].User, recorded[i].User);
        EXPECT_EQ(history[0].Workstation, recorded[i].Workstation);
    }
    // What the window asks the database for is there for the records brought over: the premiums
    // to add up, the folded names to find, the notaries to offer.
    const TRegisterTotals totals = store.Totals({});
    EXPECT_EQ(totals.Count, 2u);
    EXPECT_EQ(totals.PremiumSum, "3345000");
    const TRegisterPage found = store.Page({.FoldedText = u"карим"}, std::nullopt, 10);
    ASSERT_EQ(found.Records.size(), 1u);
    EXPECT_EQ(found.Records[0].NotaryName, u"Каримов");
    EXPECT_EQ(store.NotaryNames(), (std::vector<std::u16string>{u"Алиев", u"Каримов"}));
    EXPECT_EQ(store.NotaryNames(u"КАР"), std::vector<std::u16string>{u"Каримов"});
    // Each is keyed to its notary: the one still issued is due in its last month.
    {
        using namespace std::chrono;
        const std::vector<TPolicyRecord> due =
            store.RenewalsDue(RenewalPeriod(2027y / October / 20, 30));
        ASSERT_EQ(due.size(), 1u);
        EXPECT_EQ(due[0].NotaryName, u"Алиев");
        EXPECT_EQ(due[0].RenewalOf, 0);
        const TDirectConnection keys(connection_);
        EXPECT_EQ(keys.Value(QStringLiteral("SELECT COUNT(*) FROM policies WHERE notary_key = "
                                            "'=алиев' OR notary_key = '=каримов'"))
                      .toInt(),
                  2);
    }

    const TPolicyRecord edited =
        store.Edit(With(all[1], TRecordField::Note, u"after the upgrade"), TRecordField::Note);
    EXPECT_EQ(edited.Version, 2);
    const std::vector<TRecordChange> history = store.History(edited.Id);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].OldValue, u"written before");
    EXPECT_EQ(history[1].User, u"aziz");
    TPolicyRecord fresh = Record(u"Янги", "2027-03-19T09:00:00Z");
    store.Add(fresh);
    EXPECT_EQ(store.History(fresh.Id).at(0).Field, kRecordedKey);

    const TDirectConnection peek(connection_);
    EXPECT_EQ(peek.Value(QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(), 1);
    EXPECT_EQ(peek.Value(QStringLiteral("SELECT version FROM schema_version")).toInt(),
              TRegisterStore::kSchemaVersion);
}

// A record an earlier version let in that the register now refuses: a status, language, term and
// territory outside their lists, requisites as long as a pasted text.
void AddOlderOddRecords(const TDirectConnection& db, const std::u16string& longRequisites) {
    const struct {
        int Language, Territory, Term, Status;
        std::u16string Requisites;
    } rows[] = {{0, 0, 0, 2, longRequisites}, {7, 4, 9, 0, u"МФО 00999"}};
    for (const auto& row : rows) {
        QSqlQuery q(db.Db());
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
            "base_amount, tariff, territory, term, start_date, end_date, issue_date, "
            "notary_name, notary_requisites, sum_display, premium_display, insurer_name, "
            "insurer_address) VALUES ('2026-11-06T10:00:00Z', 'erkin', 'office-4', 'HP', ?, "
            "'223000', '1', ?, ?, '2026-11-07', '2027-11-06', '2026-11-06', 'Ғофуров', ?, "
            "'223 000 000', '2 230 000', 'Insurer', 'Address')")));
        q.addBindValue(row.Language);
        q.addBindValue(row.Territory);
        q.addBindValue(row.Term);
        q.addBindValue(QString::fromStdU16String(row.Requisites));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE policies SET status = %1 WHERE id = "
                                          "(SELECT MAX(id) FROM policies)")
                               .arg(row.Status)))
            << q.lastError().text().toStdString();
    }
}

// An older register holding records the new one refuses is brought up to date all the same, and
// they are shown, sorted, exported and edited as what they hold; a new record of the kind is
// refused.
TEST_P(RegisterSchema, AnOlderRegisterHoldingWhatTheNewOneRefusesIsBroughtUpToDate) {
    const std::u16string longRequisites = LongCyrillic(2400);
    {
        const TDirectConnection earlier(connection_);
        MakeVersionOne(earlier, !Sqlite());
        ASSERT_NO_FATAL_FAILURE(AddOlderOddRecords(earlier, longRequisites));
    }
    std::optional<TRegisterStore> opened;
    try {
        opened.emplace(connection_,
                       TActingUser{QStringLiteral("aziz"), QStringLiteral("office-1")});
    } catch (const TRegisterError& e) {
        FAIL() << e.what();
    }
    TRegisterStore& store = *opened;
    const TRegisterPage byRequisites =
        store.Page({.SortColumn = 14, .Descending = false}, std::nullopt, 10);
    ASSERT_EQ(byRequisites.Records.size(), 4u);
    EXPECT_EQ(byRequisites.Records[3].NotaryRequisites, longRequisites);
    const TPolicyRecord spoiledOdd = byRequisites.Records[3];
    const TPolicyRecord listedOdd = byRequisites.Records[2];
    EXPECT_EQ(listedOdd.NotaryRequisites, u"МФО 00999");

    const auto Shown = [](const TPolicyRecord& record) {
        const std::vector<std::u16string> row = RegisterRow(record, TLanguage::Russian, Tashkent);
        return std::vector<std::u16string>{row[5], row[8], row[9], row[21]};
    };
    EXPECT_EQ(Shown(spoiledOdd),
              (std::vector<std::u16string>{u"Ўзбек", u"Город", u"1 Год", u"? (2)"}));
    EXPECT_EQ(Shown(listedOdd),
              (std::vector<std::u16string>{u"? (7)", u"? (4)", u"? (9)", u"выдан"}));

    const QString path = dir_.filePath(QStringLiteral("odd.csv"));
    std::atomic<std::size_t> written = 0;
    const std::atomic<bool> cancelled = false;
    ASSERT_TRUE(ExportRegister(store, {.SortColumn = kIdColumn, .Descending = false}, path,
                               TLanguage::Russian, Tashkent, written, cancelled));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto exported = ReadCsv(FromUtf8(file.readAll().toStdString().substr(3)));
    ASSERT_EQ(exported.size(), 5u);
    EXPECT_EQ(exported[3][21], u"? (2)");
    EXPECT_EQ(exported[3][14], longRequisites);
    EXPECT_EQ(exported[4][5], u"? (7)");
    EXPECT_EQ(exported[4][9], u"? (9)");

    const TPolicyRecord edited =
        store.Edit(With(spoiledOdd, TRecordField::Status, u"испорчен"), TRecordField::Status);
    EXPECT_EQ(edited.Status, TRecordStatus::Spoiled);
    const std::vector<TRecordChange> history = store.History(edited.Id);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(HistoryRows(history, TLanguage::Russian, Tashkent)[1][5], u"? (2)");

    const TDirectConnection other(connection_);
    for (const QString& sql : {
             QStringLiteral("INSERT INTO policies (printed_at, operator, workstation, printer, "
                            "language, base_amount, tariff, territory, term, start_date, "
                            "end_date, issue_date, notary_name, notary_requisites, "
                            "sum_display, premium_display, insurer_name, insurer_address, "
                            "status) SELECT printed_at, operator, workstation, printer, "
                            "language, base_amount, tariff, territory, term, start_date, "
                            "end_date, issue_date, notary_name, notary_requisites, "
                            "sum_display, premium_display, insurer_name, insurer_address, 2 "
                            "FROM policies WHERE id = %1"),
             QStringLiteral("UPDATE policies SET status = 5 WHERE id = %1"),
             QStringLiteral("UPDATE policies SET term = 4 WHERE id = %1"),
         }) {
        EXPECT_NE(other.Exec(sql.arg(edited.Id)).type(), QSqlError::NoError) << sql.toStdString();
    }
    EXPECT_EQ(store.Totals({}).Count, 4u);
    EXPECT_EQ(store.Page({}, std::nullopt, 10).Records.size(), 4u);
}

// A step that fails is reported with the database's reason and leaves the register as it was,
// at its version, with no transaction left open: another program writes to it at once.
TEST_P(RegisterSchema, AFailedStepLeavesTheRegisterAsItWas) {
    const TDirectConnection other(connection_);
    MakeVersionOne(other, !Sqlite());
    // Another program's table where the step puts the history.
    ASSERT_EQ(other.Exec(QStringLiteral("CREATE TABLE policy_history (kept TEXT)")).type(),
              QSqlError::NoError);
    try {
        TRegisterStore store(connection_);
        ADD_FAILURE() << "a register whose step failed opened";
    } catch (const TRegisterError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(ToQString(Messages().RegisterUnavailable)
                                           .section(QStringLiteral("%2"), 0, 0)
                                           .arg(connection_.Name())))
            << e.what();
        EXPECT_TRUE(message.contains(u"policy_history")) << e.what();
    }
    EXPECT_EQ(other.Value(QStringLiteral("SELECT version FROM schema_version")).toInt(), 1);
    EXPECT_NE(other.Exec(QStringLiteral("SELECT version FROM policies")).type(),
              QSqlError::NoError);
    EXPECT_EQ(other.Value(QStringLiteral("SELECT COUNT(*) FROM policy_history")).toInt(), 0);
    // Waiting is no answer here: a lock still held is an error at once.
    const QStringList writes =
        Sqlite()
            ? QStringList{QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("ROLLBACK")}
            : QStringList{QStringLiteral("BEGIN"), QStringLiteral("SET LOCAL lock_timeout = 1"),
                          QStringLiteral("LOCK TABLE policies, schema_version IN ACCESS "
                                         "EXCLUSIVE MODE"),
                          QStringLiteral("ROLLBACK")};
    for (const QString& sql : writes) {
        const QSqlError error = other.Exec(sql);
        EXPECT_EQ(error.type(), QSqlError::NoError)
            << sql.toStdString() << ": " << error.text().toStdString();
    }
}

// More records of the first version beside MakeVersionOne's: notaries printed for more than once,
// the latest of each not the last written, figures with and without digits.
void AddVersionOneRecords(const TDirectConnection& db) {
    const struct {
        const char* PrintedAt;
        const char16_t* Name;
        const char16_t* Requisites;
        const char16_t* Premium;
    } records[] = {
        {"2026-12-01T10:00:00Z", u"Каримов", u"МФО 00999", u"500 000"},
        {"2026-11-20T10:00:00Z", u"Алиев", u"МФО 00777", u"1 000"},
        {"2027-01-15T10:00:00Z", u"ҒУЛОМОВ Ўткир", u"Банк; \"Ипотека\"", u"2 230 000"},
        {"2026-10-01T10:00:00Z", u"Каримов", u"МФО 00111", u"—"},
        {"2027-02-01T10:00:00Z", u"Smith & Co", u"MFO 00456", u"12 345 678"},
        {"2027-02-01T10:00:00Z", u"Smith & Co", u"MFO 00457", u"1"},
        {"2027-01-15T10:00:00Z", u"ҒУЛОМОВ Ўткир", u"Банк 2", u"3 000"},
        {"2026-09-09T10:00:00Z", u"Юсупова", u"Тошкент", u"7 500"},
        {"2027-03-01T10:00:00Z", u"Алиев", u"МФО 00456", u"1 115 000"},
    };
    for (const auto& r : records) {
        QSqlQuery q(db.Db());
        q.prepare(QStringLiteral(
            "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
            "base_amount, tariff, territory, term, start_date, end_date, issue_date, notary_name, "
            "notary_requisites, sum_display, premium_display, insurer_name, insurer_address) "
            "VALUES (?, 'operator', 'office-2', 'HP', 0, '223000', '1', 0, 0, '2026-11-03', "
            "'2027-11-02', '2026-11-02', ?, ?, '223 000 000', ?, 'Insurer', 'Address')"));
        q.addBindValue(QString::fromLatin1(r.PrintedAt));
        q.addBindValue(QString::fromStdU16String(r.Name));
        q.addBindValue(QString::fromStdU16String(r.Requisites));
        q.addBindValue(QString::fromStdU16String(r.Premium));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
}

// Each notary of an older register is offered with the requisites of its latest print: by the
// time printed, not by the order the records were written, and of two printed at the same time
// the one written last.
TEST_P(RegisterSchema, EachNotaryOfAnOlderRegisterKeepsItsLatestRequisites) {
    {
        const TDirectConnection earlier(connection_);
        MakeVersionOne(earlier, !Sqlite());
        AddVersionOneRecords(earlier);
    }
    TRegisterStore store(connection_);
    EXPECT_EQ(store.NotaryNames(),
              (std::vector<std::u16string>{u"Алиев", u"Smith & Co", u"ҒУЛОМОВ Ўткир", u"Каримов",
                                           u"Юсупова"}));
    const struct {
        const char16_t* Name;
        const char16_t* Requisites;
    } latest[] = {{u"Алиев", u"МФО 00456"},
                  {u"Smith & Co", u"MFO 00457"},
                  {u"ҒУЛОМОВ Ўткир", u"Банк 2"},
                  {u"Каримов", u"МФО 00999"},
                  {u"Юсупова", u"Тошкент"}};
    for (const auto& notary : latest) {
        const std::optional<TPolicyRecord> record = store.LatestOf(notary.Name);
        ASSERT_TRUE(record.has_value()) << QString::fromStdU16String(notary.Name).toStdString();
        EXPECT_EQ(record->NotaryRequisites, notary.Requisites);
    }
}

// Everything the register holds, table by table in a fixed order, with what its indexes find.
QStringList Contents(const TDirectConnection& db, bool postgres) {
    QStringList rows;
    const QStringList reads{
        QStringLiteral("SELECT * FROM policies ORDER BY id"),
        QStringLiteral("SELECT * FROM policy_history ORDER BY id"),
        QStringLiteral("SELECT * FROM notaries ORDER BY name"),
        QStringLiteral("SELECT * FROM schema_version"),
        postgres ? QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                  "current_schema() ORDER BY indexname")
                 : QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
        postgres ? QStringLiteral("SELECT id FROM policies WHERE search_text LIKE '%карим%' "
                                  "ORDER BY id")
                 : QStringLiteral("SELECT rowid FROM policies_search('\"карим\"') ORDER BY "
                                  "rowid"),
        postgres ? QStringLiteral("SELECT id FROM policies WHERE search_text LIKE '%ипотека%' "
                                  "ORDER BY id")
                 : QStringLiteral("SELECT rowid FROM policies_search('\"ипотека\"') ORDER BY "
                                  "rowid"),
    };
    for (const QString& sql : reads) {
        QSqlQuery q(db.Db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        rows << sql;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            rows << values.join(u'|');
        }
    }
    return rows;
}

// The program stopped while it brings a register up to date.
struct TStopped {};

// An upgrade stopped after any of its pieces (each statement, each batch of records) goes on
// from there at the next start, with batches of another size, and ends with the very register an
// upgrade that ran through makes: nothing redone, nothing left out.
TEST_P(RegisterSchema, AnUpgradeStoppedPartWayGoesOnFromWhereItStopped) {
    const auto versionOne = [this] {
        if (Sqlite()) {
            QFile::remove(connection_.Database);
            QFile::remove(connection_.Database + QStringLiteral("-wal"));
        } else {
            EmptyPostgres(connection_);
        }
        const TDirectConnection db(connection_);
        MakeVersionOne(db, !Sqlite());
        AddVersionOneRecords(db);
    };
    versionOne();
    QStringList throughout;
    int pieces = 0;
    {
        const TDirectConnection db(connection_);
        BringSchemaUpToDate(
            db.Db(), [&pieces](const TUpgradeProgress&) { ++pieces; }, 3);
        throughout = Contents(db, !Sqlite());
    }
    ASSERT_GT(pieces, 10);
    // PostgreSQL's rounds are slower: every fifth piece there.
    for (int stopAt = 1; stopAt <= pieces; stopAt += Sqlite() ? 1 : 5) {
        versionOne();
        {
            const TDirectConnection db(connection_);
            int reported = 0;
            EXPECT_THROW(BringSchemaUpToDate(
                             db.Db(),
                             [&reported, stopAt](const TUpgradeProgress&) {
                                 if (++reported == stopAt) {
                                     throw TStopped{};
                                 }
                             },
                             3),
                         TStopped);
        }
        const TDirectConnection db(connection_);
        BringSchemaUpToDate(db.Db(), {}, 2);
        EXPECT_EQ(Contents(db, !Sqlite()), throughout) << "stopped before piece " << stopAt;
    }
}

// A register an earlier version left part-way through making its sort indexes in the upgrade,
// which now leaves them to be made once the register is open, is brought up to date all the
// same.
TEST(RegisterSchemaEarlier, AnUpgradeLeftInAStepThatNowHasFewerPiecesEnds) {
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    const TDirectConnection db(connection);
    MakeVersionOne(db, false);
    // Stopped as the sort step begins: its number, counted from the first version, is 8.
    EXPECT_THROW(BringSchemaUpToDate(db.Db(),
                                     [](const TUpgradeProgress& at) {
                                         if (at.Step == 8) {
                                             throw TStopped{};
                                         }
                                     }),
                 TStopped);
    for (const char* sql :
         {"CREATE TABLE schema_progress (step INTEGER NOT NULL, part INTEGER NOT NULL, "
          "done BIGINT NOT NULL)",
          "INSERT INTO schema_progress (step, part, done) VALUES (9, 5, 0)"}) {
        const QSqlError error = db.Exec(QString::fromLatin1(sql));
        ASSERT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
    }
    BringSchemaUpToDate(db.Db());
    EXPECT_EQ(db.Value(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt(),
              TRegisterStore::kSchemaVersion);
    TRegisterStore store(connection);
    EXPECT_EQ(store.Page({.SortColumn = 13, .Descending = false}, std::nullopt, 10).Records.size(),
              2u);
}

// How far the upgrade has got is told to whoever watches the register, step by step, each step
// further on than the one before, and where the program asks while it runs; once it ends, the
// watchers hear so and there is nothing to ask.
TEST_P(RegisterSchema, TheUpgradesProgressIsToldAsItGoes) {
    {
        const TDirectConnection earlier(connection_);
        MakeVersionOne(earlier, !Sqlite());
        AddVersionOneRecords(earlier);
    }
    std::vector<std::optional<TUpgradeProgress>> told;
    bool askedAlike = true;
    {
        const TUpgradeWatch watch(
            connection_.Name(), [&](const std::optional<TUpgradeProgress>& progress) {
                told.push_back(progress);
                askedAlike = askedAlike && UpgradeOf(connection_.Name()) == progress;
            });
        const TRegisterStore store(connection_);
        EXPECT_FALSE(UpgradeOf(connection_.Name()));
    }
    EXPECT_TRUE(askedAlike);
    ASSERT_GT(told.size(), 2u);
    EXPECT_FALSE(told.back().has_value());
    told.pop_back();
    const int steps = TRegisterStore::kSchemaVersion - 1;
    EXPECT_EQ(told.front(), (TUpgradeProgress{.Step = 1, .Steps = steps, .Percent = 0}));
    EXPECT_EQ(told.back()->Step, steps);
    bool percentSeen = false;
    for (std::size_t i = 1; i < told.size(); ++i) {
        ASSERT_TRUE(told[i].has_value());
        EXPECT_EQ(told[i]->Steps, steps);
        EXPECT_TRUE(
            told[i]->Step == told[i - 1]->Step + 1 ||
            (told[i]->Step == told[i - 1]->Step && told[i]->Percent >= told[i - 1]->Percent))
            << i;
        EXPECT_LE(told[i]->Percent, 100);
        percentSeen = percentSeen || (told[i]->Percent > 0 && told[i]->Percent < 100);
    }
    EXPECT_TRUE(percentSeen);
    // A register up to date is opened without a word; so is an older one holding no records, as
    // is one another connection is making at that moment.
    if (Sqlite()) {
        for (const char* end : {"", "-wal", "-shm"}) {
            QFile::remove(connection_.Database + QLatin1String(end));
        }
    } else {
        EmptyPostgres(connection_);
    }
    {
        const TDirectConnection earlier(connection_);
        MakeVersionOne(earlier, !Sqlite());
        ASSERT_EQ(earlier.Exec(QStringLiteral("DELETE FROM policies")).type(), QSqlError::NoError);
    }
    // Whether the register opens without a word to its watchers, the watch kept until it closes.
    const auto openedSilently = [this] {
        std::vector<std::optional<TUpgradeProgress>> heard;
        {
            const TUpgradeWatch watch(connection_.Name(),
                                      [&heard](const std::optional<TUpgradeProgress>& progress) {
                                          heard.push_back(progress);
                                      });
            const TRegisterStore store(connection_);
        }
        return heard.empty();
    };
    EXPECT_TRUE(openedSilently());
    EXPECT_TRUE(openedSilently());
}

INSTANTIATE_TEST_SUITE_P(, RegisterSchema, testing::Values("SQLite", "PostgreSQL"));

} // namespace
