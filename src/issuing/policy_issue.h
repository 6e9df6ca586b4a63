#pragma once

#include "form_stock/form_number.h"
#include "layout/page_one.h"
#include "policy/policy_input.h"
#include "register/issued_record.h"
#include "register_store/stock/form_stock_store.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPrintDialog;
class QPrinter;
class QWidget;
class TAlignmentSettings;
class TDesktop;
class TPrintingRecord;
class TRegisterSession;
struct TPageLayout;
struct TPageTransform;

// The form the operator chose for page one: the series, the number as typed, and the number that
// was offered for that series, if any.
struct TFormChoice {
    std::u16string Series;
    std::u16string NumberTyped;
    std::optional<TFormNumber> Offered;
};

// A series' next form in stock, if it has any.
using TNextInStock = std::function<std::optional<TFormNumber>(const std::u16string&)>;

// Asks the operator which form page one goes on, of the series in stock, the series to show
// first, and how to find a series' next form in stock; none when the operator cancels.
using TFormAsking = std::function<std::optional<TFormChoice>(
    const std::vector<std::u16string>& series, const std::u16string& shownFirst,
    const TNextInStock& nextInStock)>;

// What page one of a policy is printed from: the entries as typed, the page they make, and who
// prints it on which computer (the printer is the one chosen in the print dialog); and the id of
// the policy it renews, if it renews one.
struct TPolicyToIssue {
    TPolicyInput Input;
    TPageOneInput Page;
    TIssuePlace Place;
    std::int64_t RenewalOf = 0;
};

// The issue of one policy's page one, from the print dialog to the paper. Texts longer than the
// form takes are refused first. Once the operator has chosen the printer: a text the printer's
// margins would cut is asked about; in an office that keeps forms, the form is chosen and claimed
// from stock (noted in the journal first, so that a program that ends there gives it back at the
// next start); the policy's record goes into the journal; and only then is the page sent. A page
// the spooler took is marked printed and delivered into the register; one that never reached
// the printer takes its record out of the journal and gives its form back to stock, at once or,
// while the register does not answer, later from the journal. Whatever stops the issue is
// thrown with the reason for the error box; nothing then is printed.
class TPolicyIssuing {
  public:
    TPolicyIssuing(TRegisterSession& session, TDesktop& desktop, QWidget* window,
                   TFormAsking askForm);

    // True when the printer's queue took the page.
    bool PrintPageOne(const TPolicyToIssue& policy, QPrintDialog& dialog,
                      TAlignmentSettings& alignments);

    // The form this window last printed on, offered when a form is written off.
    const std::optional<TClaimedForm>& LastForm() const { return lastForm_; }

    // How long page one waits to hear whether an office that kept no forms keeps them now: a
    // local or office server answers in milliseconds.
    static constexpr std::chrono::milliseconds kStockCheckWithin{150};

  private:
    // True when nothing runs past the edge, or the operator prints all the same.
    bool AskAboutTextsPastTheEdge(TLanguage language, const TPageLayout& pageOne,
                                  const QPrinter& printer, const TPageTransform& transform);
    // In an office that keeps forms: the form page one goes on, chosen and claimed from stock.
    // False when the operator cancels: nothing is printed, no form spent.
    bool TakeForm(TLanguage language, std::optional<TClaimedForm>& claimed, const std::string& uid);
    void GiveBackUnprinted(TPrintingRecord& printing, const std::optional<TClaimedForm>& form,
                           const std::string& uid);

    TRegisterSession& session_;
    TDesktop& desktop_;
    QWidget* window_;
    TFormAsking askForm_;
    // The series of the form this window last printed on, shown first.
    std::u16string seriesInUse_;
    std::optional<TClaimedForm> lastForm_;
};
