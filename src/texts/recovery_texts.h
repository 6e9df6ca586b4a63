#pragma once

#include "policy/choices.h"

#include <string_view>

// What the start finds of a damaged or missing register, what it offers, and what is said of the
// records a register that lost some got back from the workstation's journal. In a pattern, %1 and
// %2 stand for what the code that raises it puts in.
struct TRecoveryTexts {
    // %1: the register's file; %2: why, as SQLite or the system says it.
    std::u16string_view Missing, Empty, Unreadable, NotADatabase, NotARegister, Damaged;
    // %1: where the damaged file now is.
    std::u16string_view SetAside;
    // %1: when the backup was made.
    std::u16string_view OfferBackup;
    // %1: how many days the journal keeps what it delivered.
    std::u16string_view OfferNew;
    // The register's refusal while it is set aside and not restored.
    std::u16string_view StaysClosed;
    // %1: when the backup was made.
    std::u16string_view Restored;
    // %1: the backup; %2: why.
    std::u16string_view RestoreFailed;
    // %1: how many records came back.
    std::u16string_view CameBack;
    // For the register label's tip. %1: when; %2: how many.
    std::u16string_view Refilled;
};

const TRecoveryTexts& RecoveryTexts(TLanguage language);
