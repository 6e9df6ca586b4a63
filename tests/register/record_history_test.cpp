/*
 * Checks how a record's fields are edited from the register's table and how the changes made to
 * them are put into words for the operator. A column leads through FieldOfColumn to a field,
 * SetFieldFromCell parses the cell's text into the record, and FieldValue reads the field back as
 * text that belongs to no window language. HistoryRows and ChangesText go the other way, from
 * stored changes to table rows and to a sentence in the language asked for. Both are fed from the
 * constant kHistory, so editing or reordering its entries moves the expectations of more than one
 * test. SameFigure is tested on its own with pairs of texts.
 */
#include "policy/text_encoding.h"
#include "register/record_history.h"
#include "register/register_csv.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// Stands in for the system's time zone, so the expected local times do not depend on the machine
// that runs the test. The instant is ignored because the offset here is the same at any time.
seconds Tashkent(sys_seconds) {
    return hours(5);
}

// Each column the operator fills in edits its own field, and only those columns edit one.
TEST(RecordFields, EachEditableColumnEditsItsOwnField) {
    // The key is the text a change stores in its Field, so it is pinned here letter by letter:
    // history already written under "status" or "note" would no longer be matched to its column if
    // a key were renamed.
    const struct {
        std::size_t Column;
        TRecordField Field;
        std::string_view Key;
    } editable[] = {
        {kSeriesColumn, TRecordField::FormSeries, "form_series"},
        {kNumberColumn, TRecordField::FormNumber, "form_number"},
        {kStatusColumn, TRecordField::Status, "status"},
        {kReasonColumn, TRecordField::SpoiledReason, "spoiled_reason"},
        {kNoteColumn, TRecordField::Note, "note"},
    };
    for (const auto& c : editable) {
        EXPECT_EQ(FieldOfColumn(c.Column), c.Field) << c.Column;
        EXPECT_EQ(FieldKey(c.Field), c.Key);
    }
    // Relies on the series column being the first editable one: the columns to its left describe
    // the printed policy and must give no field.
    for (std::size_t column = 0; column < kSeriesColumn; ++column) {
        EXPECT_FALSE(FieldOfColumn(column).has_value()) << column;
    }
    // kRegisterColumns is one past the last column, so an index outside the table has to give an
    // empty result and not a field.
    EXPECT_FALSE(FieldOfColumn(kRegisterColumns).has_value());
}

// A cell sets its one field and no other; the status is a word of either language, kept in the
// history in words of neither.
TEST(RecordFields, ACellSetsItsFieldAlone) {
    const struct {
        TRecordField Field;
        std::u16string Cell, Kept;
    } cases[] = {
        {TRecordField::FormSeries, u"AB", u"AB"},
        {TRecordField::FormNumber, u"000123", u"000123"},
        {TRecordField::Status, u"бузилган", u"spoiled"},
        {TRecordField::Status, u"ИСПОРЧЕН", u"spoiled"},
        {TRecordField::Status, u"выдан", u"issued"},
        {TRecordField::SpoiledReason, u"жевали", u"жевали"},
        {TRecordField::Note, u"=1+1", u"=1+1"},
    };
    for (const auto& c : cases) {
        TPolicyRecord before;
        // The record starts with the status opposite to the expected one, so a setter that did
        // nothing would be caught: for "выдан", kept as "issued", it starts as Spoiled, and for
        // "бузилган" as Issued. The rows for other fields start as Issued too.
        before.Status = c.Kept == u"issued" ? TRecordStatus::Spoiled : TRecordStatus::Issued;
        TPolicyRecord record = before;
        ASSERT_TRUE(SetFieldFromCell(record, c.Field, c.Cell)) << ToUtf8(c.Cell);
        EXPECT_EQ(FieldValue(record, c.Field), c.Kept);
        // Compares the remaining four fields with the copy taken before the edit. A field added to
        // TRecordField has to be added to this list as well, or a stray change to it would go
        // unnoticed.
        for (const TRecordField other :
             {TRecordField::FormSeries, TRecordField::FormNumber, TRecordField::Status,
              TRecordField::SpoiledReason, TRecordField::Note}) {
            if (other != c.Field) {
                EXPECT_EQ(FieldValue(record, other), FieldValue(before, other))
                    << ToUtf8(c.Cell) << " changed " << FieldKey(other);
            }
        }
    }
    TPolicyRecord record;
    // One extra character makes the word unknown. The setter then reports false and leaves the
    // record as it was, here with the Issued status a new record has.
    EXPECT_FALSE(SetFieldFromCell(record, TRecordField::Status, u"бузилган!"));
    EXPECT_EQ(record.Status, TRecordStatus::Issued);
}

// One entry for each kind of row: the first recording, which has no old or new value; a status
// change made under a database account; a note filled in from empty; and an entry whose time and
// field this program does not know. The tests pick entries by position.
const std::vector<TRecordChange> kHistory{
    {.Version = 1,
     .ChangedAtUtc = "2027-03-19T20:30:00Z",
     .User = u"aziz",
     .Workstation = u"office-1",
     .Field = std::string(kRecordedKey)},
    {.Version = 2,
     .ChangedAtUtc = "2027-03-20T09:00:00Z",
     .User = u"bobur",
     .Workstation = u"office-2",
     .Field = "status",
     .OldValue = u"issued",
     .NewValue = u"spoiled",
     .DbUser = u"notary_bobur"},
    {.Version = 3,
     .ChangedAtUtc = "2027-03-20T09:01:00Z",
     .User = u"bobur",
     .Workstation = u"office-2",
     .Field = "note",
     .OldValue = u"",
     .NewValue = u"жевали"},
    {.Version = 4,
     .ChangedAtUtc = "not a time",
     .User = u"later",
     .Workstation = u"office-3",
     .Field = "colour",
     .OldValue = u"red",
     .NewValue = u"blue"},
};

