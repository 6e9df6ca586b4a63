// Form numbers as printed, their ranges, and a batch as the supervisor types it.
#include "form_stock/form_batch.h"
#include "policy/text_encoding.h"
#include "texts/messages.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(FormNumber, KeepsItsLeadingZerosAndWidth) {
    // A number is its value and its count of digits, and the width is what brings the zeros back:
    // 12345 with width 7 prints as 0012345. Spaces around the digits are dropped, the no-break
    // space included, but one between them refuses the text. Eighteen digits are taken and
    // nineteen are not.
    const struct {
        std::u16string_view Typed;
        std::optional<TFormNumber> Read;
        std::u16string_view Printed;
    } cases[] = {
        {u"0012345", TFormNumber{12345, 7}, u"0012345"},
        {u" 0012345\u00A0", TFormNumber{12345, 7}, u"0012345"},
        {u"7", TFormNumber{7, 1}, u"7"},
        {u"000", TFormNumber{0, 3}, u"000"},
        {u"999999999999999999", TFormNumber{999999999999999999, 18}, u"999999999999999999"},
        {u"1000000000000000000", std::nullopt, u""},
        {u"", std::nullopt, u""},
        {u"12 34", std::nullopt, u""},
        {u"-12", std::nullopt, u""},
        {u"AB123", std::nullopt, u""},
        {u"١٢", std::nullopt, u""},
    };
    for (const auto& c : cases) {
        const auto read = ParseFormNumber(c.Typed);
        EXPECT_EQ(read, c.Read) << ToUtf8(c.Typed);
        if (read) {
            EXPECT_EQ(FormNumberText(*read), c.Printed) << ToUtf8(c.Typed);
        }
    }
}

TEST(FormNumber, RunsOfConsecutiveNumbersOfOneWidthAreOneRange) {
    // 12345 to 12347 follow one another and become one range. 12399 stands alone because 12398 and
    // 12400 are absent.
    TRangeBuilder builder;
    for (const std::int64_t value : {12345, 12346, 12347, 12399, 12401, 12402}) {
        builder.Add(value, 7);
    }
    // The same value in another width is another number.
    builder.Add(12403, 5);
    // Six numbers of width 7 and one of width 5. By value 12403 follows 12402, yet it starts a
    // range of its own.
    EXPECT_EQ(builder.Count(), 7);
    EXPECT_EQ(ToUtf8(RangesText(builder.Ranges())),
              "0012345\u20130012347, 0012399, 0012401\u20130012402, 12403");
    EXPECT_EQ(RangesText({}), u"");
}

// The messages in a language for the life of the object, as the window would set them.
class TMessagesIn {
  public:
    // The language in force is read in the initializer, before the body replaces it.
    explicit TMessagesIn(TLanguage language) : before_(MessageLanguage()) {
        SetMessageLanguage(language);
    }
    // Runs also when a failed ASSERT leaves the test early, so the next test does not inherit the
    // language.
    ~TMessagesIn() { SetMessageLanguage(before_); }
    // A copy would put the old language back a second time, at the end of its own life.
    TMessagesIn(const TMessagesIn&) = delete;
    TMessagesIn& operator=(const TMessagesIn&) = delete;

  private:
    TLanguage before_;
};

TFormBatch Batch(std::u16string_view series, std::u16string_view first, std::u16string_view last,
                 year_month_day on = 2027y / March / 1, std::u16string_view note = u"17") {
    // Batches are made by the same reading that a typed one goes through, so bad input throws
    // TStockError from here.
    return ReadBatch(series, first, last, on, note, u"Каримова");
}

