/*
 * Builds the SQL for a stock of numbered forms: one table for the batches received and one with a
 * row per form number, holding its state and the dates and people behind it. Table checks tie the
 * state to the fields it needs, and a trigger refuses to undo a write-off. The statements have to
 * run in list order, since the numbers refer to the batches and the trigger needs its table.
 */
#include "schema_steps.h"

QStringList FormStockSchemaStep(bool postgres) {
    const QString id = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // Used for both the number and batch_id, which has to hold whatever the 64-bit id of a batch
    // can.
    const QString whole = postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    // Goes inside a quoted SQL literal, so it must hold no apostrophe, nor a percent sign, which
    // PostgreSQL's RAISE reads as a parameter.
    const QString kept = QStringLiteral("a form written off stays written off");
    QStringList writtenOffKept;
    if (postgres) {
        // IS DISTINCT FROM counts two NULLs as equal and NULL against a date as a change; a plain
        // <> would give NULL there and let the update through. The act's number and date are not
        // compared, so they can be filled in after the write-off.
        writtenOffKept = {
            QStringLiteral(
                "CREATE FUNCTION form_written_off_kept() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN IF OLD.state IN ('spoiled', 'lost') AND (NEW.state <> OLD.state OR "
                "NEW.spoiled_reason IS DISTINCT FROM OLD.spoiled_reason OR "
                "NEW.spoiled_on IS DISTINCT FROM OLD.spoiled_on OR "
                "NEW.lost_on IS DISTINCT FROM OLD.lost_on) THEN RAISE EXCEPTION '%1'; END IF; "
                "RETURN NEW; END$$")
                .arg(kept),
            QStringLiteral("CREATE TRIGGER form_written_off_kept BEFORE UPDATE ON form_numbers "
                           "FOR EACH ROW EXECUTE FUNCTION form_written_off_kept()"),
        };
    } else {
        // SQLite's IS NOT compares NULLs the same way, and ABORT undoes the refused statement.
        writtenOffKept = {
            QStringLiteral("CREATE TRIGGER form_written_off_kept BEFORE UPDATE ON form_numbers "
                           "WHEN OLD.state IN ('spoiled', 'lost') AND (NEW.state <> OLD.state OR "
                           "NEW.spoiled_reason IS NOT OLD.spoiled_reason OR "
                           "NEW.spoiled_on IS NOT OLD.spoiled_on OR "
                           "NEW.lost_on IS NOT OLD.lost_on) "
                           "BEGIN SELECT RAISE(ABORT, '%1'); END")
                .arg(kept),
        };
    }
    // A form spoiled or lost after issue may keep issued_on, as dates are barred just for stock.
    // The explicit NULL test on spoiled_reason matters: a CHECK passes when its result is NULL, so
    // a comparison with '' alone would accept a spoiled form with no reason.
    return QStringList{
               QStringLiteral("CREATE TABLE form_batches (id %1, series TEXT NOT NULL, "
                              "first_number TEXT NOT NULL, last_number TEXT NOT NULL, "
                              "received_on TEXT NOT NULL, delivery_note TEXT NOT NULL, "
                              "received_by TEXT NOT NULL, recorded_at TEXT NOT NULL, "
                              "recorded_by TEXT NOT NULL, workstation TEXT NOT NULL)")
                   .arg(id),
               QStringLiteral(
                   "CREATE TABLE form_numbers (series TEXT NOT NULL, value %1 NOT NULL, "
                   "batch_id %1 NOT NULL REFERENCES form_batches (id), "
                   "state TEXT NOT NULL DEFAULT 'stock', issued_on TEXT, issued_by TEXT, "
                   "issued_workstation TEXT, spoiled_on TEXT, spoiled_by TEXT, "
                   "spoiled_reason TEXT, act_number TEXT, act_date TEXT, lost_on TEXT, "
                   "lost_by TEXT, claim_uid TEXT, PRIMARY KEY (series, value), "
                   "CHECK (state IN ('stock', 'issued', 'spoiled', 'lost')), "
                   "CHECK (state <> 'stock' OR (issued_on IS NULL AND spoiled_on IS NULL AND "
                   "lost_on IS NULL)), "
                   "CHECK (state <> 'issued' OR issued_on IS NOT NULL), "
                   "CHECK ((state = 'spoiled') = (spoiled_on IS NOT NULL AND "
                   "spoiled_reason IS NOT NULL AND spoiled_reason <> '')), "
                   "CHECK ((state = 'lost') = (lost_on IS NOT NULL)), "
                   "CHECK (act_number IS NULL OR state IN ('spoiled', 'lost')))")
                   .arg(whole),
               // The next form in stock of a series, read off the index.
               QStringLiteral("CREATE INDEX form_numbers_state ON form_numbers "
                              "(series, state, value)"),
           } +
           writtenOffKept;
}
