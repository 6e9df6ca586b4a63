#pragma once

#include "policy/choices.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The lines of the missing-entries message, one for each check, in the window's language.
struct TValidationTexts {
    std::u16string_view BaseAmount, TariffMinimum, Territory, NotaryName, Requisites;
    // %1: the most characters the field takes.
    std::u16string_view NotaryNameTooLong, RequisitesTooLong;
};

const TValidationTexts& ValidationTexts(TLanguage language);

// The texts of the message box and the error box that read as the system's own, whatever the
// window's language. In a pattern, %1 and %2 stand for what the
// code that raises it puts in (FormatText here, QString::arg with all its arguments at once in
// Qt code, so that a "%2" inside a path stays as it is).
namespace messages {

inline constexpr std::u16string_view ValidationHeader = u"Текшириш керак (Необходимо проверить):";
inline constexpr std::u16string_view MissingPageFile =
    u"Отсутствует файл полиса, свяжитесь с IT отделом:\r\n%1";

inline constexpr std::u16string_view NotANumber = u"'%1' is not a valid floating point value";
inline constexpr std::u16string_view Overflow = u"Floating point overflow";

inline constexpr std::u16string_view CannotCreateFile = u"Cannot create file \"%1\". %2";
inline constexpr std::u16string_view ErrorWritingFile = u"Error writing file \"%1\". %2";
inline constexpr std::u16string_view CannotOpenFile = u"Cannot open file \"%1\". %2";
inline constexpr std::u16string_view ErrorReadingFile = u"Error reading file \"%1\". %2";

} // namespace messages

// The program's own reports of what went wrong, in the window's language. In a pattern, %1 and %2
// stand for what the code that raises it puts in, as above.
struct TMessageTexts {
    std::u16string_view PrinterFailed, NoPrinter, PrinterRefused;
    // A page printed into a file that is not there whole afterwards (a full disk): "%1" the file.
    std::u16string_view FileNotWhole;
    // The reasons a queue did not take a job, put in PrinterRefused's %2.
    std::u16string_view NoSuchQueue, QueueNotAccepting, QueueStopped;
    std::u16string_view BadAlignment, UnreadableAlignment, CannotSaveAlignment;
    std::u16string_view NotInRegister, RegisterUnavailable, FormNumberTaken;
    // Reasons the register cannot be opened or written, put in RegisterUnavailable's %2: "%1" the
    // database driver Qt lacks; a failure the database gave no words for.
    std::u16string_view DriverMissing, UnknownReason;
    // A setting of the register the program cannot use: "%1" the settings' file, "%2" the
    // setting, "%3" its value as written, "%4" what it takes, one of the texts after it.
    std::u16string_view BadRegisterSetting, KnownDrivers, PortNumber, SslModes, OneHost, OneValue;
    // An edit refused because the record changed since the table read it: "%1" the record's
    // number, "%2" the changes made meanwhile, each a RecordChange, "; " between them.
    std::u16string_view RecordChanged;
    // "%1" the field, "%2" its value now, "%3" who changed it, "%4" on which workstation.
    std::u16string_view RecordChange;
    // "%1" the record's number.
    std::u16string_view RecordGone;
    std::u16string_view NotThePageImage, PictureUndecodable, StoredPictureMissing, UnknownError;
    // The chosen printer has no A4 sheet, the form's size; %1 the printer.
    std::u16string_view NoA4Sheet;
    // "%1" the register's name, "%2" how many seconds it was waited for.
    std::u16string_view RegisterNotAnswering;
    // While the program brings an older register up to date, beside the menu and in the
    // register window: "%1" the step, "%2" how many steps, "%3" how much of the step is done, in
    // per cent; and what the register window says below it.
    std::u16string_view RegisterUpgrading, RegisterUpgradingNote;
    // The workstation's journal of printed policies: "%1" its file, "%2" why it cannot be used.
    std::u16string_view JournalUnavailable;
    // Asked at start for a policy sent to a printer by a run that ended before the printer's queue
    // was heard to take it: "%1" when (local), "%2" the printer, "%3" the notary, "%4" the premium.
    std::u16string_view UnfinishedPrint;
    // Beside the menu while printed policies wait to go into the register: "%1" how many, "%2"
    // since when (local time); and its tooltip, "%1" the register, "%2" why they wait.
    std::u16string_view DeliveryBacklog, DeliveryProblem;
    // The note of a printed policy whose form number the register gave another record: "%1" the
    // series, "%2" the number.
    std::u16string_view FormNumberTakenNote;
    // Beside DeliveryProblem: "%1" how many of the journal's records could not be read and were set
    // aside, "%2" the journal's file.
    std::u16string_view JournalSetAside;
    // A file or folder of the journal's that cannot be written: "%1" its path.
    std::u16string_view CannotWrite;
    // A record being printed that is no longer this program's to move on (another program took
    // it as left behind, or it is gone): "%1" its place in the journal.
    std::u16string_view JournalRecordGone;
    // A printed policy the register refused for what it holds, set aside in the journal, on the
    // tooltip: "%1" the register, "%2" when it was printed (local), "%3" the notary, "%4" the
    // register's reason, "%5" the journal's file; and beside the menu, "%1" how many.
    std::u16string_view DeliveryRefused, DeliveryRefusedCount;
};

const TMessageTexts& MessageTexts(TLanguage language);

// Errors are raised deep below the window, which alone knows its language: it says so here at every
// switch, and what is raised afterwards speaks it.
void SetMessageLanguage(TLanguage language);
TLanguage MessageLanguage();
const TMessageTexts& Messages();

// The pattern with %1 to %9 replaced by the arguments in one pass.
std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> arguments);
