#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
struct TScanTexts;

// Where the picture comes from: a file, or a scan with one of the scanners listed. Scan is
// offered only when there is a scanner.
class TPictureSourceDialog : public QDialog {
  public:
    TPictureSourceDialog(QWidget* parent, const TScanTexts& texts, const QString& title,
                         const QStringList& scanners);

    QComboBox* Scanner;
    QPushButton* OpenFile;
    QPushButton* Scan;
    QPushButton* Cancel;

    // After the dialog is accepted: whether the operator chose to scan.
    bool ScanChosen() const { return scanChosen_; }

  private:
    bool scanChosen_ = false;
};
