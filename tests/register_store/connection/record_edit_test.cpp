// Edits of a record by several workstations, and the history that keeps every change, against
// SQLite and PostgreSQL.
#include "form_stock/form_batch.h"
#include "platform/qt_conversions.h"
#include "register_store/stock/form_stock_store.h"
#include "register_store/store_fixture.h"
#include "texts/messages.h"

#include <QRegularExpression>
#include <QSqlError>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace {

using namespace std::chrono;

class RegisterEdits : public TBothRegisters {};

const TActingUser kAziz{QStringLiteral("aziz"), QStringLiteral("office-1")};
const TActingUser kBobur{QStringLiteral("bobur"), QStringLiteral("office-2")};

// Workstation A writes a note and spoils the form while B has the record open; B's form number,
// written on the version it read, is refused with who changed what, and B is given the record as
// it now stands, over which the number is written.
TEST_P(RegisterEdits, TwoWorkstationsEditingOneRecord) {
    SetMessageLanguage(TLanguage::Uzbek);
    TRegisterStore a(connection_, kAziz), b(connection_, kBobur);
    TPolicyRecord printed = Record(u"Каримов", "2027-03-19T09:00:00Z");
    a.Add(printed);
    const TPolicyRecord seenByA = a.All().at(0), seenByB = b.All().at(0);
    const TPolicyRecord noted =
        a.Edit(With(seenByA, TRecordField::Note, u"қўнғироқ қилди"), TRecordField::Note);
    const TPolicyRecord spoiled =
        a.Edit(With(noted, TRecordField::Status, u"бузилган"), TRecordField::Status);
    EXPECT_EQ(spoiled.Version, 3);

    std::optional<TPolicyRecord> current;
    try {
        b.Edit(With(seenByB, TRecordField::FormNumber, u"000124"), TRecordField::FormNumber);
        ADD_FAILURE() << "an edit over a record changed meanwhile was written";
    } catch (const TRecordChanged& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("№%1 ёзув шу орада ўзгартирилди, сизнинг ўзгартиришингиз "
                                 "ёзилмади: «Изоҳ» энди «қўнғироқ қилди» (aziz, office-1 "
                                 "компьютери); «Ҳолати» энди «бузилган» (aziz, office-1 "
                                 "компьютери). Жадвалда ёзувнинг ҳозирги қийматлари")
                      .arg(printed.Id));
        current = e.Current();
    }
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->Note, u"қўнғироқ қилди");
    EXPECT_EQ(current->Status, TRecordStatus::Spoiled);
    EXPECT_EQ(current->FormNumber, u"");
    EXPECT_EQ(current->Version, 3);
    EXPECT_EQ(a.All().at(0).FormNumber, u"");
    EXPECT_EQ(a.History(printed.Id).size(), 3u);

    b.Edit(With(*current, TRecordField::FormNumber, u"000124"), TRecordField::FormNumber);
    const TPolicyRecord stored = a.All().at(0);
    EXPECT_EQ(stored.Note, u"қўнғироқ қилди");
    EXPECT_EQ(stored.Status, TRecordStatus::Spoiled);
    EXPECT_EQ(stored.FormNumber, u"000124");
    EXPECT_EQ(stored.Version, 4);
}

// Two workstations write two fields of one record at the same moment, both from the version they
// read: one edit is written, the other refused, and the history has the one.
TEST_P(RegisterEdits, TwoEditsAtTheSameMomentOneWritten) {
    TRegisterStore made(connection_);
    TPolicyRecord printed = Record(u"Каримов", "2027-03-19T09:00:00Z");
    made.Add(printed);
    for (int round = 0; round < 5; ++round) {
        const TPolicyRecord read = made.All().at(0);
        std::latch start(2);
        std::atomic<int> written = 0, refused = 0;
        const auto edit = [&](TActingUser who, TRecordField field, std::u16string value) {
            TRegisterStore own(connection_, std::move(who));
            start.arrive_and_wait();
            try {
                own.Edit(With(read, field, value), field);
                ++written;
            } catch (const TRecordChanged&) {
                ++refused;
            }
        };
        const std::u16string round16 = QString::number(round).toStdU16String();
        std::thread note(edit, kAziz, TRecordField::Note, u"note " + round16);
        std::thread reason(edit, kBobur, TRecordField::SpoiledReason, u"reason " + round16);
        note.join();
        reason.join();
        EXPECT_EQ(written, 1) << round;
        EXPECT_EQ(refused, 1) << round;
        const TPolicyRecord stored = made.All().at(0);
        EXPECT_EQ(stored.Version, read.Version + 1) << round;
        EXPECT_NE(stored.Note == u"note " + round16, stored.SpoiledReason == u"reason " + round16)
            << round;
        EXPECT_EQ(made.History(printed.Id).size(), static_cast<std::size_t>(round + 2)) << round;
    }
}

