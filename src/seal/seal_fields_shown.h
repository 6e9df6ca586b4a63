#pragma once

#include "policy/choices.h"
#include "register/print_time.h"
#include "seal_fields.h"

#include <chrono>
#include <string>
#include <vector>

// A day as the window writes it: "20.03.2027".
std::u16string DottedDate(std::chrono::year_month_day day);

// The seal's fields as the check of a policy lists them, in the order of TSealTexts::Fields: the
// form's series and number, the notary, the taxpayer number, the territory in the window's
// language, the sum and the premium grouped by spaces with their tiyin ("223 000 000,00"), the
// three dates, the insurer, the workstation, and the printing time in local time to the minute
// ("19.03.2027 14:04").
std::vector<std::u16string> ShownSealFields(const TSealFields& fields, TLanguage language,
                                            const TUtcOffsetAt& localOffset);
