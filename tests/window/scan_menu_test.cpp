// The form's picture, the preview over it, and alignment from a scan, through the printer menu.
#include "window/form_driver.h"

#include "printing/alignment_settings.h"
#include "printing/calibration_pdf.h"
#include "printing/form_picture_store.h"
#include "printing/print_job.h"
#include "window/page_preview.h"
#include "window/picture_source_dialog.h"
#include "window/scan_alignment_dialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <QGraphicsView>
#include <QPrintPreviewWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;

// Opens the file the stand-in user picks in the picture source dialog; then does `next` with
// the dialog that follows.
void OpenFileThen(TFormDriver& d, const QString& file, std::function<bool(QDialog&)> next) {
    d.Desktop.OpenFrom = file;
    d.Desktop.OnDialog = [&d, next](QDialog& shown) {
        if (auto* source = dynamic_cast<TPictureSourceDialog*>(&shown)) {
            source->OpenFile->click();
            return true;
        }
        return next(shown);
    };
}

TEST(ScanMenu, OffersTheFormPictureAndScanAlignmentInTheWindowsLanguage) {
    TFormDriver d;
    EXPECT_EQ(d.Form->FormPictureItem->text(), u"Бланк расми");
    EXPECT_EQ(d.Form->ScanAlignmentItem->text(), u"Скандан тўғрилаш");
    TFormDriver::Choose(d.Form->ComboBox2, 1);
    EXPECT_EQ(d.Form->FormPictureItem->text(), u"Изображение бланка");
    EXPECT_EQ(d.Form->ScanAlignmentItem->text(), u"Выравнивание по скану");
}

// A scan of the calibration sheet printed at its true place: without a form origin the dialog
// says how to set one and saves nothing; used as the reference, the measured corner is the form
// origin; with an origin, Save keeps the alignment that moves the page onto it.
TEST(ScanMenu, AlignsFromAScanOnceTheFormOriginIsSet) {
    QTemporaryDir folder;
    const QString sheet = folder.filePath(QStringLiteral("sheet.pdf"));
    WriteCalibrationSheetPdf(sheet);
    TFormDriver d;
    TAlignmentSettings settings;
    const QString printer = QStringLiteral("Office laser");
    const auto choosePrinter = [&printer](TScanAlignmentDialog& dialog) {
        dialog.Printer->clear();
        dialog.Printer->addItem(printer);
    };

    bool refused = false;
    OpenFileThen(d, sheet, [&](QDialog& shown) {
        auto& dialog = dynamic_cast<TScanAlignmentDialog&>(shown);
        choosePrinter(dialog);
        refused = !dialog.Save->isEnabled() && dialog.Result->text().contains(u"Бланк боши");
        EXPECT_TRUE(dialog.Measurement->text().contains(u"4-маркер"));
        dialog.UseAsReference->click();
        return true;
    });
    d.Form->ScanAlignmentItem->trigger();
    EXPECT_TRUE(refused);
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    const std::optional<TFormOrigin> reference = settings.FormOrigin();
    ASSERT_TRUE(reference.has_value());
    EXPECT_NEAR(reference->XMm, 0, 0.2);
    EXPECT_NEAR(reference->YMm, 0, 0.2);

    settings.SaveFormOrigin({2.5, -3});
    OpenFileThen(d, sheet, [&](QDialog& shown) {
        auto& dialog = dynamic_cast<TScanAlignmentDialog&>(shown);
        choosePrinter(dialog);
        EXPECT_TRUE(dialog.Save->isEnabled());
        dialog.Save->click();
        return true;
    });
    d.Form->ScanAlignmentItem->trigger();
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    const TPrinterAlignment saved = settings.Read(printer).Alignment;
    EXPECT_NEAR(saved.OffsetXMm, 2.5, 0.2);
    EXPECT_NEAR(saved.OffsetYMm, -3, 0.2);
    EXPECT_NEAR(saved.ScaleXPercent, 0, 0.05);
    EXPECT_NEAR(saved.ScaleYPercent, 0, 0.05);
}

// Each in the window's language, and never in the words of the library that read the picture.
TEST(ScanMenu, RefusesAPictureWithTheReason) {
    QTemporaryDir folder;
    const QString note = folder.filePath(QStringLiteral("note.png"));
    QFile(note).open(QIODevice::WriteOnly);
    const QString icon = folder.filePath(QStringLiteral("icon.png"));
    QImage(12, 12, QImage::Format_Grayscale8).save(icon);
    QImage photo(600, 800, QImage::Format_Grayscale8);
    photo.fill(Qt::white);
    QPainter(&photo).drawEllipse(100, 100, 400, 600);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG");
    const QString cut = folder.filePath(QStringLiteral("cut.jpg"));
    QFile cutFile(cut);
    cutFile.open(QIODevice::WriteOnly);
    cutFile.write(jpeg.left(jpeg.size() / 2));
    cutFile.close();
    const struct {
        QString File;
        int Language;
        std::u16string_view Reason;
    } cases[] = {
        {note, 0, u"Расмни ўқиб бўлмади"},
        {icon, 0, u"Расм жуда кичик ёки жуда энсиз"},
        {icon, 1, u"Изображение слишком маленькое или узкое"},
        {cut, 0, u"Расм тўлиқ эмас"},
        {cut, 1, u"Изображение неполное"},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        TFormDriver::Choose(d.Form->ComboBox2, c.Language);
        OpenFileThen(d, c.File, [](QDialog&) { return false; });
        d.Form->ScanAlignmentItem->trigger();
        ASSERT_EQ(d.Desktop.Errors.size(), 1) << c.File.toStdString();
        EXPECT_TRUE(d.Desktop.Errors.front().startsWith(ToQString(c.Reason)))
            << d.Desktop.Errors.front().toStdString();
    }
}

