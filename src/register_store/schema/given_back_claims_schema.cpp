#include "schema_steps.h"

QStringList GivenBackClaimsSchemaStep(bool postgres) {
    QStringList statements{
        QStringLiteral("CREATE TABLE form_claims_given_back (claim_uid TEXT PRIMARY KEY, "
                       "series TEXT NOT NULL, value %1 NOT NULL, given_back_at TEXT NOT NULL)")
            .arg(postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")),
    };
    if (postgres) {
        // Whoever may claim forms gives claims back: the operators an office set up before.
        statements << QStringLiteral(
            "DO $$DECLARE holder TEXT; BEGIN "
            "FOR holder IN SELECT DISTINCT p.grantee FROM information_schema.column_privileges p "
            "WHERE p.table_schema = current_schema() AND p.table_name = 'form_numbers' AND "
            "p.column_name = 'claim_uid' AND p.privilege_type = 'UPDATE' AND "
            "p.grantee <> current_user LOOP "
            "EXECUTE format('GRANT SELECT, INSERT ON form_claims_given_back TO %s', "
            "CASE WHEN holder = 'PUBLIC' THEN 'PUBLIC' ELSE quote_ident(holder) END); "
            "END LOOP; END$$");
    }
    return statements;
}
