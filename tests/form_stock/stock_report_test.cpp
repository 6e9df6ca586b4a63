// The usage report's arithmetic over small stocks and their events, and its rows and CSV.
#include "form_stock/form_batch.h"
#include "form_stock/stock_report.h"
#include "form_stock/stock_report_rows.h"
#include "policy/text_encoding.h"
#include "register/policy_record.h"
#include "support/csv_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using Day = year_month_day;

TFormBatch Received(std::u16string_view first, std::u16string_view last, Day on,
                    std::u16string_view series = u"A") {
    // The width of the numbers comes from the text, so the zeros typed here are the ones the
    // report prints: a batch from 001 shows form 1 as 001.
    return ReadBatch(series, first, last, on, u"17", u"Каримова");
}

// Forms of a series lying in stock.
std::vector<TStockForm> InStock(std::int64_t first, std::int64_t last,
                                std::u16string_view series = u"A") {
    std::vector<TStockForm> forms;
    for (std::int64_t value = first; value <= last; ++value) {
        // The state is left at its default, which the report counts as lying in stock.
        forms.push_back({.Series = std::u16string(series), .Value = value});
    }
    return forms;
}

TStockForm Issued(std::int64_t value, Day on) {
    // A form holds a value but no width. The report prints it in the width of its batch, so 12340
    // in a batch from 0012340 comes out as 0012340.
    return {.Series = u"A", .Value = value, .State = TFormState::Issued, .IssuedOn = on};
}

TStockForm Spoiled(TStockForm form, Day on, std::u16string reason, std::u16string act = {}) {
    // Only the spoiling fields change. A day of issue already in the form stays, and the report
    // needs it to tell a form that left stock before the period from one spoiled out of stock
    // within it.
    form.State = TFormState::Spoiled;
    form.SpoiledOn = on;
    form.SpoiledReason = std::move(reason);
    form.ActNumber = std::move(act);
    return form;
}

TStockForm Lost(std::int64_t value, Day on) {
    // No day of issue is set: the form goes from stock straight to lost.
    return {.Series = u"A", .Value = value, .State = TFormState::Lost, .LostOn = on};
}

