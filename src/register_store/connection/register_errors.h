#pragma once

#include "register/policy_record.h"

#include <memory>
#include <stdexcept>

// A register that cannot be opened or written, with the reason.
class TRegisterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A setting of the register's that names no register the program can use (a driver it does not
// know, a port that is no port): refused rather than read as something else.
class TRegisterSettingRefused : public TRegisterError {
  public:
    using TRegisterError::TRegisterError;
};

// A register this program is bringing up to date, which answers once that is done; says how far
// it has got.
class TRegisterUpgrading : public TRegisterError {
  public:
    using TRegisterError::TRegisterError;
};

// A form number already given to another record of the same series.
class TFormNumberTaken : public TRegisterError {
  public:
    using TRegisterError::TRegisterError;
};

// An edit made on a version of the record that is no longer its latest: someone changed it
// meanwhile. Carries the record as it now stands.
class TRecordChanged : public TRegisterError {
  public:
    TRecordChanged(const std::string& message, TPolicyRecord current)
        : TRegisterError(message),
          current_(std::make_shared<const TPolicyRecord>(std::move(current))) {}

    const TPolicyRecord& Current() const { return *current_; }

  private:
    // Shared, so that copying the exception cannot throw.
    std::shared_ptr<const TPolicyRecord> current_;
};