// Recorded, numbered, spoiled, given a reason, and changed back: every step kept, by whom, when,
// from what to what.
TEST_P(RegisterEdits, EveryChangeIsKeptInTheHistory) {
    TRegisterStore a(connection_, kAziz), b(connection_, kBobur);
    TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
    const QString before = UtcNow();
    a.Add(r);
    EXPECT_EQ(r.Version, 1);
    r = a.Edit(With(r, TRecordField::FormSeries, u"AB"), TRecordField::FormSeries);
    r = b.Edit(With(r, TRecordField::FormNumber, u"000123"), TRecordField::FormNumber);
    r = b.Edit(With(r, TRecordField::Status, u"испорчен"), TRecordField::Status);
    r = b.Edit(With(r, TRecordField::SpoiledReason, u"жевали"), TRecordField::SpoiledReason);
    r = a.Edit(With(r, TRecordField::Status, u"берилган"), TRecordField::Status);
    const QString after = UtcNow();
    EXPECT_EQ(r.Version, 6);
    const struct {
        const TActingUser& Who;
        std::string Field;
        std::u16string Old, New;
    } expected[] = {
        {kAziz, "recorded", u"", u""},
        {kAziz, "form_series", u"", u"AB"},
        {kBobur, "form_number", u"", u"000123"},
        {kBobur, "status", u"issued", u"spoiled"},
        {kBobur, "spoiled_reason", u"", u"жевали"},
        {kAziz, "status", u"spoiled", u"issued"},
    };
    const std::vector<TRecordChange> history = b.History(r.Id);
    ASSERT_EQ(history.size(), std::size(expected));
    for (std::size_t i = 0; i < history.size(); ++i) {
        const TRecordChange& line = history[i];
        EXPECT_EQ(line.Version, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(line.User, expected[i].Who.User.toStdU16String()) << i;
        EXPECT_EQ(line.Workstation, expected[i].Who.Workstation.toStdU16String()) << i;
        EXPECT_EQ(line.Field, expected[i].Field) << i;
        EXPECT_EQ(line.OldValue, expected[i].Old) << i;
        EXPECT_EQ(line.NewValue, expected[i].New) << i;
        EXPECT_EQ(line.DbUser, Sqlite() ? u"" : connection_.User.toStdU16String()) << i;
        const QString at = QString::fromStdString(line.ChangedAtUtc);
        EXPECT_TRUE(at >= before && at <= after) << line.ChangedAtUtc;
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                .match(at)
                .hasMatch())
            << line.ChangedAtUtc;
    }
    EXPECT_TRUE(b.History(r.Id + 1).empty());
}

// A record is in the register with its "recorded" line or not at all.
TEST_P(RegisterEdits, ARecordAndItsRecordedLineGoTogether) {
    TRegisterStore store(connection_);
    const TDirectConnection other(connection_);
    const QSqlError dropped = other.Exec(QStringLiteral("DROP TABLE policy_history"));
    ASSERT_EQ(dropped.type(), QSqlError::NoError) << dropped.text().toStdString();
    TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
    EXPECT_THROW(store.Add(r), TRegisterError);
    EXPECT_EQ(other.Value(QStringLiteral("SELECT COUNT(*) FROM policies")).toInt(), 0);
}

// Nothing that opens the register as its tables' owner rewrites or removes a line of history.
TEST_P(RegisterEdits, HistoryIsOnlyAddedTo) {
    TRegisterStore store(connection_);
    TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
    store.Add(r);
    store.Edit(With(r, TRecordField::Status, u"бузилган"), TRecordField::Status);
    const TDirectConnection owner(connection_);
    QStringList statements{QStringLiteral("UPDATE policy_history SET new_value = 'issued'"),
                           QStringLiteral("DELETE FROM policy_history")};
    if (!Sqlite()) {
        statements << QStringLiteral("TRUNCATE policy_history");
    }
    for (const QString& sql : statements) {
        const QSqlError error = owner.Exec(sql);
        EXPECT_TRUE(error.text().contains(u"the history of the register is only ever added to"))
            << sql.toStdString() << ": " << error.text().toStdString();
    }
    const std::vector<TRecordChange> history = store.History(r.Id);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].NewValue, u"spoiled");
}

