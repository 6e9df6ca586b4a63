/*
 * Keeps the per-printer corrections and the form's origin as text values in QSettings. Read, Save
 * and the two form methods each open their own QSettings through Open, so between calls an object
 * holds just its file name and the set of printers already reported. Reading hands the stored
 * texts to the parsers and returns trouble as a message or an empty optional, while the saving
 * methods throw. Read and Save share reported_: the first adds a printer, the second takes it out.
 */
#include "alignment_settings.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <stdexcept>

namespace {

// Windows printer names hold backslashes, which QSettings would take for groups.
QString GroupOf(const QString& printer) {
    // The encoding turns "\" into %5C and "/" into %2F, so "\\srv\hp" is kept under
    // "printers/%5C%5Csrv%5Chp", a single group. Its result is pure ASCII, so fromLatin1 loses
    // nothing. Changing the encoding would orphan the groups already saved.
    return QStringLiteral("printers/") + QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

QString KeyOf(std::string_view key) {
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

TAlignmentSettings::TAlignmentSettings() = default;

TAlignmentSettings::TAlignmentSettings(const QString& iniFile) : iniFile_(iniFile) {}

std::unique_ptr<QSettings> TAlignmentSettings::Open() const {
    if (iniFile_.isEmpty()) {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("notary-polis"),
                                           QStringLiteral("printer-alignment"));
    }
    return std::make_unique<QSettings>(iniFile_, QSettings::IniFormat);
}

TAlignmentSettings::TReading TAlignmentSettings::Read(const QString& printer, bool report) {
    const std::unique_ptr<QSettings> settings = Open();
    TReading reading;
    // With `report` false this is false too, so neither branch below fills Problem or touches
    // reported_.
    const bool firstTime = report && !reported_.contains(printer);
    // Checked before any value is read: otherwise a file that failed to load would look like one
    // that merely lacks the keys.
    if (settings->status() != QSettings::NoError) {
        if (firstTime) {
            reported_.insert(printer);
            reading.Problem = ToQString(Messages().UnreadableAlignment).arg(settings->fileName());
        }
        return reading;
    }
    settings->beginGroup(GroupOf(printer));
    const auto text = [&settings](std::string_view key) {
        // A missing key gives an invalid QVariant, which toString turns into an empty text; what
        // that means is left to ParseAlignment.
        const QVariant value = settings->value(KeyOf(key));
        // An INI file's unquoted 2,5, as a person editing it would write it, comes back as the
        // list "2", "5".
        const QString stored = value.typeId() == QMetaType::QStringList
                                   ? value.toStringList().join(u',')
                                   : value.toString();
        return stored.trimmed().toStdString();
    };
    const TAlignmentTexts texts{
        .OffsetXMm = text(kOffsetXKey),
        .OffsetYMm = text(kOffsetYKey),
        .ScaleXPercent = text(kScaleXKey),
        .ScaleYPercent = text(kScaleYKey),
    };
    settings->endGroup();
    try {
        reading.Alignment = ParseAlignment(texts);
    } catch (const TAlignmentError& e) {
        // The exception leaves before the assignment, so Alignment keeps its default value, as it
        // does for an unreadable file.
        if (firstTime) {
            reported_.insert(printer);
            reading.Problem =
                ToQString(Messages().BadAlignment)
                    .arg(printer, QString::fromStdString(e.Key), QString::fromStdString(e.Text));
        }
    }
    return reading;
}

std::optional<TFormOrigin> TAlignmentSettings::FormOrigin() const {
    const std::unique_ptr<QSettings> settings = Open();
    return ParseFormOrigin(settings->value(QStringLiteral("form/Origin")).toString().toStdString());
}

void TAlignmentSettings::SaveFormOrigin(const TFormOrigin& origin) {
    const std::unique_ptr<QSettings> settings = Open();
    // setValue merely records the change in memory; sync writes it out and sets the status checked
    // after it. Without the sync a failed write would go unnoticed here.
    settings->setValue(QStringLiteral("form/Origin"),
                       QString::fromStdString(FormOriginText(origin)));
    KeepSettingsPrivate(*settings);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw std::runtime_error(
            ToQString(Messages().CannotSaveAlignment).arg(settings->fileName()).toStdString());
    }
}

void TAlignmentSettings::Save(const QString& printer, const TPrinterAlignment& alignment) {
    const TAlignmentTexts texts = AlignmentTexts(alignment);
    const std::unique_ptr<QSettings> settings = Open();
    settings->beginGroup(GroupOf(printer));
    settings->setValue(KeyOf(kOffsetXKey), QString::fromStdString(texts.OffsetXMm));
    settings->setValue(KeyOf(kOffsetYKey), QString::fromStdString(texts.OffsetYMm));
    settings->setValue(KeyOf(kScaleXKey), QString::fromStdString(texts.ScaleXPercent));
    settings->setValue(KeyOf(kScaleYKey), QString::fromStdString(texts.ScaleYPercent));
    // The printer's group is closed once its four values are set, so nothing later lands under its
    // prefix.
    settings->endGroup();
    KeepSettingsPrivate(*settings);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw std::runtime_error(
            ToQString(Messages().CannotSaveAlignment).arg(settings->fileName()).toStdString());
    }
    // A fresh reading of this printer may be reported again.
    reported_.remove(printer);
}
