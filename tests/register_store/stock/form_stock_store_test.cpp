// The forms of strict accountability in the register's database, against SQLite and PostgreSQL:
// batches received, forms claimed for policies, spoiled, lost and written off, two workstations
// after the same form, and what each role's grants let it do.
#include "form_stock/form_batch.h"
#include "form_stock/stock_report.h"
#include "form_stock/stock_report_rows.h"
#include "register_store/stock/form_stock_store.h"
#include "register_store/store_fixture.h"
#include "support/postgres_faults.h"
#include "texts/messages.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

using namespace std::chrono;

constexpr year_month_day kMarch5 = 2027y / March / 5;

TFormBatch Batch(std::u16string_view series, std::u16string_view first, std::u16string_view last,
                 year_month_day on = 2027y / March / 1) {
    return ReadBatch(series, first, last, on, u"17", u"Каримова");
}

// The message a call throws as TStockError; empty when it throws none.
template <typename Call> std::string StockRefusal(const Call& call) {
    try {
        call();
    } catch (const TStockError& e) {
        return e.what();
    }
    return {};
}

class FormStock : public TBothRegisters {
  protected:
    void SetUp() override {
        TBothRegisters::SetUp();
        SetMessageLanguage(TLanguage::Russian);
    }
    void TearDown() override { SetMessageLanguage(TLanguage::Uzbek); }
};

TEST_P(FormStock, FormsAreOfferedLowestFirstAndTakenOnce) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    EXPECT_FALSE(stock.KeepsStock());
    EXPECT_EQ(stock.NextInStock(u"АБ"), std::nullopt);

    TFormBatch batch = Batch(u"АБ", u"0012345", u"0012349");
    stock.Receive(batch);
    EXPECT_GT(batch.Id, 0);
    EXPECT_TRUE(stock.KeepsStock());
    EXPECT_EQ(stock.SeriesInStock(), std::vector<std::u16string>{u"АБ"});
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{12345, 7}));

    TFormBatch overlapping = Batch(u"АБ", u"0012349", u"0012360");
    EXPECT_EQ(StockRefusal([&] { stock.Receive(overlapping); }),
              "Партия не принята: бланки серии АБ 0012349 уже получены 2027-03-01 по накладной "
              "№17");
    ASSERT_EQ(stock.Batches().size(), 1u);
    EXPECT_EQ(stock.Batches()[0].Range(), (TNumberRange{12345, 12349, 7}));
    EXPECT_EQ(stock.Forms().size(), 5u);

    EXPECT_EQ(stock.Claim(u"АБ", {12345, 7}, kMarch5), (TFormNumber{12345, 7}));
    // Typed without its zeros, the form is still the one printed with them.
    EXPECT_EQ(stock.Claim(u"АБ", {12347, 5}, kMarch5), (TFormNumber{12347, 7}));
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{12346, 7}));
    EXPECT_EQ(StockRefusal([&] {
                  stock.Claim(u"АБ", {12345, 7}, kMarch5);
              }),
              "Бланка серии АБ номер 0012345 нет на складе: он уже выдан");
    EXPECT_EQ(StockRefusal([&] {
                  stock.Claim(u"АВ", {12345, 7}, kMarch5);
              }),
              "Бланк серии АВ номер 0012345 не поступал");

    // A claimed form whose page never reached the printer is back in stock.
    stock.Release({u"АБ", {12347, 7}});
    stock.MarkSpoiled({u"АБ", {12345, 7}}, u"замялся", 2027y / March / 6);
    stock.MarkSpoiled({u"АБ", {12346, 7}}, u" порван ", 2027y / March / 6);
    EXPECT_EQ(StockRefusal([&] {
                  stock.MarkSpoiled({u"АБ", {12347, 7}}, u" ", kMarch5);
              }),
              "Введите причину порчи бланка");
    stock.MarkLost({u"АБ", {12348, 7}}, 2027y / March / 20);
    stock.WriteAct({u"АБ", {12345, 7}}, u"А-1", 2027y / March / 31);
    EXPECT_EQ(StockRefusal([&] {
                  stock.WriteAct({u"АБ", {12347, 7}}, u"А-2", kMarch5);
              }),
              "Бланк серии АБ номер 0012347 не испорчен и не утрачен: акт пишется только "
              "списанному бланку");

    const TStockReport report = BuildStockReport(stock.Batches(), stock.Forms(), 2027y / March / 1,
                                                 2027y / March / 31, 2027y / March / 31);
    ASSERT_EQ(report.Series.size(), 1u);
    const auto line = [&](TStockLine l) { return RangesText(report.Series[0].Line(l).Ranges); };
    EXPECT_EQ(line(TStockLine::Received), u"0012345–0012349");
    EXPECT_EQ(line(TStockLine::Spoiled), u"0012345–0012346");
    EXPECT_EQ(line(TStockLine::Lost), u"0012348");
    EXPECT_EQ(line(TStockLine::End), u"0012347, 0012349");
    ASSERT_EQ(report.WrittenOff.size(), 3u);
    EXPECT_EQ(report.WrittenOff[0].Reason, u"замялся");
    EXPECT_EQ(report.WrittenOff[0].ActNumber, u"А-1");
    EXPECT_EQ(report.WrittenOff[0].ActDate, 2027y / March / 31);
    EXPECT_EQ(report.WrittenOff[1].Reason, u"порван");
    EXPECT_TRUE(report.Discrepancies.empty());
}