// Local time, the field by its column's caption, the status in the window's language; what a
// newer program wrote is shown as it stands.
TEST(RecordHistory, ShownInTheWindowsLanguage) {
    // The cells run in the order time, user, database account, workstation, field, old value, new
    // value. The first entry also crosses midnight: 20:30 UTC on 19 March plus five hours is 01:30
    // on 20 March.
    const struct {
        TLanguage Language;
        std::vector<std::vector<std::u16string>> Rows;
    } cases[] = {
        {TLanguage::Uzbek,
         {{u"2027-03-20T01:30:00+05:00", u"aziz", u"", u"office-1", u"Реестрга ёзилди", u"", u""},
          {u"2027-03-20T14:00:00+05:00", u"bobur", u"notary_bobur", u"office-2", u"Ҳолати",
           u"берилган", u"бузилган"},
          {u"2027-03-20T14:01:00+05:00", u"bobur", u"", u"office-2", u"Изоҳ", u"", u"жевали"},
          {u"not a time", u"later", u"", u"office-3", u"colour", u"red", u"blue"}}},
        {TLanguage::Russian,
         {{u"2027-03-20T01:30:00+05:00", u"aziz", u"", u"office-1", u"Записан в реестр", u"", u""},
          {u"2027-03-20T14:00:00+05:00", u"bobur", u"notary_bobur", u"office-2", u"Состояние",
           u"выдан", u"испорчен"},
          {u"2027-03-20T14:01:00+05:00", u"bobur", u"", u"office-2", u"Примечание", u"", u"жевали"},
          {u"not a time", u"later", u"", u"office-3", u"colour", u"red", u"blue"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryRows(kHistory, c.Language, Tashkent), c.Rows);
    }
    // A second special key, for records that were in the register before history was kept. It has
    // a caption of its own, looked up in the field cell, which is index 4 of the row.
    const TRecordChange before{.ChangedAtUtc = "2026-01-05T10:00:00Z",
                               .Field = std::string(kRecordedBeforeHistoryKey)};
    EXPECT_EQ(HistoryRows({before}, TLanguage::Russian, Tashkent)[0][4],
              u"Записан в реестр до начала ведения истории");
}

// A status outside the list (a row another program wrote) is kept in the history as its number
// and shown as such, never as a status it is not.
TEST(RecordHistory, AStatusOutsideTheListShownAsSuch) {
    TPolicyRecord record;
    record.Status = static_cast<TRecordStatus>(2);
    EXPECT_EQ(FieldValue(record, TRecordField::Status), u"2");
    // The old value is the bare number that FieldValue gave above, and the new one is a known
    // word, so one row shows both paths: "2" becomes "? (2)" while "spoiled" is translated.
    const TRecordChange change{.ChangedAtUtc = "2027-03-20T09:00:00Z",
                               .Field = std::string(FieldKey(TRecordField::Status)),
                               .OldValue = u"2",
                               .NewValue = u"spoiled"};
    const auto rows = HistoryRows({change}, TLanguage::Russian, Tashkent);
    EXPECT_EQ(rows.at(0).at(5), u"? (2)");
    EXPECT_EQ(rows.at(0).at(6), u"испорчен");
}

// A refused edit names each change made meanwhile: the field, its value now, who and where.
TEST(RecordHistory, ChangesNamedForARefusedEdit) {
    // The end of the range is exclusive, so this takes versions 2 and 3, the status and the note.
    const std::vector<TRecordChange> meanwhile(kHistory.begin() + 1, kHistory.begin() + 3);
    EXPECT_EQ(ChangesText(meanwhile, TLanguage::Uzbek),
              u"«Ҳолати» энди «бузилган» (bobur, office-2 компьютери); «Изоҳ» энди «жевали» "
              u"(bobur, office-2 компьютери)");
    EXPECT_EQ(ChangesText(meanwhile, TLanguage::Russian),
              u"«Состояние» теперь «испорчен» (bobur, компьютер office-2); «Примечание» теперь "
              u"«жевали» (bobur, компьютер office-2)");
    // With no changes the text is empty, with no stray separator or quotes.
    EXPECT_EQ(ChangesText({}, TLanguage::Uzbek), u"");
}

// Figures recorded under one regional setting and calculated under another are compared by
// their value.
TEST(SameFigure, ComparesTheValueWhateverTheGrouping) {
    // Spaces, no-break spaces, dots and commas between digits do not count, but the digits and the
    // sign do: "2 230 000" equals "2.230.000" and differs from "223 000". An empty text is not
    // zero, and two different dashes without digits are not the same figure.
    const struct {
        std::u16string_view A, B;
        bool Same;
    } cases[] = {
        {u"2 230 000", u"2 230 000", true},
        {u"2 230 000", u"2.230.000", true},
        {u"2 230 000", u"2\u00A0230\u00A0000", true},
        {u"2 230 000", u"2,230,000", true},
        {u"2 230 000", u"2230000", true},
        {u"2 230 000", u"2 000 000", false},
        {u"2 230 000", u"223 000", false},
        {u"-1 000", u"1 000", false},
        {u"-1 000", u"-1.000", true},
        {u"", u"", true},
        {u"", u"0", false},
        {u"—", u"-", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameFigure(c.A, c.B), c.Same) << ToUtf8(c.A) << " / " << ToUtf8(c.B);
        // Repeated with the arguments swapped, since the answer must not depend on which figure
        // was recorded and which calculated.
        EXPECT_EQ(SameFigure(c.B, c.A), c.Same) << ToUtf8(c.B) << " / " << ToUtf8(c.A);
    }
}

} // namespace
