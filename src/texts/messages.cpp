/*
 * Supplies errors, notices and validation lines in Uzbek and Russian, and fills values into the
 * patterns among them. The tables are fixed at compile time; the one thing that changes is the
 * current message language, shared by the whole program, which SetMessageLanguage stores and
 * Messages reads afresh at each call. A pattern comes from a table, by the current language or by
 * one named outright, and FormatText then puts the arguments in place of its marks. Until a
 * language is set, messages are in Uzbek.
 */
#include "messages.h"

#include <array>
#include <atomic>

namespace {

// Each text starts with a dash, to stand as one line of a list of what is wrong. The 1% minimum is
// written into the wording, not passed in, so a change of that limit has to be made in both
// entries too.
constexpr std::array<TValidationTexts, 2> kValidationTexts{{
    {
        .BaseAmount = u"- БХМ миқдори",
        .TariffMinimum = u"- энг кам тариф 1%",
        .Territory = u"- худуди",
        .NotaryName = u"- нотариус номи",
        .Requisites = u"- реквизитлар",
    },
    {
        .BaseAmount = u"- размер БРВ",
        .TariffMinimum = u"- тариф не может быть меньше 1%",
        .Territory = u"- территория деятельности",
        .NotaryName = u"- наименование",
        .Requisites = u"- реквизиты",
    },
}};

// A mark's number, not its place in the sentence, ties it to an argument, so a translation may
// reorder the marks but must keep each number's meaning the same in both entries. Texts in lower
// case without a full stop, such as QueueStopped, are fragments that read on after a colon, as at
// %2 in PrinterRefused. UnfinishedPrint names its two answers in the text, so the buttons shown
// with it have to carry the same words.
constexpr std::array<TMessageTexts, 2> kMessageTexts{{
    {
        .PrinterFailed = u"\"%1\" принтери саҳифани чоп эта олмади",
        .NoPrinter = u"Саҳифани чоп этиш учун принтер йўқ: чоп этиш тизими жавоб бермаяпти",
        .PrinterRefused = u"\"%1\" принтери саҳифани қабул қилмади: %2",
        .NoSuchQueue = u"бундай чоп этиш навбати йўқ",
        .QueueNotAccepting = u"навбат топшириқларни қабул қилмаяпти",
        .QueueStopped = u"навбат тўхтатилган",
        .BadAlignment = u"\"%1\" принтери учун сақланган тўғрилаш ишлатилмайди: %2 қиймати "
                        u"\"%3\", у рухсат этилган оралиқдаги сон эмас. Тўғрилаш қайта "
                        u"сақлангунча саҳифа тузатишсиз чоп этилади",
        .UnreadableAlignment = u"Принтерларни тўғрилаш маълумотларини \"%1\" файлидан ўқиб "
                               u"бўлмайди. Тўғрилаш қайта сақлангунча саҳифалар тузатишсиз "
                               u"чоп этилади",
        .CannotSaveAlignment = u"Принтерни тўғрилашни \"%1\" файлига сақлаб бўлмайди",
        .NotInRegister = u"Полис чоп этилди, лекин реестрга ёзилмади: %1",
        .RegisterUnavailable = u"\"%1\" реестрини очиб бўлмайди: %2. Чоп этилган полислар шу "
                               u"компьютерда сақланади ва реестр очилганда унга ёзилади",
        .FormNumberTaken = u"%1 %2 бланки реестрда аллақачон бор: бланк рақами ўз сериясида "
                           u"бир марта ишлатилади",
        .DriverMissing = u"Qt SQL нинг %1 драйвери ўрнатилмаган",
        .UnknownReason = u"сабаби номаълум",
        .RecordChanged = u"№%1 ёзув шу орада ўзгартирилди, сизнинг ўзгартиришингиз ёзилмади: "
                         u"%2. Жадвалда ёзувнинг ҳозирги қийматлари",
        .RecordChange = u"«%1» энди «%2» (%3, %4 компьютери)",
        .RecordGone = u"№%1 ёзув реестрда йўқ",
        .NotThePageImage = u"\"%1\" файли ёзилган саҳифа тасвири эмас.",
        .PictureUndecodable = u"Саҳифа расмини ўқиб бўлмайди: %1",
        .StoredPictureMissing = u"Сақланган %1 расми йўқ",
        .UnknownError = u"Номаълум хато",
        .NoA4Sheet = u"\"%1\" принтерида A4 варақ йўқ, полис бланки эса A4 ўлчамида: ҳеч нарса "
                     u"чоп этилмади",
        .RegisterNotAnswering = u"\"%1\" реестри %2 сония ичида жавоб бермади. Сўралган иш "
                                u"сервер жавоб берганда бажарилиши мумкин: кейинроқ текширинг",
        .RegisterUpgrading = u"Реестр янгиланмоқда: %1-қадам (%2 тадан), %3 %",
        .RegisterUpgradingNote = u"Дастурнинг янги версияси олдинги версия реестрини биринчи "
                                 u"очишда янгилайди. Тугагач, реестр шу ерда кўрсатилади. Полислар "
                                 u"ҳозир ҳам чоп этилади ва реестрга кейин ёзилади.",
        .JournalUnavailable = u"Чоп этилган полислар журналини (\"%1\") ишлатиб бўлмайди: %2. "
                              u"Полис реестрга ёзилмасдан чоп этилмайди",
        .UnfinishedPrint = u"Дастур %1 да \"%2\" принтерига полис юборганидан кейин тўхтади "
                           u"(нотариус: %3, мукофот: %4). Бланк принтердан чиқдими?\n\n«Ҳа» — "
                           u"полис реестрга ёзилади. «Йўқ» — ёзилмайди.",
        .DeliveryBacklog = u"Реестрга юборилмаган: %1 та, %2 дан бери",
        .DeliveryProblem = u"\"%1\" реестри: %2. Полислар шу компьютерда сақланган ва реестр "
                           u"жавоб бериши билан унга ёзилади.",
        .FormNumberTakenNote = u"%1 %2 бланки реестрда бошқа ёзувда бор: рақамсиз ёзилди",
        .JournalSetAside = u"Журналнинг %1 та ёзувини ўқиб бўлмади, улар четга олинди (\"%2\")",
    },
    {
        .PrinterFailed = u"Принтер \"%1\" не смог напечатать страницу",
        .NoPrinter = u"Нет принтера для печати страницы: система печати не отвечает",
        .PrinterRefused = u"Принтер \"%1\" не принял страницу: %2",
        .NoSuchQueue = u"такой очереди печати нет",
        .QueueNotAccepting = u"очередь не принимает задания",
        .QueueStopped = u"очередь остановлена",
        .BadAlignment = u"Сохранённая настройка принтера \"%1\" не используется: %2 равно "
                        u"\"%3\", а не числу из допустимого диапазона. Пока настройка не "
                        u"сохранена заново, страница печатается без поправки",
        .UnreadableAlignment = u"Настройки принтеров не читаются из файла \"%1\". Пока "
                               u"настройка не сохранена заново, страницы печатаются без поправки",
        .CannotSaveAlignment = u"Настройку принтера не удаётся сохранить в файл \"%1\"",
        .NotInRegister = u"Полис напечатан, но не записан в реестр: %1",
        .RegisterUnavailable = u"Реестр \"%1\" не открывается: %2. Напечатанные полисы "
                               u"сохраняются на этом компьютере и записываются в реестр, когда он "
                               u"откроется",
        .FormNumberTaken = u"Бланк %1 %2 уже есть в реестре: номер бланка используется в своей "
                           u"серии один раз",
        .DriverMissing = u"драйвер %1 для Qt SQL не установлен",
        .UnknownReason = u"причина неизвестна",
        .RecordChanged = u"Запись №%1 тем временем изменена, ваше изменение не записано: %2. В "
                         u"таблице её текущие значения",
        .RecordChange = u"«%1» теперь «%2» (%3, компьютер %4)",
        .RecordGone = u"Записи №%1 нет в реестре",
        .NotThePageImage = u"Файл \"%1\" не является записанным изображением страницы.",
        .PictureUndecodable = u"Изображение страницы не читается: %1",
        .StoredPictureMissing = u"Нет сохранённого изображения %1",
        .UnknownError = u"Неизвестная ошибка",
        .NoA4Sheet = u"У принтера \"%1\" нет листа A4, а бланк полиса формата A4: ничего не "
                     u"напечатано",
        .RegisterNotAnswering = u"Реестр \"%1\" не ответил за %2 с. Запрошенное может быть "
                                u"выполнено, когда сервер ответит: проверьте позже",
        .RegisterUpgrading = u"Реестр обновляется: шаг %1 из %2, %3 %",
        .RegisterUpgradingNote = u"Новая версия программы при первом открытии обновляет реестр "
                                 u"прежней версии. Когда обновление закончится, реестр появится "
                                 u"здесь. Полисы можно печатать и сейчас: они будут записаны в "
                                 u"реестр позже.",
        .JournalUnavailable = u"Журнал напечатанных полисов (\"%1\") недоступен: %2. Без записи в "
                              u"реестр полис не печатается",
        .UnfinishedPrint = u"Программа остановилась после того, как %1 отправила полис на принтер "
                           u"\"%2\" (нотариус: %3, премия: %4). Вышел ли бланк из принтера?\n\n"
                           u"«Да» — полис записывается в реестр. «Нет» — не записывается.",
        .DeliveryBacklog = u"Не передано в реестр: %1, с %2",
        .DeliveryProblem = u"Реестр \"%1\": %2. Полисы сохранены на этом компьютере и будут "
                           u"записаны в реестр, как только он ответит.",
        .FormNumberTakenNote = u"бланк %1 %2 уже есть в реестре у другой записи: записано без "
                               u"номера",
        .JournalSetAside = u"%1 записей журнала не читаются и отложены (\"%2\")",
    },
}};

// Atomic, so that one thread may change the language while another takes a message, without a data
// race. It is initialised with a constant, so it already holds Uzbek before any code runs.
std::atomic<TLanguage> messageLanguage{TLanguage::Uzbek};

} // namespace