// The database itself keeps a number once in its series and a written-off form written off,
// whoever writes to it.
TEST_P(FormStock, TheDatabaseKeepsEachNumberOnceAndWrittenOffFormsWrittenOff) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch = Batch(u"АБ", u"001", u"003");
    stock.Receive(batch);
    stock.MarkSpoiled({u"АБ", {1, 3}}, u"замялся", kMarch5);
    stock.MarkLost({u"АБ", {2, 3}}, kMarch5);

    const TDirectConnection direct(connection_);
    const QSqlError twice = direct.Exec(
        QStringLiteral("INSERT INTO form_numbers (series, value, batch_id) VALUES ('АБ', 3, %1)")
            .arg(batch.Id));
    EXPECT_NE(twice.type(), QSqlError::NoError);
    for (const char* sql :
         {"UPDATE form_numbers SET state = 'stock', spoiled_on = NULL, spoiled_reason = NULL "
          "WHERE value = 1",
          "UPDATE form_numbers SET spoiled_reason = 'другое' WHERE value = 1",
          "UPDATE form_numbers SET state = 'stock', lost_on = NULL WHERE value = 2"}) {
        const QSqlError error = direct.Exec(QString::fromUtf8(sql));
        EXPECT_TRUE(error.text().contains(u"a form written off stays written off"))
            << sql << ": " << error.text().toStdString();
    }
    // A state goes only with what it needs.
    for (const char* sql : {"UPDATE form_numbers SET state = 'lost' WHERE value = 3",
                            "UPDATE form_numbers SET state = 'spoiled' WHERE value = 3",
                            "UPDATE form_numbers SET state = 'issued' WHERE value = 3",
                            "UPDATE form_numbers SET state = 'found' WHERE value = 3"}) {
        EXPECT_NE(direct.Exec(QString::fromUtf8(sql)).type(), QSqlError::NoError) << sql;
    }
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{3, 3}));
}

