#include "seal_fields_shown.h"

#include "policy/text_encoding.h"
#include "register/policy_record.h"
#include "texts/language_texts.h"

namespace {

using namespace std::chrono;

std::u16string WithTiyin(std::uint64_t tiyin) {
    std::string whole = std::to_string(tiyin / 100);
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(whole.size()) - 3; at > 0; at -= 3) {
        whole.insert(static_cast<std::size_t>(at), 1, ' ');
    }
    whole += ',';
    AppendPadded(whole, static_cast<long long>(tiyin % 100), 2);
    return FromAscii(whole);
}

std::u16string LocalMinute(std::int64_t secondsUtc, const TUtcOffsetAt& localOffset) {
    const sys_seconds utc{seconds(secondsUtc)};
    const sys_seconds local = utc + localOffset(utc);
    const sys_days day = floor<days>(local);
    const hh_mm_ss<seconds> time(local - day);
    std::string text;
    AppendPadded(text, time.hours().count(), 2);
    text += ':';
    AppendPadded(text, time.minutes().count(), 2);
    return DottedDate(year_month_day(day)) + u' ' + FromAscii(text);
}

} // namespace

std::u16string DottedDate(year_month_day day) {
    std::string text;
    AppendPadded(text, static_cast<unsigned>(day.day()), 2);
    text += '.';
    AppendPadded(text, static_cast<unsigned>(day.month()), 2);
    text += '.';
    AppendPadded(text, static_cast<int>(day.year()), 4);
    return FromAscii(text);
}

std::vector<std::u16string> ShownSealFields(const TSealFields& f, TLanguage language,
                                            const TUtcOffsetAt& localOffset) {
    std::u16string form = FromUtf8(f.FormSeries);
    if (!f.FormNumber.empty()) {
        form += (form.empty() ? u"" : u" ") + FromUtf8(f.FormNumber);
    }
    return {form,
            FromUtf8(f.NotaryName),
            FromUtf8(f.TaxpayerNumber),
            std::u16string(
                LanguageTexts(language).TerritoryItems.at(static_cast<std::size_t>(f.Territory))),
            WithTiyin(f.SumTiyin),
            WithTiyin(f.PremiumTiyin),
            DottedDate(f.Start),
            DottedDate(f.End),
            DottedDate(f.Issue),
            FromUtf8(f.Insurer),
            FromUtf8(f.Workstation),
            LocalMinute(f.PrintedAt, localOffset)};
}