// Takes the language from the caller and leaves the shared one alone. A value without an entry
// throws std::out_of_range from at().
const TMessageTexts& MessageTexts(TLanguage language) {
    return kMessageTexts.at(static_cast<std::size_t>(language));
}

// Affects later calls of Messages only: text already formatted, and references already handed out,
// stay in the language they were taken in.
void SetMessageLanguage(TLanguage language) {
    messageLanguage = language;
}

TLanguage MessageLanguage() {
    return messageLanguage;
}

// The language is read once per call, and the reference then stays with that entry. A message put
// together from several texts should take them all from one reference, or a switch between two
// calls could mix the languages.
const TMessageTexts& Messages() {
    return MessageTexts(messageLanguage);
}

// Goes by the language passed in, not by the one SetMessageLanguage stored, so the two may differ.
const TValidationTexts& ValidationTexts(TLanguage language) {
    return kValidationTexts.at(static_cast<std::size_t>(language));
}

// Replaces %1 to %9 in a single pass from left to right. With the arguments "40" and "step 3", the
// pattern "%2: %1 %" gives "step 3: 40 %": %2 takes index 1, %1 takes index 0, and the last % has
// no digit after it and stays. Inserted text is not scanned again, so an argument that itself
// contains "%1", such as a file name, comes out unchanged. The result owns its characters, so the
// arguments need to live only for the call.
std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> arguments) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length is tested before the next character is read, which keeps a % at the very end
        // from reading past the view. Only one digit counts: "%12" is mark 1 followed by a plain
        // 2, and "%0" is no mark.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - u'1');
            // A mark with no argument, such as %3 when two are given, falls through and is copied
            // as it stands, so the gap shows in the text instead of causing a bad read.
            if (index < arguments.size()) {
                out += *(arguments.begin() + index);
                // Steps over the digit; the loop's own increment steps over the %.
                ++i;
                continue;
            }
        }
        // Copying single UTF-16 units keeps surrogate pairs whole, as neither half of a pair can
        // equal % or a digit.
        out += pattern[i];
    }
    return out;
}
