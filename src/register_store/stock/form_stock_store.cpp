#include "form_stock_store.h"

#include "form_stock/form_batch.h"
#include "platform/qt_conversions.h"
#include "policy/text_encoding.h"
#include "register/policy_record.h"
#include "register_store/connection/acting_user.h"
#include "register_store/connection/reconnecting.h"
#include "register_store/connection/register_store.h"
#include "register_store/connection/sql_transaction.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace {

// These must stand in the order of TFormState's values: StateNamed casts a position here to the
// enum, and RefuseChange picks the state's wording by the same number.
const std::array<QString, 4> kStates{QStringLiteral("stock"), QStringLiteral("issued"),
                                     QStringLiteral("spoiled"), QStringLiteral("lost")};

// The position in kStates is the enum's value: "spoiled" is found at 2 and becomes
// static_cast<TFormState>(2). A text outside the list is read as InStock.
TFormState StateNamed(const QString& name) {
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        if (kStates[i] == name) {
            return static_cast<TFormState>(i);
        }
    }
    return TFormState::InStock;
}

QString Day(std::chrono::year_month_day day) {
    return QString::fromStdString(IsoDate(day));
}

// NULL is kept apart from the parser and becomes no day at all: a form given back, for one, has
// its issued_on set to NULL.
std::optional<std::chrono::year_month_day> DayOf(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return DateFromIso(value.toString().toStdString());
}

[[noreturn]] void Refuse(std::u16string_view pattern,
                         std::initializer_list<std::u16string_view> arguments) {
    throw TStockError(ToUtf8(FormatText(pattern, arguments)));
}

// A batch's row; one whose numbers are no form numbers (written past the program) is read with
// them as they stand, to be shown rather than counted.
TFormBatch BatchFrom(const QSqlQuery& q) {
    TFormBatch batch{.Id = q.value(0).toLongLong(),
                     .Series = ToU16(q.value(1).toString()),
                     .ReceivedOn = DateFromIso(q.value(4).toString().toStdString()),
                     .DeliveryNote = ToU16(q.value(5).toString()),
                     .ReceivedBy = ToU16(q.value(6).toString())};
    const std::u16string first = ToU16(q.value(2).toString()), last = ToU16(q.value(3).toString());
    const std::optional<TFormNumber> firstNumber = ParseFormNumber(first);
    const std::optional<TFormNumber> lastNumber = ParseFormNumber(last);
    // Both ends must parse and stand in order. First "000120" with last "000100" parses, but 120
    // <= 100 fails, so the two texts go into Unreadable joined by a dash, and First and Last keep
    // their defaults.
    if (firstNumber && lastNumber && firstNumber->Value <= lastNumber->Value) {
        batch.First = *firstNumber;
        batch.Last = *lastNumber;
    } else {
        batch.Unreadable = first + u'\u2013' + last;
    }
    return batch;
}

// A form's row with its series and number in its first two columns; a number that is none is
// kept as it stands.
TStockForm FormFrom(const QSqlQuery& q) {
    // State is left at its default, which the first loop of Forms keeps and its other two loops
    // replace.
    TStockForm form{.Series = ToU16(q.value(0).toString())};
    const QVariant value = q.value(1);
    // A whole number comes as one, and most forms are read as such; a text only past the program.
    if (value.typeId() == QMetaType::LongLong && value.toLongLong() >= 0) {
        form.Value = value.toLongLong();
    } else if (const std::optional<TFormNumber> number = ParseFormNumber(ToU16(value.toString()))) {
        form.Value = number->Value;
    } else {
        form.Unreadable = ToU16(value.toString());
    }
    return form;
}

// BatchFrom reads these by position, from 0 for id to 6 for received_by, so the order here and the
// indexes there must change together.
const QString kBatchColumns = QStringLiteral(
    "id, series, first_number, last_number, received_on, delivery_note, received_by");

std::vector<TFormBatch> BatchesOf(QSqlQuery q) {
    std::vector<TFormBatch> batches;
    while (q.next()) {
        batches.push_back(BatchFrom(q));
    }
    return batches;
}