// Two workstations printing at once, each offered the lowest form in stock and claiming it: the
// database gives each form to one of them, and the other is offered the next.
TEST_P(FormStock, TwoWorkstationsNeverGetTheSameForm) {
    constexpr int kForms = 60;
    {
        TRegisterStore store(connection_);
        TFormStockStore stock(store);
        TFormBatch batch = Batch(u"АБ", u"0001", u"0060");
        stock.Receive(batch);
    }
    std::mutex mutex;
    std::vector<std::int64_t> claimed;
    int refused = 0;
    std::latch start(2);
    const auto workstation = [&](const char* name) {
        TRegisterStore store(connection_, {QStringLiteral("operator"), QString::fromLatin1(name)});
        TFormStockStore stock(store);
        start.arrive_and_wait();
        for (int taken = 0; taken < kForms / 2;) {
            const std::optional<TFormNumber> next = stock.NextInStock(u"АБ");
            ASSERT_TRUE(next.has_value());
            try {
                const TFormNumber number = stock.Claim(u"АБ", *next, kMarch5);
                const std::lock_guard lock(mutex);
                claimed.push_back(number.Value);
                ++taken;
            } catch (const TStockError&) {
                const std::lock_guard lock(mutex);
                ++refused;
            }
        }
    };
    std::thread first(workstation, "office-1");
    std::thread second(workstation, "office-2");
    first.join();
    second.join();

    ASSERT_EQ(claimed.size(), static_cast<std::size_t>(kForms));
    EXPECT_EQ(std::set<std::int64_t>(claimed.begin(), claimed.end()).size(),
              static_cast<std::size_t>(kForms));
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    EXPECT_EQ(stock.NextInStock(u"АБ"), std::nullopt);
    std::cout << "forms refused to the slower workstation: " << refused << '\n';
}

// Rows written into another's register past the program, with numbers that are none: each read is
// shown as the register holds it, counted on no line, and the stock goes on as before.
TEST_P(FormStock, NumbersThatAreNoneAreShownNotTrusted) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch = Batch(u"АБ", u"01", u"03");
    stock.Receive(batch);
    const TDirectConnection direct(connection_);
    const QSqlError odd = direct.Exec(
        QStringLiteral("INSERT INTO form_batches (series, first_number, last_number, received_on, "
                       "delivery_note, received_by, recorded_at, recorded_by, workstation) VALUES "
                       "('АБ', 'abc', '05', '2027-03-02', '18', 'x', 'x', 'x', 'x')"));
    ASSERT_EQ(odd.type(), QSqlError::NoError) << odd.text().toStdString();
    // PostgreSQL's whole numbers take no text; SQLite's column keeps what it is given.
    if (Sqlite()) {
        const QSqlError oddForm = direct.Exec(
            QStringLiteral("INSERT INTO form_numbers (series, value, batch_id) VALUES ('АБ', "
                           "'x7', %1)")
                .arg(batch.Id));
        ASSERT_EQ(oddForm.type(), QSqlError::NoError) << oddForm.text().toStdString();
    }

    const std::vector<TFormBatch> batches = stock.Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].Unreadable, u"");
    EXPECT_EQ(batches[1].Unreadable, u"abc\u201305");
    const std::vector<TStockForm> forms = stock.Forms();
    ASSERT_EQ(forms.size(), Sqlite() ? 4u : 3u);

    const TStockReport report =
        BuildStockReport(batches, forms, 2027y / March / 1, 2027y / March / 31, 2027y / March / 31);
    ASSERT_EQ(report.Series.size(), 1u);
    EXPECT_EQ(report.Series[0].Line(TStockLine::End).Quantity, 3);
    EXPECT_TRUE(report.Discrepancies.empty());
    std::vector<std::vector<std::u16string>> shown;
    for (const auto& row : StockReportRows(report, TLanguage::Russian)) {
        if (row[1].starts_with(u"Расхождение")) {
            shown.push_back({row[0], row[1], row[3], row[4]});
        }
    }
    std::vector<std::vector<std::u16string>> expected{
        {u"АБ", u"Расхождение: номера партии в реестре не номера бланков", u"abc\u201305",
         u"2027-03-02"}};
    if (Sqlite()) {
        expected.push_back(
            {u"АБ", u"Расхождение: номер бланка в реестре не номер бланка", u"x7", u""});
    }
    EXPECT_EQ(shown, expected);

    // Another batch of the series is received, and the forms are offered and taken, as before.
    TFormBatch next = Batch(u"АБ", u"04", u"06");
    stock.Receive(next);
    EXPECT_EQ(stock.Claim(u"АБ", {1, 2}, kMarch5), (TFormNumber{1, 2}));
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{2, 2}));
}

