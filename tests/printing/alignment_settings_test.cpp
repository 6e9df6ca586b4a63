/*
 * Exercises TAlignmentSettings against real INI files in a temporary directory. Save stores two
 * offsets and two scales under the printer's name, and Read returns them together with a Problem
 * text that is empty when all is well. Reading accepts a decimal comma as well as a point, while
 * saving writes points. A bad value makes the whole alignment of that printer count as zero, is
 * reported on the first Read of an object only, and stays in the file until the next Save.
 */
#include "platform/qt_conversions.h"
#include "printing/alignment_settings.h"
#include "texts/messages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, so comparing it with expected content fails
// without a separate check.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE can only be used in a void function. The file is closed on
// return, so its content is on disk before the settings object opens it.
void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(AlignmentSettings, SavedPerPrinterAndReadBackByANewReader) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("alignment.ini"));
    // Each temporary is destroyed at the end of its statement, so the values must reach the file
    // without further calls. The names hold a slash and backslashes, and a backslash also parts
    // printer from key in the file, so they must not be split into other keys.
    TAlignmentSettings(ini).Save(QStringLiteral("Office/Laser"),
                                 {.OffsetXMm = 2.0, .OffsetYMm = -1.5, .ScaleXPercent = 0.5});
    TAlignmentSettings(ini).Save(QStringLiteral("\\\\server\\Kyocera"), {.OffsetYMm = 0.3});
    TAlignmentSettings later(ini);
    const auto laser = later.Read(QStringLiteral("Office/Laser"));
    EXPECT_TRUE(laser.Problem.isEmpty());
    EXPECT_DOUBLE_EQ(laser.Alignment.OffsetXMm, 2.0);
    EXPECT_DOUBLE_EQ(laser.Alignment.OffsetYMm, -1.5);
    EXPECT_DOUBLE_EQ(laser.Alignment.ScaleXPercent, 0.5);
    // Set by neither Save: a field left out of the initialiser is stored and read as 0.
    EXPECT_DOUBLE_EQ(laser.Alignment.ScaleYPercent, 0);
    EXPECT_DOUBLE_EQ(later.Read(QStringLiteral("\\\\server\\Kyocera")).Alignment.OffsetYMm, 0.3);
    // A printer never aligned prints as laid out.
    const auto other = later.Read(QStringLiteral("Other"));
    EXPECT_TRUE(other.Problem.isEmpty());
    EXPECT_DOUBLE_EQ(other.Alignment.OffsetXMm, 0);
}

// An earlier version wrote with the C library's formatting, a comma under a Russian desktop
// ("2,0" became "2,"); what it saved is read as the operator saved it, whether the INI file
// quotes the comma or not, and saving again writes points.
TEST(AlignmentSettings, CommasAnEarlierVersionWroteReadAsSaved) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("alignment.ini"));
    // "2," is a number whose decimals were lost and reads as 2. ScaleY has its comma without
    // quotes, the other three have theirs inside quotes.
    Write(ini, "[printers]\nLaser\\OffsetX=\"2,5\"\nLaser\\OffsetY=\"-0,3\"\n"
               "Laser\\ScaleX=\"2,\"\nLaser\\ScaleY=1,25\n");
    TAlignmentSettings settings(ini);
    const auto read = settings.Read(QStringLiteral("Laser"));
    EXPECT_TRUE(read.Problem.isEmpty()) << read.Problem.toStdString();
    EXPECT_DOUBLE_EQ(read.Alignment.OffsetXMm, 2.5);
    EXPECT_DOUBLE_EQ(read.Alignment.OffsetYMm, -0.3);
    EXPECT_DOUBLE_EQ(read.Alignment.ScaleXPercent, 2);
    EXPECT_DOUBLE_EQ(read.Alignment.ScaleYPercent, 1.25);

    settings.Save(QStringLiteral("Laser"), read.Alignment);
    // The whole file is compared, so this also shows that the old entries are replaced and not
    // joined by new ones. A whole number keeps one decimal: 2 is written as "2.0".
    EXPECT_EQ(ReadAll(ini), "[printers]\nLaser\\OffsetX=2.5\nLaser\\OffsetY=-0.3\n"
                            "Laser\\ScaleX=2.0\nLaser\\ScaleY=1.25\n");
}

// Letters or a value out of range: reported once, printed as no correction, and the file is left
// as it is until the operator saves.
TEST(AlignmentSettings, WhatIsNotAnAlignmentIsReportedOnceAndLeftAlone) {
    // The first case is not a number; the other two are numbers outside the accepted range, one a
    // scale and one a negative offset.
    const struct {
        QByteArray Content;
        QString Key, Text;
    } cases[] = {
        {"[printers]\nLaser\\OffsetX=abc\nLaser\\OffsetY=1.0\n", "OffsetX", "abc"},
        {"[printers]\nLaser\\OffsetX=1.0\nLaser\\ScaleY=7\n", "ScaleY", "7"},
        {"[printers]\nLaser\\OffsetY=-25.0\n", "OffsetY", "-25.0"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("alignment.ini"));
        Write(ini, c.Content);
        TAlignmentSettings settings(ini);
        const auto first = settings.Read(QStringLiteral("Laser"));
        // The message names the printer, the key and the text exactly as it stands in the file, so
        // the operator can find the entry.
        EXPECT_EQ(first.Problem,
                  ToQString(Messages().BadAlignment).arg(QStringLiteral("Laser"), c.Key, c.Text));
        // In the first two cases one key is bad and the other is a valid 1.0, yet both offsets
        // read as 0: a correction is applied whole or not at all.
        EXPECT_DOUBLE_EQ(first.Alignment.OffsetXMm, 0) << c.Content.toStdString();
        EXPECT_DOUBLE_EQ(first.Alignment.OffsetYMm, 0) << c.Content.toStdString();
        // The same object is asked again, so it has to remember that this printer was already
        // reported.
        const auto second = settings.Read(QStringLiteral("Laser"));
        EXPECT_TRUE(second.Problem.isEmpty());
        EXPECT_DOUBLE_EQ(second.Alignment.ScaleYPercent, 0);
        // Neither of the two reads may repair or rewrite the file.
        EXPECT_EQ(ReadAll(ini), c.Content);

        settings.Save(QStringLiteral("Laser"), {.OffsetXMm = 1.2});
        const auto saved = settings.Read(QStringLiteral("Laser"));
        EXPECT_TRUE(saved.Problem.isEmpty());
        // Getting 1.2 back shows that the bad entry is gone as well. Had "ScaleY=7" survived the
        // save, it would have turned the whole alignment to zero again.
        EXPECT_DOUBLE_EQ(saved.Alignment.OffsetXMm, 1.2);
    }
}

} // namespace
