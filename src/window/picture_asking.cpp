/*
 * Offers the scanners and the file choice in one dialog, then scans or reads a file into a grey
 * picture. Cancelling either dialog gives none. The listing, the dialogs and the reading share one
 * try block, so a refused picture or a failed scan leaves as a runtime_error already worded for
 * the operator.
 */
#include "picture_asking.h"

#include "picture_source_dialog.h"
#include "platform/desktop.h"
#include "platform/picture_file.h"
#include "platform/qt_conversions.h"
#include "refusal_text.h"
#include "texts/scan_texts.h"
#ifdef NOTARY_HAVE_SANE
#include "scanning/sane_scanner.h"
#endif

#include <QComboBox>
#include <QStringList>

#include <stdexcept>

std::optional<TGreyPicture> AskForPicture(TDesktop& desktop, QWidget* owner, TLanguage language,
                                          const QString& title) {
    const TScanTexts& texts = ScanTexts(language);
    try {
#ifdef NOTARY_HAVE_SANE
        // One session serves both the listing and the scan, so the name chosen is looked up where
        // it was listed.
        const TSaneSession sane;
        QStringList scanners;
        for (const std::string& name : sane.Scanners()) {
            scanners << QString::fromStdString(name);
        }
#else
        // An empty list makes the dialog disable its scan button, which leaves only the file
        // route.
        const QStringList scanners;
#endif
        TPictureSourceDialog source(owner, texts, title, scanners);
        if (!desktop.ExecDialog(source)) {
            return std::nullopt;
        }
#ifdef NOTARY_HAVE_SANE
        if (source.ScanChosen()) {
            // The box's placeholder for an empty list cannot arrive here as a name, since scanning
            // is then disabled.
            return sane.Scan(source.Scanner->currentText().toStdString());
        }
#endif
        const QString file = desktop.OpenFileName(
            owner, ToQString(texts.PictureFilesFilter) +
                       QStringLiteral(" (*.png *.jpg *.jpeg *.tif *.tiff *.pdf)"));
        if (file.isEmpty()) {
            return std::nullopt;
        }
        return ReadPictureFile(file);
    } catch (const TMeasurementRefused& e) {
        throw std::runtime_error(RefusalText(language, e).toStdString());
#ifdef NOTARY_HAVE_SANE
    } catch (const TScanError& e) {
        const QString scanner = QString::fromStdString(e.Scanner);
        // Busy and Gone name only the scanner; other kinds add the status reported.
        throw std::runtime_error(
            (e.Kind == TScanError::TKind::Busy ? ToQString(texts.ScannerBusy).arg(scanner)
             : e.Kind == TScanError::TKind::Gone
                 ? ToQString(texts.ScannerGone).arg(scanner)
                 : ToQString(texts.ScanFailed).arg(scanner, QString::fromStdString(e.Status)))
                .toStdString());
#endif
    }
}
