#include "language_texts.h"

namespace {

// In each entry the initializers have to follow the struct's declaration order, and a field left
// out still compiles, as an empty view; a new caption therefore has to be added to both entries by
// hand. TermItems goes by position: 1 year is item 0, and 3, 6 and 9 months are items 1, 2 and 3.
// Reordering them in one language only would make the same choice show a different term there.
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
        .DateNotTakenMessage = u"Киритилган сана қабул қилинмади: «%1» — бундай сана йўқ. "
                               u"Аввалги сана қолди: %2.",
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
        .DateNotTakenMessage = u"Введённая дата не принята: «%1» — такой даты нет. "
                               u"Оставлена прежняя дата: %2.",
    },
}};

} // namespace

// at() checks the index: a value with no entry, say 2, throws std::out_of_range instead of reading
// past the array, and a negative one becomes a huge index in the cast and throws as well. The
// entry has static storage, so a caller may keep the reference, and the views in it, for as long
// as the program runs.
const TLanguageTexts& LanguageTexts(TLanguage language) {
    return kLanguageTexts.at(static_cast<std::size_t>(language));
}

namespace {

// PageOneFields goes by drawing order, which is not uniform: the sum comes in figures and then in
// words (indexes 4 and 5), the premium in words and then in figures (6 and 7), and each of the
// three dates as year, day, month (8 to 16). Swapping two names compiles, yet the past-the-edge
// message would then name the wrong field. The names are in lower case because they are listed
// inside that message, in place of its %1.
constexpr std::array<TPrinterTexts, 2> kPrinterTexts{{
    {
        .Menu = u"Принтер",
        .AlignmentItem = u"Принтерни тўғрилаш",
        .CalibrationItem = u"Калибровка варағи",
        .PreviewPageOneItem = u"1-бетни олдиндан кўриш",
        .PreviewPageTwoItem = u"2-бетни олдиндан кўриш",
        .AlignmentTitle = u"Принтерни тўғрилаш",
        .PrinterCaption = u"Принтер",
        .OffsetXCaption = u"Ўнгга силжиш, мм",
        .OffsetYCaption = u"Пастга силжиш, мм",
        .ScaleXCaption = u"Эни бўйича масштаб, %",
        .ScaleYCaption = u"Бўйи бўйича масштаб, %",
        .SaveButton = u"Сақлаш",
        .CancelButton = u"Бекор қилиш",
        .PreviewPageOneTitle = u"Полис 1-бет: олдиндан кўриш",
        .PreviewPageTwoTitle = u"Полис 2-бет: олдиндан кўриш",
        .PrintButton = u"Чоп этиш",
        .CloseButton = u"Ёпиш",
        .PageOneFields = {u"суғуртачи номи", u"суғуртачи манзили", u"нотариус номи",
                          u"нотариус реквизитлари", u"суғурта суммаси", u"сумма сўзда",
                          u"мукофот сўзда", u"суғурта мукофоти", u"берилган йил", u"берилган кун",
                          u"берилган ой", u"бошланиш йили", u"бошланиш куни", u"бошланиш ойи",
                          u"тугаш йили", u"тугаш куни", u"тугаш ойи"},
        .RunsPastEdgeMessage = u"Варақ четидан чиқиб кетади: %1. Барибир чоп этилсинми?",
    },
    {
        .Menu = u"Принтер",
        .AlignmentItem = u"Выравнивание принтера",
        .CalibrationItem = u"Калибровочный лист",
        .PreviewPageOneItem = u"Просмотр 1-й страницы",
        .PreviewPageTwoItem = u"Просмотр 2-й страницы",
        .AlignmentTitle = u"Выравнивание принтера",
        .PrinterCaption = u"Принтер",
        .OffsetXCaption = u"Сдвиг вправо, мм",
        .OffsetYCaption = u"Сдвиг вниз, мм",
        .ScaleXCaption = u"Масштаб по ширине, %",
        .ScaleYCaption = u"Масштаб по высоте, %",
        .SaveButton = u"Сохранить",
        .CancelButton = u"Отмена",
        .PreviewPageOneTitle = u"Полис, 1-я страница: просмотр",
        .PreviewPageTwoTitle = u"Полис, 2-я страница: просмотр",
        .PrintButton = u"Печать",
        .CloseButton = u"Закрыть",
        .PageOneFields = {u"название страховщика", u"адрес страховщика", u"имя нотариуса",
                          u"реквизиты нотариуса", u"страховая сумма", u"сумма прописью",
                          u"премия прописью", u"страховая премия", u"год выдачи", u"день выдачи",
                          u"месяц выдачи", u"год начала", u"день начала", u"месяц начала",
                          u"год окончания", u"день окончания", u"месяц окончания"},
        .RunsPastEdgeMessage = u"Выходит за край листа: %1. Всё равно печатать?",
    },
}};

} // namespace

// There is no fallback language here: a third one needs its own entry in this table, as in the
// other two, and the array's size raised to 3. Until then at() throws for it.
const TPrinterTexts& PrinterTexts(TLanguage language) {
    return kPrinterTexts.at(static_cast<std::size_t>(language));
}

