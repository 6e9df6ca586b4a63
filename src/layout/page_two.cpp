/*
 * Lays out the second page with the picture first, because items are drawn in order and the date
 * must land on top of it.
 */
#include "page_two.h"

#include "print_dates.h"

TPageLayout BuildPageTwo(std::chrono::year_month_day issueDate, TStoredPicture picture) {
    return {{
        {15, 15, picture},
        {3150, 6450, YearPiece(issueDate)},
        {3600, 6450, DayPiece(issueDate)},
        {4000, 6450, MonthName(issueDate)},
    }};
}
