#include "office_check.h"

#include "office_register.h"
#include "register/record_history.h"
#include "sql_session.h"

#include <map>
#include <unordered_map>

namespace {

// Faults of one kind: the first few named, the rest counted.
class TFaults {
  public:
    explicit TFaults(std::string kind) : kind_(std::move(kind)) {}
    void Add(const std::string& example) {
        if (examples_.size() < 3) {
            examples_.push_back(example);
        }
        ++count_;
    }
    void Into(std::vector<std::string>& problems) const {
        if (count_ == 0) {
            return;
        }
        std::string line = std::to_string(count_) + " " + kind_ + ":";
        for (const std::string& example : examples_) {
            line += " " + example;
        }
        problems.push_back(line);
    }

  private:
    std::string kind_;
    std::vector<std::string> examples_;
    long long count_ = 0;
};

struct TRegistered {
    int Times = 0;
    QString Series, Number;
    long long RecordedLines = 0;
};

} // namespace

TOfficeFindings CheckOffice(const TRegisterConnection& connection,
                            const std::vector<TIssuedPolicy>& issued) {
    const TSqlSession db(connection);
    std::unordered_map<std::string, TRegistered> registered;
    // Carriers of each form number of the series, by the number's value.
    std::map<long long, int> carriers;
    TFaults stray("records in the register no workstation issued"),
        unnumbered("records on no form of the batch");
    {
        QSqlQuery q = db.Run(QStringLiteral("SELECT p.uid, p.form_series, p.form_number, "
                                            "(SELECT COUNT(*) FROM policy_history h WHERE "
                                            "h.policy_id = p.id AND h.field = ?) FROM policies p"),
                             {QString::fromLatin1(kRecordedKey.data(),
                                                  static_cast<qsizetype>(kRecordedKey.size()))});
        while (q.next()) {
            TRegistered& r = registered[q.value(0).toString().toStdString()];
            ++r.Times;
            r.Series = q.value(1).toString();
            r.Number = q.value(2).toString();
            r.RecordedLines += q.value(3).toLongLong();
            bool isNumber = false;
            const long long number = r.Number.toLongLong(&isNumber);
            if (r.Series != QString::fromUtf16(TOfficeRegister::kSeries) || !isNumber) {
                unnumbered.Add(q.value(0).toString().toStdString());
            } else {
                ++carriers[number];
            }
        }
    }
    TOfficeFindings findings;
    TFaults lost("issued policies missing from the register"),
        doubled("issued policies in the register more than once"),
        otherForm("policies in the register on another form than printed"),
        noHistory("policies without exactly one \"recorded\" history line");
    std::unordered_map<std::string, int> issuedUids;
    for (const TIssuedPolicy& policy : issued) {
        ++issuedUids[policy.Uid];
        const auto found = registered.find(policy.Uid);
        if (found == registered.end()) {
            lost.Add(policy.Uid);
            continue;
        }
        const TRegistered& r = found->second;
        if (r.Times > 1) {
            doubled.Add(policy.Uid);
        }
        if (r.Number.toLongLong() != policy.FormNumber) {
            otherForm.Add(policy.Uid + " (" + std::to_string(policy.FormNumber) + ", registered " +
                          r.Number.toStdString() + ")");
        }
        if (r.RecordedLines != r.Times) {
            noHistory.Add(policy.Uid);
        }
    }
    TFaults issuedTwice("uids the workstations issued twice");
    for (const auto& [uid, times] : issuedUids) {
        if (times > 1) {
            issuedTwice.Add(uid);
        }
    }
    for (const auto& [uid, r] : registered) {
        if (!issuedUids.contains(uid)) {
            stray.Add(uid);
        }
    }
    findings.Policies = static_cast<long long>(registered.size());

    TFaults leaked("forms issued that no policy carries"),
        twice("forms two policies or more carry"),
        backWhileCarried("forms back in stock that a policy carries"),
        writtenOff("forms spoiled or lost"), unknown("form numbers on policies never received");
    {
        QSqlQuery q = db.Run(
            QStringLiteral("SELECT value, state FROM form_numbers WHERE series = ? ORDER BY value"),
            {QString::fromUtf16(TOfficeRegister::kSeries)});
        while (q.next()) {
            const long long number = q.value(0).toLongLong();
            const QString state = q.value(1).toString();
            const auto carried = carriers.find(number);
            const int times = carried == carriers.end() ? 0 : carried->second;
            if (carried != carriers.end()) {
                carriers.erase(carried);
            }
            const std::string named = std::to_string(number);
            if (times > 1) {
                twice.Add(named);
            }
            if (state == u"issued") {
                ++findings.FormsIssued;
                if (times == 0) {
                    leaked.Add(named);
                }
            } else if (state == u"stock") {
                ++findings.FormsInStock;
                if (times > 0) {
                    backWhileCarried.Add(named);
                }
            } else {
                writtenOff.Add(named);
            }
        }
    }
    for (const auto& [number, times] : carriers) {
        unknown.Add(std::to_string(number));
    }
    for (const TFaults* faults :
         {&lost, &doubled, &issuedTwice, &stray, &unnumbered, &otherForm, &noHistory, &leaked,
          &twice, &backWhileCarried, &writtenOff, &unknown}) {
        faults->Into(findings.Problems);
    }
    return findings;
}