// The state of a form of the stock and the policy it was claimed for, as the database holds them.
QString FormState(const TDirectConnection& direct, std::int64_t value) {
    QSqlQuery q(direct.Db());
    q.prepare(QStringLiteral("SELECT state, COALESCE(claim_uid, ''), COALESCE(spoiled_reason, '') "
                             "FROM form_numbers WHERE value = ?"));
    q.addBindValue(static_cast<qlonglong>(value));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    if (!q.next()) {
        return QStringLiteral("none");
    }
    return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
        .join(u'|')
        .remove(QRegularExpression(QStringLiteral("\\|+$")));
}

// A policy printed on БВ 000102, its number changed in the register: the stock moves with it in
// the same transaction. The form left goes back to stock or is spoiled as the operator says, and
// nothing is written before that is said; the new form is taken from stock, and one not in stock
// (or no number at all) is refused with the record and the stock as they were.
TEST_P(RegisterEdits, ANewFormNumberMovesTheStockWithIt) {
    SetMessageLanguage(TLanguage::Russian);
    TRegisterStore store(connection_, kAziz);
    TFormStockStore stock(store);
    TFormBatch batch =
        ReadBatch(u"БВ", u"000101", u"000120", 2027y / March / 1, u"17", u"Каримова");
    stock.Receive(batch);
    const std::string uid = "policy-1";
    stock.Claim(u"БВ", {102, 6}, 2027y / March / 19, uid);
    TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
    r.Uid = uid;
    r.FormSeries = u"БВ";
    r.FormNumber = u"000102";
    store.Add(r);
    const TDirectConnection direct(connection_);
    const TFormMove backToStock{.FormLeft = TFormLeft::BackToStock, .On = 2027y / March / 20};
    const TFormMove spoiled{.FormLeft = TFormLeft::Spoiled, .On = 2027y / March / 20};

    try {
        store.Edit(With(r, TRecordField::FormNumber, u"000119"), TRecordField::FormNumber);
        ADD_FAILURE() << "a policy left its form with no word of what became of it";
    } catch (const TFormLeftUnsaid& unsaid) {
        EXPECT_EQ(unsaid.Series(), u"БВ");
        EXPECT_EQ(unsaid.Number(), u"000102");
    }
    EXPECT_EQ(store.All().at(0).FormNumber, u"000102");
    EXPECT_EQ(FormState(direct, 102), QStringLiteral("issued|policy-1"));
    EXPECT_EQ(FormState(direct, 119), QStringLiteral("stock"));

    r = store.Edit(With(r, TRecordField::FormNumber, u"000119"), TRecordField::FormNumber,
                   backToStock);
    EXPECT_EQ(r.FormNumber, u"000119");
    EXPECT_EQ(FormState(direct, 102), QStringLiteral("stock"));
    EXPECT_EQ(FormState(direct, 119), QStringLiteral("issued|policy-1"));

    // Typed without its zeros, the number is recorded as the form was received.
    r = store.Edit(With(r, TRecordField::FormNumber, u"105"), TRecordField::FormNumber, spoiled);
    EXPECT_EQ(r.FormNumber, u"000105");
    EXPECT_EQ(FormState(direct, 119),
              QStringLiteral("spoiled|policy-1|полис перенесён в реестре на бланк серии БВ "
                             "номер 000105"));

    const struct {
        std::u16string_view Typed;
        std::string Refusal;
    } refused[] = {
        {u"000119", "Бланка серии БВ номер 000119 нет на складе: он уже испорчен"},
        {u"000999", "Бланк серии БВ номер 000999 не поступал"},
        {u"12a", "«12a» не номер бланка: только цифры, не больше 18"},
    };
    for (const auto& c : refused) {
        try {
            store.Edit(With(r, TRecordField::FormNumber, c.Typed), TRecordField::FormNumber,
                       backToStock);
            ADD_FAILURE() << c.Refusal;
        } catch (const TStockError& e) {
            EXPECT_EQ(std::string(e.what()), c.Refusal);
        }
        EXPECT_EQ(FormState(direct, 105), QStringLiteral("issued|policy-1")) << c.Refusal;
    }
    // A new series is a move to the form of that series.
    EXPECT_THROW(
        store.Edit(With(r, TRecordField::FormSeries, u"АА"), TRecordField::FormSeries, backToStock),
        TStockError);
    EXPECT_EQ(store.All().at(0).FormNumber, u"000105");
    EXPECT_EQ(store.All().at(0).FormSeries, u"БВ");

    // Cleared, the number gives its form back as the operator says.
    r = store.Edit(With(r, TRecordField::FormNumber, u""), TRecordField::FormNumber, backToStock);
    EXPECT_EQ(r.FormNumber, u"");
    EXPECT_EQ(FormState(direct, 105), QStringLiteral("stock"));

    const std::vector<TRecordChange> history = store.History(r.Id);
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[1].OldValue, u"000102");
    EXPECT_EQ(history[1].NewValue, u"000119");
    EXPECT_EQ(history[2].NewValue, u"000105");
    EXPECT_EQ(history[3].OldValue, u"000105");
    EXPECT_EQ(history[3].NewValue, u"");
    SetMessageLanguage(TLanguage::Uzbek);
}

