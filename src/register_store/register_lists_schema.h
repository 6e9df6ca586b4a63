#pragma once

#include <QStringList>

// The schema step that keeps a record's language, territory, term and status within the lists
// the window shows them from, whoever writes the record. The records already there are left as
// they are, whatever they hold: the window shows a value outside its list as such.
QStringList RegisterListsSchemaStep(bool postgres);