namespace {

constexpr std::array<TRegisterTexts, 2> kRegisterTexts{{
    {
        .MenuItem = u"Реестр",
        .Title = u"Берилган полислар реестри",
        .FilterCaption = u"Нотариус (номи ёки реквизитлари)",
        .FromCaption = u"Чоп этилган: дан",
        .ToCaption = u"гача",
        .StatusCaption = u"Ҳолати",
        .AnyStatus = u"Ҳаммаси",
        .Statuses = {u"берилган", u"бузилган"},
        .Columns = {u"№",
                    u"Чоп этилган",
                    u"Ходим",
                    u"Компьютер",
                    u"Принтер",
                    u"Тил",
                    u"БХМ миқдори",
                    u"Тариф (%)",
                    u"Худуд",
                    u"Муддат",
                    u"Бошланиш санаси",
                    u"Тугаш санаси",
                    u"Берилган сана",
                    u"Нотариус",
                    u"Реквизитлар",
                    u"Суғурта суммаси",
                    u"Суғурта мукофоти",
                    u"Суғуртачи",
                    u"Суғуртачи манзили",
                    u"Бланка серияси",
                    u"Бланка рақами",
                    u"Ҳолати",
                    u"Бузилиш сабаби",
                    u"Изоҳ"},
        .OpenButton = u"Ойнада очиш",
        .ExportButton = u"CSV га чиқариш",
        .CloseButton = u"Ёпиш",
        .ExportProgress = u"CSV га чиқарилмоқда: %1 қатор ёзилди",
        .ExportCancel = u"Тўхтатиш",
        .TotalsLine = u"Полислар: %1, мукофотлар жами: %2",
        .TotalsCounting = u"Полислар ва мукофотлар ҳисобланмоқда…",
        .FiguresDifferMessage = u"Ҳисоб-китоб реестрдагидан фарқ қилади: реестрда %1 ва %2, "
                                u"ҳозир %3 ва %4.",
        .OutsideTheListsMessage = u"Ёзувда рўйхатда йўқ қиймат бор (%1): уни ойнада очиб бўлмайди",
        .HistoryCaption = u"Ёзув тарихи",
        .HistoryColumns = {u"Қачон", u"Ходим", u"База фойдаланувчиси", u"Компьютер", u"Нима",
                           u"Аввал", u"Кейин"},
        .RecordedEvent = u"Реестрга ёзилди",
        .RecordedBeforeHistoryEvent = u"Тарих юритилишидан олдин реестрга ёзилган",
        .RestoredFromJournalEvent = u"Иш жойи журналидан реестрга қайта ёзилди",
    },
    {
        .MenuItem = u"Реестр",
        .Title = u"Реестр выданных полисов",
        .FilterCaption = u"Нотариус (имя или реквизиты)",
        .FromCaption = u"Напечатан: с",
        .ToCaption = u"по",
        .StatusCaption = u"Состояние",
        .AnyStatus = u"Все",
        .Statuses = {u"выдан", u"испорчен"},
        .Columns = {u"№",
                    u"Напечатан",
                    u"Сотрудник",
                    u"Компьютер",
                    u"Принтер",
                    u"Язык",
                    u"Размер БРВ",
                    u"Тариф (%)",
                    u"Территория",
                    u"Срок",
                    u"Начало",
                    u"Конец",
                    u"Дата выдачи",
                    u"Нотариус",
                    u"Реквизиты",
                    u"Страховая сумма",
                    u"Страховая премия",
                    u"Страховщик",
                    u"Адрес страховщика",
                    u"Серия бланка",
                    u"Номер бланка",
                    u"Состояние",
                    u"Причина порчи",
                    u"Примечание"},
        .OpenButton = u"Открыть в окне",
        .ExportButton = u"Экспорт в CSV",
        .CloseButton = u"Закрыть",
        .ExportProgress = u"Экспорт в CSV: записано строк: %1",
        .ExportCancel = u"Остановить",
        .TotalsLine = u"Полисов: %1, сумма премий: %2",
        .TotalsCounting = u"Подсчёт полисов и премий…",
        .FiguresDifferMessage = u"Расчёт отличается от реестра: в реестре %1 и %2, сейчас %3 "
                                u"и %4.",
        .OutsideTheListsMessage = u"В записи есть значение не из списка (%1): её нельзя открыть в "
                                  u"окне",
        .HistoryCaption = u"История записи",
        .HistoryColumns = {u"Когда", u"Сотрудник", u"Пользователь базы", u"Компьютер", u"Что",
                           u"Было", u"Стало"},
        .RecordedEvent = u"Записан в реестр",
        .RecordedBeforeHistoryEvent = u"Записан в реестр до начала ведения истории",
        .RestoredFromJournalEvent = u"Вновь записан в реестр из журнала рабочего места",
    },
}};

} // namespace

// The result depends on `language` alone, not on any earlier call. A window that switches language
// has to ask again, since a reference it already holds stays with the old language's entry.
const TRegisterTexts& RegisterTexts(TLanguage language) {
    return kRegisterTexts.at(static_cast<std::size_t>(language));
}
