#include "record_history.h"

#include "policy/text_encoding.h"
#include "register_csv.h"
#include "texts/language_texts.h"
#include "texts/messages.h"

#include <array>

namespace {

struct TFieldInfo {
    TRecordField Field;
    std::size_t Column;
    std::string_view Key;
};

// Rows must stand in TRecordField order, since Info uses the enum's value as the index. A new
// field needs its row here and its case in both switches below.
constexpr std::array<TFieldInfo, 5> kFields{{
    {TRecordField::FormSeries, kSeriesColumn, "form_series"},
    {TRecordField::FormNumber, kNumberColumn, "form_number"},
    {TRecordField::Status, kStatusColumn, "status"},
    {TRecordField::SpoiledReason, kReasonColumn, "spoiled_reason"},
    {TRecordField::Note, kNoteColumn, "note"},
}};

// In TRecordStatus order.
constexpr std::array<std::u16string_view, 2> kStatusKeys{u"issued", u"spoiled"};

// at() throws for a value past the table rather than reading beyond it.
const TFieldInfo& Info(TRecordField field) {
    return kFields.at(static_cast<std::size_t>(field));
}

// The pointer is into the constant table, so it stays valid; null means the key names no editable
// field.
const TFieldInfo* InfoOfKey(std::string_view key) {
    for (const TFieldInfo& info : kFields) {
        if (info.Key == key) {
            return &info;
        }
    }
    return nullptr;
}

std::u16string FieldShown(std::string_view key, TLanguage language) {
    const TRegisterTexts& texts = RegisterTexts(language);
    if (key == kRecordedKey) {
        return std::u16string(texts.RecordedEvent);
    }
    if (key == kRecordedBeforeHistoryKey) {
        return std::u16string(texts.RecordedBeforeHistoryEvent);
    }
    if (key == kRestoredFromJournalKey) {
        return std::u16string(texts.RestoredFromJournalEvent);
    }
    const TFieldInfo* info = InfoOfKey(key);
    return info != nullptr ? std::u16string(texts.Columns.at(info->Column)) : FromAscii(key);
}

std::u16string ValueShown(std::string_view key, std::u16string_view value, TLanguage language) {
    // Status alone is stored as a key rather than as the operator's text. The key's position picks
    // the word: u"spoiled" is at 1 and shows Statuses.at(1). A value that matches no key goes to
    // UnknownListValue instead of being dropped.
    if (key == FieldKey(TRecordField::Status)) {
        for (std::size_t i = 0; i < kStatusKeys.size(); ++i) {
            if (kStatusKeys[i] == value) {
                return std::u16string(RegisterTexts(language).Statuses.at(i));
            }
        }
        return UnknownListValue(value);
    }
    return std::u16string(value);
}

} // namespace

std::optional<TRecordField> FieldOfColumn(std::size_t column) {
    for (const TFieldInfo& info : kFields) {
        if (info.Column == column) {
            return info.Field;
        }
    }
    // No value means that the column isn't one of the editable ones.
    return std::nullopt;
}

std::string_view FieldKey(TRecordField field) {
    return Info(field).Key;
}

std::u16string FieldValue(const TPolicyRecord& record, TRecordField field) {
    switch (field) {
    case TRecordField::FormSeries:
        return record.FormSeries;
    case TRecordField::FormNumber:
        return record.FormNumber;
    case TRecordField::Status: {
        const auto status = static_cast<std::size_t>(record.Status);
        // A status without a key is kept as its number, so 2 gives "2". A negative one turns into
        // a huge index and takes the same branch.
        return status < kStatusKeys.size()
                   ? std::u16string(kStatusKeys[status])
                   : FromAscii(std::to_string(static_cast<int>(record.Status)));
    }
    case TRecordField::SpoiledReason:
        return record.SpoiledReason;
    case TRecordField::Note:
        return record.Note;
    }
    return {};
}

bool SetFieldFromCell(TPolicyRecord& record, TRecordField field, std::u16string_view text) {
    switch (field) {
    case TRecordField::FormSeries:
        record.FormSeries = text;
        return true;
    case TRecordField::FormNumber:
        record.FormNumber = text;
        return true;
    case TRecordField::Status:
        // The one field whose text can be refused: when StatusNamed finds no status, the record is
        // left unchanged and the caller gets false. The other fields take any text, an empty one
        // included.
        if (const std::optional<TRecordStatus> status = StatusNamed(text)) {
            record.Status = *status;
            return true;
        }
        return false;
    case TRecordField::SpoiledReason:
        record.SpoiledReason = text;
        return true;
    case TRecordField::Note:
        record.Note = text;
        return true;
    }
    return false;
}

std::vector<std::vector<std::u16string>> HistoryRows(const std::vector<TRecordChange>& changes,
                                                     TLanguage language,
                                                     const TUtcOffsetAt& localOffset) {
    std::vector<std::vector<std::u16string>> rows;
    rows.reserve(changes.size());
    for (const TRecordChange& change : changes) {
        // The cells' order is the column order of the history table, so headings must follow it. A
        // time that can't be read appears as stored, because LocalTime hands it back unchanged.
        rows.push_back({
            FromAscii(LocalTime(change.ChangedAtUtc, localOffset)),
            change.User,
            change.DbUser,
            change.Workstation,
            FieldShown(change.Field, language),
            ValueShown(change.Field, change.OldValue, language),
            ValueShown(change.Field, change.NewValue, language),
        });
    }
    return rows;
}

std::u16string ChangesText(const std::vector<TRecordChange>& changes, TLanguage language) {
    std::u16string text;
    for (const TRecordChange& change : changes) {
        // Puts the separator between changes only, so one change has none and an empty list gives
        // an empty text.
        if (!text.empty()) {
            text += u"; ";
        }
        // Only the new value is told here; the old one is left to HistoryRows. The arguments'
        // order has to agree with the placeholders of RecordChange in every language.
        text += FormatText(MessageTexts(language).RecordChange,
                           {FieldShown(change.Field, language),
                            ValueShown(change.Field, change.NewValue, language), change.User,
                            change.Workstation});
    }
    return text;
}
