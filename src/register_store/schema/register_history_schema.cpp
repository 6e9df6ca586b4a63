#include "schema_steps.h"

#include "register/record_history.h"

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The function that writes a record's history, as the latest step leaves it. The "recorded" line
// says "restored_from_journal" when the transaction claims it, and nothing else: a record given
// again from a workstation's journal after the register lost it.
// The fields as FieldValue keeps them: no number is an empty one, the status by its name, one
// outside the list by its number. Changing no field makes no version.
QString HistoryFunction() {
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION policy_history_written() RETURNS trigger LANGUAGE "
               "plpgsql "
               "SECURITY DEFINER SET search_path FROM CURRENT AS $$"
               "DECLARE "
               "claimed_user TEXT := COALESCE(current_setting('%1', true), ''); "
               "claimed_workstation TEXT := COALESCE(current_setting('%2', true), ''); "
               "recorded_as TEXT := CASE WHEN current_setting('%4', true) = '%5' THEN '%5' "
               "ELSE '%3' END; "
               "made_at TEXT := to_char(now() AT TIME ZONE 'UTC', "
               "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'); "
               "fields TEXT[] := ARRAY['form_series', 'form_number', 'status', "
               "'spoiled_reason', 'note']; "
               "olds TEXT[]; news TEXT[]; made_version INTEGER; "
               "BEGIN "
               "IF TG_OP = 'INSERT' THEN "
               "INSERT INTO policy_history (policy_id, version, changed_at, user_name, "
               "workstation, db_user, field, old_value, new_value) VALUES (NEW.id, "
               "NEW.version, made_at, CASE WHEN claimed_user = '' THEN NEW.operator "
               "ELSE claimed_user END, CASE WHEN claimed_workstation = '' THEN "
               "NEW.workstation ELSE claimed_workstation END, session_user, recorded_as, '', ''); "
               "RETURN NEW; "
               "END IF; "
               "olds := ARRAY[OLD.form_series, COALESCE(OLD.form_number, ''), "
               "CASE OLD.status WHEN 0 THEN 'issued' WHEN 1 THEN 'spoiled' "
               "ELSE OLD.status::TEXT END, OLD.spoiled_reason, OLD.note]; "
               "news := ARRAY[NEW.form_series, COALESCE(NEW.form_number, ''), "
               "CASE NEW.status WHEN 0 THEN 'issued' WHEN 1 THEN 'spoiled' "
               "ELSE NEW.status::TEXT END, NEW.spoiled_reason, NEW.note]; "
               "made_version := OLD.version; "
               "FOR i IN 1 .. array_length(fields, 1) LOOP "
               "IF olds[i] IS DISTINCT FROM news[i] THEN "
               "made_version := made_version + 1; "
               "INSERT INTO policy_history (policy_id, version, changed_at, user_name, "
               "workstation, db_user, field, old_value, new_value) VALUES (OLD.id, "
               "made_version, made_at, claimed_user, claimed_workstation, session_user, "
               "fields[i], "
               "olds[i], news[i]); "
               "END IF; "
               "END LOOP; "
               "NEW.version := made_version; "
               "RETURN NEW; "
               "END$$")
        .arg(Latin1(kClaimedUserSetting), Latin1(kClaimedWorkstationSetting), Latin1(kRecordedKey),
             Latin1(kClaimedRecordedAsSetting), Latin1(kRestoredFromJournalKey));
}

// The function runs as its owner, with the owner's tables first on its path and no one's
// temporary tables in place of them.
QString OwnersSearchPath() {
    return QStringLiteral("SELECT set_config('search_path', "
                          "quote_ident(current_schema()) || ', pg_temp', true)");
}

} // namespace

QStringList RegisterHistorySchemaStep(bool postgres) {
    QStringList statements{
        QStringLiteral("ALTER TABLE policy_history ADD COLUMN db_user TEXT NOT NULL DEFAULT ''"),
    };
    if (!postgres) {
        return statements;
    }
    return statements << QStringList{
               OwnersSearchPath(),
               HistoryFunction(),
               QStringLiteral("CREATE TRIGGER policies_recorded AFTER INSERT ON policies "
                              "FOR EACH ROW EXECUTE FUNCTION policy_history_written()"),
               QStringLiteral("CREATE TRIGGER policies_changed BEFORE UPDATE ON policies "
                              "FOR EACH ROW EXECUTE FUNCTION policy_history_written()"),
               // Whoever an earlier set-up let add lines of history may no longer.
               QStringLiteral(
                   "DO $$DECLARE holder TEXT; BEGIN "
                   "FOR holder IN SELECT DISTINCT g.grantee FROM "
                   "information_schema.role_table_grants g WHERE g.table_schema = "
                   "current_schema() AND g.table_name = 'policy_history' AND "
                   "g.privilege_type = 'INSERT' AND g.grantee <> current_user LOOP "
                   "EXECUTE format('REVOKE INSERT ON policy_history FROM %s', "
                   "CASE WHEN holder = 'PUBLIC' THEN 'PUBLIC' ELSE quote_ident(holder) END); "
                   "END LOOP; END$$"),
           };
}

QStringList RestoredHistorySchemaStep(bool postgres) {
    if (!postgres) {
        return {};
    }
    return {OwnersSearchPath(), HistoryFunction()};
}
