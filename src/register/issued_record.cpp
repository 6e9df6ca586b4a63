/*
 * Gathers the typed input, the page's printed texts, the place and the form into one register
 * record, all copied but the id and the time, which are moved in.
 */
#include "issued_record.h"

TPolicyRecord IssuedRecord(const TPolicyInput& input, const TPageOneInput& page,
                           const TIssuePlace& place, const TIssuedForm& form, std::string uid,
                           std::string printedAtUtc) {
    // Id, Status, SpoiledReason, Note and Version aren't named and keep their defaults, so a new
    // record is Issued at version 1. The initializers must follow the order of TPolicyRecord's
    // members.
    return {
        .Uid = std::move(uid),
        .PrintedAtUtc = std::move(printedAtUtc),
        .Operator = place.Operator,
        .Workstation = place.Workstation,
        .Printer = place.Printer,
        .Language = input.Language,
        .BaseAmountText = input.BaseAmountText,
        .TariffText = input.TariffText,
        .Territory = input.Territory,
        .Term = input.Term,
        .StartDate = page.StartDate,
        .EndDate = page.EndDate,
        .IssueDate = page.IssueDate,
        .NotaryName = page.NotaryName,
        .NotaryRequisites = page.NotaryRequisites,
        .SumDisplay = page.SumDisplay,
        .PremiumDisplay = page.PremiumDisplay,
        .InsurerNameLine = page.InsurerNameLine,
        .InsurerAddressLine = page.InsurerAddressLine,
        .FormSeries = form.Series,
        .FormNumber = form.Number,
    };
}
