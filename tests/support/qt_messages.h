#pragma once

#include <QString>

// A Qt warning the running test provokes on purpose; any other warning fails the test, and so
// does this one not coming.
class TExpectedQtWarning {
  public:
    explicit TExpectedQtWarning(QString text);
    ~TExpectedQtWarning();
    TExpectedQtWarning(const TExpectedQtWarning&) = delete;
    TExpectedQtWarning& operator=(const TExpectedQtWarning&) = delete;

    bool Matches(const QString& message);

  private:
    QString text_;
    bool seen_ = false;
};
