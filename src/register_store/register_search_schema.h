#pragma once

#include "register_schema.h"


// The schema step that lets the database do the register window's work, whatever the register's
// size: the premium and the sum as exact integers of tiyin, the notary's name and requisites
// folded as the core folds them with a trigram index for text inside a word (SQLite's FTS5,
// PostgreSQL's pg_trgm), and the notaries with the latest requisites of each, for the name's
// completion. The records already there are brought over.
TSchemaStep RegisterSearchSchemaStep(bool postgres);