// Why the form's state could not change: never received, or in another state. The number is
// said as printed, in its batch's width, or its series' where no batch brought it.
[[noreturn]] void RefuseChange(TSqlTransaction& transaction, const TClaimedForm& form) {
    const TStockTexts& texts = StockTexts(MessageLanguage());
    QSqlQuery q =
        transaction.Run(QStringLiteral("SELECT n.state, b.first_number FROM form_numbers n "
                                       "JOIN form_batches b ON b.id = n.batch_id "
                                       "WHERE n.series = ? AND n.value = ?"),
                        {ToQString(form.Series), static_cast<qlonglong>(form.Number.Value)});
    if (!q.next()) {
        q.finish();
        TFormNumber number = form.Number;
        QSqlQuery widths = transaction.Run(
            QStringLiteral("SELECT MAX(LENGTH(first_number)) FROM form_batches WHERE series = ?"),
            {ToQString(form.Series)});
        // MAX over no rows still gives one row, holding NULL: for a series without a batch the
        // number keeps the width the caller gave it.
        if (widths.next() && !widths.value(0).isNull()) {
            number.Width = widths.value(0).toInt();
        }
        Refuse(texts.NotReceived, {form.Series, FormNumberText(number)});
    }
    // The width is the length of the batch's first number as text: in a batch that starts at
    // "000120" it is 6, so the value 121 is said as 000121.
    const TFormNumber number{form.Number.Value, static_cast<int>(q.value(1).toString().size())};
    Refuse(texts.AlreadyUsed,
           {form.Series, FormNumberText(number),
            texts.States.at(static_cast<std::size_t>(StateNamed(q.value(0).toString())))});
}

// Changes a form's state where `condition` holds; otherwise throws saying why it could not.
void ChangeIn(TSqlTransaction& transaction, const TClaimedForm& form, const QString& assignments,
              const QVariantList& values, const QString& condition,
              const QVariantList& conditionValues = {}) {
    // Values are bound by position, so they follow the question marks: those of the assignments,
    // then the series and the value, then those of the condition.
    QVariantList bound = values;
    bound << ToQString(form.Series) << static_cast<qlonglong>(form.Number.Value);
    bound << conditionValues;
    // The condition comes after an AND, so one built with OR needs parentheses of its own, as
    // ClaimIn's has: without them its second half would match forms of any series and number. The
    // state is tested by the UPDATE itself, which leaves no gap between a read and a write for
    // another workstation to take the form in.
    const int changed =
        transaction
            .Run(QStringLiteral("UPDATE form_numbers SET %1 WHERE series = ? AND value = ? AND %2")
                     .arg(assignments, condition),
                 bound)
            .numRowsAffected();
    // Series and value are the key, so the count is 1 or 0. Zero means that there is no such form
    // or that the condition did not hold, and RefuseChange finds out which.
    if (changed != 1) {
        RefuseChange(transaction, form);
    }
}

// PostgreSQL: the form's row locked before what decides a claim of it, or the giving back of a
// claim, is read, so that a claim arriving late and the giving back of that claim take turns,
// the one after seeing what the other wrote (a statement waiting for a row's lock reads the rest
// as it stood when it began). SQLite's writers take turns anyway.
void LockForm(TSqlTransaction& transaction, const TClaimedForm& form) {
    if (IsPostgres(transaction.Database())) {
        transaction.Run(QStringLiteral("SELECT 1 FROM form_numbers WHERE series = ? AND value = ? "
                                       "FOR UPDATE"),
                        {ToQString(form.Series), static_cast<qlonglong>(form.Number.Value)});
    }
}

} // namespace

TFormStockStore::TFormStockStore(TRegisterStore& store) : store_(store) {}

bool TFormStockStore::KeepsStock() {
    return Reconnecting(store_.Database(), [this] {
        // LIMIT 1 stops at the first batch, however many there are, so the inner count is 0 or 1
        // and the outer query has a row even when the table is empty.
        QSqlQuery q = Run(store_.Database(),
                          QStringLiteral("SELECT COUNT(*) > 0 FROM (SELECT 1 FROM form_batches "
                                         "LIMIT 1) AS any_batch"));
        return q.next() && q.value(0).toBool();
    });
}

std::vector<TFormBatch> TFormStockStore::Batches() {
    return Reconnecting(store_.Database(), [this] {
        return BatchesOf(
            Run(store_.Database(),
                QStringLiteral("SELECT %1 FROM form_batches ORDER BY id").arg(kBatchColumns)));
    });
}

