#include "messages.h"

#include <array>

namespace {

constexpr std::array<TValidationTexts, 2> kValidationTexts{{
    {
        .BaseAmount = u"- БХМ миқдори",
        .TariffMinimum = u"- энг кам тариф 1%",
        .Territory = u"- худуди",
        .NotaryName = u"- нотариус номи",
        .Requisites = u"- реквизитлар",
    },
    {
        .BaseAmount = u"- размер БРВ",
        .TariffMinimum = u"- тариф не может быть меньше 1%",
        .Territory = u"- территория деятельности",
        .NotaryName = u"- наименование",
        .Requisites = u"- реквизиты",
    },
}};

} // namespace

const TValidationTexts& ValidationTexts(TLanguage language) {
    return kValidationTexts.at(static_cast<std::size_t>(language));
}

std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> arguments) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - u'1');
            if (index < arguments.size()) {
                out += *(arguments.begin() + index);
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
