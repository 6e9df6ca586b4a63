#include "monthly_texts.h"

namespace {

constexpr TMonthlyTexts kUzbek{
    .MenuItem = u"Ойлик ҳисобот",
    .Title = u"Ойлик ҳисобот",
    .FromCaption = u"Ойдан:",
    .ToCaption = u"Ойгача:",
    .MonthCaption = u"Ҳудуд ва тариф бўйича ой:",
    .ChartTitle = u"Ойлар бўйича суғурта мукофотлари",
    .PremiumsAxis = u"Мукофотлар, сўм",
    .MonthColumns = {u"Ой", u"Берилган", u"Бузилган", u"Мукофотлар", u"Ўртача мукофот"},
    .TerritoryColumn = u"Ҳудуд",
    .TariffColumn = u"Тариф (%)",
    .PrintButton = u"Чоп этиш",
    .PdfButton = u"PDF га чиқариш",
    .CsvButton = u"CSV га чиқариш",
    .CloseButton = u"Ёпиш",
};

constexpr TMonthlyTexts kRussian{
    .MenuItem = u"Ежемесячный отчёт",
    .Title = u"Ежемесячный отчёт",
    .FromCaption = u"Месяцы с:",
    .ToCaption = u"по:",
    .MonthCaption = u"Месяц по территориям и тарифам:",
    .ChartTitle = u"Страховые премии по месяцам",
    .PremiumsAxis = u"Премии, сум",
    .MonthColumns = {u"Месяц", u"Выдано", u"Испорчено", u"Премии", u"Средняя премия"},
    .TerritoryColumn = u"Территория",
    .TariffColumn = u"Тариф (%)",
    .PrintButton = u"Печать",
    .PdfButton = u"Экспорт в PDF",
    .CsvButton = u"Экспорт в CSV",
    .CloseButton = u"Закрыть",
};

} // namespace

const TMonthlyTexts& MonthlyTexts(TLanguage language) {
    return language == TLanguage::Russian ? kRussian : kUzbek;
}
