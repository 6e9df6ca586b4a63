/*
 * Normalizes typed number texts and checks a policy's input before its figures are calculated.
 * ValidatePolicyInput gathers the problem lines in a fixed order and goes on after each, and
 * ValidationMessage joins them under one header. A tariff that does not parse is the exception: it
 * throws, and the lines gathered so far are lost.
 */
#include "policy_input.h"

#include "text_encoding.h"
#include "texts/language_texts.h"
#include "texts/messages.h"

#include <cmath>

std::u16string ReplaceDecimalSeparators(std::u16string_view text, char16_t decimalSeparator) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c == u',' || c == u'.') {
            c = decimalSeparator;
        }
    }
    return out;
}

// Only U+0020 goes; a tab or a no-break space stays in the text.
std::u16string RemoveSpaces(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c != u' ') {
            out += c;
        }
    }
    return out;
}

std::u16string NormalizeNumberText(std::u16string_view text, char16_t decimalSeparator) {
    return RemoveSpaces(ReplaceDecimalSeparators(text, decimalSeparator));
}

// The result is a view into the caller's text and must not outlive it. Tabs and line breaks go as
// well, and a blank text gives an empty view.
std::u16string_view TrimmedText(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() <= u' ') {
        text.remove_suffix(1);
    }
    return text;
}

namespace {

// Characters, not UTF-16 units: one beyond the first plane is two units.
std::size_t Characters(std::u16string_view text) {
    std::size_t count = 0;
    for (const char16_t c : text) {
        // The low half of a surrogate pair adds nothing, so the pair counts once, by its high
        // half.
        count += c >= 0xDC00 && c <= 0xDFFF ? 0 : 1;
    }
    return count;
}

} // namespace

std::vector<std::u16string> TextLengthProblems(std::u16string_view name,
                                               std::u16string_view requisites, TLanguage language) {
    const TValidationTexts& lines = ValidationTexts(language);
    std::vector<std::u16string> problems;
    const struct {
        std::u16string_view Text;
        std::size_t Most;
        std::u16string_view Line;
    } fields[] = {{name, kMostNameCharacters, lines.NotaryNameTooLong},
                  {requisites, kMostRequisitesCharacters, lines.RequisitesTooLong}};
    for (const auto& field : fields) {
        // A text of exactly the limit passes: a name of 300 characters is accepted, one of 301
        // gives a line.
        if (Characters(field.Text) > field.Most) {
            problems.push_back(FormatText(field.Line, {FromAscii(std::to_string(field.Most))}));
        }
    }
    return problems;
}

std::vector<std::u16string> ValidatePolicyInput(TPolicyInput& input, const TFormatSettings& fs) {
    const TValidationTexts& lines = ValidationTexts(input.Language);
    std::vector<std::u16string> problems;
    // Only a blank amount is caught here; one that is not a number throws later, when
    // CalculateFigures parses it.
    if (TrimmedText(input.BaseAmountText).empty()) {
        problems.emplace_back(lines.BaseAmount);
    }
    // This must come before the parsing, since ParseNumber throws on a blank text.
    if (TrimmedText(input.TariffText).empty()) {
        input.TariffText.assign(1, u'1'); // "= u\"1\"" trips a false -Wrestrict in GCC 12
    }
    const Extended tariff = ParseNumber(input.TariffText, fs);
    if (std::isnan(tariff) || tariff < 1) {
        problems.emplace_back(lines.TariffMinimum);
    }
    // Any item of either language passes, whatever the interface language.
    bool territoryKnown = false;
    // The text must equal an item exactly. Territory itself is not checked here, though
    // CalculateFigures takes the multiplier from it and throws on None, so the caller has to keep
    // the two in step.
    for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
        for (const auto name : LanguageTexts(language).TerritoryItems) {
            territoryKnown = territoryKnown || input.TerritoryText == name;
        }
    }
    if (!territoryKnown) {
        problems.emplace_back(lines.Territory);
    }
    if (TrimmedText(input.NotaryName).empty()) {
        problems.emplace_back(lines.NotaryName);
    }
    if (TrimmedText(input.NotaryRequisites).empty()) {
        problems.emplace_back(lines.Requisites);
    }
    for (std::u16string& problem :
         TextLengthProblems(input.NotaryName, input.NotaryRequisites, input.Language)) {
        problems.push_back(std::move(problem));
    }
    return problems;
}

// An empty list still gives the header, so the text does not tell whether there were problems.
std::u16string ValidationMessage(const std::vector<std::u16string>& problems) {
    std::u16string message(messages::ValidationHeader);
    for (const auto& line : problems) {
        message += u"\r\n";
        message += line;
    }
    return message;
}
