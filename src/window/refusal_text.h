#pragma once

#include "alignment_measure/measurement_refusal.h"
#include "policy/choices.h"

#include <QString>

// Why a picture was refused, in the language given, with its residual where it has one.
QString RefusalText(TLanguage language, const TMeasurementRefused& refusal);
