// Draws the README's pictures of the policies due for renewal: a scratch register of a small
// office's policies, the list in Uzbek, and the main window with a renewal filled in and the
// count beside the menu, saved as PNG:
//   build/make_renewals_picture docs/renewals.png docs/renewal-filled.png
#include "picture_desktop.h"
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/register_store.h"
#include "window/form1.h"
#include "window/renewals_window.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

using namespace std::chrono;

namespace {

constexpr year_month_day kToday = 2027y / March / 1;

TPolicyRecord Policy(std::u16string name, std::u16string requisites, TTerritory territory,
                     TPolicyTerm term, year_month_day start, year_month_day end, std::u16string sum,
                     std::u16string premium, std::u16string workstation) {
    TPolicyRecord r;
    r.PrintedAtUtc = "2026-03-01T09:00:00Z";
    r.Operator = u"dilnoza";
    r.Workstation = std::move(workstation);
    r.Printer = u"Kyocera";
    r.BaseAmountText = u"223000";
    r.TariffText = u"1";
    r.Territory = territory;
    r.Term = term;
    r.StartDate = start;
    r.EndDate = end;
    r.IssueDate = start;
    r.NotaryName = std::move(name);
    r.NotaryRequisites = std::move(requisites);
    r.SumDisplay = std::move(sum);
    r.PremiumDisplay = std::move(premium);
    r.InsurerNameLine = u"\"Намуна Суғурта\" АЖ";
    r.InsurerAddressLine = u"Тошкент";
    return r;
}

} // namespace

int main(int argc, char* argv[]) {
    // The register and the settings of a scratch account, made before the window reads them.
    QTemporaryDir config, data;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication application(argc, argv);
    if (argc != 3) {
        qCritical("usage: make_renewals_picture LIST.png FILLED.png");
        return 2;
    }
    std::vector<TPolicyRecord> policies{
        Policy(u"Каримов Алишер Бахтиёрович, Х/Р 20208000900100001234", u"МФО 00123, ИНН 301234567",
               TTerritory::City, TPolicyTerm::OneYear, 2026y / March / 15, 2027y / March / 14,
               u"223 000 000", u"2 230 000", u"office-1"),
        Policy(u"Қодирова Нигора Ўткировна, Х/Р 20208000900100004321", u"МФО 00456, СТИР 302345678",
               TTerritory::District, TPolicyTerm::SixMonths, 2026y / August / 20,
               2027y / February / 19, u"111 500 000", u"557 500", u"office-2"),
        Policy(u"Юсупов Бобур Азизович, Х/Р 20208000900100007777", u"МФО 00123, ИНН 303456789",
               TTerritory::City, TPolicyTerm::OneYear, 2026y / March / 28, 2027y / March / 27,
               u"223 000 000", u"2 230 000", u"office-1"),
        Policy(u"Эргашев Шерзод, Х/Р 20208000900100005555", u"МФО 00789, Самарқанд ш.",
               TTerritory::District, TPolicyTerm::ThreeMonths, 2026y / December / 10,
               2027y / March / 9, u"111 500 000", u"278 750", u"office-3"),
        // Renewed already: not due.
        Policy(u"Ҳакимов Азиз, Х/Р 20208000900100006666", u"МФО 00123, ИНН 304567890",
               TTerritory::City, TPolicyTerm::OneYear, 2026y / March / 5, 2027y / March / 4,
               u"223 000 000", u"2 230 000", u"office-2"),
        Policy(u"Ҳакимов Азиз, Х/Р 20208000900100006666", u"МФО 00123, ИНН 304567890",
               TTerritory::City, TPolicyTerm::OneYear, 2027y / March / 5, 2028y / March / 4,
               u"223 000 000", u"2 230 000", u"office-2"),
    };
    {
        TRegisterStore store(RegisterConnectionFromSettings());
        for (TPolicyRecord& policy : policies) {
            store.Add(policy);
        }
    }
    TPictureDesktop desktop(kToday);
    TForm1 form(desktop);
    form.show();
    // The count comes once the register answers.
    for (int i = 0; i < 200 && form.RenewalsDue->text().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    {
        TRegisterCalls calls(RegisterConnectionFromSettings());
        TRenewalsWindow list(&form, calls, desktop, TLanguage::Uzbek, kToday);
        list.resize(1100, 330);
        // The policy that ended already shows its date in red when not chosen.
        list.Table->setCurrentIndex(list.Table->model()->index(2, 0));
        list.show();
        if (!list.grab().save(QString::fromLocal8Bit(argv[1]))) {
            return 1;
        }
    }
    form.Renew(policies[1]);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
