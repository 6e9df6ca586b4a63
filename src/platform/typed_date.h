#pragma once

#include <QDate>
#include <QString>

#include <array>

// A date as the operator types it over the date shown, section by section (day, month, year),
// kept as text until it is whole. No section is checked against another while it is typed: the
// day 31 waits for the month that has it, and 29 February for the leap year typed after it.
struct TTypedDate {
    std::array<QString, 3> Sections; // day, month, year: the digits typed, or those shown
    int Current = 0;
    // The current section is selected whole, so the next digit replaces it.
    bool CurrentWhole = true;
};

// The date shown (dd.MM.yyyy), to be typed over from the section given.
TTypedDate StartTyping(QDate shown, int section);

enum class TDigitOutcome { Stayed, MovedOn, Completed };

// One digit into the current section. A section moves on by itself once it is full or no digit
// could follow (a day from 4, a month from 2); the year's fourth digit completes the date.
TDigitOutcome TypeDigit(TTypedDate& typed, QChar digit);

// The caret to a section, selecting it whole; a day or month of one digit is written with two as
// it is left.
void MoveToSection(TTypedDate& typed, int section);

// Backspace: the selected section is emptied, or the digit before the caret goes, across the
// separator into the section before when the current one is empty.
void TakeBack(TTypedDate& typed);

// The text the picker shows, the current section's place in it, and the section a position in it
// falls into.
QString TypedText(const TTypedDate& typed);
struct TTextSpan {
    int Start = 0, Length = 0;
};
TTextSpan CurrentSpan(const TTypedDate& typed);
int SectionAtPosition(const TTypedDate& typed, int position);

// The date the text names, or an invalid date when it names none: a month or day out of range,
// a day the month does not have in that year, an empty section, a year of other than four digits.
QDate TypedDateValue(const TTypedDate& typed);
