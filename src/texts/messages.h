#pragma once

#include "policy/choices.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The lines of the missing-entries message, one for each check, in the window's language.
struct TValidationTexts {
    std::u16string_view BaseAmount, TariffMinimum, Territory, NotaryName, Requisites;
};

const TValidationTexts& ValidationTexts(TLanguage language);

// The texts of the message box and the error box. In a pattern, %1 and %2 stand for what the
// code that raises it puts in (FormatText here, QString::arg with all its arguments at once in
// Qt code, so that a "%2" inside a path stays as it is).
namespace messages {

inline constexpr std::u16string_view ValidationHeader = u"Текшириш керак (Необходимо проверить):";
inline constexpr std::u16string_view MissingPageFile =
    u"Отсутствует файл полиса, свяжитесь с IT отделом:\r\n%1";

inline constexpr std::u16string_view NotANumber = u"'%1' is not a valid floating point value";
inline constexpr std::u16string_view Overflow = u"Floating point overflow";
inline constexpr std::u16string_view UnknownError = u"Unknown error";

inline constexpr std::u16string_view CannotCreateFile = u"Cannot create file \"%1\". %2";
inline constexpr std::u16string_view ErrorWritingFile = u"Error writing file \"%1\". %2";
inline constexpr std::u16string_view CannotOpenFile = u"Cannot open file \"%1\". %2";
inline constexpr std::u16string_view ErrorReadingFile = u"Error reading file \"%1\". %2";
inline constexpr std::u16string_view NotThePageImage =
    u"File \"%1\" is not the page image that was written.";
inline constexpr std::u16string_view PictureUndecodable = u"The page picture cannot be decoded: %1";
inline constexpr std::u16string_view StoredPictureMissing = u"The stored picture %1 is missing";
inline constexpr std::u16string_view PrinterFailed = u"The printer \"%1\" could not print the page";
inline constexpr std::u16string_view NoPrinter =
    u"There is no printer to print the page on: the print system does not answer";
inline constexpr std::u16string_view PrinterRefused =
    u"The printer \"%1\" did not take the page: %2";
inline constexpr std::u16string_view NoSuchQueue = u"there is no such print queue";
inline constexpr std::u16string_view QueueNotAccepting = u"the queue does not accept jobs";
inline constexpr std::u16string_view QueueStopped = u"the queue is stopped";
inline constexpr std::u16string_view BadAlignment =
    u"The alignment saved for the printer \"%1\" is not used: %2 is \"%3\", not a number within "
    u"its range. The page prints without correction until the alignment is saved again";
inline constexpr std::u16string_view UnreadableAlignment =
    u"The printer alignments cannot be read from \"%1\". Pages print without correction until "
    u"an alignment is saved again";
inline constexpr std::u16string_view NotInRegister =
    u"The policy was printed but is not in the register: %1";
inline constexpr std::u16string_view RegisterUnavailable =
    u"The register \"%1\" cannot be opened: %2. Policies print without being recorded until "
    u"the program is started again";
inline constexpr std::u16string_view FormNumberTaken =
    u"The form %1 %2 is in the register already: a form number is used once in its series";
inline constexpr std::u16string_view CannotSaveAlignment =
    u"The printer alignment cannot be saved in \"%1\"";

} // namespace messages

// The pattern with %1 to %9 replaced by the arguments in one pass.
std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> arguments);
