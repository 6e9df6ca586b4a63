#include "policy_issue.h"

#include "alignment/printer_alignment.h"
#include "form_stock/form_batch.h"
#include "layout/page_layout.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/print_spooler.h"
#include "platform/printer_paper.h"
#include "platform/qt_conversions.h"
#include "printing/page_painter.h"
#include "printing/print_job.h"
#include "register_session.h"
#include "register_store/connection/register_calls.h"
#include "register_store/journal/register_journal.h"
#include "register_store/stock/form_stock_calls.h"
#include "seal/seal_check.h"
#include "sealing/seal_files.h"
#include "sealing/seal_settings.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QDateTime>
#include <QDir>
#include <QPrinter>
#include <QStringList>
#include <QUuid>

#include <stdexcept>

namespace {

// A step of the journal's before page one is sent; one it cannot take stops the print, saying why.
template <typename Step> void InJournal(const TRegisterJournal& journal, const Step& step) {
    try {
        step();
    } catch (const TRegisterError& e) {
        throw std::runtime_error(
            ToQString(Messages().JournalUnavailable)
                .arg(QDir::toNativeSeparators(journal.Path()), QString::fromUtf8(e.what()))
                .toStdString());
    }
}

} // namespace

TPolicyIssuing::TPolicyIssuing(TRegisterSession& session, TDesktop& desktop, QWidget* window,
                               TFormAsking askForm)
    : session_(session), desktop_(desktop), window_(window), askForm_(std::move(askForm)) {}

bool TPolicyIssuing::PrintPageOne(const TPolicyToIssue& policy, QPrintDialog& dialog,
                                  TAlignmentSettings& alignments) {
    const TLanguage language = policy.Input.Language;
    // The name and requisites may have grown since they were calculated.
    if (const std::vector<std::u16string> problems =
            TextLengthProblems(policy.Page.NotaryName, policy.Page.NotaryRequisites, language);
        !problems.empty()) {
        desktop_.ShowMessage(window_, ToQString(ValidationMessage(problems)));
        return false;
    }
    // An office that seals its policies prints none whose seal would check as forged.
    const std::optional<TSealSigning> signing =
        HasSealCertificate() ? InstalledSigning() : std::nullopt;
    if (signing) {
        CheckSigningCovers(*signing, ToQString(policy.Place.Workstation));
    }
    const TPageLayout layout = BuildPageOne(policy.Page);
    TRegisterJournal& journal = session_.Journal();
    TPrintingRecord printing(journal);
    // The policy's id in every register, and on the form claimed for it.
    const std::string uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    std::optional<TClaimedForm> form;
    std::optional<TPolicyRecord> sealed;
    bool sent = false;
    const auto beforeSending = [&](const QPrinter& printer, const TPageTransform& transform) {
        if (!AskAboutTextsPastTheEdge(language, layout, printer, transform) ||
            !TakeForm(language, form, uid)) {
            return false;
        }
        TIssuePlace place = policy.Place;
        place.Printer = ToU16(PrinterShownName(printer));
        const TIssuedForm issued =
            form ? TIssuedForm{form->Series, FormNumberText(form->Number)} : TIssuedForm{};
        TPolicyRecord record =
            IssuedRecord(policy.Input, policy.Page, place, issued, uid,
                         QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString());
        record.RenewalOf = policy.RenewalOf;
        InJournal(journal, [&] { printing.Begin(record); });
        sealed = record;
        return true;
    };
    // The seal signs the record as the register gets it, the form claimed included; an office
    // that has not set up its keys prints without one.
    const auto addedToPage = [&sealed, &signing]() -> TPageLayout {
        if (!signing || !sealed) {
            return {};
        }
        return {SealItems(MakeSeal(SealFieldsOf(*sealed), *signing->Key, signing->Certificate),
                          SavedSealPlacement())};
    };
    const auto onAccepted = [&](const QPrinter&) {
        sent = true;
        try {
            printing.Printed();
        } catch (const TRegisterError& e) {
            throw std::runtime_error(
                ToQString(Messages().NotInRegister).arg(QString::fromUtf8(e.what())).toStdString());
        }
        session_.Deliver();
    };
    try {
        PrintPageImage(
            layout, QStringLiteral("vedovezi1.bmp"), desktop_, window_, dialog, alignments,
            {.BeforeSending = beforeSending, .AddedToPage = addedToPage, .OnAccepted = onAccepted});
    } catch (...) {
        if (!sent) {
            RunGuarded(desktop_, window_,
                       [this, &printing, &form, &uid] { GiveBackUnprinted(printing, form, uid); });
        }
        throw;
    }
    return sent;
}

