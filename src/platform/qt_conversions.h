#pragma once

#include "register/print_time.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <string>
#include <string_view>

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

inline std::chrono::year_month_day ToYearMonthDay(QDate date) {
    return std::chrono::year_month_day(std::chrono::year(date.year()),
                                       std::chrono::month(static_cast<unsigned>(date.month())),
                                       std::chrono::day(static_cast<unsigned>(date.day())));
}

// The local time on the computer's clock, to the second.
inline std::chrono::local_seconds ToLocalSeconds(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    return std::chrono::local_days(ToYearMonthDay(local.date())) +
           std::chrono::seconds(local.time().msecsSinceStartOfDay() / 1000);
}

inline QDate ToQDate(std::chrono::year_month_day date) {
    return QDate(static_cast<int>(date.year()),
                 static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

// The offsets of the workstation's local time from UTC, summer time included, in the time zone the
// desktop has now. The zone is read once: asked at every instant, the C library looks at the
// system's zone file again each time, and a register has many instants to show.
inline TUtcOffsetAt LocalUtcOffsets() {
    return [zone = QTimeZone::systemTimeZone()](std::chrono::sys_seconds instant) {
        return std::chrono::seconds(zone.offsetFromUtc(
            QDateTime::fromSecsSinceEpoch(instant.time_since_epoch().count(), Qt::UTC)));
    };
}
