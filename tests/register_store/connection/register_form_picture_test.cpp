// The office's form picture kept in the register, for every workstation of the office.
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_form_picture.h"
#include "register_store/store_fixture.h"

#include <gtest/gtest.h>

namespace {

class RegisterFormPicture : public TBothRegisters {};

// None at first; a picture saved is the one every workstation reads, and saving again replaces
// it: one picture per office, with who saved it.
TEST_P(RegisterFormPicture, OnePictureForTheOfficeReplacedWhenSavedAgain) {
    TRegisterCalls here(connection_);
    EXPECT_TRUE(LoadFormPicture(here).isEmpty());
    QByteArray first(300000, '\0');
    for (int i = 0; i < first.size(); ++i) {
        first[i] = static_cast<char>(i * 7);
    }
    SaveFormPicture(here, first);
    TRegisterStore elsewhere(connection_,
                             {QStringLiteral("supervisor"), QStringLiteral("office-2")});
    EXPECT_EQ(LoadFormPicture(elsewhere), first);
    const QByteArray second("\x89PNG\r\n\x1a\n\0second", 17);
    SaveFormPicture(elsewhere, second);
    EXPECT_EQ(LoadFormPicture(here), second);
    const TDirectConnection direct(connection_);
    EXPECT_EQ(direct.Value(QStringLiteral("SELECT COUNT(*) FROM form_picture")).toInt(), 1);
    EXPECT_EQ(direct.Value(QStringLiteral("SELECT saved_by FROM form_picture")).toString(),
              QStringLiteral("supervisor"));
}

INSTANTIATE_TEST_SUITE_P(, RegisterFormPicture, testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
