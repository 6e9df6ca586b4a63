#pragma once

#include "policy/choices.h"

#include <array>
#include <string_view>

// The forms of strict accountability: the forms menu, its dialogs, the usage report and the
// stock's messages. In a pattern, %1 to %5 stand for what the code that raises it puts in.
struct TStockTexts {
    std::u16string_view Menu, ReceiveItem, WriteOffItem, ReportItem;

    // Receiving a batch.
    std::u16string_view ReceiveTitle, SeriesCaption, FirstCaption, LastCaption, ReceivedOnCaption,
        DeliveryNoteCaption, ReceivedByCaption;
    // Writing a form off: spoiled with a reason, lost on a date, or the write-off act of either.
    std::u16string_view WriteOffTitle, NumberCaption, WriteOffKindCaption;
    std::array<std::u16string_view, 3> WriteOffKinds; // spoiled, lost, write-off act
    std::u16string_view ReasonCaption, DateCaption, ActNumberCaption, ActDateCaption;
    // The number offered when page one is printed: "%1" the series, "%2" the number.
    std::u16string_view NumberingTitle, NumberingPrompt;
    std::u16string_view OkButton, CancelButton;

    // The usage report: "%1" and "%2" the period's first and last day.
    std::u16string_view ReportTitle, ReportPeriod, FromCaption, ToCaption;
    std::u16string_view PrintButton, PdfButton, CsvButton, CloseButton;
    std::array<std::u16string_view, 8> ReportColumns;
    // The balance of a series: at the start, received, issued, spoiled, lost, found nowhere, at
    // the end.
    std::array<std::u16string_view, 7> ReportLines;
    std::array<std::u16string_view, 4> States; // in TFormState order
    // Numbers no batch and no state account for as one: received but nowhere now, used but never
    // received, received in two batches, issued more than a day ago with no policy carrying it.
    std::array<std::u16string_view, 4> Discrepancies;

    // Messages. "%1" the text typed.
    std::u16string_view NotAFormNumber, NoSeries, NoReason, FirstAfterLast;
    // "%1" and "%2" the first and last number typed.
    std::u16string_view WidthsDiffer;
    // "%1" the series, "%2" the numbers received before, "%3" that batch's date, "%4" its
    // delivery note.
    std::u16string_view BatchOverlaps;
    // "%1" the series, "%2" the number.
    std::u16string_view NotReceived, AlreadyUsed, TakenMeanwhile, ActOnlyForWrittenOff;
    // A policy's form changed or cleared in the register: the question what became of the form it
    // leaves ("%1" the series, "%2" the number), and the reason that form is spoiled for, moved
    // to another ("%1" its series, "%2" its number) or cleared.
    std::u16string_view OldFormQuestion, MovedToAnotherForm, NumberCleared;
    // A receiving without what it needs: "%1" the captions of what is missing.
    std::u16string_view BatchIncomplete;
    // A row of the stock's tables whose numbers are no form numbers (written there past the
    // program), shown as the register holds them: a batch's, a form's.
    std::array<std::u16string_view, 2> Unreadable;
};

const TStockTexts& StockTexts(TLanguage language);
