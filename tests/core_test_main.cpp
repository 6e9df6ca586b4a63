// Runs the core's tests under the C library's locale the environment names, as the program runs
// under the desktop's.
#include "support/test_locale.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    if (const int code = ApplyEnvironmentLocale(); code != 0) {
        return code;
    }
    return RUN_ALL_TESTS();
}
