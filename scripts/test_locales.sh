# Sourced by scripts/test.sh when run as root: the C library's Russian and Uzbek locales, under
# which the core's tests and the alignment's round trip run once more (tests/CMakeLists.txt).
# Exports NOTARY_TEST_LOCALES, the locales made, so that those runs fail rather than skip when
# one is missing.

notary_test_locales=(ru_RU.UTF-8 uz_UZ.UTF-8)
for locale_name in "${notary_test_locales[@]}"; do
    # locale -a names ru_RU.UTF-8 "ru_RU.utf8".
    if ! locale -a | grep -x "${locale_name%%.*}.utf8" >/dev/null; then
        localedef -i "${locale_name%%.*}" -f UTF-8 "$locale_name"
    fi
done
export NOTARY_TEST_LOCALES="${notary_test_locales[*]}"
echo "Locale runs: the core's tests and the alignment's round trip also under ${NOTARY_TEST_LOCALES}"
unset notary_test_locales locale_name
