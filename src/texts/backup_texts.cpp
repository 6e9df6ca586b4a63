/*
 * Holds the backup wording once in Uzbek and once in Russian, as compile-time tables private to
 * this file, and hands out a reference to the one the language picks. The patterns go out with %1
 * and %2 still in them; nothing is filled in here.
 */
#include "backup_texts.h"

namespace {

constexpr TBackupTexts kUzbek{
    .OpenRegisterItem = u"Реестрни очиш",
    .BackupItem = u"Захира нусха",
    .FolderTitle = u"Захира нусха сақланадиган жилд",
    .Progress = u"Реестрнинг захира нусхаси олинмоқда: %1 %",
    .Cancel = u"Бекор қилиш",
    .Made = u"Реестрнинг захира нусхаси сақланди:\n%1",
    .ServerRegister = u"Идоранинг умумий реестри серверда сақланади: унинг захира нусхасини "
                      u"сервер маъмури олади.",
    .Failed = u"Реестрнинг захира нусхасини (\"%1\") олиб бўлмади: %2",
    .AutomaticFailed = u"Реестрнинг кунлик захира нусхаси олинмади: %1",
};

constexpr TBackupTexts kRussian{
    .OpenRegisterItem = u"Открыть реестр",
    .BackupItem = u"Резервная копия",
    .FolderTitle = u"Папка для резервной копии",
    .Progress = u"Создаётся резервная копия реестра: %1 %",
    .Cancel = u"Отмена",
    .Made = u"Резервная копия реестра сохранена:\n%1",
    .ServerRegister = u"Общий реестр офиса хранится на сервере: его резервные копии делает "
                      u"администратор сервера.",
    .Failed = u"Не удалось сделать резервную копию реестра (\"%1\"): %2",
    .AutomaticFailed = u"Ежедневная резервная копия реестра не сделана: %1",
};

} // namespace

// Anything but Russian gives the Uzbek table, so no value of `language` makes this throw. The
// reference stays valid for the program's whole run.
const TBackupTexts& BackupTexts(TLanguage language) {
    return language == TLanguage::Russian ? kRussian : kUzbek;
}
