// Times the two print requests against the floor any request of this size pays: a page-sized
// buffer filled white, written to a file in the current directory, read back and deleted. That
// floor is measured twice: with a fresh buffer each round (mostly page faults), and with the page
// image's own kind of buffer, made once and reused (fill, write, read, delete).
// Prints each median, the ratios and whether they meet the bars, and the peak memory of a
// request above the program's idle size.
//
//   build/print_bench [rounds]     (run it from a scratch directory on the disk that matters)

#include "bench_desktop.h"
#include "layout/page_one.h"
#include "layout/page_two.h"
#include "median.h"
#include "platform/desktop.h"
#include "printing/alignment_settings.h"
#include "printing/bmp_file.h"
#include "printing/jpeg_picture.h"
#include "printing/page_image.h"
#include "printing/print_job.h"
#include "process_memory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

void Floor() {
    const QString path = QDir::current().filePath(QStringLiteral("floor.bmp"));
    std::unique_ptr<char[]> buffer(new char[TPageImage::kBytes]);
    std::memset(buffer.get(), 0xFF, TPageImage::kBytes);
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        file.write(buffer.get(), static_cast<qint64>(TPageImage::kBytes));
    }
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        file.read(buffer.get(), static_cast<qint64>(TPageImage::kBytes));
    }
    QFile::remove(path);
}

void PageImageFloor(TPageImage& page) {
    const QString path = QDir::current().filePath(QStringLiteral("floor.bmp"));
    page.FillWhite();
    WriteBmpFile(page, path);
    ReadBmpFile(path, page);
    QFile::remove(path);
}

QByteArray PageTwoPicture() {
    QFile file(QStringLiteral(NOTARY_ASSETS_DIR "/page2.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the page-two picture\n");
        std::exit(1);
    }
    return file.readAll();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // QApplication took the desktop's C-library locale; the timings print with a point on every
    // desktop, as in the README.
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir output;
    TAlignmentSettings alignments(output.filePath(QStringLiteral("alignment.ini")));
    // Every dialog confirmed at once: the printer was set up beforehand.
    TBenchDesktop desktop(2020y / May / 27, true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("bench.pdf")));
    QPrintDialog dialog(&printer);

    const QByteArray picture = PageTwoPicture();
    const TStoredPicture stored{{reinterpret_cast<const unsigned char*>(picture.constData()),
                                 static_cast<std::size_t>(picture.size())}};
    const TPageLayout pageOne = BuildPageOne({
        .NotaryName = u"Каримов Алишер Бахтиёрович, Х/Р 20208000900123456789, ИНН 123456789",
        .NotaryRequisites =
            u"МФО 00123, \"Намуна банк\" Чилонзор филиали, Тошкент ш., Чилонзор т., 5-уй",
        .SumDisplay = u"223 000 000",
        .PremiumDisplay = u"2 230 000",
        .FiguresThousandSeparator = u' ',
        .StartDate = 2020y / May / 28,
        .EndDate = 2021y / May / 27,
        .IssueDate = 2020y / May / 27,
        .InsurerNameLine = u"\"Намуна Суғурта\" акциядорлик жамияти",
        .InsurerAddressLine = u"100000, Тошкент ш., Намуна кўчаси, 1-уй",
    });
    const TPageLayout pageTwo = BuildPageTwo(2020y / May / 27, stored);

    // Warm the page cache, the fonts and the printer once before timing.
    Floor();
    PrintPageImage(pageOne, QStringLiteral("vedovezi1.bmp"), desktop, nullptr, dialog, alignments);

    const double floor = TimeMedian(rounds, Floor);
    TPageImage reused;
    const double imageFloor = TimeMedian(rounds, [&] { PageImageFloor(reused); });
    TPageImage decoded;
    decoded.FillWhite();
    const double decode =
        TimeMedian(rounds, [&] { DrawJpegPicture(decoded, 15, 15, stored.Jpeg); });
    const long idle = KilobytesOf("VmRSS:");
    long peakAbove = 0;
    const auto request = [&](const TPageLayout& layout, const char* file) {
        return [&, file] {
            ResetPeak();
            PrintPageImage(layout, QString::fromLatin1(file), desktop, nullptr, dialog, alignments);
            peakAbove = std::max(peakAbove, KilobytesOf("VmHWM:") - idle);
        };
    };
    const double one = TimeMedian(rounds, request(pageOne, "vedovezi1.bmp"));
    const double two = TimeMedian(rounds, request(pageTwo, "vedovezi2.bmp"));

    const double pageMegabytes = TPageImage::kBytes / 1e6;
    const double peakRatio = peakAbove * 1024.0 / TPageImage::kBytes;
    const double oneRatio = one / floor;
    const double oneImageRatio = one / imageFloor;
    const double twoRatio = two / (floor + decode);
    std::printf("median of %d rounds, page image %.1f MB\n", rounds, pageMegabytes);
    std::printf("floor (fill, write, read, delete)   %6.3f s\n", floor);
    std::printf("floor, page image's own buffer      %6.3f s\n", imageFloor);
    std::printf("decode page-two picture alone       %6.3f s\n", decode);
    std::printf(
        "page one to a 600 dpi PDF printer   %6.3f s  %.2f x floor            (bar 1.40) %s\n", one,
        oneRatio, oneRatio <= 1.4 ? "ok" : "OVER");
    std::printf(
        "                                             %.2f x page image floor (bar 3.00) %s\n",
        oneImageRatio, oneImageRatio <= 3 ? "ok" : "OVER");
    std::printf(
        "page two to a 600 dpi PDF printer   %6.3f s  %.2f x (floor + decode) (bar 1.40) %s\n", two,
        twoRatio, twoRatio <= 1.4 ? "ok" : "OVER");
    std::printf("peak memory of a request above idle %6.1f MB %.2f x page image    (bar 1.25) %s\n",
                peakAbove * 1024.0 / 1e6, peakRatio, peakRatio <= 1.25 ? "ok" : "OVER");
    return oneRatio <= 1.4 && oneImageRatio <= 3 && twoRatio <= 1.4 && peakRatio <= 1.25 ? 0 : 1;
}
