#pragma once

#include "policy/choices.h"

#include <string_view>

// The register's backups: the register menu's items, the copy made now and its progress, and
// what is said of a backup that failed. In a pattern, %1 and %2 stand for what the code that
// raises it puts in.
struct TBackupTexts {
    // The register menu's item that opens the register window, beside the backup's.
    std::u16string_view OpenRegisterItem;
    std::u16string_view BackupItem, FolderTitle;
    // %1: how much is copied, in per cent.
    std::u16string_view Progress, Cancel;
    // %1: the backup's file.
    std::u16string_view Made;
    // The office's register on its server is backed up there.
    std::u16string_view ServerRegister;
    // %1: the backup's file, %2: why.
    std::u16string_view Failed;
    // For the register's label: an automatic backup that failed. %1: why.
    std::u16string_view AutomaticFailed;
};

const TBackupTexts& BackupTexts(TLanguage language);
