/*
 * Works out a period's usage report by walking, series by series, the received numbers and the
 * recorded forms side by side in ascending order. BuildStockReport sets unreadable entries aside,
 * groups and sorts the rest, and hands each distinct received number, with its form or none, to a
 * TSeriesBuilder. The builder decides from the days which balance lines the number counts on,
 * while the walk gathers discrepancies and write-offs. Matching forms to numbers with one forward
 * pass depends on both lists being sorted by value.
 */
#include "stock_report.h"

#include <algorithm>
#include <map>

namespace {

using Day = std::chrono::year_month_day;

// A number as the batches bring it: its value, width and the day it came.
struct TReceived {
    std::int64_t Value;
    int Width;
    Day On;
};

// Goes by the days, not by the form's State field, and asks for the gravest state first: a form
// issued on the 3rd and spoiled on the 10th is Issued on the 9th and Spoiled from the 10th.
TFormState StateOn(const TStockForm& form, Day day) {
    if (form.LostOn && *form.LostOn <= day) {
        return TFormState::Lost;
    }
    if (form.SpoiledOn && *form.SpoiledOn <= day) {
        return TFormState::Spoiled;
    }
    if (form.IssuedOn && *form.IssuedOn <= day) {
        return TFormState::Issued;
    }
    return TFormState::InStock;
}

std::optional<Day> LeftStockOn(const TStockForm& form) {
    std::optional<Day> first;
    for (const auto& day : {form.IssuedOn, form.SpoiledOn, form.LostOn}) {
        if (day && (!first || *day < *first)) {
            first = day;
        }
    }
    return first;
}

// InStock maps to End just to give a value: Add gets it when the form left after the period, and
// then puts nothing on the leaving line.
TStockLine LineOf(TFormState state) {
    switch (state) {
    case TFormState::Issued:
        return TStockLine::Issued;
    case TFormState::Spoiled:
        return TStockLine::Spoiled;
    case TFormState::Lost:
        return TStockLine::Lost;
    case TFormState::InStock:
        break;
    }
    return TStockLine::End;
}

// Builds one series' lines from its numbers in ascending order.
class TSeriesBuilder {
  public:
    TSeriesBuilder(Day from, Day to) : from_(from), to_(to) {}

    // A received number with its form, if one is recorded.
    void Add(const TReceived& number, const TStockForm* form) {
        std::optional<Day> left;
        TStockLine leftAs = TStockLine::Nowhere;
        // With no form recorded the number leaves as Nowhere on the day it came, so that it is
        // taken off again and the balance still adds up.
        if (form == nullptr) {
            left = number.On;
        } else if ((left = LeftStockOn(*form))) {
            // A form dated the 3rd from a batch of the 5th leaves on the 5th; otherwise it could
            // leave in a period before the one that received it.
            left = std::max(*left, number.On);
            // The day is that of the first change, the line that of the state at the period's end.
            // A form issued in March and spoiled in April counts as Issued in March's report and
            // on no line of April's.
            leftAs = LineOf(StateOn(*form, to_));
        }
        const auto add = [&](TStockLine line) {
            lines_[static_cast<std::size_t>(line)].Add(number.Value, number.Width);
        };
        // A form that leaves on the period's first day still belongs to the opening stock, and is
        // then taken off by the leaving line below.
        if (number.On < from_ && (!left || *left >= from_)) {
            add(TStockLine::Start);
        }
        if (from_ <= number.On && number.On <= to_) {
            add(TStockLine::Received);
        }
        if (left && from_ <= *left && *left <= to_) {
            add(leftAs);
        }
        // With from_ not after to_, a number put on Start or Received goes on exactly one more
        // line, its leaving line or End. That is what makes the balance add up, so these four
        // conditions must change together.
        if (number.On <= to_ && (!left || *left > to_)) {
            add(TStockLine::End);
        }
    }

    TSeriesBalance Balance(std::u16string series) const {
        TSeriesBalance balance{.Series = std::move(series)};
        for (std::size_t i = 0; i < kStockLines; ++i) {
            balance.Lines[i] = {lines_[i].Count(), lines_[i].Ranges()};
        }
        return balance;
    }

  private:
    Day from_, to_;
    std::array<TRangeBuilder, kStockLines> lines_{};
};

TFormCount CountOf(const TRangeBuilder& builder) {
    return {builder.Count(), builder.Ranges()};
}

} // namespace

