#pragma once

#include "policy/choices.h"

#include <array>
#include <string_view>

// The window's language-dependent captions and list items.
struct TLanguageTexts {
    std::u16string_view TermCaption;
    std::array<std::u16string_view, 4> TermItems; // in TPolicyTerm order
    std::u16string_view BaseAmountCaption;
    std::u16string_view PeriodCaption, StartDateCaption, EndDateCaption, IssueDateCaption;
    std::u16string_view NotaryNameCaption, RequisitesCaption;
    std::u16string_view TerritoryCaption;
    std::array<std::u16string_view, 2> TerritoryItems; // in TTerritory order: city, district
    std::u16string_view SumCaption, PremiumCaption;
    std::u16string_view PrintPageOneCaption, PrintPageTwoCaption, CalculateCaption;
    // Beside a date picker when what was typed names no date: "%1" the text typed, "%2" the date
    // kept.
    std::u16string_view DateNotTakenMessage;
};

const TLanguageTexts& LanguageTexts(TLanguage language);

// The window opens with this premium caption; choosing Uzbek in the list replaces it.
inline constexpr std::u16string_view kOpeningPremiumCaption = u"Суғурта муфофоти:";

// The same in both languages.
struct TFixedTexts {
    std::u16string_view WindowCaption;
    std::u16string_view LanguageCaption;
    std::array<std::u16string_view, 2> LanguageItems; // in TLanguage order
    std::u16string_view NotaryGroupCaption;
    std::u16string_view TariffCaption;
    std::u16string_view ExitMenuItem;
};

inline constexpr TFixedTexts kFixedTexts{
    .WindowCaption = u"Страхование ответственности нотариуса",
    .LanguageCaption = u"Тил / Язык",
    .LanguageItems = {u"Ўзбек", u"Русский"},
    .NotaryGroupCaption = u"Нотариус",
    .TariffCaption = u"Тариф (%)",
    .ExitMenuItem = u"Выход",
};

// The printer menu beside the exit item, and the alignment and preview dialogs.
struct TPrinterTexts {
    std::u16string_view Menu;
    std::u16string_view AlignmentItem, CalibrationItem, PreviewPageOneItem, PreviewPageTwoItem;
    std::u16string_view AlignmentTitle, PrinterCaption;
    std::u16string_view OffsetXCaption, OffsetYCaption, ScaleXCaption, ScaleYCaption;
    std::u16string_view SaveButton, CancelButton;
    std::u16string_view PreviewPageOneTitle, PreviewPageTwoTitle, PrintButton, CloseButton;
    // Page one's seventeen fields in drawing order, as the past-the-edge message names them.
    std::array<std::u16string_view, 17> PageOneFields;
    // "%1" is the list of fields that run past the printable edge of the sheet; asks whether to
    // print all the same.
    std::u16string_view RunsPastEdgeMessage;
};

const TPrinterTexts& PrinterTexts(TLanguage language);

// The register: its menu item, window, table and messages.
struct TRegisterTexts {
    std::u16string_view MenuItem, Title;
    std::u16string_view FilterCaption, FromCaption, ToCaption, StatusCaption, AnyStatus;
    std::array<std::u16string_view, 2> Statuses; // in TRecordStatus order
    std::array<std::u16string_view, 24> Columns;
    std::u16string_view OpenButton, ExportButton, CloseButton;
    // Shown while a long export is written; "%1" the rows written so far. The button stops it,
    // leaving any earlier file as it was.
    std::u16string_view ExportProgress, ExportCancel;
    // "%1" the count of records shown, "%2" the sum of their premiums; and what stands there while
    // the register counts them.
    std::u16string_view TotalsLine, TotalsCounting;
    // Shown when a record opened in the window calculates to other figures; "%1" and "%2" the
    // recorded sum and premium, "%3" and "%4" today's.
    std::u16string_view FiguresDifferMessage;
    // A record holding a language, territory or term outside the window's lists (a row another
    // program wrote) is not opened; "%1" names them as the table shows them.
    std::u16string_view OutsideTheListsMessage;
    // The history of the record chosen in the table: when, who (the workstation's user, then the
    // database's), on which workstation, what changed, from what, to what.
    std::u16string_view HistoryCaption;
    std::array<std::u16string_view, 7> HistoryColumns;
    // What a history line says instead of a field: the record was recorded, was already in the
    // register when its history began to be kept (what was edited before is not known), or was
    // recorded again from the printing workstation's journal after the register lost it.
    std::u16string_view RecordedEvent, RecordedBeforeHistoryEvent, RestoredFromJournalEvent;
};

const TRegisterTexts& RegisterTexts(TLanguage language);
