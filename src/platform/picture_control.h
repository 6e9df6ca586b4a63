#pragma once

#include <QByteArray>
#include <QLabel>

#include <span>

// A picture stored with the program and kept compressed for the run; it is decoded only when
// it is drawn.
class TPictureControl : public QLabel {
  public:
    TPictureControl(QWidget* parent, const QString& resource);

    std::span<const unsigned char> Bytes() const {
        return {reinterpret_cast<const unsigned char*>(bytes_.constData()),
                static_cast<std::size_t>(bytes_.size())};
    }

  private:
    QByteArray bytes_;
};