// A form goes back to stock only from the claim it was issued to and while no policy carries it;
// a claim arriving after its form was given back (its call left unanswered meanwhile) does not
// take it again, while another policy's does.
TEST_P(FormStock, AFormGoesBackOnlyFromItsOwnClaimAndNotToALateClaim) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch = Batch(u"АБ", u"01", u"03");
    stock.Receive(batch);

    // Given back before its claim arrived: the claim comes late and is refused.
    EXPECT_FALSE(StockRefusal([&] { stock.Release({u"АБ", {1, 2}, "late"}); }).empty());
    EXPECT_FALSE(StockRefusal([&] { stock.Claim(u"АБ", {1, 2}, kMarch5, "late"); }).empty());
    EXPECT_EQ(stock.Claim(u"АБ", {1, 2}, kMarch5, "other"), (TFormNumber{1, 2}));

    // Carried by its policy, a form stays issued.
    EXPECT_EQ(stock.Claim(u"АБ", {2, 2}, kMarch5, "printed"), (TFormNumber{2, 2}));
    TPolicyRecord policy = Record(u"Каримов", "2027-03-05T09:00:00Z");
    policy.Uid = "printed";
    policy.FormSeries = u"АБ";
    policy.FormNumber = u"02";
    store.Add(policy);
    EXPECT_FALSE(StockRefusal([&] { stock.Release({u"АБ", {2, 2}, "printed"}); }).empty());
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{3, 2}));
}

// Claims of one form left unanswered on several workstations at once (a server that stopped
// answering while each was offered the lowest number in stock) are each given back; none that
// arrives afterwards takes the form, whichever was given back last, nor does a claim that did
// arrive, was given back, and arrives once more (sent again on a new connection).
TEST_P(FormStock, NoClaimGivenBackTakesItsFormWhenItArrivesLate) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch = Batch(u"АБ", u"01", u"02");
    stock.Receive(batch);
    const std::vector<std::string> unanswered{"first", "second", "third"};
    for (const std::string& uid : unanswered) {
        EXPECT_FALSE(StockRefusal([&] { stock.Release({u"АБ", {1, 2}, uid}); }).empty());
    }
    for (const std::string& uid : unanswered) {
        EXPECT_FALSE(StockRefusal([&] {
                         stock.Claim(u"АБ", {1, 2}, kMarch5, uid);
                     }).empty())
            << uid;
    }
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{1, 2}));

    EXPECT_EQ(stock.Claim(u"АБ", {1, 2}, kMarch5, "arrived"), (TFormNumber{1, 2}));
    stock.Release({u"АБ", {1, 2}, "arrived"});
    EXPECT_FALSE(StockRefusal([&] { stock.Release({u"АБ", {1, 2}, "fourth"}); }).empty());
    EXPECT_FALSE(StockRefusal([&] { stock.Claim(u"АБ", {1, 2}, kMarch5, "arrived"); }).empty());
    EXPECT_EQ(stock.Claim(u"АБ", {1, 2}, kMarch5, "another"), (TFormNumber{1, 2}));
}

