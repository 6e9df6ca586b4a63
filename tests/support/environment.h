#pragma once

#include <QByteArray>
#include <QtGlobal>

// An environment variable unset for the life of the object, as a service starts the program.
class TUnsetEnvironment {
  public:
    explicit TUnsetEnvironment(const char* name)
        : name_(name), was_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {
        qunsetenv(name);
    }
    ~TUnsetEnvironment() {
        if (was_) {
            qputenv(name_, value_);
        }
    }
    TUnsetEnvironment(const TUnsetEnvironment&) = delete;
    TUnsetEnvironment& operator=(const TUnsetEnvironment&) = delete;

  private:
    const char* name_;
    bool was_;
    QByteArray value_;
};