INSTANTIATE_TEST_SUITE_P(, RegisterEdits, testing::Values("SQLite", "PostgreSQL"));

// What the README's office set-up grants the program's user, there named notary.
const QStringList kProgramsGrants{
    QStringLiteral("GRANT SELECT ON schema_version TO %1"),
    QStringLiteral("GRANT SELECT, INSERT ON policies TO %1"),
    QStringLiteral("GRANT UPDATE (form_series, form_number, status, spoiled_reason, note, "
                   "version) ON policies TO %1"),
    QStringLiteral("GRANT SELECT ON policy_history TO %1"),
    QStringLiteral("GRANT USAGE ON SEQUENCE policies_id_seq TO %1"),
    QStringLiteral("GRANT SELECT, INSERT, UPDATE ON notaries TO %1"),
    QStringLiteral("GRANT SELECT ON form_batches, form_numbers TO %1"),
    QStringLiteral("GRANT UPDATE (state, issued_on, issued_by, issued_workstation, spoiled_on, "
                   "spoiled_by, spoiled_reason, claim_uid) ON form_numbers TO %1"),
};
// What it grants since the register keeps the claims given back; the upgrade that makes their
// table grants it to whoever an earlier set-up let claim forms.
const QStringList kGivenBackClaimsGrants{
    QStringLiteral("GRANT SELECT, INSERT ON form_claims_given_back TO %1"),
};

// Grants the README gave before the database wrote the history: the program's user added its
// lines itself.
const QStringList kEarlierHistoryGrants{
    QStringLiteral("GRANT INSERT ON policy_history TO %1"),
    QStringLiteral("GRANT USAGE ON SEQUENCE policy_history_id_seq TO %1"),
};

// The statements with `name` in each.
QStringList Naming(const QStringList& statements, const QString& name) {
    QStringList named;
    for (const QString& sql : statements) {
        named << sql.arg(name);
    }
    return named;
}

// Runs each statement as `db`'s user, failing the test on a refusal.
void RunEach(const TDirectConnection& db, const QStringList& statements) {
    for (const QString& sql : statements) {
        const QSqlError error = db.Exec(sql);
        EXPECT_EQ(error.type(), QSqlError::NoError)
            << sql.toStdString() << ": " << error.text().toStdString();
    }
}