TStockReport BuildStockReport(const std::vector<TFormBatch>& batches,
                              const std::vector<TStockForm>& forms, Day from, Day to, Day today) {
    // Issued before this day: a whole day has passed since.
    const Day strandedBefore{std::chrono::sys_days(today) - std::chrono::days(1)};
    TStockReport report{.From = from, .To = to};
    // Series by series, each batch's numbers and each form in ascending order of their values.
    std::map<std::u16string, std::vector<const TFormBatch*>> batchesOf;
    for (const TFormBatch& batch : batches) {
        if (!batch.Unreadable.empty()) {
            report.Unreadable.push_back({.Batch = true,
                                         .Series = batch.Series,
                                         .Numbers = batch.Unreadable,
                                         .ReceivedOn = batch.ReceivedOn});
            continue;
        }
        batchesOf[batch.Series].push_back(&batch);
    }
    std::map<std::u16string, std::vector<const TStockForm*>> formsOf;
    for (const TStockForm& form : forms) {
        if (!form.Unreadable.empty()) {
            report.Unreadable.push_back(
                {.Batch = false, .Series = form.Series, .Numbers = form.Unreadable});
            continue;
        }
        formsOf[form.Series].push_back(&form);
    }
    // Indexing creates an empty batch list for a series known from its forms alone. Without that
    // entry the loop below would pass the series by and its forms would not be named as
    // NotReceived.
    for (const auto& [series, ignored] : formsOf) {
        batchesOf[series];
    }
    for (auto& [series, seriesBatches] : batchesOf) {
        std::vector<TReceived> received;
        for (const TFormBatch* batch : seriesBatches) {
            for (std::int64_t value = batch->First.Value; value <= batch->Last.Value; ++value) {
                received.push_back({value, batch->First.Width, batch->ReceivedOn});
            }
        }
        // A number two batches hold counts once, with the batch that came first.
        std::sort(received.begin(), received.end(), [](const TReceived& a, const TReceived& b) {
            return a.Value != b.Value ? a.Value < b.Value : a.On < b.On;
        });
        std::vector<const TStockForm*>& seriesForms = formsOf[series];
        std::sort(seriesForms.begin(), seriesForms.end(),
                  [](const TStockForm* a, const TStockForm* b) { return a->Value < b->Value; });

        TSeriesBuilder builder(from, to);
        TRangeBuilder nowhere, notReceived, twice, stranded;
        std::size_t f = 0;
        for (std::size_t r = 0; r < received.size(); ++r) {
            const TReceived& number = received[r];
            if (r > 0 && received[r - 1].Value == number.Value) {
                // A number held by three batches comes here twice; the check on the last range's
                // end keeps it from being counted twice.
                if (twice.Ranges().empty() || twice.Ranges().back().Last != number.Value) {
                    twice.Add(number.Value, number.Width);
                }
                continue;
            }
            // Forms passed over here lie in a gap between batches: with 5 to 7 and 10 to 12
            // received, form 8 is found when the walk reaches 10. A form carries no width, so it
            // takes that of the number reached.
            for (; f < seriesForms.size() && seriesForms[f]->Value < number.Value; ++f) {
                notReceived.Add(seriesForms[f]->Value, number.Width);
            }
            const TStockForm* form = nullptr;
            if (f < seriesForms.size() && seriesForms[f]->Value == number.Value) {
                form = seriesForms[f++];
            } else {
                nowhere.Add(number.Value, number.Width);
            }
            builder.Add(number, form);
            // Uses the form's present state, not its state at the period's end. With today the
            // 10th the limit is the 9th: a form issued on the 8th is named, one issued on the 9th
            // not yet.
            if (form != nullptr && form->State == TFormState::Issued && form->WithoutPolicy &&
                form->IssuedOn && *form->IssuedOn < strandedBefore) {
                stranded.Add(number.Value, number.Width);
            }
            if (form != nullptr) {
                // Listed by the day of each event, apart from the balance: a form both spoiled and
                // lost in the period gives two entries, and one issued earlier but spoiled now is
                // listed although no Spoiled line counts it.
                for (const TFormState state : {TFormState::Spoiled, TFormState::Lost}) {
                    const auto& on = state == TFormState::Spoiled ? form->SpoiledOn : form->LostOn;
                    if (on && from <= *on && *on <= to) {
                        report.WrittenOff.push_back({.Series = series,
                                                     .Number = {number.Value, number.Width},
                                                     .State = state,
                                                     .On = *on,
                                                     .Reason = form->SpoiledReason,
                                                     .ActNumber = form->ActNumber,
                                                     .ActDate = form->ActDate});
                    }
                }
            }
        }
        const int width = received.empty() ? 1 : received.back().Width;
        for (; f < seriesForms.size(); ++f) {
            notReceived.Add(seriesForms[f]->Value, width);
        }
        // A series without received numbers gets no balance, just its discrepancies below.
        if (!received.empty()) {
            report.Series.push_back(builder.Balance(series));
        }
        for (const auto& [kind, numbers] :
             {std::pair{TDiscrepancyKind::Nowhere, &nowhere},
              std::pair{TDiscrepancyKind::NotReceived, &notReceived},
              std::pair{TDiscrepancyKind::ReceivedTwice, &twice},
              std::pair{TDiscrepancyKind::IssuedWithoutPolicy, &stranded}}) {
            if (numbers->Count() > 0) {
                report.Discrepancies.push_back({kind, series, CountOf(*numbers)});
            }
        }
    }
    return report;
}