// The report's forms say which issued ones no policy carries: not one a policy carries by the
// claim's uid, nor one claimed before claims were kept that a policy carries by its number as
// printed.
TEST_P(FormStock, IssuedFormsNoPolicyCarriesAreTold) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch = Batch(u"АБ", u"0001", u"0004");
    stock.Receive(batch);
    stock.Claim(u"АБ", {1, 1}, kMarch5, "by-uid");
    stock.Claim(u"АБ", {2, 1}, kMarch5);
    stock.Claim(u"АБ", {3, 1}, kMarch5, "never-printed");
    TPolicyRecord byUid = Record(u"Каримов", "2027-03-05T09:00:00Z");
    byUid.Uid = "by-uid";
    store.Add(byUid);
    TPolicyRecord byNumber = Record(u"Алиев", "2027-03-05T09:01:00Z");
    byNumber.Uid = "by-number";
    byNumber.FormSeries = u"АБ";
    byNumber.FormNumber = u"0002";
    store.Add(byNumber);
    std::set<std::int64_t> withoutPolicy;
    for (const TStockForm& form : stock.Forms()) {
        if (form.WithoutPolicy) {
            EXPECT_EQ(form.State, TFormState::Issued);
            withoutPolicy.insert(form.Value);
        }
    }
    EXPECT_EQ(withoutPolicy, std::set<std::int64_t>{3});
}

// A number refused is said as printed, in its series' width, however it was typed.
TEST_P(FormStock, ARefusedNumberIsSaidAsPrinted) {
    TRegisterStore store(connection_);
    TFormStockStore stock(store);
    TFormBatch batch = Batch(u"АБ", u"0000001", u"0000003");
    stock.Receive(batch);
    stock.Claim(u"АБ", {2, 1}, kMarch5);
    EXPECT_EQ(StockRefusal([&] {
                  stock.Claim(u"АБ", {2, 1}, kMarch5);
              }),
              "Бланка серии АБ номер 0000002 нет на складе: он уже выдан");
    EXPECT_EQ(StockRefusal([&] {
                  stock.Claim(u"АБ", {9, 1}, kMarch5);
              }),
              "Бланк серии АБ номер 0000009 не поступал");
}

INSTANTIATE_TEST_SUITE_P(, FormStock, testing::Values("SQLite", "PostgreSQL"));

// What the README's office set-up grants for the forms: the operators' role (there notary) reads
// the stock, issues forms and marks them spoiled; the supervisor (a member of that role) also
// receives batches, marks forms lost and writes the write-off acts.
// The policies' own grants as the README gives them too: a form goes back only while no policy
// carries it, and the report tells the issued forms none carries.
const QStringList kOperatorsGrants{
    QStringLiteral("GRANT SELECT ON schema_version TO %1"),
    QStringLiteral("GRANT SELECT ON policies TO %1"),
    QStringLiteral("GRANT SELECT ON form_batches, form_numbers TO %1"),
    QStringLiteral("GRANT UPDATE (state, issued_on, issued_by, issued_workstation, spoiled_on, "
                   "spoiled_by, spoiled_reason, claim_uid) ON form_numbers TO %1"),
    QStringLiteral("GRANT SELECT, INSERT ON form_claims_given_back TO %1"),
};
const QStringList kSupervisorsGrants{
    QStringLiteral("GRANT INSERT ON form_batches, form_numbers TO %1"),
    QStringLiteral("GRANT USAGE ON SEQUENCE form_batches_id_seq TO %1"),
    QStringLiteral("GRANT UPDATE (lost_on, lost_by, act_number, act_date) ON form_numbers TO %1"),
};

// The refusal of a call for want of a grant.
template <typename Call> bool RefusedForWantOfAGrant(const Call& call) {
    try {
        call();
    } catch (const TRegisterError& e) {
        return QString::fromUtf8(e.what()).contains(u"permission denied");
    }
    return false;
}

