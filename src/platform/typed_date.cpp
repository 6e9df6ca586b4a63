/*
 * Turns key presses on a date into edits of three digit texts, and gives back the text, the
 * caret's span and the date. StartTyping fills the sections, TypeDigit and TakeBack edit the
 * current one, and MoveToSection closes it and opens another. CurrentWhole carries over between
 * calls: while it is set, the next digit replaces the section instead of extending it.
 */
#include "typed_date.h"

#include <algorithm>

namespace {

constexpr int kDay = 0, kMonth = 1, kYear = 2;
constexpr std::array<int, 3> kWidths{2, 2, 4};
constexpr QChar kSeparator = u'.';

// No day starts with 4 or more, no month with 2 or more.
bool NoDigitCanFollow(int section, const QString& digits) {
    return digits.size() == 1 &&
           ((section == kDay && digits[0] > u'3') || (section == kMonth && digits[0] > u'1'));
}

} // namespace

TTypedDate StartTyping(QDate shown, int section) {
    return {.Sections = {shown.toString(QStringLiteral("dd")), shown.toString(QStringLiteral("MM")),
                         shown.toString(QStringLiteral("yyyy"))},
            .Current = std::clamp(section, kDay, kYear)};
}

TDigitOutcome TypeDigit(TTypedDate& typed, QChar digit) {
    QString& digits = typed.Sections[typed.Current];
    if (typed.CurrentWhole) {
        digits.clear();
        typed.CurrentWhole = false;
    }
    digits += digit;
    // In the day, 3 stays and 31 moves on; a lone 4 moves on at once, and MoveToSection writes it
    // as 04.
    if (digits.size() < kWidths[typed.Current] && !NoDigitCanFollow(typed.Current, digits)) {
        return TDigitOutcome::Stayed;
    }
    if (typed.Current == kYear) {
        return TDigitOutcome::Completed;
    }
    MoveToSection(typed, typed.Current + 1);
    return TDigitOutcome::MovedOn;
}

void MoveToSection(TTypedDate& typed, int section) {
    QString& left = typed.Sections[typed.Current];
    // An empty section stays empty and a short year is not padded, so TypedDateValue still rejects
    // both.
    if (typed.Current != kYear && left.size() == 1) {
        left.prepend(u'0');
    }
    typed.Current = std::clamp(section, kDay, kYear);
    typed.CurrentWhole = true;
}

void TakeBack(TTypedDate& typed) {
    QString* digits = &typed.Sections[typed.Current];
    if (typed.CurrentWhole && !digits->isEmpty()) {
        digits->clear();
    } else if (!digits->isEmpty()) {
        digits->chop(1);
    } else if (typed.Current > kDay) {
        // The section before loses its last digit and stays open: with 12 before an empty month,
        // one backspace leaves 1 in the day.
        --typed.Current;
        typed.Sections[typed.Current].chop(1);
    }
    typed.CurrentWhole = false;
}

QString TypedText(const TTypedDate& typed) {
    return typed.Sections[kDay] + kSeparator + typed.Sections[kMonth] + kSeparator +
           typed.Sections[kYear];
}

TTextSpan CurrentSpan(const TTypedDate& typed) {
    int start = 0;
    for (int i = 0; i < typed.Current; ++i) {
        // The one added is the separator: in 05.11.2024 the year starts at 3 + 3 = 6.
        start += static_cast<int>(typed.Sections[i].size()) + 1;
    }
    return {start, static_cast<int>(typed.Sections[typed.Current].size())};
}

int SectionAtPosition(const TTypedDate& typed, int position) {
    // A place just before a separator belongs to the section on its left: in 05.11.2024 position 2
    // gives the day, 3 the month.
    return static_cast<int>(TypedText(typed).left(position).count(kSeparator));
}

QDate TypedDateValue(const TTypedDate& typed) {
    const auto& [day, month, year] = typed.Sections;
    if (day.isEmpty() || month.isEmpty() || year.size() != kWidths[kYear]) {
        return {};
    }
    return QDate(year.toInt(), month.toInt(), day.toInt());
}
