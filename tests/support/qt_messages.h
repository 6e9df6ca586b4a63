#pragma once

#include <QString>

// A Qt warning the running test provokes on purpose; any other warning fails the test, and so
// does this one not coming. Several may be expected at once, each by one of these.
class TExpectedQtWarning {
  public:
    explicit TExpectedQtWarning(QString text);
    ~TExpectedQtWarning();
    TExpectedQtWarning(const TExpectedQtWarning&) = delete;
    TExpectedQtWarning& operator=(const TExpectedQtWarning&) = delete;

    // True when this or one expected before it, still in force, is the message.
    bool Matches(const QString& message);

  private:
    QString text_;
    bool seen_ = false;
    TExpectedQtWarning* outer_;
};
