/*
 * Checks a batch of numbered forms as typed and compares it with the batches already received.
 * ReadBatch stops at the first problem, taking the series, then the papers, then the numbers and
 * their order. CheckNoOverlap is a separate step, which the caller runs on the finished batch.
 * Refusals go through Refuse, which fills the arguments into a message pattern and throws the
 * result as a TStockError.
 */
#include "form_batch.h"

#include "policy/text_encoding.h"
#include "register/policy_record.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <algorithm>

namespace {

[[noreturn]] void Refuse(std::u16string_view pattern,
                         std::initializer_list<std::u16string_view> arguments) {
    throw TStockError(ToUtf8(FormatText(pattern, arguments)));
}

} // namespace

std::u16string Trimmed(std::u16string_view text) {
    // The tab and the no-break space count as spaces here, the same three characters that
    // ParseFormNumber drops.
    const auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return std::u16string(text);
}

TFormNumber ReadFormNumber(std::u16string_view text) {
    const std::optional<TFormNumber> number = ParseFormNumber(text);
    if (!number) {
        Refuse(StockTexts(MessageLanguage()).NotAFormNumber, {Trimmed(text)});
    }
    return *number;
}

TFormBatch ReadBatch(std::u16string_view series, std::u16string_view first,
                     std::u16string_view last, std::chrono::year_month_day receivedOn,
                     std::u16string_view deliveryNote, std::u16string_view receivedBy) {
    const TStockTexts& texts = StockTexts(MessageLanguage());
    TFormBatch batch{.Series = Trimmed(series),
                     .ReceivedOn = receivedOn,
                     .DeliveryNote = Trimmed(deliveryNote),
                     .ReceivedBy = Trimmed(receivedBy)};
    if (batch.Series.empty()) {
        Refuse(texts.NoSeries, {});
    }
    // A batch is accounted for by the papers it came with and the person who took it.
    std::u16string missing;
    // Both fields are looked at before refusing, so one message can name both captions with a
    // comma between them.
    for (const auto& [value, caption] : {std::pair{&batch.DeliveryNote, texts.DeliveryNoteCaption},
                                         std::pair{&batch.ReceivedBy, texts.ReceivedByCaption}}) {
        if (value->empty()) {
            missing += missing.empty() ? u"" : u", ";
            missing += caption;
        }
    }
    if (!missing.empty()) {
        Refuse(texts.BatchIncomplete, {missing});
    }
    batch.First = ReadFormNumber(first);
    batch.Last = ReadFormNumber(last);
    // The width is the number of digits typed: 099 to 100 passes, 99 to 100 is refused. A range
    // has a single width for both its ends.
    if (batch.First.Width != batch.Last.Width) {
        Refuse(texts.WidthsDiffer, {Trimmed(first), Trimmed(last)});
    }
    if (batch.First.Value > batch.Last.Value) {
        // The ends are swapped to make an ascending range for the message: 20 typed before 10
        // shows as 10–20.
        Refuse(texts.FirstAfterLast,
               {RangeText({batch.Last.Value, batch.First.Value, batch.First.Width})});
    }
    return batch;
}

std::optional<TBatchOverlap> FindOverlap(const TFormBatch& batch,
                                         const std::vector<TFormBatch>& received) {
    for (const TFormBatch& before : received) {
        // Series are compared exactly, letter case included. A batch whose Unreadable is not empty
        // takes no part in the comparison.
        if (before.Series != batch.Series || !before.Unreadable.empty()) {
            continue;
        }
        // Two ranges share what lies from the larger first to the smaller last: 100–200 and
        // 150–300 share 150–200. For 100–200 and 201–300 this gives 201 and 200, first after last,
        // so nothing is shared.
        const std::int64_t first = std::max(before.First.Value, batch.First.Value);
        const std::int64_t last = std::min(before.Last.Value, batch.Last.Value);
        if (first <= last) {
            // The pointer leads into `received`, so the result must not outlive that vector or a
            // change to it. The search ends at the first batch that overlaps, and the shared
            // numbers take that batch's width.
            return TBatchOverlap{{first, last, before.First.Width}, &before};
        }
    }
    return std::nullopt;
}

void CheckNoOverlap(const TFormBatch& batch, const std::vector<TFormBatch>& received) {
    if (const std::optional<TBatchOverlap> overlap = FindOverlap(batch, received)) {
        const std::u16string date = FromAscii(IsoDate(overlap->ReceivedBefore->ReceivedOn));
        Refuse(StockTexts(MessageLanguage()).BatchOverlaps,
               {batch.Series, RangeText(overlap->Numbers), date,
                overlap->ReceivedBefore->DeliveryNote});
    }
}
