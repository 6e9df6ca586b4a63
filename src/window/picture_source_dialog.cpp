/*
 * Lists the scanners and closes with a choice between scanning, opening a file and cancelling.
 * Both accepting buttons end the dialog with the same result, so a flag set by the button pressed
 * tells them apart.
 */
#include "picture_source_dialog.h"

#include "platform/qt_conversions.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/scan_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

TPictureSourceDialog::TPictureSourceDialog(QWidget* parent, const TScanTexts& texts,
                                           const QString& title, const QStringList& scanners)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* form = new QFormLayout(this);
    Scanner = new QComboBox(this);
    Scanner->addItems(scanners);
    if (scanners.isEmpty()) {
        // The placeholder goes into the same box a scanner name is read from, so the box and the
        // scan button are both disabled with it.
        Scanner->addItem(ToQString(texts.NoScanners));
        Scanner->setEnabled(false);
    }
    form->addRow(ToQString(texts.ScannerCaption), Scanner);
    auto* buttons = new QDialogButtonBox(this);
    Scan = buttons->addButton(ToQString(texts.ScanButton), QDialogButtonBox::AcceptRole);
    Scan->setEnabled(!scanners.isEmpty());
    OpenFile = buttons->addButton(ToQString(texts.OpenFileButton), QDialogButtonBox::AcceptRole);
    Cancel = buttons->addButton(ToQString(PrinterTexts(MessageLanguage()).CancelButton),
                                QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(Scan, &QPushButton::clicked, this, [this] {
        // The flag is set before accept(), which ends the dialog and lets the caller read it.
        scanChosen_ = true;
        accept();
    });
    connect(OpenFile, &QPushButton::clicked, this, [this] {
        scanChosen_ = false;
        accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}
