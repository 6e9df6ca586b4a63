#include "seal_settings.h"

#include "platform/private_files.h"

#include <QSettings>

namespace {

QSettings SealSettings() {
    return QSettings(QStringLiteral("notary-polis"), QStringLiteral("seal"));
}

} // namespace

TSealPlacement SavedSealPlacement() {
    const QSettings settings = SealSettings();
    const TSealPlacement defaults;
    return Kept({.XMm = settings.value(QStringLiteral("XMm"), defaults.XMm).toDouble(),
                 .YMm = settings.value(QStringLiteral("YMm"), defaults.YMm).toDouble(),
                 .SizeMm = settings.value(QStringLiteral("SizeMm"), defaults.SizeMm).toDouble()});
}

void SaveSealPlacement(const TSealPlacement& placement) {
    QSettings settings = SealSettings();
    KeepSettingsPrivate(settings);
    const TSealPlacement kept = Kept(placement);
    settings.setValue(QStringLiteral("XMm"), kept.XMm);
    settings.setValue(QStringLiteral("YMm"), kept.YMm);
    settings.setValue(QStringLiteral("SizeMm"), kept.SizeMm);
}