// A claim arriving late while another claim of its form is being given back waits for the form,
// and its own claim, given back meanwhile, is seen once it goes on: it takes no form.
TEST(FormStockPostgres, ALateClaimWaitingForItsFormFindsItselfGivenBackMeanwhile) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection);
    EmptyPostgres(*connection);
    {
        TRegisterStore store(*connection);
        TFormStockStore stock(store);
        TFormBatch batch = ReadBatch(u"АБ", u"01", u"02", kMarch5, u"17", u"Каримова");
        stock.Receive(batch);
    }
    const TDirectConnection other(*connection);
    const TDirectConnection watch(*connection);
    QSqlDatabase givingBack = other.Db();
    ASSERT_TRUE(givingBack.transaction());
    ASSERT_EQ(other
                  .Exec(QStringLiteral("UPDATE form_numbers SET claim_uid = 'other' "
                                       "WHERE value = 1"))
                  .type(),
              QSqlError::NoError);
    std::optional<std::string> refusal;
    std::thread late([&] {
        try {
            TRegisterStore store(*connection);
            TFormStockStore stock(store);
            refusal = StockRefusal([&] { stock.Claim(u"АБ", {1, 2}, kMarch5, "late"); });
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    });
    const auto waiting = [&] {
        return watch
                   .Value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                         "current_database() AND wait_event_type = 'Lock'"))
                   .toInt() > 0;
    };
    for (int i = 0; i < 500 && !waiting(); ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_TRUE(waiting());
    EXPECT_EQ(watch
                  .Exec(QStringLiteral("INSERT INTO form_claims_given_back (claim_uid, series, "
                                       "value, given_back_at) VALUES ('late', 'АБ', 1, "
                                       "'2027-03-05T09:00:00Z')"))
                  .type(),
              QSqlError::NoError);
    EXPECT_TRUE(givingBack.commit());
    late.join();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_FALSE(refusal->empty()) << "the late claim took the form";
    EXPECT_EQ(watch.Value(QStringLiteral("SELECT state FROM form_numbers WHERE value = 1")),
              QStringLiteral("stock"));
}

// The server takes a claim and its answer never arrives: the claim is made again on a new
// connection and finds the form its own, rather than "already used" by the policy it is for.
TEST(FormStockPostgres, AClaimWhoseAnswerWasLostIsTheClaimantsOnTheRetry) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection);
    EmptyPostgres(*connection);
    {
        TRegisterStore store(*connection);
        TFormStockStore stock(store);
        TFormBatch batch = ReadBatch(u"АБ", u"01", u"05", kMarch5, u"17", u"Каримова");
        stock.Receive(batch);
    }
    TReplyLosingRelay relay(connection->Port);
    const TRelayedPasswords passwords(connection->Port, relay.Port());
    TRegisterConnection throughRelay = *connection;
    throughRelay.Port = relay.Port();
    TRegisterStore store(throughRelay);
    TFormStockStore stock(store);
    relay.LoseTheNextCommitsReply();
    EXPECT_EQ(stock.Claim(u"АБ", {1, 2}, kMarch5, "policy-1"), (TFormNumber{1, 2}));
    EXPECT_TRUE(relay.Lost());
    // Another policy does not get it; released by its own claim, it is in stock again.
    EXPECT_THROW(stock.Claim(u"АБ", {1, 2}, kMarch5, "policy-2"), TStockError);
    EXPECT_THROW(stock.Release({u"АБ", {1, 2}, "policy-2"}), TStockError);
    stock.Release({u"АБ", {1, 2}, "policy-1"});
    EXPECT_EQ(stock.NextInStock(u"АБ"), (TFormNumber{1, 2}));
}