// The office's register as the README sets it up: its owner makes the tables, the program works
// as a user of INSERT and SELECT on the history, and that user can change no line of it, nor a
// record's printed figures, nor remove a record.
TEST(RegisterPostgresGrants, TheProgramsUserCannotRewriteTheHistory) {
    const auto owner = PostgresConnection();
    const QString clerkName = qEnvironmentVariable("NOTARY_TEST_PG_CLERK");
    SKIP_WITHOUT_POSTGRES(owner && !clerkName.isEmpty());
    TRegisterConnection clerk = *owner;
    clerk.User = clerkName;

    EmptyPostgres(*owner);
    try {
        TRegisterStore store(clerk);
        ADD_FAILURE() << "the program's user made the register's tables";
    } catch (const TRegisterError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"permission denied")) << e.what();
    }

    { TRegisterStore made(*owner); }
    {
        const TDirectConnection administrator(*owner);
        for (const QString& grant : kProgramsGrants + kGivenBackClaimsGrants) {
            const QSqlError error = administrator.Exec(grant.arg(clerkName));
            EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
        }
    }
    TRegisterStore store(clerk, kBobur);
    TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
    store.Add(r);
    r = store.Edit(With(r, TRecordField::FormNumber, u"000123"), TRecordField::FormNumber);
    r = store.Edit(With(r, TRecordField::Status, u"бузилган"), TRecordField::Status);
    EXPECT_EQ(store.All().at(0).Status, TRecordStatus::Spoiled);
    EXPECT_EQ(store.NotaryNames(), std::vector<std::u16string>{u"Каримов"});
    EXPECT_TRUE(store.LatestOf(u"Каримов").has_value());
    ASSERT_EQ(store.History(r.Id).size(), 3u);

    const TDirectConnection direct(clerk);
    for (const char* sql :
         {"UPDATE policy_history SET new_value = 'issued'", "DELETE FROM policy_history",
          "TRUNCATE policy_history", "DROP TABLE policy_history",
          "UPDATE policies SET premium_display = '1'", "DELETE FROM policies",
          "ALTER TABLE policy_history DISABLE TRIGGER ALL"}) {
        const QSqlError error = direct.Exec(QString::fromLatin1(sql));
        // insufficient_privilege
        EXPECT_EQ(error.nativeErrorCode(), u"42501") << sql << ": " << error.text().toStdString();
    }
    const std::vector<TRecordChange> history = store.History(r.Id);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[2].NewValue, u"spoiled");
    EXPECT_EQ(store.All().at(0).PremiumDisplay, u"418 125");

    // In an office that keeps stock, the operator's edits of a form's series and number take the
    // forms from stock and spoil the one left, under the grants above.
    {
        TRegisterStore owners(*owner);
        TFormStockStore stock(owners);
        TFormBatch batch =
            ReadBatch(u"АБ", u"000120", u"000124", 2027y / March / 1, u"17", u"Каримова");
        stock.Receive(batch);
    }
    r = store.Edit(With(store.All().at(0), TRecordField::FormSeries, u"АБ"),
                   TRecordField::FormSeries);
    r = store.Edit(With(r, TRecordField::FormNumber, u"000124"), TRecordField::FormNumber,
                   {.FormLeft = TFormLeft::Spoiled});
    EXPECT_EQ(store.All().at(0).FormNumber, u"000124");
    EXPECT_EQ(direct.Value(QStringLiteral("SELECT state FROM form_numbers WHERE value = 123")),
              QStringLiteral("spoiled"));
    EXPECT_EQ(direct.Value(QStringLiteral("SELECT state FROM form_numbers WHERE value = 124")),
              QStringLiteral("issued"));

    // Tables an older version made are brought up to date by their owner, not by the program's
    // user, who is told why the register cannot be opened.
    const TDirectConnection administrator(*owner);
    ASSERT_EQ(administrator.Exec(QStringLiteral("UPDATE schema_version SET version = 1")).type(),
              QSqlError::NoError);
    try {
        TRegisterStore older(clerk);
        ADD_FAILURE() << "the program's user changed the register's tables";
    } catch (const TRegisterError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"must be owner of table policies"))
            << e.what();
    }
    EXPECT_EQ(administrator.Value(QStringLiteral("SELECT version FROM schema_version")).toInt(), 1);
}

// The schema's version before the step that has PostgreSQL write the history itself.
constexpr int kBeforeTheDatabaseWroteTheHistory = 9;

