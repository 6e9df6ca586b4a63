#pragma once

#include "stock.h"

#include <optional>
#include <vector>

// The batch as typed: the series and the numbers trimmed, both numbers of one width, the first
// not after the last, the delivery note and who received it given. Throws TStockError saying what
// is wrong or missing.
TFormBatch ReadBatch(std::u16string_view series, std::u16string_view first,
                     std::u16string_view last, std::chrono::year_month_day receivedOn,
                     std::u16string_view deliveryNote, std::u16string_view receivedBy);

// The numbers of `batch` some batch of `received` already holds in the same series, and that
// batch; nothing when none does. Numbers are compared by value, whatever their width.
struct TBatchOverlap {
    TNumberRange Numbers;
    const TFormBatch* ReceivedBefore;
};
std::optional<TBatchOverlap> FindOverlap(const TFormBatch& batch,
                                         const std::vector<TFormBatch>& received);

// Throws TStockError naming the numbers already received, with the date and delivery note of the
// batch that brought them.
void CheckNoOverlap(const TFormBatch& batch, const std::vector<TFormBatch>& received);

// The text trimmed of spaces at both ends.
std::u16string Trimmed(std::u16string_view text);

// A form number typed for a series: throws TStockError when it is no number.
TFormNumber ReadFormNumber(std::u16string_view text);
