/*
 * Checks what the register shows, finds, adds up and exports, starting from records built in
 * memory by one helper. Matches filters records, Totals sums the premiums of those shown, and
 * RegisterRow and RegisterRows turn them into cells, which CsvText and AppendRegisterCsvRow write
 * as UTF-8 CSV. Print times are stored as UTC text, so the functions that show or filter them take
 * an offset function, and the tests pass fixed ones to be independent of the machine's time zone.
 * The CSV tests read the export back with ReadCsv and compare cells, which checks quoting and
 * content together.
 */
#include "policy/text_encoding.h"
#include "register/register_csv.h"
#include "register/register_view.h"
#include "support/csv_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace {

using namespace std::chrono;

// For tests where the local day must be the stored day, so that date bounds can be read straight
// off the record's text.
seconds Utc(sys_seconds) {
    return seconds(0);
}

// Far enough from UTC to move an evening print to the next day: 19:00 UTC becomes midnight.
seconds Tashkent(sys_seconds) {
    return hours(5);
}

// Central European time: +01:00, +02:00 in summer from 01:00 UTC on 28 March 2027.
seconds Berlin(sys_seconds instant) {
    // The boundary second itself is already summer time: 00:59:59 UTC shows as 01:59:59+01:00 and
    // 01:00:00 UTC as 03:00:00+02:00. Only this one change is modelled, so instants used with it
    // should lie before the autumn.
    const sys_seconds summer = sys_days(2027y / March / 28) + hours(1);
    return instant >= summer ? hours(2) : hours(1);
}

// Builds a record from the values the tests vary and fixes the rest, some of which later tests
// expect literally, such as the start date and the sum. The print time is taken as raw text, not
// as a time, so that a test can store one that cannot be read. Fields not set here, such as the
// note, keep their defaults.
TPolicyRecord Record(std::u16string name, std::u16string requisites, std::string printed,
                     std::u16string premium, TRecordStatus status = TRecordStatus::Issued) {
    TPolicyRecord r;
    r.Id = 7;
    r.PrintedAtUtc = std::move(printed);
    r.NotaryName = std::move(name);
    r.NotaryRequisites = std::move(requisites);
    r.SumDisplay = u"223 000 000";
    r.PremiumDisplay = std::move(premium);
    r.Territory = TTerritory::City;
    r.StartDate = 2027y / March / 20;
    r.EndDate = 2028y / March / 19;
    r.IssueDate = 2027y / March / 19;
    r.Status = status;
    return r;
}

// The two records differ in script, print day and status, so a condition that is ignored or
// applied wrongly lets the wrong one through.
TEST(RegisterFilter, FindsByNameOrRequisitesInAnyCaseDateAndStatus) {
    const TPolicyRecord karimov = Record(u"Қодиров Ўткир Ғаниевич", u"МФО 00123, Тошкент ш.",
                                         "2027-03-19T09:30:00Z", u"2 230 000");
    const TPolicyRecord smith = Record(u"Smith & Co", u"Bank of Tashkent", "2027-04-01T23:59:59Z",
                                       u"557 503", TRecordStatus::Spoiled);
    // An empty filter finds both records, and conditions that are set must hold together. Date
    // bounds include their own day: from 19 March to 19 March finds the record printed on the
    // 19th. The text is looked for inside the name and the requisites, without regard to case,
    // including the Uzbek letters Ў, Қ and Ғ.
    const struct {
        TRegisterFilter Filter;
        bool Karimov, Smith;
    } cases[] = {
        {{}, true, true},
        {{.Text = u"қодиров"}, true, false},
        {{.Text = u"ЎТКИР ҒАНИ"}, true, false},
        {{.Text = u"тошкент"}, true, false},
        {{.Text = u"SMITH"}, false, true},
        {{.Text = u"tashkent"}, false, true},
        {{.Text = u"Самарқанд"}, false, false},
        {{.PrintedFrom = 2027y / March / 19, .PrintedTo = 2027y / March / 19}, true, false},
        {{.PrintedFrom = 2027y / March / 20}, false, true},
        {{.PrintedTo = 2027y / March / 31}, true, false},
        {{.Status = TRecordStatus::Spoiled}, false, true},
        {{.Text = u"о", .Status = TRecordStatus::Issued}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Matches(karimov, c.Filter, Utc), c.Karimov) << ToUtf8(c.Filter.Text);
        EXPECT_EQ(Matches(smith, c.Filter, Utc), c.Smith) << ToUtf8(c.Filter.Text);
    }
}

