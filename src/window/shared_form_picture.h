#pragma once

#include "printing/form_picture_store.h"
#include "register_store/connection/register_form_picture.h"

// The form picture of an office whose register is shared: kept in the register, so that every
// workstation has it.
class TSharedFormPicture : public TFormPictureStore {
  public:
    explicit TSharedFormPicture(TRegisterCalls& calls) : calls_(calls) {}

    QByteArray Load() override { return LoadFormPicture(calls_); }
    void Save(const QByteArray& png) override { SaveFormPicture(calls_, png); }

  private:
    TRegisterCalls& calls_;
};