// Lets a table row join forms in different states into one list. The left list is taken by value
// and extended, so the operands stay unchanged.
std::vector<TStockForm> operator+(std::vector<TStockForm> a, const std::vector<TStockForm>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each line as "quantity: ranges".
std::array<std::string, kStockLines> LinesOf(const TSeriesBalance& series) {
    // The texts stand in the order of TStockLine, which the expected arrays in the tests follow
    // too. A line without forms reads "0: ", with the space kept.
    std::array<std::string, kStockLines> lines;
    for (std::size_t i = 0; i < kStockLines; ++i) {
        lines[i] = std::to_string(series.Lines[i].Quantity) + ": " +
                   ToUtf8(RangesText(series.Lines[i].Ranges));
    }
    return lines;
}

std::vector<std::string> WrittenOffOf(const TStockReport& report) {
    std::vector<std::string> forms;
    for (const TWrittenOffForm& f : report.WrittenOff) {
        // A state other than spoiled is written as lost. An empty reason leaves a space at the
        // end, as in "A 004 lost 2027-03-20 ".
        forms.push_back(ToUtf8(f.Series + u" " + FormNumberText(f.Number)) +
                        (f.State == TFormState::Spoiled ? " spoiled " : " lost ") + IsoDate(f.On) +
                        " " + ToUtf8(f.Reason));
    }
    return forms;
}

std::vector<std::string> DiscrepanciesOf(const TStockReport& report) {
    // Indexed by the value of the discrepancy's kind, so the words must keep the order of that
    // enumeration.
    const char* kinds[] = {"nowhere", "not received", "received twice", "without policy"};
    std::vector<std::string> found;
    for (const TDiscrepancy& d : report.Discrepancies) {
        found.push_back(std::string(kinds[static_cast<std::size_t>(d.Kind)]) + " " +
                        ToUtf8(d.Series) + " " + std::to_string(d.Numbers.Quantity) + ": " +
                        ToUtf8(RangesText(d.Numbers.Ranges)));
    }
    return found;
}

constexpr Day kFrom = 2027y / March / 1, kTo = 2027y / March / 31;
// The day the report is made.
constexpr Day kToday = 2027y / April / 10;

// Series A in March 2027. Lines: start, received, issued, spoiled, lost, nowhere, end.
TEST(StockReport, LinesAddUpAndNameEveryNumber) {
    // A form leaves the balance once, by its state when the period ends. In the spoiled case, form
    // 1 was issued on 2 March and spoiled on 3 March, and stands only under spoiled. Form 2 was
    // spoiled in April, so March still shows it as issued. Form 3 was issued in February, so it is
    // missing from the start and appears only among the written-off. With form 4 lost, that makes
    // 4 - 1 - 1 - 1 = 1.
    const struct {
        const char* Name;
        // A number in two batches belongs to the earlier: 103 and 104 stay with 1 February, so 5
        // at the start and 3 received make 8, not 10. A batch that comes after the period adds to
        // no line, but its series still gets a balance of zeros.
        std::vector<TFormBatch> Batches;
        // Leaving a number of a batch out of this list is what makes it recorded nowhere. If the
        // batch came within the period, the number has a line: 5 received less number 12 leaves 4.
        // If the batch came earlier, the start is already 4 without it, and only the discrepancy
        // names it.
        std::vector<TStockForm> Forms;
        std::array<std::string, kStockLines> Lines;
        // A form outside the batches is named as a discrepancy and stays out of the lines: form 9
        // is issued on 1 March, yet the issued line is 0 and the end stays 3.
        std::vector<std::string> WrittenOff, Discrepancies;
    } cases[] = {
        {"nothing used",
         {Received(u"0012345", u"0012399", 2027y / February / 1)},
         InStock(12345, 12399),
         {"55: 0012345–0012399", "0: ", "0: ", "0: ", "0: ", "0: ", "55: 0012345–0012399"},
         {},
         {}},
        {"issued in the period and before it",
         {Received(u"0012340", u"0012349", 2027y / February / 1)},
         std::vector{Issued(12340, 2027y / March / 5), Issued(12341, 2027y / February / 20)} +
             InStock(12342, 12349),
         {"9: 0012340, 0012342–0012349", "0: ", "1: 0012340",
          "0: ", "0: ", "0: ", "8: 0012342–0012349"},
         {},
         {}},
        {"a batch received mid-period, a form of it issued",
         {Received(u"0000001", u"0000005", 2027y / February / 1),
          Received(u"0000006", u"0000010", 2027y / March / 15)},
         InStock(1, 5) + std::vector{Issued(6, 2027y / March / 20)} + InStock(7, 10),
         {"5: 0000001–0000005", "5: 0000006–0000010", "1: 0000006",
          "0: ", "0: ", "0: ", "9: 0000001–0000005, 0000007–0000010"},
         {},
         {}},
        {"spoiled after it was issued: within the period, after it, before it; one lost",
         {Received(u"001", u"005", 2027y / February / 1)},
         {Spoiled(Issued(1, 2027y / March / 2), 2027y / March / 3, u"замялся", u"А-1"),
          Spoiled(Issued(2, 2027y / March / 10), 2027y / April / 2, u"порван"),
          Spoiled(Issued(3, 2027y / February / 10), 2027y / March / 5, u"переоформлен"),
          Lost(4, 2027y / March / 20), InStock(5, 5).front()},
         {"4: 001–002, 004–005", "0: ", "1: 002", "1: 001", "1: 004", "0: ", "1: 005"},
         {"A 001 spoiled 2027-03-03 замялся", "A 003 spoiled 2027-03-05 переоформлен",
          "A 004 lost 2027-03-20 "},
         {}},
        {"a gap: a number of the batch recorded nowhere",
         {Received(u"10", u"14", 2027y / March / 2)},
         InStock(10, 11) + InStock(13, 14),
         {"0: ", "5: 10–14", "0: ", "0: ", "0: ", "1: 12", "4: 10–11, 13–14"},
         {},
         {"nowhere A 1: 12"}},
        {"an earlier gap is no line of the period, and still named",
         {Received(u"10", u"14", 2027y / February / 2)},
         InStock(10, 11) + InStock(13, 14),
         {"4: 10–11, 13–14", "0: ", "0: ", "0: ", "0: ", "0: ", "4: 10–11, 13–14"},
         {},
         {"nowhere A 1: 12"}},
        {"overlapping batches: the numbers count once, with the earlier",
         {Received(u"100", u"104", 2027y / February / 1),
          Received(u"103", u"107", 2027y / March / 10)},
         InStock(100, 107),
         {"5: 100–104", "3: 105–107", "0: ", "0: ", "0: ", "0: ", "8: 100–107"},
         {},
         {"received twice A 2: 103–104"}},
        {"used but never received",
         {Received(u"1", u"3", 2027y / February / 1)},
         InStock(1, 3) + std::vector{Issued(9, 2027y / March / 1)},
         {"3: 1–3", "0: ", "0: ", "0: ", "0: ", "0: ", "3: 1–3"},
         {},
         {"not received A 1: 9"}},
        {"issued before its batch came: leaves the day it came",
         {Received(u"5", u"6", 2027y / March / 10)},
         std::vector{Issued(5, 2027y / February / 20)} + InStock(6, 6),
         {"0: ", "2: 5–6", "1: 5", "0: ", "0: ", "0: ", "1: 6"},
         {},
         {}},
        {"a batch received after the period",
         {Received(u"1", u"2", 2027y / April / 1)},
         InStock(1, 2),
         {"0: ", "0: ", "0: ", "0: ", "0: ", "0: ", "0: "},
         {},
         {}},
    };
    for (const auto& c : cases) {
        const TStockReport report = BuildStockReport(c.Batches, c.Forms, kFrom, kTo, kToday);
        // Stops here if the series is missing, because the next line takes a reference to it.
        ASSERT_EQ(report.Series.size(), 1u) << c.Name;
        const TSeriesBalance& a = report.Series[0];
        EXPECT_EQ(a.Series, u"A") << c.Name;
        EXPECT_EQ(LinesOf(a), c.Lines) << c.Name;
        const auto quantity = [&a](TStockLine line) { return a.Line(line).Quantity; };
        // Tests the sum on the report itself, whatever the table expects. For the gap received in
        // March it is 0 + 5 - 0 - 0 - 0 - 1 = 4.
        EXPECT_EQ(quantity(TStockLine::Start) + quantity(TStockLine::Received) -
                      quantity(TStockLine::Issued) - quantity(TStockLine::Spoiled) -
                      quantity(TStockLine::Lost) - quantity(TStockLine::Nowhere),
                  quantity(TStockLine::End))
            << c.Name;
        EXPECT_EQ(WrittenOffOf(report), c.WrittenOff) << c.Name;
        EXPECT_EQ(DiscrepanciesOf(report), c.Discrepancies) << c.Name;
    }
}

TEST(StockReport, SeriesEachHaveTheirOwnBalance) {
    // Both series hold the numbers 1 and 2, so a form has to be matched by series as well as by
    // value. The batches are given with Б first and the balances are expected with A first, so the
    // order of input must not decide.
    const TStockReport report = BuildStockReport(
        {Received(u"01", u"03", 2027y / March / 1, u"Б"),
         Received(u"01", u"02", 2027y / February / 1, u"A")},
        InStock(1, 3, u"Б") + std::vector{Issued(1, 2027y / March / 3)} + InStock(2, 2), kFrom, kTo,
        kToday);
    ASSERT_EQ(report.Series.size(), 2u);
    EXPECT_EQ(report.Series[0].Series, u"A");
    EXPECT_EQ(LinesOf(report.Series[0])[static_cast<std::size_t>(TStockLine::Issued)], "1: 01");
    EXPECT_EQ(report.Series[1].Series, u"Б");
    // Form 1 of series A was issued, and Б still ends with all three of its forms.
    EXPECT_EQ(LinesOf(report.Series[1])[static_cast<std::size_t>(TStockLine::End)], "3: 01–03");
}

// A form issued and carried by no policy (its print never recorded, its claim never given back)
// is named once a whole day has passed since its day, whatever the period; one a policy carries,
// one issued yesterday, and one spoiled since, are not.
TEST(StockReport, AFormIssuedWithNoPolicyForOverADayIsADiscrepancy) {
    // Works on a copy and sets only the flag, so it can wrap a form in whatever state, the spoiled
    // one included.
    const auto withoutPolicy = [](TStockForm form) {
        form.WithoutPolicy = true;
        return form;
    };
    // Today is 10 April. Form 2, issued on 8 April, has the whole of 9 April behind it and is
    // named; form 3 of 9 April and form 6 of 10 April are not. The period is January, before the
    // batch came and before the forms were issued, so the finding cannot depend on the balance
    // lines.
    const TStockReport report = BuildStockReport(
        {Received(u"01", u"06", 2027y / February / 1)},
        {withoutPolicy(Issued(1, 2027y / March / 2)), withoutPolicy(Issued(2, 2027y / April / 8)),
         withoutPolicy(Issued(3, 2027y / April / 9)), Issued(4, 2027y / April / 1),
         withoutPolicy(Spoiled(Issued(5, 2027y / March / 2), 2027y / March / 3, u"замялся")),
         withoutPolicy(Issued(6, 2027y / April / 10))},
        2027y / January / 1, 2027y / January / 31, kToday);
    EXPECT_EQ(DiscrepanciesOf(report), std::vector<std::string>{"without policy A 2: 01–02"});
}

// The CSV read back apart from the writer: the title with the period, the heading, a series'
// seven lines, each written-off form and each discrepancy, a reason that begins like a formula
// guarded, the quantities left as numbers.
TEST(StockReport, CsvReadsBackAsTheRowsShown) {
    // The stock is chosen to give one row of each kind after the lines: form 1 is written off,
    // form 3 is recorded nowhere, and forms 2 and 4 remain.
    const TStockReport report =
        BuildStockReport({Received(u"001", u"004", 2027y / February / 1)},
                         std::vector{Spoiled(Issued(1, 2027y / March / 2), 2027y / March / 3,
                                             u"=HYPERLINK()", u"А-1")} +
                             InStock(2, 2) + InStock(4, 4),
                         kFrom, kTo, kToday);
    const std::string csv = StockReportCsv(report, TLanguage::Russian);
    // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding. They are cut off before the text is read back, or they would stick to the first
    // cell.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("\r\n"), std::string::npos);
    const auto rows = ReadCsv(FromUtf8(csv.substr(3)));
    // The title and the heading, seven lines, one written-off form and one discrepancy: 2 + 7 + 1
    // + 1 = 11 rows.
    ASSERT_EQ(rows.size(), 2u + kStockLines + 1u + 1u);
    for (const auto& row : rows) {
        // Short rows, the title among them, are filled up with empty cells to the full width.
        EXPECT_EQ(row.size(), kStockReportColumns);
    }
    EXPECT_EQ(rows[0][0], u"Отчёт об использовании бланков строгой отчётности");
    EXPECT_EQ(rows[0][1], u"с 2027-03-01 по 2027-03-31");
    EXPECT_EQ(rows[1][kQuantityColumn], u"Количество");
    // Form 1 was issued only in March, so it still counts at the start. Form 3 is left out because
    // its batch came in February.
    const std::vector<std::u16string> start{
        u"A", u"Остаток на начало", u"3", u"001–002, 004", u"", u"", u"", u""};
    EXPECT_EQ(rows[2], start);
    // The last of the seven lines, row 8 counting from 0: 3 at the start less the one spoiled.
    const std::vector<std::u16string> end{
        u"A", u"Остаток на конец", u"2", u"002, 004", u"", u"", u"", u""};
    EXPECT_EQ(rows[2 + kStockLines - 1], end);
    // The apostrophe before the equals sign makes a spreadsheet show the reason as text instead of
    // working it out as a formula.
    const std::vector<std::u16string> spoiled{u"A",          u"испорчен",      u"1",   u"001",
                                              u"2027-03-03", u"'=HYPERLINK()", u"А-1", u""};
    EXPECT_EQ(rows[2 + kStockLines], spoiled);
    // Discrepancies come after the written-off forms. Form 3 has no line in this period, and this
    // row is where the CSV names it.
    const std::vector<std::u16string> nowhere{
        u"A", u"Расхождение: получен, но нигде нет", u"1", u"003", u"", u"", u"", u""};
    EXPECT_EQ(rows.back(), nowhere);
}

} // namespace
