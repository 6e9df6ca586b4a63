/*
 * Holds the words of the form stock's menu, dialogs, report and messages in Uzbek and Russian, as
 * one constant table with an entry for each language. StockTexts picks the entry by the language's
 * numeric value and hands out a reference, so callers read the texts straight from the table and
 * no string is built or copied here. Patterns keep their numbered marks; whoever raises a message
 * fills them in. The table is built at compile time, so it needs no setting up before the first
 * call.
 */
#include "stock_texts.h"

namespace {

// Only their order ties the entries to TLanguage: Uzbek first, Russian second. Within an entry the
// members must follow their order in TStockTexts, or it does not compile. The inner lists have no
// such check: with two States swapped, a lost form would be shown as spoiled. Marks are numbered
// because the words fall differently around them: ReportPeriod with 1.05 and 31.05 gives "1.05 дан
// 31.05 гача" here and "с 1.05 по 31.05" below. Literals split over two lines are joined as they
// stand, so the space before the closing quote is needed.
constexpr std::array<TStockTexts, 2> kStockTexts{{
    {
        .Menu = u"Бланкалар",
        .ReceiveItem = u"Бланкаларни қабул қилиш",
        .WriteOffItem = u"Бланкани ҳисобдан чиқариш",
        .ReportItem = u"Бланкалардан фойдаланиш ҳисоботи",
        .ReceiveTitle = u"Бланкалар партиясини қабул қилиш",
        .SeriesCaption = u"Серияси",
        .FirstCaption = u"Биринчи рақам",
        .LastCaption = u"Охирги рақам",
        .ReceivedOnCaption = u"Қабул қилинган сана",
        .DeliveryNoteCaption = u"Юк хати рақами",
        .ReceivedByCaption = u"Қабул қилган",
        .WriteOffTitle = u"Бланкани ҳисобдан чиқариш",
        .NumberCaption = u"Бланка рақами",
        .WriteOffKindCaption = u"Нима",
        .WriteOffKinds = {u"бузилган", u"йўқолган", u"ҳисобдан чиқариш далолатномаси"},
        .ReasonCaption = u"Бузилиш сабаби",
        .DateCaption = u"Йўқолгани аниқланган сана",
        .ActNumberCaption = u"Далолатнома рақами",
        .ActDateCaption = u"Далолатнома санаси",
        .NumberingTitle = u"Полис бланкаси",
        .NumberingPrompt = u"Принтерга %1 серияли %2 рақамли бланка қўйилганини текширинг ёки "
                           u"қўйилган бланканинг рақамини ёзинг",
        .OkButton = u"Тасдиқлаш",
        .CancelButton = u"Бекор қилиш",
        .ReportTitle = u"Қатъий ҳисобдаги бланкалардан фойдаланиш ҳисоботи",
        .ReportPeriod = u"%1 дан %2 гача",
        .FromCaption = u"Давр: дан",
        .ToCaption = u"гача",
        .PrintButton = u"Чоп этиш",
        .PdfButton = u"PDF га чиқариш",
        .CsvButton = u"CSV га чиқариш",
        .CloseButton = u"Ёпиш",
        .ReportColumns = {u"Серия", u"Кўрсаткич", u"Сони", u"Рақамлар", u"Сана", u"Сабаби",
                          u"Далолатнома", u"Далолатнома санаси"},
        .ReportLines = {u"Давр бошига қолдиқ", u"Қабул қилинди", u"Берилди", u"Бузилди", u"Йўқолди",
                        u"Ҳеч қаерда йўқ (номувофиқлик)", u"Давр охирига қолдиқ"},
        .States = {u"омборда", u"берилган", u"бузилган", u"йўқолган"},
        .Discrepancies = {u"Номувофиқлик: қабул қилинган, ҳеч қаерда йўқ",
                          u"Номувофиқлик: ишлатилган, қабул қилинмаган",
                          u"Номувофиқлик: икки марта қабул қилинган",
                          u"Номувофиқлик: бир кундан ортиқ олдин берилган, лекин уни ҳеч қайси "
                          u"полис олмаган"},
        .NotAFormNumber = u"«%1» бланка рақами эмас: фақат рақамлар, 18 тагача",
        .NoSeries = u"Бланка сериясини ёзинг",
        .NoReason = u"Бланка бузилиш сабабини ёзинг",
        .FirstAfterLast = u"Биринчи рақам охиргисидан катта: %1",
        .WidthsDiffer = u"%1 ва %2 рақамлари хонаси ҳар хил: партия рақамлари бир хил "
                        u"узунликда ёзилади",
        .BatchOverlaps = u"Партия қабул қилинмади: %1 серияли %2 бланкалари %3 куни %4-сонли "
                         u"юк хати билан аллақачон қабул қилинган",
        .NotReceived = u"%1 серияли %2 бланкаси қабул қилинмаган",
        .AlreadyUsed = u"%1 серияли %2 бланкаси омборда эмас: у аллақачон %3",
        .TakenMeanwhile = u"%1 серияли %2 бланкасини шу орада бошқа компьютер олди: кейингиси "
                          u"таклиф қилинади",
        .ActOnlyForWrittenOff = u"%1 серияли %2 бланкаси бузилган ёки йўқолган эмас: "
                                u"далолатнома фақат ҳисобдан чиқарилган бланкага ёзилади",
    },
    {
        .Menu = u"Бланки",
        .ReceiveItem = u"Приём бланков",
        .WriteOffItem = u"Списание бланка",
        .ReportItem = u"Отчёт об использовании бланков",
        .ReceiveTitle = u"Приём партии бланков",
        .SeriesCaption = u"Серия",
        .FirstCaption = u"Первый номер",
        .LastCaption = u"Последний номер",
        .ReceivedOnCaption = u"Дата приёма",
        .DeliveryNoteCaption = u"Номер накладной",
        .ReceivedByCaption = u"Принял",
        .WriteOffTitle = u"Списание бланка",
        .NumberCaption = u"Номер бланка",
        .WriteOffKindCaption = u"Что",
        .WriteOffKinds = {u"испорчен", u"утрачен", u"акт списания"},
        .ReasonCaption = u"Причина порчи",
        .DateCaption = u"Дата обнаружения утраты",
        .ActNumberCaption = u"Номер акта",
        .ActDateCaption = u"Дата акта",
        .NumberingTitle = u"Бланк полиса",
        .NumberingPrompt = u"Проверьте, что в принтере бланк серии %1 номер %2, или введите "
                           u"номер заложенного бланка",
        .OkButton = u"Подтвердить",
        .CancelButton = u"Отмена",
        .ReportTitle = u"Отчёт об использовании бланков строгой отчётности",
        .ReportPeriod = u"с %1 по %2",
        .FromCaption = u"Период: с",
        .ToCaption = u"по",
        .PrintButton = u"Печать",
        .PdfButton = u"Экспорт в PDF",
        .CsvButton = u"Экспорт в CSV",
        .CloseButton = u"Закрыть",
        .ReportColumns = {u"Серия", u"Показатель", u"Количество", u"Номера", u"Дата", u"Причина",
                          u"Акт", u"Дата акта"},
        .ReportLines = {u"Остаток на начало", u"Получено", u"Выдано", u"Испорчено", u"Утрачено",
                        u"Нигде нет (расхождение)", u"Остаток на конец"},
        .States = {u"на складе", u"выдан", u"испорчен", u"утрачен"},
        .Discrepancies = {u"Расхождение: получен, но нигде нет",
                          u"Расхождение: использован, но не получен",
                          u"Расхождение: получен дважды",
                          u"Расхождение: выдан больше суток назад, но ни одного полиса на нём "
                          u"нет"},
        .NotAFormNumber = u"«%1» не номер бланка: только цифры, не больше 18",
        .NoSeries = u"Введите серию бланков",
        .NoReason = u"Введите причину порчи бланка",
        .FirstAfterLast = u"Первый номер больше последнего: %1",
        .WidthsDiffer = u"В номерах %1 и %2 разное число знаков: номера партии пишутся одной "
                        u"длины",
        .BatchOverlaps = u"Партия не принята: бланки серии %1 %2 уже получены %3 по накладной "
                         u"№%4",
        .NotReceived = u"Бланк серии %1 номер %2 не поступал",
        .AlreadyUsed = u"Бланка серии %1 номер %2 нет на складе: он уже %3",
        .TakenMeanwhile = u"Бланк серии %1 номер %2 тем временем взят на другом компьютере: "
                          u"предлагается следующий",
        .ActOnlyForWrittenOff = u"Бланк серии %1 номер %2 не испорчен и не утрачен: акт "
                                u"пишется только списанному бланку",
    },
}};

} // namespace

// The reference stays valid for the whole run: the table has static storage and its views point at
// string literals, which live as long. A caller may keep it, but it stays with the language it was
// asked for, so after a switch of language the texts have to be fetched again. Texts with marks
// come back unfilled: the Russian NotReceived reads "Бланк серии AB номер 0012 не поступал" only
// once AB and 0012 are put in.
const TStockTexts& StockTexts(TLanguage language) {
    // The enumerator's value is the index, 0 for the first entry and 1 for the second. A value of
    // 2, as a third language added without its texts would have, makes at() throw
    // std::out_of_range instead of reading past the table.
    return kStockTexts.at(static_cast<std::size_t>(language));
}
