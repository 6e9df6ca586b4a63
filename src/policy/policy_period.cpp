/*
 * Works out how many months a term has and the last day a policy covers, which is the day before
 * the closing date.
 */
#include "policy_period.h"

#include <stdexcept>

using namespace std::chrono;

int TermMonths(TPolicyTerm term) {
    switch (term) {
    case TPolicyTerm::OneYear:
        return 12;
    case TPolicyTerm::ThreeMonths:
        return 3;
    case TPolicyTerm::SixMonths:
        return 6;
    case TPolicyTerm::NineMonths:
        return 9;
    }
    throw std::invalid_argument("unknown policy term");
}

year_month_day PolicyEndDate(year_month_day start, int months) {
    year_month_day closing = start + std::chrono::months{months};
    // Adding months keeps the day number: 31 August plus six months is 31 February, which becomes
    // the last of February.
    if (!closing.ok()) {
        closing = year_month_day_last(closing.year(), month_day_last(closing.month()));
    }
    return year_month_day(sys_days(closing) - days{1});
}

TOpeningDates OpeningDates(year_month_day today) {
    const year_month_day start(sys_days(today) + days{1});
    return {start, PolicyEndDate(start, 12), today};
}