// Named for the printer the operator chose and its alignment, before the page is sent to it: the
// form is not spent unless the operator says so.
bool TPolicyIssuing::AskAboutTextsPastTheEdge(TLanguage language, const TPageLayout& pageOne,
                                              const QPrinter& printer,
                                              const TPageTransform& transform) {
    const std::vector<std::size_t> past =
        TextsPastPrintableArea(pageOne, transform, PrintableArea(printer));
    if (past.empty()) {
        return true;
    }
    const TPrinterTexts& texts = PrinterTexts(language);
    QStringList fields;
    for (const std::size_t i : past) {
        fields << ToQString(texts.PageOneFields.at(i));
    }
    return desktop_.Ask(window_, ToQString(texts.RunsPastEdgeMessage).arg(fields.join(u", ")));
}

bool TPolicyIssuing::TakeForm(TLanguage language, std::optional<TClaimedForm>& claimed,
                              const std::string& uid) {
    // An office known to keep forms prints only on a form claimed from its stock: a register that
    // cannot give one stops the print. One that kept none when last asked is asked again, briefly,
    // so that there a server that stopped answering does not hold up the print; a register that
    // left a call unanswered is not waited for again until it answers one.
    TFormStockCalls& stock = session_.Stock();
    if (!session_.KeepsStock()) {
        if (!session_.Register().Answering()) {
            session_.AskKeepsStockLater();
            return true;
        }
        try {
            session_.RememberKeepsStock(stock.KeepsStock(kStockCheckWithin));
        } catch (const TRegisterError&) {
            return true;
        }
        if (!session_.KeepsStock()) {
            return true;
        }
    }
    TRegisterJournal& journal = session_.Journal();
    for (;;) {
        const std::vector<std::u16string> series = stock.SeriesInStock();
        const std::optional<TFormChoice> choice = askForm_(
            series, seriesInUse_.empty() && !series.empty() ? series.front() : seriesInUse_,
            [&stock](const std::u16string& s) { return stock.NextInStock(s); });
        if (!choice) {
            return false;
        }
        try {
            const TFormNumber typed = ReadFormNumber(choice->NumberTyped);
            // Noted first: a program that ends before its page is recorded leaves the form to
            // go back at the next start.
            InJournal(journal, [&] { journal.Claiming({uid, choice->Series, typed}); });
            try {
                claimed = TClaimedForm{
                    choice->Series, stock.Claim(choice->Series, typed, desktop_.Today(), uid), uid};
            } catch (const TStockError&) {
                journal.ClaimRefused(uid);
                throw;
            } catch (...) {
                // Not answered in time, or not known to be done: the form may be this policy's
                // all the same, and goes back once the register answers.
                journal.ReleaseClaim(uid);
                session_.Deliver();
                throw;
            }
            seriesInUse_ = choice->Series;
            lastForm_ = claimed;
            return true;
        } catch (const TStockError& e) {
            // The form offered, gone meanwhile to another workstation: the next is offered.
            const std::optional<TFormNumber> typed = ParseFormNumber(choice->NumberTyped);
            const bool offeredTaken =
                choice->Offered && typed && typed->Value == choice->Offered->Value;
            desktop_.ShowMessage(
                window_,
                offeredTaken
                    ? ToQString(FormatText(StockTexts(language).TakenMeanwhile,
                                           {choice->Series, FormNumberText(*choice->Offered)}))
                    : QString::fromUtf8(e.what()));
        }
    }
}

// A page one that never reached the printer: its record goes, and its form back to stock, at
// once or, while the register does not answer, later from the journal.
void TPolicyIssuing::GiveBackUnprinted(TPrintingRecord& printing,
                                       const std::optional<TClaimedForm>& form,
                                       const std::string& uid) {
    if (form) {
        TRegisterJournal& journal = session_.Journal();
        journal.ReleaseClaim(uid);
        try {
            session_.Stock().Release(*form);
            journal.Released(uid);
        } catch (const TStockError&) {
            // Held for none of this claim's: nothing to give back.
            journal.Released(uid);
        } catch (const TRegisterError&) {
            session_.Deliver();
        }
    }
    printing.Forget();
}