// In an office register the database writes the history: each line names the database user
// that made the change, whatever the workstation claims, for the program's edits (a line each,
// no more) and for a change made past the program alike; no one but the tables' owner adds a
// line, not even a user an earlier set-up let, and no one sets a record's version back.
TEST(RegisterPostgresGrants, TheDatabaseWritesTheHistoryNamingItsUser) {
    const auto owner = PostgresConnection();
    const QString clerkName = qEnvironmentVariable("NOTARY_TEST_PG_CLERK");
    SKIP_WITHOUT_POSTGRES(owner && !clerkName.isEmpty());
    TRegisterConnection clerk = *owner;
    clerk.User = clerkName;
    EmptyPostgres(*owner);
    { TRegisterStore made(*owner); }
    {
        // The register as the version before the history's step made it (and so before the steps
        // after it: the given-back claims, the renewals), its user granted what the README then
        // said.
        const TDirectConnection administrator(*owner);
        RunEach(administrator, {QStringLiteral("DROP TABLE form_claims_given_back"),
                                QStringLiteral("DROP TRIGGER policies_recorded ON policies"),
                                QStringLiteral("DROP TRIGGER policies_changed ON policies"),
                                QStringLiteral("DROP FUNCTION policy_history_written()"),
                                QStringLiteral("ALTER TABLE policy_history DROP COLUMN db_user"),
                                QStringLiteral("ALTER TABLE policies DROP COLUMN renewal_of, "
                                               "DROP COLUMN notary_key"),
                                QStringLiteral("DROP INDEX policies_due"),
                                QStringLiteral("DROP INDEX policies_months"),
                                QStringLiteral("UPDATE schema_version SET version = %1")
                                    .arg(kBeforeTheDatabaseWroteTheHistory)});
        RunEach(administrator, Naming(kProgramsGrants + kEarlierHistoryGrants, clerkName));
    }
    { TRegisterStore upgraded(*owner); }
    {
        const TDirectConnection asClerk(clerk);
        const QSqlError noted = asClerk.Exec(
            QStringLiteral("INSERT INTO form_claims_given_back (claim_uid, series, value, "
                           "given_back_at) VALUES ('late', 'АБ', 1, '2027-03-19T09:00:00Z')"));
        EXPECT_EQ(noted.type(), QSqlError::NoError) << noted.text().toStdString();
    }

    TRegisterStore store(clerk, kBobur);
    TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
    store.Add(r);
    const TPolicyRecord read = r;
    r = store.Edit(With(r, TRecordField::FormNumber, u"000123"), TRecordField::FormNumber);
    EXPECT_EQ(r.Version, 2);

    const TDirectConnection direct(clerk);
    RunEach(direct, Naming({QStringLiteral("UPDATE policies SET status = 1, note = 'сам', "
                                           "version = 1 WHERE id = %1"),
                            QStringLiteral("UPDATE policies SET version = 1 WHERE id = %1")},
                           QString::number(r.Id)));
    const QSqlError forged = direct.Exec(
        QStringLiteral("INSERT INTO policy_history (policy_id, version, changed_at, user_name, "
                       "workstation, field, old_value, new_value) VALUES (%1, 9, "
                       "'2027-03-19T10:00:00Z', 'supervisor', 'office-9', 'note', '', 'x')")
            .arg(r.Id));
    // insufficient_privilege
    EXPECT_EQ(forged.nativeErrorCode(), u"42501") << forged.text().toStdString();

    const struct {
        std::int64_t Version;
        std::u16string User, Workstation;
        std::string Field;
        std::u16string Old, New;
    } expected[] = {
        {1, u"bobur", u"office-2", "recorded", u"", u""},
        {2, u"bobur", u"office-2", "form_number", u"", u"000123"},
        {3, u"", u"", "status", u"issued", u"spoiled"},
        {4, u"", u"", "note", u"", u"сам"},
    };
    const std::vector<TRecordChange> history = store.History(r.Id);
    ASSERT_EQ(history.size(), std::size(expected));
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].Version, expected[i].Version) << i;
        EXPECT_EQ(history[i].User, expected[i].User) << i;
        EXPECT_EQ(history[i].Workstation, expected[i].Workstation) << i;
        EXPECT_EQ(history[i].DbUser, clerkName.toStdU16String()) << i;
        EXPECT_EQ(history[i].Field, expected[i].Field) << i;
        EXPECT_EQ(history[i].OldValue, expected[i].Old) << i;
        EXPECT_EQ(history[i].NewValue, expected[i].New) << i;
    }
    EXPECT_EQ(store.All().at(0).Version, 4);
    EXPECT_THROW(store.Edit(With(r, TRecordField::Note, u"кейин"), TRecordField::Note),
                 TRecordChanged);
    EXPECT_THROW(store.Edit(With(read, TRecordField::Note, u"кейин"), TRecordField::Note),
                 TRecordChanged);
}

} // namespace
