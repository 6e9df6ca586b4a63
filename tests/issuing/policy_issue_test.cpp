// One policy's issue without a window: the stand-in operator chooses the form, the page goes into
// a PDF file, and each way an issue can fail is met in turn, with the journal, the stock and the
// register looked at afterwards.
#include "issuing/policy_issue.h"

#include "form_stock/form_batch.h"
#include "issuing/register_session.h"
#include "platform/qt_conversions.h"
#include "platform/recording_desktop.h"
#include "policy/figures.h"
#include "printing/alignment_settings.h"
#include "register_store/connection/register_store.h"
#include "register_store/journal/register_journal.h"
#include "register_store/stock/form_stock_store.h"
#include "register_store/store_fixture.h"
#include "support/own_register.h"
#include "support/qt_messages.h"
#include "support/scratch_directory.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace std::chrono;

// The policy of the worked example, typed and calculated.
TPolicyToIssue WorkedExample() {
    const TPolicyInput input{
        .Language = TLanguage::Uzbek,
        .BaseAmountText = u"223000",
        .TariffText = u"1",
        .TerritoryText = u"шаҳар",
        .Territory = TTerritory::City,
        .Term = TPolicyTerm::OneYear,
        .StartDate = 2020y / May / 28,
        .EndDate = 2021y / May / 27,
        .IssueDate = 2020y / May / 27,
        .NotaryName = u"Каримов Алишер",
        .NotaryRequisites = u"СТИР 123456789",
    };
    const TPolicyFigures figures = CalculateFigures(input, {u',', u' '});
    return {.Input = input,
            .Page = {.NotaryName = input.NotaryName,
                     .NotaryRequisites = input.NotaryRequisites,
                     .SumDisplay = figures.SumDisplay,
                     .PremiumDisplay = figures.PremiumDisplay,
                     .FiguresThousandSeparator = figures.ThousandSeparator,
                     .StartDate = input.StartDate,
                     .EndDate = input.EndDate,
                     .IssueDate = input.IssueDate,
                     .InsurerNameLine = u"Намуна Суғурта",
                     .InsurerAddressLine = u"Тошкент"},
            .Place = {.Operator = u"karimova (Дилноза Каримова)", .Workstation = u"office-3"}};
}

// The register, its stock and a journal of the fixture's own, an issue over them printing into
// a PDF file, and a stand-in operator who takes the form offered unless told otherwise.
struct TIssueFixture {
    TOwnRegister Own;
    TScratchDirectory Current;
    QTemporaryDir Output;
    QTemporaryDir JournalFolder;
    TRecordingDesktop Desktop;
    QWidget Window;
    QPrinter Printer{QPrinter::HighResolution};
    QPrintDialog Dialog{&Printer};
    TAlignmentSettings Alignments{Output.filePath(QStringLiteral("alignment.ini"))};
    TRegisterSession Session{Desktop, &Window};
    // The stand-in operator in the number dialog: the series shown first and its offer, as is.
    std::function<std::optional<TFormChoice>(const std::u16string& shownFirst,
                                             std::optional<TFormNumber> offered)>
        Choose = [](const std::u16string& shownFirst, std::optional<TFormNumber> offered) {
            return std::optional<TFormChoice>(
                TFormChoice{shownFirst, offered ? FormNumberText(*offered) : u"", offered});
        };
    int Asked = 0;
    bool KeptStockBefore = false;
    TPolicyIssuing Issuing{Session, Desktop, &Window,
                           [this](const std::vector<std::u16string>&,
                                  const std::u16string& shownFirst, const TNextInStock& next) {
                               // An issue that asks again and again has gone wrong: cancelled.
                               if (++Asked > 5) {
                                   return std::optional<TFormChoice>();
                               }
                               return Choose(shownFirst, next(shownFirst));
                           }};

    TIssueFixture() {
        Desktop.PdfOutput = Output.filePath(QStringLiteral("printed.pdf"));
        Session.OpenRegister();
        Session.OpenJournal(JournalPath());
        // What an earlier register said in the settings holds until this one answers: the
        // register is asked again at the print.
        KeptStockBefore = Session.KeepsStock();
        Session.RememberKeepsStock(false);
    }
    // The settings, which the tests of one run share, as they were.
    ~TIssueFixture() { Session.RememberKeepsStock(KeptStockBefore); }
    TIssueFixture(const TIssueFixture&) = delete;
    TIssueFixture& operator=(const TIssueFixture&) = delete;

