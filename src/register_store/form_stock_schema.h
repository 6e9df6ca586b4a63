#pragma once

#include <QStringList>

// The schema step that adds the forms of strict accountability: the batches received, and every
// form received with its one state. A number is used once in its series (the key), a state
// goes only with what it needs (a spoiled form's reason, a lost form's day: columns the
// operators' grants leave out are what keeps them from marking a form lost), and a form written
// off stays written off, whoever asks.
QStringList FormStockSchemaStep(bool postgres);
