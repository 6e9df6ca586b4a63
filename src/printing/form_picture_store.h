#pragma once

#include <QByteArray>
#include <QString>

// Where the office's form picture (a PNG of the blank form straightened to the A4 sheet) is kept.
// A workstation keeps it beside its settings; a shared register may keep it for the office.
class TFormPictureStore {
  public:
    virtual ~TFormPictureStore() = default;
    // The PNG's bytes; empty when there is none yet.
    virtual QByteArray Load() = 0;
    // Throws when it cannot be kept.
    virtual void Save(const QByteArray& png) = 0;
};

// A file beside the printers' alignments: ~/.config/notary-polis/form-picture.png on Linux.
class TFormPictureFile : public TFormPictureStore {
  public:
    TFormPictureFile();
    explicit TFormPictureFile(const QString& path);

    QByteArray Load() override;
    void Save(const QByteArray& png) override;

  private:
    QString path_;
};