    QString JournalPath() const { return JournalFolder.filePath(QStringLiteral("journal.sqlite")); }

    // What the print ended with for the error box; empty when it did not fail.
    QString Issue() {
        try {
            Issuing.PrintPageOne(WorkedExample(), Dialog, Alignments);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    static void Receive() { ReceiveBatch(u"АБ", u"01", u"05"); }
    static std::optional<TFormNumber> NextInStock() {
        return WithStock([](TFormStockStore& stock) { return stock.NextInStock(u"АБ"); });
    }
    bool Printed() const { return QFileInfo::exists(Desktop.PdfOutput); }
    // Every printed record of the journal gone into the register.
    bool Delivered() {
        return QTest::qWaitFor([this] { return Session.Journal().Backlog().Count == 0; }, 20000);
    }
};

// The text a message begins with once its first value is put in: the rest holds what the
// database or the moment says.
QString Opening(std::u16string_view message, const QString& first) {
    return ToQString(message).arg(first).section(u'%', 0, 0);
}

TEST(PolicyIssue, OnAFormFromStockTheRecordSaysWhoPrintedItWhereAndOnWhichForm) {
    TIssueFixture f;
    TIssueFixture::Receive();
    EXPECT_EQ(f.Issue(), QString());
    EXPECT_EQ(f.Asked, 1);
    EXPECT_TRUE(f.Printed());
    ASSERT_TRUE(f.Delivered());
    const std::vector<TPolicyRecord> records = RegisteredRecords();
    ASSERT_EQ(records.size(), 1u);
    const TPolicyRecord& r = records[0];
    EXPECT_EQ(r.Operator, u"karimova (Дилноза Каримова)");
    EXPECT_EQ(r.Workstation, u"office-3");
    EXPECT_EQ(r.Printer, ToU16(f.Desktop.PdfOutput));
    EXPECT_EQ(r.FormSeries, u"АБ");
    EXPECT_EQ(r.FormNumber, u"01");
    EXPECT_EQ(r.NotaryName, u"Каримов Алишер");
    EXPECT_EQ(r.PremiumDisplay, u"2 230 000");
    EXPECT_EQ(r.StartDate, 2020y / May / 28);
    EXPECT_FALSE(r.Uid.empty());
    EXPECT_EQ(TIssueFixture::NextInStock(), (TFormNumber{2, 2}));
    ASSERT_TRUE(f.Issuing.LastForm());
    EXPECT_EQ(f.Issuing.LastForm()->Number, (TFormNumber{1, 2}));
    EXPECT_EQ(f.Issuing.LastForm()->ClaimUid, r.Uid);
    EXPECT_TRUE(f.Desktop.Errors.isEmpty()) << f.Desktop.Errors.join(u'|').toStdString();
}

// An office without forms in stock is not asked for one, and its record carries none.
TEST(PolicyIssue, WithoutStockNoFormIsAskedFor) {
    TIssueFixture f;
    EXPECT_EQ(f.Issue(), QString());
    EXPECT_EQ(f.Asked, 0);
    ASSERT_TRUE(f.Delivered());
    const std::vector<TPolicyRecord> records = RegisteredRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].FormSeries, u"");
    EXPECT_EQ(records[0].FormNumber, u"");
    EXPECT_FALSE(f.Issuing.LastForm());
}

// The form offered, taken by another workstation while the operator looked at it: said, and the
// next one offered and printed on.
TEST(PolicyIssue, AFormTakenMeanwhileIsSaidAndTheNextPrintedOn) {
    TIssueFixture f;
    TIssueFixture::Receive();
    const auto offer = f.Choose;
    f.Choose = [&f, offer](const std::u16string& series, std::optional<TFormNumber> offered) {
        if (f.Asked == 1) {
            WithStock([](TFormStockStore& stock) {
                return stock.Claim(u"АБ", {1, 2}, 2020y / May / 27);
            });
        }
        return offer(series, offered);
    };
    EXPECT_EQ(f.Issue(), QString());
    EXPECT_EQ(f.Asked, 2);
    EXPECT_EQ(f.Desktop.Messages,
              QStringList{ToQString(
                  FormatText(StockTexts(TLanguage::Uzbek).TakenMeanwhile, {u"АБ", u"01"}))});
    ASSERT_TRUE(f.Delivered());
    EXPECT_EQ(RegisteredRecords().at(0).FormNumber, u"02");
    EXPECT_EQ(TIssueFixture::NextInStock(), (TFormNumber{3, 2}));
}

