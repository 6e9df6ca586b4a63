# Sourced by scripts/test.sh when run as root: a PostgreSQL cluster of the tests' own in the
# checkout's service folder (scripts/service_folder.sh), on 127.0.0.1 (port 55433, or the next
# free one), with a database and a user for the register's tests whose password, new on every
# run, is only in a PostgreSQL password file of the tests' own. A second user, the clerk, owns
# nothing: the tests give it what the README's office set-up gives the program's user. Two more,
# an operator and a supervisor who is a member of the operator's role, own nothing either: the
# tests give them what the README gives an office's operators and its supervisor. Exports
# NOTARY_TEST_PG_HOST, _PORT, _DATABASE, _USER, _CLERK, _OPERATOR, _SUPERVISOR, PGPASSFILE,
# NOTARY_TEST_PG_CTL (pg_ctl for that cluster, run as the postgres user) and NOTARY_TEST_PG_DATA
# (its data folder, where the server keeps its process id) for the tests of a server that goes
# away or stops answering.

source scripts/packages.sh
source scripts/service_folder.sh
install_missing "the test database server" postgresql

pg_bin=$(find /usr/lib/postgresql -maxdepth 2 -name bin -type d | sort -V | tail -1)
pg_data="$service_folder/postgres"
as_postgres() { runuser -u postgres -- "$@"; }
# A port nothing listens on yet, from 55433 up: another checkout's cluster may hold one.
port_taken() { (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

if [[ ! -f "$pg_data/PG_VERSION" ]]; then
    mkdir -p "$pg_data"
    chown postgres "$pg_data"
    chmod 700 "$pg_data"
    # UTF-8 with a locale that knows Cyrillic letters as letters: pg_trgm takes its trigrams from
    # words, and in the C locale a Cyrillic name has none to give the index.
    as_postgres "$pg_bin/initdb" -D "$pg_data" -U postgres --auth-local=trust --encoding=UTF8 \
        --locale=C.UTF-8 \
        --auth-host=scram-sha-256 >/dev/null
fi
if as_postgres "$pg_bin/pg_ctl" -D "$pg_data" status >/dev/null 2>&1; then
    pg_port=$(cat "$pg_data/test-port")
else
    pg_port=55433
    while port_taken "$pg_port"; do
        pg_port=$((pg_port + 1))
    done
    echo "$pg_port" >"$pg_data/test-port"
    as_postgres "$pg_bin/pg_ctl" -D "$pg_data" -l "$pg_data/server.log" -w \
        -o "-p $pg_port -k $pg_data -c listen_addresses=127.0.0.1" start >/dev/null
fi
psql_admin() { as_postgres "$pg_bin/psql" -h "$pg_data" -p "$pg_port" -U postgres -qAt "$@"; }
# Passwords of this run's own, kept only in the password file the tests read.
new_password() { head -c 18 /dev/urandom | base64 | tr '+/' '-_'; }
pg_password=$(new_password)
clerk_password=$(new_password)
operator_password=$(new_password)
supervisor_password=$(new_password)
if [[ -z $(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = 'notary_test'") ]]; then
    psql_admin -c "CREATE ROLE notary_test LOGIN"
    psql_admin -c "CREATE DATABASE notary_test OWNER notary_test"
fi
if [[ -z $(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = 'notary_test_clerk'") ]]; then
    psql_admin -c "CREATE ROLE notary_test_clerk LOGIN"
fi
if [[ -z $(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = 'notary_test_operator'") ]]; then
    psql_admin -c "CREATE ROLE notary_test_operator LOGIN"
fi
if [[ -z $(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = 'notary_test_supervisor'") ]]; then
    psql_admin -c "CREATE ROLE notary_test_supervisor LOGIN IN ROLE notary_test_operator"
fi
# The register bench puts what its filling wrote on disk before it times what follows.
psql_admin -c "SET client_min_messages = warning" -c "GRANT pg_checkpoint TO notary_test"
psql_admin -c "ALTER ROLE notary_test PASSWORD '$pg_password'"
psql_admin -c "ALTER ROLE notary_test_clerk PASSWORD '$clerk_password'"
psql_admin -c "ALTER ROLE notary_test_operator PASSWORD '$operator_password'"
psql_admin -c "ALTER ROLE notary_test_supervisor PASSWORD '$supervisor_password'"
(umask 077 && printf '127.0.0.1:%s:notary_test:%s:%s\n' \
    "$pg_port" notary_test "$pg_password" "$pg_port" notary_test_clerk "$clerk_password" \
    "$pg_port" notary_test_operator "$operator_password" \
    "$pg_port" notary_test_supervisor "$supervisor_password" >"$PWD/build/pgpass")
unset pg_password clerk_password operator_password supervisor_password

export NOTARY_TEST_PG_HOST=127.0.0.1
export NOTARY_TEST_PG_PORT=$pg_port
export NOTARY_TEST_PG_DATABASE=notary_test
export NOTARY_TEST_PG_USER=notary_test
export NOTARY_TEST_PG_CLERK=notary_test_clerk
export NOTARY_TEST_PG_OPERATOR=notary_test_operator
export NOTARY_TEST_PG_SUPERVISOR=notary_test_supervisor
export PGPASSFILE="$PWD/build/pgpass"
export NOTARY_TEST_PG_DATA="$pg_data"
export NOTARY_TEST_PG_CTL="runuser -u postgres -- $pg_bin/pg_ctl -D $pg_data -w -o '-p $pg_port -k $pg_data -c listen_addresses=127.0.0.1' -l $pg_data/server.log"
echo "Register tests: PostgreSQL $("$pg_bin/postgres" --version | awk '{print $3}') on 127.0.0.1:$pg_port"
