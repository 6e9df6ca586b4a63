#pragma once

#include "alignment_measure/measurement_refusal.h"
#include "policy/choices.h"

#include <QString>

// Why a picture was refused, in the language given, with the figure it names where it has one,
// written as the window writes figures.
QString RefusalText(TLanguage language, const TMeasurementRefused& refusal);
