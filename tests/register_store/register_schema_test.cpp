// The register's tables made and brought up to date, by workstations starting at once and from
// what an earlier version made, against SQLite and PostgreSQL.
#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register_store/register_export.h"
#include "register_store/store_fixture.h"
#include "support/csv_reader.h"
#include "texts/messages.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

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

// The schema as the first version of the register made it, with two records in it, one of them
// already numbered and noted.
void MakeVersionOne(const TDirectConnection& db, bool postgres) {
    const QString id = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString columns = QStringLiteral(
        "printed_at, operator, workstation, printer, language, base_amount, tariff, territory, "
        "term, start_date, end_date, issue_date, notary_name, notary_requisites, sum_display, "
        "premium_display, insurer_name, insurer_address, form_series, form_number, status, "
        "spoiled_reason, note");
    const QStringList statements{
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE policies ("
                       "id %1, printed_at TEXT NOT NULL, operator TEXT NOT NULL, "
                       "workstation TEXT NOT NULL, printer TEXT NOT NULL, "
                       "language INTEGER NOT NULL, base_amount TEXT NOT NULL, "
                       "tariff TEXT NOT NULL, territory INTEGER NOT NULL, "
                       "term INTEGER NOT NULL, start_date TEXT NOT NULL, "
                       "end_date TEXT NOT NULL, issue_date TEXT NOT NULL, "
                       "notary_name TEXT NOT NULL, notary_requisites TEXT NOT NULL, "
                       "sum_display TEXT NOT NULL, premium_display TEXT NOT NULL, "
                       "insurer_name TEXT NOT NULL, insurer_address TEXT NOT NULL, "
                       "form_series TEXT NOT NULL DEFAULT '', form_number TEXT, "
                       "status INTEGER NOT NULL DEFAULT 0, "
                       "spoiled_reason TEXT NOT NULL DEFAULT '', "
                       "note TEXT NOT NULL DEFAULT '')")
            .arg(id),
        QStringLiteral("CREATE UNIQUE INDEX policies_form ON policies (form_series, form_number)"),
        QStringLiteral("CREATE INDEX policies_printed ON policies (printed_at, id)"),
        QStringLiteral("CREATE INDEX policies_notary ON policies (notary_name)"),
        QStringLiteral("INSERT INTO schema_version (version) VALUES (1)"),
        QStringLiteral("INSERT INTO policies (%1) VALUES ('2026-11-02T08:00:00Z', 'dilnoza', "
                       "'office-3', 'Kyocera', 0, '223000', '1', 0, 0, '2026-11-03', "
                       "'2027-11-02', '2026-11-02', 'Каримов', 'МФО 00123', '223 000 000', "
                       "'2 230 000', 'Insurer', 'Address', 'AB', '000777', 1, 'жевали', "
                       "'written before')")
            .arg(columns),
        QStringLiteral("INSERT INTO policies (%1) VALUES ('2026-11-05T09:30:00Z', 'erkin', "
                       "'office-4', 'HP', 1, '223000', '1', 1, 0, '2026-11-06', '2027-11-05', "
                       "'2026-11-05', 'Алиев', 'МФО 00456', '111 500 000', '1 115 000', "
                       "'Insurer', 'Address', '', NULL, 0, '', '')")
            .arg(columns),
    };
    for (const QString& sql : statements) {
        const QSqlError error = db.Exec(sql);
        ASSERT_EQ(error.type(), QSqlError::NoError)
            << sql.toStdString() << ": " << error.text().toStdString();
    }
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

INSTANTIATE_TEST_SUITE_P(, RegisterSchema, testing::Values("SQLite", "PostgreSQL"));

} // namespace