std::vector<std::u16string> TFormStockStore::SeriesInStock() {
    return Reconnecting(store_.Database(), [this] {
        // A series whose forms are all issued, spoiled or lost does not appear here, though its
        // batches remain.
        QSqlQuery q =
            Run(store_.Database(), QStringLiteral("SELECT DISTINCT series FROM form_numbers "
                                                  "WHERE state = 'stock' ORDER BY series"));
        std::vector<std::u16string> series;
        while (q.next()) {
            series.push_back(ToU16(q.value(0).toString()));
        }
        return series;
    });
}

// Reads the lowest number in stock without reserving it: with 120 and 122 in stock and 121 issued
// it gives 120, and gives 120 again until that form is claimed. Two workstations may therefore be
// offered the same form, and Claim settles which of them gets it.
std::optional<TFormNumber> TFormStockStore::NextInStock(const std::u16string& series) {
    return Reconnecting(store_.Database(), [&]() -> std::optional<TFormNumber> {
        QSqlQuery q = Run(store_.Database(),
                          QStringLiteral("SELECT n.value, b.first_number FROM form_numbers n "
                                         "JOIN form_batches b ON b.id = n.batch_id "
                                         "WHERE n.series = ? AND n.state = 'stock' "
                                         "ORDER BY n.value LIMIT 1"),
                          {ToQString(series)});
        if (!q.next()) {
            return std::nullopt;
        }
        return TFormNumber{q.value(0).toLongLong(), static_cast<int>(q.value(1).toString().size())};
    });
}

// The forms come in three groups, in stock, issued, then written off, and in no set order within a
// group, since none of the queries sorts. A caller that needs them by number has to sort them.
std::vector<TStockForm> TFormStockStore::Forms() {
    return Reconnecting(store_.Database(), [this] {
        std::vector<TStockForm> forms;
        // Most forms are in stock or issued, and need no more than that said of them: they are
        // read apart, with only the columns that tell them.
        QSqlQuery count =
            Run(store_.Database(), QStringLiteral("SELECT COUNT(*) FROM form_numbers"));
        // The count only sizes the vector: a batch received between these queries just makes it
        // grow.
        if (count.next()) {
            forms.reserve(static_cast<std::size_t>(count.value(0).toLongLong()));
        }
        QSqlQuery inStock =
            Run(store_.Database(), QStringLiteral("SELECT series, value FROM form_numbers "
                                                  "WHERE state = 'stock'"));
        while (inStock.next()) {
            forms.push_back(FormFrom(inStock));
        }
        // A policy carries its form by its uid, or (one printed before claims kept it) by the
        // number as printed, in its batch's width.
        const QString printed =
            IsPostgres(store_.Database())
                ? QStringLiteral("lpad(CAST(n.value AS TEXT), length(b.first_number), '0')")
                : QStringLiteral("substr('000000000000000000' || n.value, "
                                 "-length(b.first_number))");
        // For the value 121 in a batch that starts at "000120", PostgreSQL pads '121' to 6
        // characters and SQLite takes the last 6 of the zeros followed by 121. Both give 000121,
        // the text compared with a policy's form_number.
        QSqlQuery issued = Run(
            store_.Database(),
            QStringLiteral("SELECT n.series, n.value, n.issued_on, "
                           "EXISTS (SELECT 1 FROM policies p WHERE p.uid = n.claim_uid) OR "
                           "EXISTS (SELECT 1 FROM policies p WHERE p.form_series = n.series AND "
                           "p.form_number = %1) "
                           "FROM form_numbers n JOIN form_batches b ON b.id = n.batch_id "
                           "WHERE n.state = 'issued'")
                .arg(printed));
        while (issued.next()) {
            TStockForm& form = forms.emplace_back(FormFrom(issued));
            form.State = TFormState::Issued;
            form.IssuedOn = DayOf(issued.value(2));
            // Set when neither the claim's uid nor the printed number finds a policy. A NULL
            // claim_uid equals no uid in SQL, so a form claimed without one is judged by its
            // series and number alone.
            form.WithoutPolicy = !issued.value(3).toBool();
        }
        QSqlQuery writtenOff =
            Run(store_.Database(),
                QStringLiteral("SELECT series, value, state, issued_on, spoiled_on, lost_on, "
                               "spoiled_reason, act_number, act_date FROM form_numbers "
                               "WHERE state IN ('spoiled', 'lost')"));
        while (writtenOff.next()) {
            TStockForm& form = forms.emplace_back(FormFrom(writtenOff));
            form.State = StateNamed(writtenOff.value(2).toString());
            // A form may carry more than one day: one spoiled after it was issued keeps its
            // issued_on, since SpoilIn does not clear it.
            form.IssuedOn = DayOf(writtenOff.value(3));
            form.SpoiledOn = DayOf(writtenOff.value(4));
            form.LostOn = DayOf(writtenOff.value(5));
            form.SpoiledReason = ToU16(writtenOff.value(6).toString());
            form.ActNumber = ToU16(writtenOff.value(7).toString());
            form.ActDate = DayOf(writtenOff.value(8));
        }
        return forms;
    });
}

