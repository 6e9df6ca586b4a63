#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>

// The C library's locale a test run works under: the one the environment names, as a program on
// the desktop gets it (QApplication sets it the same way). A run registered for a locale
// (tests/CMakeLists.txt) must not pass under another: when LC_ALL names one that is not
// installed, the run fails where scripts/test_locales.sh made the locales or in CI, and is
// skipped, saying why, elsewhere.

inline constexpr int kSkippedRun = 77;

inline bool IsSet(const char* variable) {
    const char* const value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// 0 to go on, or the code the run ends with.
inline int ApplyEnvironmentLocale() {
    if (std::setlocale(LC_ALL, "") != nullptr || !IsSet("LC_ALL")) {
        return 0;
    }
    const char* const named = std::getenv("LC_ALL");
    if (IsSet("CI") || IsSet("NOTARY_TEST_LOCALES")) {
        std::fprintf(stderr,
                     "LC_ALL=%s names a locale that is not installed (scripts/test_locales.sh "
                     "generates the test locales)\n",
                     named);
        return 1;
    }
    std::printf("Skipped: LC_ALL=%s names a locale that is not installed (make test generates "
                "it when it runs as root).\n",
                named);
    return kSkippedRun;
}
