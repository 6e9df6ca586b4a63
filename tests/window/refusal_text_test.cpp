// The reasons a picture is refused, with their figures written as the window writes its own.
#include "window/refusal_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(RefusalText, WritesEveryFigureOfASentenceWithTheWindowsSeparator) {
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const struct {
        TRefusalReason Reason;
        double Figure;
        const char16_t* Shows;
    } cases[] = {
        {TRefusalReason::ResidualTooLarge, 0.564, u"(невязка 0,56 мм, больше 0,5 мм)"},
        {TRefusalReason::SheetSkewed, -0.2, u"с перекосом 0,20°"},
        {TRefusalReason::ScaleImplausible, 40.26, u"(40,3 %)"},
        {TRefusalReason::ScaleImplausible, -0.0001, u"(0,0 %)"},
    };
    for (const auto& c : cases) {
        const QString text =
            RefusalText(TLanguage::Russian, TMeasurementRefused(c.Reason, c.Figure));
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.Shows))) << text.toStdString();
        // No figure written with a point.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))))
            << text.toStdString();
    }
    QLocale::setDefault(kept);
}

} // namespace
