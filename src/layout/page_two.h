#pragma once

#include "page_layout.h"

#include <chrono>

// The stored picture of the policy's second page, 15 pixels in, with the date of issue over it.
TPageLayout BuildPageTwo(std::chrono::year_month_day issueDate, TStoredPicture picture);
