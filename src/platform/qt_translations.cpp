/*
 * Loads Qt's own translated texts for the chosen language and keeps at most one such translator
 * installed. For a language other than Russian it tries uz, then ru; when nothing loads, the
 * previous translator is still removed and none takes its place.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

void TQtTranslations::Use(TLanguage language) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QStringList wanted = language == TLanguage::Russian
                                   ? QStringList{QStringLiteral("ru")}
                                   : QStringList{QStringLiteral("uz"), QStringLiteral("ru")};
    auto translator = std::make_unique<QTranslator>();
    bool loaded = false;
    for (const QString& code : wanted) {
        if (translator->load(QStringLiteral("qtbase_") + code, folder)) {
            loaded = true;
            break;
        }
    }
    // The old translator is taken out of the application before it is destroyed.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    if (loaded) {
        QCoreApplication::installTranslator(translator.get());
        // The move changes only the owner: the translator stays at the address just given to Qt.
        translator_ = std::move(translator);
    }
}
