#pragma once

#include "alignment/printer_alignment.h"
#include "alignment_measure/form_origin.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// Each printer's alignment, kept with QSettings in the platform's usual place (an INI file under
// ~/.config/notary-polis on Linux, the registry on Windows) and read afresh at every print.
// What cannot be read, or is not an alignment, counts as no correction and is reported once per
// printer and run; it is left as it is until the operator saves that printer's alignment.
class TAlignmentSettings {
  public:
    TAlignmentSettings();
    // An INI file of its own.
    explicit TAlignmentSettings(const QString& iniFile);

    struct TReading {
        TPrinterAlignment Alignment;
        // Why the saved alignment is not used, the first time in the run; empty otherwise.
        QString Problem;
    };
    // With `report` false, nothing counts as reported.
    TReading Read(const QString& printer, bool report = true);

    // Throws when the settings cannot be written.
    void Save(const QString& printer, const TPrinterAlignment& alignment);

    // Where the page's corner falls on the office's form; none until it is set (or when what is
    // stored is not one).
    std::optional<TFormOrigin> FormOrigin() const;
    // Throws when the settings cannot be written.
    void SaveFormOrigin(const TFormOrigin& origin);

  private:
    // A fresh view of the file each time: what another program or the operator changed shows,
    // and an error of one reading does not stick to the next.
    std::unique_ptr<QSettings> Open() const;

    QString iniFile_; // empty: the platform's place
    QSet<QString> reported_;
};