TEST(FormStockGrants, OperatorsIssueAndSpoilTheSupervisorAlsoReceivesAndWritesOff) {
    const auto owner = PostgresConnection();
    const QString operatorName = qEnvironmentVariable("NOTARY_TEST_PG_OPERATOR");
    const QString supervisorName = qEnvironmentVariable("NOTARY_TEST_PG_SUPERVISOR");
    SKIP_WITHOUT_POSTGRES(owner && !operatorName.isEmpty() && !supervisorName.isEmpty());
    EmptyPostgres(*owner);
    { TRegisterStore made(*owner); }
    {
        const TDirectConnection administrator(*owner);
        for (const auto& [grants, user] : {std::pair{&kOperatorsGrants, operatorName},
                                           std::pair{&kSupervisorsGrants, supervisorName}}) {
            for (const QString& grant : *grants) {
                const QSqlError error = administrator.Exec(grant.arg(user));
                EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
            }
        }
    }
    TRegisterConnection operatorConnection = *owner, supervisorConnection = *owner;
    operatorConnection.User = operatorName;
    supervisorConnection.User = supervisorName;
    TRegisterStore operatorsRegister(operatorConnection), supervisorsRegister(supervisorConnection);
    TFormStockStore operators(operatorsRegister), supervisor(supervisorsRegister);

    TFormBatch batch = Batch(u"АБ", u"01", u"10");
    EXPECT_TRUE(RefusedForWantOfAGrant([&] { operators.Receive(batch); }));
    EXPECT_FALSE(operators.KeepsStock());
    supervisor.Receive(batch);
    EXPECT_EQ(operators.NextInStock(u"АБ"), (TFormNumber{1, 2}));

    EXPECT_EQ(operators.Claim(u"АБ", {1, 2}, kMarch5), (TFormNumber{1, 2}));
    operators.MarkSpoiled({u"АБ", {1, 2}}, u"замялся", kMarch5);
    EXPECT_EQ(operators.Claim(u"АБ", {2, 2}, kMarch5), (TFormNumber{2, 2}));
    operators.Release({u"АБ", {2, 2}});
    EXPECT_TRUE(RefusedForWantOfAGrant([&] { operators.MarkLost({u"АБ", {3, 2}}, kMarch5); }));
    EXPECT_TRUE(RefusedForWantOfAGrant([&] {
        operators.WriteAct({u"АБ", {1, 2}}, u"А-1", 2027y / March / 31);
    }));

    supervisor.MarkLost({u"АБ", {3, 2}}, kMarch5);
    supervisor.WriteAct({u"АБ", {1, 2}}, u"А-1", 2027y / March / 31);
    EXPECT_EQ(supervisor.Claim(u"АБ", {4, 2}, kMarch5), (TFormNumber{4, 2}));
    supervisor.MarkSpoiled({u"АБ", {4, 2}}, u"порван", kMarch5);

    // Not even by hand: the operator's statements the grants or the table's checks refuse.
    const TDirectConnection direct(operatorConnection);
    for (const char* sql :
         {"UPDATE form_numbers SET state = 'lost' WHERE value = 5",
          "UPDATE form_numbers SET lost_on = '2027-03-05', state = 'lost' WHERE value = 5",
          "UPDATE form_numbers SET act_number = 'А-2' WHERE value = 4",
          "UPDATE form_numbers SET batch_id = 0", "DELETE FROM form_numbers",
          "INSERT INTO form_batches (series, first_number, last_number, received_on, "
          "delivery_note, received_by, recorded_at, recorded_by, workstation) VALUES "
          "('АБ', '11', '12', '2027-03-05', '18', 'x', 'x', 'x', 'x')",
          "DROP TABLE form_numbers"}) {
        const QSqlError error = direct.Exec(QString::fromUtf8(sql));
        // insufficient_privilege, or check_violation for a state without what it needs
        EXPECT_TRUE(error.nativeErrorCode() == u"42501" || error.nativeErrorCode() == u"23514")
            << sql << ": " << error.text().toStdString();
    }
    const TStockReport report =
        BuildStockReport(operators.Batches(), operators.Forms(), 2027y / March / 1,
                         2027y / March / 31, 2027y / March / 31);
    ASSERT_EQ(report.Series.size(), 1u);
    EXPECT_EQ(report.Series[0].Line(TStockLine::Spoiled).Quantity, 2);
    EXPECT_EQ(report.Series[0].Line(TStockLine::Lost).Quantity, 1);
    EXPECT_EQ(report.Series[0].Line(TStockLine::End).Quantity, 7);
}

} // namespace
