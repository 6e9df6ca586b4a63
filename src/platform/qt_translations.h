#pragma once

#include "policy/choices.h"

#include <memory>

class QTranslator;

// Qt's own texts (the buttons of the boxes, the print and file dialogs, the edits' menus) in the
// window's language, from Qt's translations as the system has them. Qt has no Uzbek: the Uzbek
// window gets Qt's Russian, which its operators read. Without the system's translations Qt speaks
// English, as it does out of the box.
class TQtTranslations {
  public:
    TQtTranslations();
    ~TQtTranslations();
    TQtTranslations(const TQtTranslations&) = delete;
    TQtTranslations& operator=(const TQtTranslations&) = delete;

    // Dialogs made from now on speak `language`; Qt's widgets on show are told to translate again.
    void Use(TLanguage language);

  private:
    std::unique_ptr<QTranslator> translator_;
};
