#pragma once

#include "register_store/connection/register_connection.h"

#include <QString>

// The office load's own register: a schema of its own in the tests' database, owned by the tests'
// user, made first on the search path of every connection the run opens (PGOPTIONS, which the
// workstations inherit), with one batch of forms received into its stock. Dropped with the
// object, whatever the run left in it.
class TOfficeRegister {
  public:
    // Throws std::runtime_error saying what could not be made.
    TOfficeRegister(const TRegisterConnection& connection, int forms);
    ~TOfficeRegister();
    TOfficeRegister(const TOfficeRegister&) = delete;
    TOfficeRegister& operator=(const TOfficeRegister&) = delete;

    const QString& Schema() const { return schema_; }

    // The series of the forms received.
    static constexpr char16_t kSeries[] = u"LD";
    static constexpr int kNumberWidth = 7;

  private:
    TRegisterConnection connection_;
    QString schema_;
    QByteArray previousOptions_;
};
