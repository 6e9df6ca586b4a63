#include "load_workstation.h"

#include "form_stock/stock.h"
#include "register/issued_record.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTextStream>
#include <QUuid>

#include <cstdio>

namespace {

using namespace std::chrono;

// How long the operator takes to press print again after the register did not answer.
constexpr milliseconds kPressAgain{250};
// How often a workstation that printed everything looks whether its journal is empty.
constexpr milliseconds kSettleLook{50};

year_month_day Today() {
    const QDate today = QDate::currentDate();
    return year{today.year()} / month{static_cast<unsigned>(today.month())} /
           day{static_cast<unsigned>(today.day())};
}

TPolicyInput Input(int policy) {
    const year_month_day today = Today();
    const year_month_day start = sys_days{today} + days{1};
    return {.Language = policy % 2 ? TLanguage::Russian : TLanguage::Uzbek,
            .BaseAmountText = u"223000",
            .TariffText = u"1,5",
            .TerritoryText = u"",
            .Territory = TTerritory::District,
            .Term = TPolicyTerm::OneYear,
            .StartDate = start,
            .EndDate = sys_days{start} + days{364},
            .IssueDate = today,
            .NotaryName =
                u"Каримова Дилноза " + std::u16string(1, static_cast<char16_t>(u'А' + policy % 32)),
            .NotaryRequisites = u"МФО 00123; \"Банк\" Тошкент"};
}

TPageOneInput Page(const TPolicyInput& input) {
    return {.NotaryName = input.NotaryName,
            .NotaryRequisites = input.NotaryRequisites,
            .SumDisplay = u"223 000 000",
            .PremiumDisplay = u"3 345 000",
            .FiguresThousandSeparator = u' ',
            .StartDate = input.StartDate,
            .EndDate = input.EndDate,
            .IssueDate = input.IssueDate,
            .InsurerNameLine = u"\"Намуна Суғурта\" АЖ",
            .InsurerAddressLine = u"Тошкент"};
}

} // namespace

TLoadWorkstation::TLoadWorkstation(TWorkstationPlan plan, const TRegisterConnection& connection,
                                   const QString& journalPath)
    : plan_(std::move(plan)), journal_(journalPath), calls_(connection), stock_(calls_),
      delivery_(journal_, connection) {
    delivery_.OnDelivered = [this] { NoteDelivered(); };
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] { Finish(false); });
}

void TLoadWorkstation::Start() {
    limit_.start(plan_.Limit);
    QTimer::singleShot(0, this, [this] { IssueNext(); });
}

void TLoadWorkstation::IssueNext() {
    if (finished_) {
        return;
    }
    if (static_cast<int>(figures_.Policies.size()) == plan_.Policies) {
        FinishWhenSettled();
        return;
    }
    TTry outcome = TTry::PressAgain;
    try {
        outcome = IssueOne();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", plan_.Number, e.what());
        Finish(false);
        return;
    }
    if (outcome == TTry::Printed && figures_.Policies.size() % 10 == 0) {
        std::printf("issued %zu\n", figures_.Policies.size());
        std::fflush(stdout);
    }
    QTimer::singleShot(outcome == TTry::PressAgain ? kPressAgain : milliseconds{0}, this,
                       [this] { IssueNext(); });
}

TLoadWorkstation::TTry TLoadWorkstation::IssueOne() {
    if (uid_.empty()) {
        uid_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    }
    const std::string uid = uid_;
    std::optional<TFormNumber> offered;
    try {
        offered = stock_.NextInStock(plan_.Series);
    } catch (const TRegisterError&) {
        ++figures_.ClaimsUnanswered;
        uid_.clear();
        return TTry::PressAgain;
    }
    if (!offered) {
        throw std::runtime_error("the stock ran out of forms");
    }
    journal_.Claiming({uid, plan_.Series, *offered});
    TFormNumber number;
    try {
        number = stock_.Claim(plan_.Series, *offered, Today(), uid);
    } catch (const TStockError&) {
        journal_.ClaimRefused(uid);
        ++figures_.TakenMeanwhile;
        return TTry::OfferNext;
    } catch (const TRegisterError&) {
        // The form may be this policy's all the same: it goes back once the register answers.
        journal_.ReleaseClaim(uid);
        delivery_.Wake();
        ++figures_.ClaimsUnanswered;
        uid_.clear();
        return TTry::PressAgain;
    }
    uid_.clear();
    const int policy = static_cast<int>(figures_.Policies.size());
    const TPolicyInput input = Input(policy);
    const std::u16string who = u"load-" + QString::number(plan_.Number).toStdU16String();
    const TPolicyRecord record = IssuedRecord(
        input, Page(input), {.Operator = who, .Workstation = who, .Printer = u"no printer"},
        {plan_.Series, FormNumberText(number)}, uid,
        QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString());
    {
        TPrintingRecord printing(journal_);
        printing.Begin(record);
        printing.Printed();
    }
    figures_.Policies.push_back(
        {.Uid = uid, .FormNumber = number.Value, .PrintedNs = MonotonicNs()});
    waiting_.push_back(figures_.Policies.size() - 1);
    delivery_.Wake();
    return TTry::Printed;
}

void TLoadWorkstation::NoteDelivered() {
    if (waiting_.empty()) {
        return;
    }
    figures_.Policies[waiting_.front()].DeliveredNs = MonotonicNs();
    waiting_.pop_front();
}

void TLoadWorkstation::FinishWhenSettled() {
    if (finished_) {
        return;
    }
    bool settled = false;
    try {
        settled = waiting_.empty() && delivery_.Backlog().Count == 0 && !journal_.NextToRelease();
    } catch (const TRegisterError& e) {
        std::fprintf(stderr, "workstation %d: %s\n", plan_.Number, e.what());
        Finish(false);
        return;
    }
    if (settled) {
        Finish(true);
        return;
    }
    QTimer::singleShot(kSettleLook, this, [this] { FinishWhenSettled(); });
}

void TLoadWorkstation::Finish(bool complete) {
    if (finished_) {
        return;
    }
    finished_ = true;
    figures_.Complete = complete;
    int status = complete ? 0 : 1;
    try {
        WriteFigures(plan_.FiguresPath, figures_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", plan_.Number, e.what());
        status = 1;
    }
    QCoreApplication::exit(status);
}