// Kept in UTC, read in local time: a policy printed late in the evening in Tashkent is printed on
// the next day in UTC, and the month's report counts it where the operator printed it.
TEST(RegisterPrintTime, ShownAndFilteredInLocalTime) {
    // The offset must be applied before the day is taken. 31 March 19:00 UTC plus five hours is 1
    // April, and 1 January 02:00 UTC less three and a half hours is 31 December of the year
    // before, which also covers a negative offset with minutes.
    const struct {
        std::string Utc;
        TUtcOffsetAt Offset;
        std::string Shown;
        year_month_day Day;
    } cases[] = {
        {"2027-03-19T09:30:00Z", Utc, "2027-03-19T09:30:00+00:00", 2027y / March / 19},
        {"2027-03-19T09:30:00Z", Tashkent, "2027-03-19T14:30:00+05:00", 2027y / March / 19},
        {"2027-03-31T19:00:00Z", Tashkent, "2027-04-01T00:00:00+05:00", 2027y / April / 1},
        {"2027-03-28T00:59:59Z", Berlin, "2027-03-28T01:59:59+01:00", 2027y / March / 28},
        {"2027-03-28T01:00:00Z", Berlin, "2027-03-28T03:00:00+02:00", 2027y / March / 28},
        {"2027-01-01T02:00:00Z", [](sys_seconds) -> seconds { return -hours(3) - minutes(30); },
         "2026-12-31T22:30:00-03:30", 2026y / December / 31},
    };
    for (const auto& c : cases) {
        TPolicyRecord r = Record(u"A", u"", c.Utc, u"1");
        EXPECT_EQ(LocalPrintTime(r, c.Offset), c.Shown) << c.Utc;
        EXPECT_EQ(LocalPrintDay(r, c.Offset), c.Day) << c.Utc;
        // The table's cell must agree with LocalPrintTime, so the day an operator reads is the day
        // the filter uses.
        EXPECT_EQ(RegisterCell(r, kPrintedColumn, TLanguage::Uzbek, c.Offset), FromAscii(c.Shown));
        EXPECT_TRUE(Matches(r, {.PrintedFrom = c.Day, .PrintedTo = c.Day}, c.Offset)) << c.Utc;
        // The neighbouring day is computed through sys_days, which carries over months and years:
        // the day before 1 April comes out as 31 March. Together with the next check this shows
        // that the record falls on exactly one day.
        EXPECT_FALSE(Matches(r, {.PrintedTo = sys_days(c.Day) - days(1)}, c.Offset)) << c.Utc;
        EXPECT_FALSE(Matches(r, {.PrintedFrom = sys_days(c.Day) + days(1)}, c.Offset)) << c.Utc;
    }
}

// Dates and times are written digit by digit, as printf would write them with zeros in front,
// whatever the number: a date no calendar has is still shown as stored, not cut or padded wrong.
TEST(RegisterPrintTime, NumbersArePaddedAsPrintfPadsThem) {
    // The width is a minimum and counts the minus sign: -1 in width 4 gives "-001", while 123 in
    // width 2 stays "123". LLONG_MIN is included because its magnitude does not fit a long long,
    // so simply negating it would overflow.
    const struct {
        long long Value;
        std::size_t Width;
    } cases[] = {{0, 2},     {7, 2},     {59, 2}, {123, 2}, {0, 4},         {2027, 4},     {-1, 4},
                 {-2027, 4}, {12345, 4}, {5, 0},  {-9, 1},  {LLONG_MIN, 4}, {LLONG_MAX, 2}};
    for (const auto& c : cases) {
        char expected[32];
        // The star takes its width from an int argument, hence the cast. The longest value here is
        // LLONG_MIN with 20 characters, so the buffer leaves room for the terminating zero.
        std::snprintf(expected, sizeof expected, "%0*lld", static_cast<int>(c.Width), c.Value);
        // Starting from a non-empty string proves that the digits are appended and what was there
        // is kept.
        std::string padded = "x";
        AppendPadded(padded, c.Value, c.Width);
        EXPECT_EQ(padded, std::string("x") + expected) << c.Value << " " << c.Width;
    }
    // An empty date has zero for year, month and day and must still come out in full width. In the
    // next check the sign takes one of the year's four places, giving "-044".
    EXPECT_EQ(IsoDate(year_month_day{}), "0000-00-00");
    EXPECT_EQ(IsoDate(year(-44) / March / 15), "-044-03-15");
}

