#include "language_texts.h"

namespace {

constexpr std::array<TLanguageTexts, 2> kLanguageTexts{{
    {
        .TermCaption = u"Муддат",
        .TermItems = {u"1 Йил", u"3 Ой", u"6 Ой", u"9 Ой"},
        .BaseAmountCaption = u"БХМ миқдори",
        .PeriodCaption = u"Амал килиш муддати",
        .StartDateCaption = u"Бошланиш санаси",
        .EndDateCaption = u"Тугаш санаси",
        .IssueDateCaption = u"Берилган сана",
        .NotaryNameCaption =
            u"Хусусий амалиёт билан шуғулланувчи нотариуснинг тўлиқ номи, Х/Р, ИНН",
        .RequisitesCaption = u"МФО, Банк булинмаси, Нотариуснинг манзили",
        .TerritoryCaption = u"Нотариуснинг руйхатдан утган худуди",
        .TerritoryItems = {u"Шахар", u"Туман"},
        .SumCaption = u"Суғурта суммаси:",
        .PremiumCaption = u"Суғурта мукофоти:",
        .PrintPageOneCaption = u"Полис 1-бет",
        .PrintPageTwoCaption = u"Полис 2-бет",
        .CalculateCaption = u"Хисоблаш",
    },
    {
        .TermCaption = u"Срок",
        .TermItems = {u"1 Год", u"3 Месяца", u"6 Месяцев", u"9 Месяцев"},
        .BaseAmountCaption = u"Размер БРВ",
        .PeriodCaption = u"Период действия полиса",
        .StartDateCaption = u"Начало",
        .EndDateCaption = u"Конец",
        .IssueDateCaption = u"Дата выдачи",
        .NotaryNameCaption = u"Полное наименование частного нотариуса, Р/С, ИНН",
        .RequisitesCaption = u"МФО, Отделение банка, Адрес нотариуса",
        .TerritoryCaption = u"Территория деятельности нотариуса",
        .TerritoryItems = {u"Город", u"Район"},
        .SumCaption = u"Страховая сумма:",
        .PremiumCaption = u"Страховая премия:",
        .PrintPageOneCaption = u"Полис 1-стр.",
        .PrintPageTwoCaption = u"Полис 2-стр.",
        .CalculateCaption = u"Рассчитать",
    },
}};

} // namespace

const TLanguageTexts& LanguageTexts(TLanguage language) {
    return kLanguageTexts.at(static_cast<std::size_t>(language));
}
