// Finding the calibration sheet and its markers in a 300 dpi A4 scan, against its bar of half a
// second: the sheet drawn by the program, scaled down as a scanner would see it. Then the largest
// pictures offices make, each measured by the program as `--measure-alignment` measures a file
// (read, decoded, measured), against the bars of 3 s and 500 MB: a 600 dpi A4 scan and a 48 MP
// phone photo, and the largest read at all, a 1200 dpi A4 scan and a 108 MP photo, as JPEG files.
#include "alignment/calibration_sheet.h"
#include "median.h"
#include "platform/picture_file.h"
#include "printing/page_image.h"
#include "sheet_detection/calibration_sheet_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLargeBarSeconds = 3;
constexpr double kLargeBarMegabytes = 500;

// The program measuring the file in a process of its own: how long it took and the most memory
// it held.
struct TRun {
    bool Measured = false;
    double Seconds = 0, Megabytes = 0;
};

TRun MeasureInProgram(const QString& program, const QString& file) {
    const QByteArray programPath = program.toLocal8Bit();
    const QByteArray filePath = file.toLocal8Bit();
    // What is written so far goes now, not again from the child's copy of it.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // Its figures are not this report's.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(126);
        }
        execl(programPath.constData(), programPath.constData(), "--measure-alignment",
              filePath.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return {};
    }
    return {.Measured = WIFEXITED(status) && WEXITSTATUS(status) == 0,
            .Seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            .Megabytes = static_cast<double>(usage.ru_maxrss) / 1024};
}

bool ReportLarge(const char* name, const TRun& run) {
    const bool ok =
        run.Measured && run.Seconds <= kLargeBarSeconds && run.Megabytes <= kLargeBarMegabytes;
    std::printf("%-44s %6.2f s  %5.0f MB  (bars %.0f s, %.0f MB) %s\n", name, run.Seconds,
                run.Megabytes, kLargeBarSeconds, kLargeBarMegabytes,
                !run.Measured ? "NOT MEASURED"
                : ok          ? "ok"
                              : "OVER THE BAR");
    return ok;
}

// The calibration sheet as the program draws it, at 600 dpi: the page image (7000 rows) on an A4
// sheet (7016), white below it. Read past its last row, the page's buffer is left behind.
QImage CalibrationSheet() {
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, BuildCalibrationSheet(), Qt::black);
    QImage sheet(4961, 7016, QImage::Format_Grayscale8);
    sheet.fill(Qt::white);
    QPainter(&sheet).drawImage(0, 0, page.Region(QRect(0, 0, 4961, kPageHeight)));
    return sheet;
}

// A phone's photo of `width` x `height`, the sheet upright on a dark table, filling most of it.
QImage Photo(const QImage& sheet, int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(QColor(45, 42, 40));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int sheetHeight = height * 92 / 100;
    const int sheetWidth = sheetHeight * 210 / 297;
    painter.drawImage(
        QRect((width - sheetWidth) / 2, (height - sheetHeight) / 2, sheetWidth, sheetHeight),
        sheet);
    return photo;
}

struct TLargePicture {
    const char* Name;
    QString File;
};

// The large pictures written as files, what made them let go before the program is started: a
// process started from this one begins with as much memory as this one holds.
bool WriteLargePictures(const std::vector<TLargePicture>& pictures) {
    const QImage sheet = CalibrationSheet();
    // The page is drawn at 600 dpi: as a scanner at 600 dpi gives it, in grey.
    QImage scan = sheet;
    scan.setDotsPerMeterX(23622);
    scan.setDotsPerMeterY(23622);
    QImage fine = sheet.scaled(sheet.width() * 2, sheet.height() * 2);
    fine.setDotsPerMeterX(47244);
    fine.setDotsPerMeterY(47244);
    return scan.save(pictures[0].File, "JPEG", 90) &&
           Photo(sheet, 6000, 8000).save(pictures[1].File, "JPEG", 90) &&
           fine.save(pictures[2].File, "JPEG", 90) &&
           Photo(sheet, 9000, 12000).save(pictures[3].File, "JPEG", 90);
}

} // namespace

int main(int argc, char* argv[]) {
    const QGuiApplication application(argc, argv);
    bool ok = true;
    {
        const QTemporaryDir dir;
        const std::vector<TLargePicture> pictures{
            {"a 600 dpi A4 scan (4961 x 7016), JPEG", dir.filePath(QStringLiteral("600.jpg"))},
            {"a 48 MP phone photo (6000 x 8000), JPEG", dir.filePath(QStringLiteral("48.jpg"))},
            {"a 1200 dpi A4 scan (9922 x 14032), JPEG", dir.filePath(QStringLiteral("1200.jpg"))},
            {"a 108 MP phone photo (9000 x 12000), JPEG", dir.filePath(QStringLiteral("108.jpg"))},
        };
        if (!WriteLargePictures(pictures)) {
            std::printf("could not write the large pictures\n");
            return 1;
        }
        const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/notary-polis");
        for (const TLargePicture& picture : pictures) {
            ok = ReportLarge(picture.Name, MeasureInProgram(program, picture.File)) && ok;
        }
    }

    constexpr int kRounds = 9;
    constexpr double kBarSeconds = 0.5;
    // A4 at 300 dpi, the sheet against the scanner's corner.
    QImage scan =
        CalibrationSheet().scaled(2480, 3508, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scan.setDotsPerMeterX(11811);
    scan.setDotsPerMeterY(11811);
    const TGreyPicture picture = GreyPicture(scan);
    TPagePlacement placement;
    const double seconds = TimeMedian(
        kRounds, [&picture, &placement] { placement = MeasureCalibrationSheet(picture); });
    std::printf("median of %d rounds, a 300 dpi A4 scan of %d x %d\n", kRounds, picture.Width,
                picture.Height);
    std::printf("sheet and markers found, placement fitted %6.3f s  (bar %.2f s) %s\n", seconds,
                kBarSeconds, seconds <= kBarSeconds ? "ok" : "OVER THE BAR");
    std::printf("measured corner %.3f, %.3f mm, scales %.4f, %.4f %%\n", placement.CornerXMm,
                placement.CornerYMm, placement.ScaleXPercent, placement.ScaleYPercent);
    return ok && seconds <= kBarSeconds ? 0 : 1;
}