// What another program wrote into a shared register is shown as it stands and found by no date.
TEST(RegisterPrintTime, ATimeThatCannotBeReadIsShownAsStored) {
    // Each text fails for another reason: empty, no time, a space for the T, a day February does
    // not have, hour 24, and an offset where a Z is required.
    for (const std::string stored :
         {"", "2027-03-19", "2027-03-19 09:30:00", "2027-02-30T09:30:00Z", "2027-03-19T24:00:00Z",
          "2027-03-19T09:30:00+05:00"}) {
        const TPolicyRecord r = Record(u"A", u"", stored, u"1");
        EXPECT_FALSE(InstantFromIso(stored)) << stored;
        EXPECT_EQ(LocalPrintTime(r, Tashkent), stored);
        // Even a bound far in the past must not find the record, because there is no day to
        // compare. Without date bounds, as in the next check, it is still listed.
        EXPECT_FALSE(Matches(r, {.PrintedFrom = 2000y / January / 1}, Tashkent)) << stored;
        EXPECT_TRUE(Matches(r, {}, Tashkent)) << stored;
    }
}

// The third premium is far beyond 64 bits and ends in 1, so a sum kept in an integer or a double
// would lose digits. 2230000 + 557503 + 1 makes the last digits 2787504. The second premium is
// grouped with a no-break space, which must be skipped like an ordinary one.
TEST(RegisterTotals, CountAndExactSumOfThePremiumsShown) {
    const TPolicyRecord a = Record(u"A", u"", "2027-03-19T09:30:00Z", u"2 230 000");
    const TPolicyRecord b = Record(u"B", u"", "2027-03-19T09:30:00Z", u"557\u00A0503");
    const TPolicyRecord c =
        Record(u"C", u"", "2027-03-19T09:30:00Z", u"9 000 000 000 000 000 000 000 001");
    // No records give a sum of "0", not an empty text.
    const TRegisterTotals none = Totals({});
    EXPECT_EQ(none.Count, 0u);
    EXPECT_EQ(none.PremiumSum, "0");
    const TRegisterTotals all = Totals({&a, &b, &c});
    EXPECT_EQ(all.Count, 3u);
    EXPECT_EQ(all.PremiumSum, "9000000000000000002787504");
}