TEST(FormBatch, AsTypedOrRefusedSayingWhy) {
    const TMessagesIn russian(TLanguage::Russian);
    const TFormBatch batch = Batch(u" АБ ", u"0012345", u"0012399 ");
    EXPECT_EQ(batch.Series, u"АБ");
    EXPECT_EQ(batch.Range(), (TNumberRange{12345, 12399, 7}));
    // Both ends belong to the range: 12399 - 12345 + 1 = 55.
    EXPECT_EQ(batch.Range().Count(), 55);
    EXPECT_EQ(batch.ReceivedBy, u"Каримова");

    const struct {
        std::u16string_view Series, First, Last;
        std::string Message;
    } refused[] = {
        {u" ", u"1", u"2", "Введите серию бланков"},
        {u"АБ", u"12a", u"20", "«12a» не номер бланка: только цифры, не больше 18"},
        {u"АБ", u"10", u"", "«» не номер бланка: только цифры, не больше 18"},
        {u"АБ", u"0020", u"0010", "Первый номер больше последнего: 0010\u20130020"},
        {u"АБ", u"0010", u"00020",
         "В номерах 0010 и 00020 разное число знаков: номера партии пишутся одной длины"},
    };
    for (const auto& c : refused) {
        try {
            Batch(c.Series, c.First, c.Last);
            // Reached only if the batch was accepted. Without it a case that throws nothing would
            // pass unnoticed.
            ADD_FAILURE() << "taken: " << c.Message;
        } catch (const TStockError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

TEST(FormBatch, AnOverlapWithABatchOfTheSeriesIsRefusedNamingIt) {
    const TMessagesIn uzbek(TLanguage::Uzbek);
    // The first and third batches share a series and leave 12400 to 12499 free between them. Those
    // numbers are taken only in the other series.
    const std::vector<TFormBatch> received{
        Batch(u"АБ", u"0012345", u"0012399", 2027y / February / 1, u"17"),
        Batch(u"АВ", u"0012400", u"0012499", 2027y / February / 2, u"18"),
        Batch(u"АБ", u"0012500", u"0012599", 2027y / February / 3, u"19"),
    };
    // The overlap is the part both ranges share: 12390 to 12410 against 12345 to 12399 gives 12390
    // to 12399. The range 12000 to 13000 meets batches 0 and 2, and the first in the list is
    // reported. An overlap comes in the width of the batch received before, so 12350 typed with
    // five digits is answered with width 7.
    const struct {
        std::u16string_view Series, First, Last;
        std::optional<TNumberRange> Overlap;
        std::int64_t BeforeIndex;
    } cases[] = {
        {u"АБ", u"0012300", u"0012344", std::nullopt, -1},
        {u"АБ", u"0012400", u"0012499", std::nullopt, -1},
        {u"АВ", u"0012345", u"0012399", std::nullopt, -1},
        {u"АБ", u"0012390", u"0012410", TNumberRange{12390, 12399, 7}, 0},
        {u"АБ", u"0012000", u"0013000", TNumberRange{12345, 12399, 7}, 0},
        {u"АБ", u"0012599", u"0012599", TNumberRange{12599, 12599, 7}, 2},
        // By value, whatever the width it is typed in.
        {u"АБ", u"12350", u"12350", TNumberRange{12350, 12350, 7}, 0},
    };
    for (const auto& c : cases) {
        const TFormBatch batch = Batch(c.Series, c.First, c.Last);
        const auto overlap = FindOverlap(batch, received);
        // Stops the test on a mismatch, since the lines below read both optionals.
        ASSERT_EQ(overlap.has_value(), c.Overlap.has_value()) << ToUtf8(c.First);
        if (!overlap) {
            EXPECT_NO_THROW(CheckNoOverlap(batch, received));
            // Cases without an overlap end here, so their index of -1 is not used.
            continue;
        }
        EXPECT_EQ(overlap->Numbers, *c.Overlap) << ToUtf8(c.First);
        // The answer points into the list that was passed in, so that list has to outlive it.
        EXPECT_EQ(overlap->ReceivedBefore, &received[static_cast<std::size_t>(c.BeforeIndex)]);
    }
    try {
        CheckNoOverlap(Batch(u"АБ", u"0012390", u"0012410"), received);
        ADD_FAILURE() << "an overlapping batch was taken";
    } catch (const TStockError& e) {
        // The message names only the shared numbers, not all that was typed, along with the date
        // and note number of the earlier batch.
        EXPECT_EQ(std::string(e.what()),
                  "Партия қабул қилинмади: АБ серияли 0012390\u20130012399 бланкалари "
                  "2027-02-01 куни 17-сонли юк хати билан аллақачон қабул қилинган");
    }
}

} // namespace
