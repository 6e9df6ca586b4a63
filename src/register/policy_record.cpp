#include "policy_record.h"

#include <cstdio>

std::string IsoDate(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::chrono::year_month_day DateFromIso(std::string_view text) {
    int year = 0;
    unsigned month = 0, day = 0;
    char tail = 0;
    const std::string copy(text);
    if (copy.size() != 10 ||
        std::sscanf(copy.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) != 3) {
        return {};
    }
    return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month),
                                       std::chrono::day(day));
}

std::string FigureDigits(std::u16string_view grouped) {
    std::string digits;
    for (const char16_t c : grouped) {
        if ((c >= u'0' && c <= u'9') || (c == u'-' && digits.empty())) {
            digits += static_cast<char>(c);
        }
    }
    return digits;
}