// A blank form scanned at 300 dpi with a dark field mark; its picture is kept straightened to the
// sheet, and page one's preview shows it under the page: the mark where the form has it, a text's
// ink where the page's corner and the arrow keys put it. Saving keeps that corner as the form
// origin.
TEST(ScanMenu, PreviewDrawsThePageOverTheFormPictureWhereItWillPrint) {
    QTemporaryDir folder;
    QImage form(2480, 3508, QImage::Format_Grayscale8);
    form.fill(Qt::white);
    const auto at300 = [](double mm) { return static_cast<int>(mm / kMmPerInch * 300); };
    QPainter(&form).fillRect(QRect(at300(150), at300(30), at300(20), at300(10)), Qt::black);
    form.setDotsPerMeterX(11811);
    form.setDotsPerMeterY(11811);
    const QString scan = folder.filePath(QStringLiteral("form.png"));
    ASSERT_TRUE(form.save(scan));

    TFormDriver d;
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    OpenFileThen(d, scan, [](QDialog&) { return false; });
    d.Form->FormPictureItem->trigger();
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    EXPECT_FALSE(TFormPictureFile().Load().isEmpty());

    // The chosen printer's alignment moves and stretches the page over the form.
    const QString key = AlignmentKey(*d.Form->PrintDialog1->printer());
    TAlignmentSettings alignments;
    if (!key.isEmpty()) {
        alignments.Save(key, {1.5, 2.5, 1, -1});
    }
    const TPrinterAlignment alignment = alignments.Read(key, false).Alignment;
    std::optional<TFormOrigin> saved;
    d.Desktop.OnDialog = [&](QDialog& shown) {
        auto& preview = dynamic_cast<TPagePreview&>(shown);
        EXPECT_NE(preview.SaveFormOrigin, nullptr);
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(&preview, Qt::Key_Right);
        }
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(&preview, Qt::Key_Down);
        }
        // Dragged with the mouse 40 view pixels right and 25 up: as far on the sheet as the
        // view's zoom shows it, in the keys' 0.1 mm steps.
        const TFormOrigin beforeDrag = preview.PageCorner();
        QWidget* viewport = preview.View->findChild<QGraphicsView*>()->viewport();
        const QPoint from = viewport->rect().center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport, from + QPoint(20, -12));
        QTest::mouseMove(viewport, from + QPoint(40, -25));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -25));
        const double mmPerPixel =
            kMmPerInch / (preview.View->logicalDpiX() * preview.View->zoomFactor());
        const auto steps = [](double mm) { return std::round(mm / 0.1) * 0.1; };
        EXPECT_NEAR(preview.PageCorner().XMm - beforeDrag.XMm, steps(40 * mmPerPixel), 1e-9);
        EXPECT_NEAR(preview.PageCorner().YMm - beforeDrag.YMm, steps(-25 * mmPerPixel), 1e-9);
        EXPECT_GT(preview.PageCorner().XMm - beforeDrag.XMm, 0.05);
        const TFormOrigin corner = preview.PageCorner();
        const QImage sheet = preview.SheetImage(100);
        const auto dark = [&sheet](double xMm, double yMm) {
            const QPoint p(static_cast<int>(xMm / kMmPerInch * 100),
                           static_cast<int>(yMm / kMmPerInch * 100));
            return qGray(sheet.pixel(p)) < 128;
        };
        // The form's mark.
        EXPECT_TRUE(dark(160, 35));
        EXPECT_FALSE(dark(145, 35));
        // The notary's name starts at (300, 3400) on the page: its first letter's ink lies in
        // the 3 mm after the corner's place, and none in the 3 mm before it.
        const double x = corner.XMm + (1 + alignment.ScaleXPercent / 100) * 300 * kMmPerInch / 600;
        const double y = corner.YMm + (1 + alignment.ScaleYPercent / 100) * 3400 * kMmPerInch / 600;
        int inkAfter = 0, inkBefore = 0;
        for (double dx = 0.2; dx < 3; dx += 0.25) {
            for (double dy = 0.5; dy < 4; dy += 0.25) {
                inkAfter += dark(x + dx, y + dy) ? 1 : 0;
                inkBefore += dark(x - dx - 0.3, y + dy) ? 1 : 0;
            }
        }
        EXPECT_GT(inkAfter, 3);
        EXPECT_EQ(inkBefore, 0);
        preview.OnSaveFormOrigin = [&saved](const TFormOrigin& origin) { saved = origin; };
        preview.SaveFormOrigin->click();
        EXPECT_TRUE(saved.has_value());
        if (saved) {
            EXPECT_NEAR(saved->XMm, corner.XMm, 1e-9);
        }
        return false;
    };
    d.Form->PreviewPageOneItem->trigger();
    EXPECT_EQ(d.Desktop.DialogsShown, 2);
}

} // namespace