void TFormStockStore::Receive(TFormBatch& batch) {
    Reconnecting(store_.Database(), [&] {
        const QSqlDatabase db = store_.Database();
        // Takes the transaction as an argument because the batches are read twice: in the first
        // transaction before the insert, and in a second one after a broken key.
        const auto received = [&](TSqlTransaction& transaction) {
            return BatchesOf(transaction.Run(
                QStringLiteral("SELECT %1 FROM form_batches WHERE series = ?").arg(kBatchColumns),
                {ToQString(batch.Series)}));
        };
        TSqlTransaction transaction(db);
        // The batches of the series are read before the insert below: read after it, they would
        // include this very batch.
        CheckNoOverlap(batch, received(transaction));
        QSqlQuery q = transaction.Run(
            QStringLiteral("INSERT INTO form_batches (series, first_number, last_number, "
                           "received_on, delivery_note, received_by, recorded_at, recorded_by, "
                           "workstation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)%1")
                .arg(IsPostgres(db) ? QStringLiteral(" RETURNING id") : QString()),
            {ToQString(batch.Series), ToQString(FormNumberText(batch.First)),
             ToQString(FormNumberText(batch.Last)), Day(batch.ReceivedOn),
             ToQString(batch.DeliveryNote), ToQString(batch.ReceivedBy), UtcNow(),
             store_.Actor().User, store_.Actor().Workstation});
        // PostgreSQL returns the new id as a row of the INSERT, SQLite as the last inserted row's
        // id. Either way it goes into the caller's batch and then into batch_id of each form
        // below.
        if (IsPostgres(db)) {
            q.next();
            batch.Id = q.value(0).toLongLong();
        } else {
            batch.Id = q.lastInsertId().toLongLong();
        }
        // Every number of the batch in stock, made by the database in one statement. A batch of
        // another workstation committed meanwhile over the same numbers breaks the key.
        try {
            // The recursive query starts at First and adds 1 while below Last, both ends included:
            // 120 to 122 gives the rows 120, 121 and 122, and equal ends give one. First must not
            // be above Last, as the starting row is made before any comparison. The state is not
            // named, so the table's default fills it in.
            transaction.Run(
                QStringLiteral("WITH RECURSIVE n (v) AS (SELECT CAST(? AS %1) UNION ALL "
                               "SELECT v + 1 FROM n WHERE v < CAST(? AS %1)) "
                               "INSERT INTO form_numbers (series, value, batch_id) "
                               "SELECT CAST(? AS TEXT), v, CAST(? AS %1) FROM n")
                    .arg(IsPostgres(db) ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")),
                {static_cast<qlonglong>(batch.First.Value),
                 static_cast<qlonglong>(batch.Last.Value), ToQString(batch.Series),
                 static_cast<qlonglong>(batch.Id)});
        } catch (const TStatementFailed& failure) {
            // The other workstation's batch is committed by now, so a fresh read can find it and
            // CheckNoOverlap can refuse in its own words. If that does not throw, the database's
            // failure goes on to the caller.
            if (failure.UniqueViolation()) {
                TSqlTransaction again(db);
                CheckNoOverlap(batch, received(again));
            }
            throw;
        }
        transaction.Commit();
    });
}

TFormNumber TFormStockStore::Claim(const std::u16string& series, TFormNumber number,
                                   std::chrono::year_month_day day, const std::string& claimUid) {
    return Reconnecting(store_.Database(), [&] {
        TSqlTransaction transaction(store_.Database());
        // The number comes back in its batch's width, whatever width the caller passed, and is
        // returned only after the commit.
        const TFormNumber claimed =
            ClaimIn(transaction, store_.Actor(), {series, number, claimUid}, day);
        transaction.Commit();
        return claimed;
    });
}

void TFormStockStore::Release(const TClaimedForm& form) {
    if (form.ClaimUid.empty()) {
        Reconnecting(store_.Database(), [&] {
            TSqlTransaction transaction(store_.Database());
            ReleaseIn(transaction, form);
            transaction.Commit();
        });
        return;
    }
    // A form claimed for a known policy goes back only from that claim, and only while no policy
    // of the register carries it.
    const QString uid = QString::fromStdString(form.ClaimUid);
    const QVariantList where{ToQString(form.Series), static_cast<qlonglong>(form.Number.Value)};
    Reconnecting(store_.Database(), [&] {
        TSqlTransaction transaction(store_.Database());
        LockForm(transaction, form);
        // Noted first, unless a policy carries it: this claim, arriving late, then takes no form,
        // whichever claim of the form is given back after it.
        transaction.Run(QStringLiteral("INSERT INTO form_claims_given_back (claim_uid, series, "
                                       "value, given_back_at) SELECT ?, ?, ?, ? WHERE NOT EXISTS "
                                       "(SELECT 1 FROM policies WHERE uid = ?) "
                                       "ON CONFLICT DO NOTHING"),
                        QVariantList{uid} + where + QVariantList{UtcNow(), uid});
        const int released =
            transaction
                .Run(QStringLiteral("UPDATE form_numbers SET state = 'stock', issued_on = NULL, "
                                    "issued_by = NULL, issued_workstation = NULL, claim_uid = ? "
                                    "WHERE series = ? AND value = ? AND state = 'issued' AND "
                                    "claim_uid = ? AND NOT EXISTS (SELECT 1 FROM policies "
                                    "WHERE uid = ?)"),
                     QVariantList{uid} + where + QVariantList{uid, uid})
                .numRowsAffected();
        if (released == 1) {
            transaction.Commit();
            return;
        }
        // Not issued to this claim: one on its way at this moment waits for the form and finds
        // it given back.
        transaction.Run(QStringLiteral("UPDATE form_numbers SET claim_uid = ? "
                                       "WHERE series = ? AND value = ? AND state = 'stock'"),
                        QVariantList{uid} + where);
        transaction.Commit();
        TSqlTransaction reading(store_.Database());
        RefuseChange(reading, form);
    });
}

void TFormStockStore::MarkSpoiled(const TClaimedForm& form, const std::u16string& reason,
                                  std::chrono::year_month_day day) {
    Reconnecting(store_.Database(), [&] {
        TSqlTransaction transaction(store_.Database());
        SpoilIn(transaction, store_.Actor(), form, reason, day);
        transaction.Commit();
    });
}

void TFormStockStore::MarkLost(const TClaimedForm& form, std::chrono::year_month_day day) {
    // Only a form in stock can be marked lost: an issued one is refused until it has been given
    // back, and a spoiled one stays spoiled.
    Change(form, QStringLiteral("state = 'lost', lost_on = ?, lost_by = ?"),
           {Day(day), store_.Actor().User}, QStringLiteral("state = 'stock'"));
}

void TFormStockStore::WriteAct(const TClaimedForm& form, const std::u16string& actNumber,
                               std::chrono::year_month_day actDate) {
    // A form neither spoiled nor lost changes no row, and RefuseChange's message about its state
    // is replaced here by one about the act. A failure of another type passes through. The state
    // itself is not touched, and writing an act again replaces the earlier number and date.
    try {
        Change(form, QStringLiteral("act_number = ?, act_date = ?"),
               {ToQString(Trimmed(actNumber)), Day(actDate)},
               QStringLiteral("state IN ('spoiled', 'lost')"));
    } catch (const TStockError&) {
        Refuse(StockTexts(MessageLanguage()).ActOnlyForWrittenOff,
               {form.Series, FormNumberText(form.Number)});
    }
}

// Gives one ChangeIn a transaction of its own, for MarkLost and WriteAct. A refusal is thrown past
// the Commit, so nothing is committed then.
void TFormStockStore::Change(const TClaimedForm& form, const QString& assignments,
                             const QVariantList& values, const QString& condition,
                             const QVariantList& conditionValues) {
    Reconnecting(store_.Database(), [&] {
        TSqlTransaction transaction(store_.Database());
        ChangeIn(transaction, form, assignments, values, condition, conditionValues);
        transaction.Commit();
    });
}

// The store's KeepsStock asked inside a transaction the caller already has open, so that the
// answer belongs with the changes made there. An empty table gives no row, so next() alone is the
// answer.
bool KeepsStock(TSqlTransaction& transaction) {
    QSqlQuery q = transaction.Run(QStringLiteral("SELECT 1 FROM form_batches LIMIT 1"));
    return q.next();
}

TFormNumber ClaimIn(TSqlTransaction& transaction, const TActingUser& actor,
                    const TClaimedForm& form, std::chrono::year_month_day day) {
    const QVariant uid = form.ClaimUid.empty() ? QVariant(QMetaType(QMetaType::QString))
                                               : QString::fromStdString(form.ClaimUid);
    const QString assignments = QStringLiteral("state = 'issued', issued_on = ?, issued_by = ?, "
                                               "issued_workstation = ?, claim_uid = ?");
    if (form.ClaimUid.empty()) {
        ChangeIn(transaction, form, assignments, {Day(day), actor.User, actor.Workstation, uid},
                 QStringLiteral("state = 'stock'"));
    } else {
        // A claim given back takes no form when it arrives late (its call left unanswered and
        // the form given back meanwhile): the form keeps the uid of the last one given back,
        // and the register every one.
        LockForm(transaction, form);
        ChangeIn(transaction, form, assignments, {Day(day), actor.User, actor.Workstation, uid},
                 QStringLiteral("((state = 'stock' AND (claim_uid IS NULL OR claim_uid <> ?) AND "
                                "NOT EXISTS (SELECT 1 FROM form_claims_given_back g WHERE "
                                "g.claim_uid = ?)) OR (state = 'issued' AND claim_uid = ?))"),
                 {uid, uid, uid});
    }
    QSqlQuery q =
        transaction.Run(QStringLiteral("SELECT b.first_number FROM form_numbers n "
                                       "JOIN form_batches b ON b.id = n.batch_id "
                                       "WHERE n.series = ? AND n.value = ?"),
                        {ToQString(form.Series), static_cast<qlonglong>(form.Number.Value)});
    TFormNumber number = form.Number;
    if (q.next()) {
        number.Width = static_cast<int>(q.value(0).toString().size());
    }
    return number;
}

// Clears the claim's uid along with the rest, so the same claim may take the form again. It does
// not look for a policy that carries the form, so a caller has to know that none does.
void ReleaseIn(TSqlTransaction& transaction, const TClaimedForm& form) {
    // A form claimed for a known policy goes back only from that claim.
    ChangeIn(transaction, form,
             QStringLiteral("state = 'stock', issued_on = NULL, issued_by = NULL, "
                            "issued_workstation = NULL, claim_uid = NULL"),
             {},
             form.ClaimUid.empty() ? QStringLiteral("state = 'issued'")
                                   : QStringLiteral("state = 'issued' AND claim_uid = ?"),
             form.ClaimUid.empty() ? QVariantList{}
                                   : QVariantList{QString::fromStdString(form.ClaimUid)});
}

void SpoilIn(TSqlTransaction& transaction, const TActingUser& actor, const TClaimedForm& form,
             const std::u16string& reason, std::chrono::year_month_day day) {
    // Trimmed before the test, so a reason of blanks alone counts as none and is refused before
    // any statement is run.
    const std::u16string why = Trimmed(reason);
    if (why.empty()) {
        Refuse(StockTexts(MessageLanguage()).NoReason, {});
    }
    // Spoiled and lost are not among the starting states, so a form written off stays so and a
    // second spoiling cannot replace the first reason. The day of issue and the claim's uid are
    // left on the form.
    ChangeIn(transaction, form,
             QStringLiteral("state = 'spoiled', spoiled_on = ?, spoiled_by = ?, "
                            "spoiled_reason = ?"),
             {Day(day), actor.User, ToQString(why)},
             QStringLiteral("state IN ('stock', 'issued')"));
}