// Each way an issue stops, in the order of the steps: nothing is printed but where the page was
// already sent, no record is left in the journal for a page that did not come out, and no form
// stays spent on one; a page that came out keeps its record and its form.
TEST(PolicyIssue, EveryWayItStopsLeavesTheJournalAndTheStockRight) {
    struct TCase {
        const char* Name;
        // Done as the operator chooses the form.
        std::function<void(TIssueFixture&)> Fault;
        bool Cancelled;
        bool PrinterRefuses;
        // What the error box opens with; empty when the issue ends without one.
        std::function<QString(const TIssueFixture&)> Error;
        bool Printed;
        std::size_t LeftBeingPrinted;
        TFormNumber NextInStock;
    };
    // Another program of the account's, or a full disk, refusing the journal a write.
    const auto refuseInJournal = [](const char* when, const char* table) {
        return [when, table](TIssueFixture& f) {
            TRegisterConnection file;
            file.Database = f.JournalPath();
            const TDirectConnection journal(file);
            const QSqlError error =
                journal.Exec(QStringLiteral("CREATE TRIGGER refused %1 ON %2 BEGIN "
                                            "SELECT RAISE(ABORT, 'database or disk is full'); END")
                                 .arg(QLatin1String(when), QLatin1String(table)));
            EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
        };
    };
    const auto journalUnavailable = [](const TIssueFixture& f) {
        return Opening(Messages().JournalUnavailable, f.JournalPath());
    };
    std::optional<TDirectConnection> holder;
    const TCase cases[] = {
        {"the operator cancels the number dialog", nullptr, true, false, nullptr, false, 0, {1, 2}},
        {"the journal cannot note the claim",
         refuseInJournal("BEFORE INSERT", "claims"),
         false,
         false,
         journalUnavailable,
         false,
         0,
         {1, 2}},
        {"the register does not answer the claim",
         [&holder](TIssueFixture&) {
             holder.emplace(RegisterConnectionFromSettings());
             const QSqlError error = holder->Exec(QStringLiteral("BEGIN IMMEDIATE"));
             EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
         },
         false,
         false,
         [](const TIssueFixture&) {
             return Opening(Messages().RegisterNotAnswering,
                            RegisterConnectionFromSettings().Name());
         },
         false,
         0,
         {1, 2}},
        {"the journal cannot take the record",
         refuseInJournal("BEFORE INSERT", "journal"),
         false,
         false,
         journalUnavailable,
         false,
         0,
         {1, 2}},
        {"the printer refuses the job",
         nullptr,
         false,
         true,
         [](const TIssueFixture&) {
             return ToQString(Messages().PrinterFailed)
                 .arg(QStringLiteral("/nonexistent-dir/printed.pdf"));
         },
         false,
         0,
         {1, 2}},
        {"the journal cannot mark the page printed",
         refuseInJournal("BEFORE UPDATE", "journal"),
         false,
         false,
         [](const TIssueFixture&) { return Opening(Messages().NotInRegister, {}); },
         true,
         1,
         {2, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TIssueFixture f;
        TIssueFixture::Receive();
        const auto offer = f.Choose;
        f.Choose = [&f, &c, offer](const std::u16string& series, std::optional<TFormNumber> o) {
            if (c.Fault) {
                c.Fault(f);
            }
            return c.Cancelled ? std::nullopt : offer(series, o);
        };
        QString error;
        if (c.PrinterRefuses) {
            f.Desktop.PdfOutput = QStringLiteral("/nonexistent-dir/printed.pdf");
            const TExpectedQtWarning refused(QStringLiteral("QPainter::begin(): Returned false"));
            error = f.Issue();
        } else {
            error = f.Issue();
        }
        if (holder) {
            holder->Exec(QStringLiteral("ROLLBACK"));
            holder.reset();
        }
        if (c.Error) {
            EXPECT_TRUE(error.startsWith(c.Error(f)))
                << error.toStdString() << " / " << c.Error(f).toStdString();
        } else {
            EXPECT_EQ(error, QString());
        }
        EXPECT_EQ(f.Printed(), c.Printed);
        EXPECT_EQ(f.Session.Journal().BeingPrintedEntries().size(), c.LeftBeingPrinted);
        // A claim left unanswered goes back once the register answers again, and the journal
        // then forgets it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&f, &c] {
                return !f.Session.Journal().NextToRelease() &&
                       TIssueFixture::NextInStock() == c.NextInStock;
            },
            20000));
        EXPECT_TRUE(RegisteredRecords().empty());
    }
}

} // namespace