// Numbers are passed and returned as decimal text. Opposite signs need a subtraction and the sign
// of the larger magnitude: "-1" and "1000" give "999". Leading zeros are dropped, as in "007" plus
// "3", and a zero result has no minus.
TEST(AddDecimal, AddsWholeNumbersOfAnySizeAndSign) {
    const struct {
        const char *A, *B, *Sum;
    } cases[] = {
        {"0", "0", "0"},
        {"999", "1", "1000"},
        {"-5", "3", "-2"},
        {"5", "-5", "0"},
        {"-5", "-7", "-12"},
        {"1000", "-1", "999"},
        {"007", "3", "10"},
        {"-1", "1000", "999"},
        {"99999999999999999999", "1", "100000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddDecimal(c.A, c.B), c.Sum) << c.A << " + " << c.B;
    }
}

// The first record holds what CSV must quote: the separator, double quotes and a line break inside
// a cell. Neither record has a text that begins like a formula, so what is read back equals the
// rows exactly.
TEST(RegisterCsv, ReadsBackAsTheRowsShownWithHostileTexts) {
    const TPolicyRecord hostile =
        Record(u"O'Brien; \"Каримов\"'); DROP TABLE policies;--", u"line one\r\nline two",
               "2027-03-19T09:30:00Z", u"2 230 000");
    const TPolicyRecord plain = Record(u"Қодиров", u"МФО 00123", "2027-03-20T10:00:00Z", u"557 503",
                                       TRecordStatus::Spoiled);
    const auto rows = RegisterRows({&hostile, &plain}, TLanguage::Russian, Tashkent);
    // One heading row and then the records in the order given, so rows[1] is the first record.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], u"№");
    EXPECT_EQ(rows[0][16], u"Страховая премия");
    EXPECT_EQ(rows[1][1], u"2027-03-19T14:30:00+05:00"); // local time with its offset
    EXPECT_EQ(rows[1][10], u"2027-03-20");               // dates as dates
    EXPECT_EQ(rows[1][15], u"223000000");                // figures as numbers
    EXPECT_EQ(rows[1][16], u"2230000");
    EXPECT_EQ(rows[1][8], u"Город");
    EXPECT_EQ(rows[2][21], u"испорчен");

    const std::string csv = CsvText(rows);
    // The file starts with the UTF-8 byte order mark. It is asserted because the reading below
    // cuts off exactly these three bytes.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // The cell is enclosed in quotes and its own quotes are doubled, while the apostrophe and the
    // semicolon inside stay as they are.
    EXPECT_NE(csv.find("\"O'Brien; \"\"Каримов\"\"'); DROP TABLE policies;--\""),
              std::string::npos);
    // The last line is ended too, so further records can be appended without adding a break first.
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
    const std::u16string text = FromUtf8(csv.substr(3));
    EXPECT_EQ(ReadCsv(text), rows);
    // The export writes each record's line straight from the record: the same bytes.
    std::string appended = std::string(kCsvStart) + CsvRow(rows[0]);
    // Two ways of writing exist, through a table of rows and record by record. Comparing whole
    // byte strings keeps them from drifting apart in quoting, guarding or line ends.
    for (const TPolicyRecord* record : {&hostile, &plain}) {
        AppendRegisterCsvRow(appended, *record, TLanguage::Russian, Tashkent);
    }
    EXPECT_EQ(appended, csv);
}

// A record another program wrote with a language, territory, term or status outside the window's
// lists is shown and exported with the value it holds, not as an item of the list, and not by
// ending the program.
TEST(RegisterCsv, ValuesOutsideTheirListsShownAsSuch) {
    // The setters are lambdas without captures, which convert to plain function pointers. Negative
    // numbers keep their sign, and TTerritory::None is a known value with an empty cell, so it
    // must not be shown as a number.
    const struct {
        std::size_t Column;
        void (*Set)(TPolicyRecord&);
        std::u16string Shown;
    } cases[] = {
        {5, [](TPolicyRecord& r) { r.Language = static_cast<TLanguage>(2); }, u"? (2)"},
        {8, [](TPolicyRecord& r) { r.Territory = static_cast<TTerritory>(5); }, u"? (5)"},
        {8, [](TPolicyRecord& r) { r.Territory = static_cast<TTerritory>(-7); }, u"? (-7)"},
        {8, [](TPolicyRecord& r) { r.Territory = TTerritory::None; }, u""},
        {9, [](TPolicyRecord& r) { r.Term = static_cast<TPolicyTerm>(4); }, u"? (4)"},
        {9, [](TPolicyRecord& r) { r.Term = static_cast<TPolicyTerm>(-1); }, u"? (-1)"},
        {21, [](TPolicyRecord& r) { r.Status = static_cast<TRecordStatus>(2); }, u"? (2)"},
    };
    for (const auto& c : cases) {
        TPolicyRecord record = Record(u"Қодиров", u"МФО", "2027-03-19T09:30:00Z", u"557 503");
        c.Set(record);
        // The expected text is the same in both languages, as a number outside the list has no
        // translation.
        for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
            const std::vector<std::u16string> row = RegisterRow(record, language, Tashkent);
            EXPECT_EQ(row.at(c.Column), c.Shown) << c.Column;
            std::string csv(kCsvStart);
            AppendRegisterCsvRow(csv, record, language, Tashkent);
            const auto read = ReadCsv(FromUtf8(csv.substr(3)));
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].at(c.Column), c.Shown) << c.Column;
            // What the main window cannot take is named for the operator; a status is not its.
            const bool windowsList = c.Column != kStatusColumn && !c.Shown.empty();
            // The text joins the column's heading and the shown value, such as "Срок: ? (4)", and
            // is empty when there is nothing to name.
            EXPECT_EQ(ValuesOutsideTheirLists(record, language),
                      windowsList ? RegisterHeading(language).at(c.Column) + u": " + c.Shown : u"")
                << c.Column;
        }
    }
    // With several such values the parts are separated by a comma and follow the order of the
    // columns, language before term. The territory, which is a known one, is left out.
    TPolicyRecord both = Record(u"Қодиров", u"МФО", "2027-03-19T09:30:00Z", u"557 503");
    both.Language = static_cast<TLanguage>(3);
    both.Term = static_cast<TPolicyTerm>(7);
    EXPECT_EQ(ValuesOutsideTheirLists(both, TLanguage::Russian), u"Язык: ? (3), Срок: ? (7)");
}

