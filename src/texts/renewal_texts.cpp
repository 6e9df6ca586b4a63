#include "renewal_texts.h"

#include "policy/text_encoding.h"

namespace {

constexpr TRenewalTexts kUzbek{
    .MenuItem = u"Муддати тугаётганлар",
    .Title = u"Муддати тугаётган полислар",
    .DaysCaption = u"Тугаш муддати:",
    .DaysItem = u"%1 кун ичида",
    .Columns = {u"Нотариус", u"Реквизитлар", u"Ҳудуд", u"Тугаш санаси", u"Сўнгги мукофот",
                u"Берган иш жойи"},
    .TotalsLine = u"Полислар: %1, мукофотлар жами: %2",
    .RenewButton = u"Янгилаш",
    .PrintButton = u"Чоп этиш",
    .CsvButton = u"CSV га чиқариш",
    .CloseButton = u"Ёпиш",
    .PrintedHeading = u"%1 ҳолатига, тугаш санаси %2 гача",
    .NoneChosen = u"Рўйхатдан янгиланадиган полисни танланг.",
};

constexpr TRenewalTexts kRussian{
    .MenuItem = u"Истекающие полисы",
    .Title = u"Истекающие полисы",
    .DaysCaption = u"Срок окончания:",
    .DaysItem = u"в течение %1 дней",
    .Columns = {u"Нотариус", u"Реквизиты", u"Территория", u"Дата окончания", u"Последняя премия",
                u"Рабочее место"},
    .TotalsLine = u"Полисов: %1, сумма премий: %2",
    .RenewButton = u"Продлить",
    .PrintButton = u"Печать",
    .CsvButton = u"Экспорт в CSV",
    .CloseButton = u"Закрыть",
    .PrintedHeading = u"На %1, дата окончания до %2",
    .NoneChosen = u"Выберите в списке полис, который нужно продлить.",
};

// Which of Russian's three forms a count takes: 1 (and 21, 31…), 2–4 (and 22–24…), or the rest
// (5–20, 25–30…, and 11–14 whatever they end in).
int RussianForm(std::size_t count) {
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) {
        return 2;
    }
    if (last == 1) {
        return 0;
    }
    return last >= 2 && last <= 4 ? 1 : 2;
}

std::u16string Number(std::size_t value) {
    return FromAscii(std::to_string(value));
}

} // namespace

const TRenewalTexts& RenewalTexts(TLanguage language) {
    return language == TLanguage::Russian ? kRussian : kUzbek;
}

std::u16string RenewalsDueLabel(TLanguage language, int days, std::size_t count) {
    if (count == 0) {
        return {};
    }
    const std::u16string daysText = Number(static_cast<std::size_t>(days));
    if (language == TLanguage::Uzbek) {
        return daysText + u" кун ичида " + Number(count) + u" та полис тугайди";
    }
    constexpr std::u16string_view dayForms[] = {u" день", u" дня", u" дней"};
    constexpr std::u16string_view verbs[] = {u"истекает ", u"истекают ", u"истекает "};
    constexpr std::u16string_view policyForms[] = {u" полис", u" полиса", u" полисов"};
    const int form = RussianForm(count);
    return daysText + std::u16string(dayForms[RussianForm(static_cast<std::size_t>(days))]) +
           u": " + std::u16string(verbs[form]) + Number(count) + std::u16string(policyForms[form]);
}