// A text that a spreadsheet program would run as a formula, whoever wrote it into the register,
// is exported with an apostrophe in front; any other text, and the figures, as they stand.
TEST(RegisterCsv, TextsThatWouldRunAsFormulasAreGuarded) {
    // What counts is the first character: =, +, -, @, a tab or a carriage return. An equals sign
    // later in the text, or after a space, brings no apostrophe, and a text that already starts
    // with one does not get a second.
    const struct {
        std::u16string Text, Exported;
    } cases[] = {
        {u"=HYPERLINK(\"http://x.example\";\"Каримов\")",
         u"'=HYPERLINK(\"http://x.example\";\"Каримов\")"},
        {u"+998 71 123-45-67", u"'+998 71 123-45-67"},
        {u"-2+3+cmd|' /C calc'!A0", u"'-2+3+cmd|' /C calc'!A0"},
        {u"@SUM(A1:A9)", u"'@SUM(A1:A9)"},
        {u"\t=1+1", u"'\t=1+1"},
        {u"\r\n=1+1", u"'\r\n=1+1"},
        {u"Каримов = нотариус", u"Каримов = нотариус"},
        {u" =1+1", u" =1+1"},
        {u"'Каримов'", u"'Каримов'"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // The same text goes into the name, the requisites and the note, the three columns checked
        // for the guard. The premium is negative on purpose, since it starts with a character that
        // would be guarded in a text.
        TPolicyRecord r = Record(c.Text, c.Text, "2027-03-19T09:30:00Z", u"-1 000");
        r.Note = c.Text;
        const auto rows = RegisterRows({&r}, TLanguage::Uzbek, Utc);
        const auto back = ReadCsv(FromUtf8(CsvText(rows).substr(3)));
        ASSERT_EQ(back.size(), 2u);
        // The headings must come through untouched by the guard.
        EXPECT_EQ(back[0], rows[0]);
        ASSERT_EQ(back[1].size(), kRegisterColumns);
        // Columns other than those three are compared with the unexported row, so an apostrophe
        // added to a date or a figure would fail here.
        for (std::size_t column = 0; column < kRegisterColumns; ++column) {
            // The notary's name and requisites, and the note.
            const bool hostile = column == 13 || column == 14 || column == kNoteColumn;
            EXPECT_EQ(ToUtf8(back[1][column]), ToUtf8(hostile ? c.Exported : rows[1][column]))
                << ToUtf8(c.Text) << " in column " << column;
        }
        // A figure keeps its minus and loses its grouping: an apostrophe would make a spreadsheet
        // treat it as text and leave it out of sums.
        EXPECT_EQ(back[1][kPremiumColumn], u"-1000");
    }
}

} // namespace
