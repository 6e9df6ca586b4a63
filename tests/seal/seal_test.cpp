// The seal's format and its checks: what a verifier anywhere must find of a genuine seal, and of
// every way one can be wrong.
#include "register/policy_record.h"
#include "seal/base45.h"
#include "seal/cbor_item.h"
#include "seal/certificate.h"
#include "seal/seal_check.h"
#include "seal/seal_fields_shown.h"
#include "seal/seal_symbol.h"
#include "support/sample_policy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace std::chrono;

TEST(Base45, TheStandardsExamplesBothWays) {
    const std::vector<std::pair<std::string, std::string>> examples{{"AB", "BB8"},
                                                                    {"Hello!!", "%69 VD92EX0"},
                                                                    {"base-45", "UJCLQE7W581"},
                                                                    {"ietf!", "QED8WEX0"}};
    for (const auto& [plain, encoded] : examples) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base45Encode(bytes), encoded);
        EXPECT_EQ(Base45Decode(encoded), bytes) << encoded;
    }
    // A character outside the alphabet, a lone last character, a triple past 65535.
    for (const char* wrong : {"GGW", "A", "ZZZ", "bb8"}) {
        EXPECT_FALSE(Base45Decode(wrong)) << wrong;
    }
}

TSealFields Fields() {
    return SealFieldsOf(SamplePolicy());
}

TEST(SealFields, TheRecordsFieldsAsTheSealKeepsThem) {
    const TSealFields f = Fields();
    EXPECT_EQ(UidText(f.PolicyId), "5d0c6f4e-0f57-4c39-9d35-1f0d6b1c2a77");
    EXPECT_EQ(f.SumTiyin, 22300000000u);
    EXPECT_EQ(f.PremiumTiyin, 223000000u);
    EXPECT_EQ(f.TaxpayerNumber, "301234567");
    EXPECT_EQ(f.PrintedAt, 1805447045);
    EXPECT_EQ(f.NotaryName, "Каримов Алишер Бахтиёрович");
    EXPECT_EQ(DecodeSealFields(EncodeSealFields(f)), f);
    for (const char* uid :
         {"", "5d0c6f4e0f574c399d351f0d6b1c2a77", "5d0c6f4e-0f57-4c39-9d35-1f0d6b1c2a7g"}) {
        EXPECT_FALSE(UidBytes(uid)) << uid;
    }
}

// What the check's report shows of the fields: the sums with their tiyin, the dates as the window
// writes them, the printing time in local time.
TEST(SealFields, ShownAsTheCheckListsThem) {
    TSealFields f = Fields();
    f.PremiumTiyin = 223000005;
    const auto tashkent = [](std::chrono::sys_seconds) { return std::chrono::seconds(5 * 3600); };
    EXPECT_EQ(ShownSealFields(f, TLanguage::Russian, tashkent),
              (std::vector<std::u16string>{
                  u"АБ 0012345", u"Каримов Алишер Бахтиёрович", u"301234567", u"Город",
                  u"223 000 000,00", u"2 230 000,05", u"20.03.2027", u"19.03.2028", u"19.03.2027",
                  u"\"Кафолат\" суғурта компанияси", u"office-3", u"19.03.2027 14:04"}));
    f.FormSeries.clear();
    f.FormNumber.clear();
    EXPECT_EQ(ShownSealFields(f, TLanguage::Uzbek, tashkent).front(), u"");
}

// An insurer, one of its workstations certified for 2027, and what verifiers are given.
struct TOffice {
    TSigningKey Insurer;
    TSigningKey Workstation;
    TBytes Certificate =
        Certify(Insurer, ReadCertificateRequest(MakeCertificateRequest(Workstation, "office-3")),
                2027y / January / 1, 2027y / December / 31);
    TBytes Serial = ReadCertificate(Certificate).Certificate.Serial;
};

TEST(Seal, AGenuineSealAndEveryWayOneIsNot) {
    const TOffice office;
    const TSealFields fields = Fields();
    const std::string seal = MakeSeal(fields, office.Workstation, office.Certificate);
    ASSERT_TRUE(seal.starts_with("NP1:"));
    const TPublicKey insurer = office.Insurer.Public();

    const TSealReading genuine = CheckSeal(seal, insurer, {});
    EXPECT_EQ(genuine.Verdict, TSealVerdict::Genuine);
    ASSERT_TRUE(genuine.Fields);
    EXPECT_EQ(*genuine.Fields, fields);
    ASSERT_TRUE(genuine.Certificate);
    EXPECT_EQ(genuine.Certificate->Workstation, "office-3");

    EXPECT_EQ(CheckSeal(seal, insurer, {}, fields).Verdict, TSealVerdict::Genuine);
    TSealFields registered = fields;
    registered.PremiumTiyin += 100;
    EXPECT_EQ(CheckSeal(seal, insurer, {}, registered).Verdict, TSealVerdict::Altered);

    EXPECT_EQ(CheckSeal(seal, insurer, {office.Serial}).Verdict, TSealVerdict::Revoked);
    EXPECT_EQ(CheckSeal(seal, TSigningKey().Public(), {}).Verdict, TSealVerdict::UnknownIssuer);

    // A field changed after signing: the premium, in the payload as it was signed.
    TCoseSign1 cose = DecodeCose(*Base45Decode(std::string_view(seal).substr(4)));
    TSealFields changed = fields;
    changed.PremiumTiyin = 1;
    cose.Payload = EncodeSealFields(changed);
    const TSealReading forged = CheckSeal("NP1:" + Base45Encode(EncodeCose(cose)), insurer, {});
    EXPECT_EQ(forged.Verdict, TSealVerdict::Forged);
    ASSERT_TRUE(forged.Fields);
    EXPECT_EQ(forged.Fields->PremiumTiyin, 1u);

    // Signed by a key of its own under a certificate that is genuine.
    EXPECT_EQ(CheckSeal(MakeSeal(fields, TSigningKey(), office.Certificate), insurer, {}).Verdict,
              TSealVerdict::Forged);
    // Printed outside the certificate's year.
    TSealFields late = fields;
    late.PrintedAt = 1830297600; // 2028-01-01
    EXPECT_EQ(
        CheckSeal(MakeSeal(late, office.Workstation, office.Certificate), insurer, {}).Verdict,
        TSealVerdict::Forged);

    for (const std::string& text :
         {std::string("https://example.org"), std::string("NP1:a"), std::string("NP1:")}) {
        EXPECT_EQ(CheckSeal(text, insurer, {}).Verdict, TSealVerdict::NoSeal) << text;
    }
    EXPECT_EQ(
        CheckSeal("NP1:" + Base45Encode(std::vector<std::uint8_t>{1, 2, 3}), insurer, {}).Verdict,
        TSealVerdict::Forged);
}

TEST(Seal, TheRevocationListCountsOnlyWhenTheInsurerSignedIt) {
    const TOffice office;
    const TBytes list = MakeRevocationList(office.Insurer, {office.Serial}, 1805447045);
    EXPECT_EQ(RevokedSerials(list, office.Insurer.Public()), std::vector<TBytes>{office.Serial});
    EXPECT_THROW(RevokedSerials(list, TSigningKey().Public()), TSealMalformed);
    const TBytes byAnother = MakeRevocationList(TSigningKey(), {office.Serial}, 1805447045);
    EXPECT_THROW(RevokedSerials(byAnother, office.Insurer.Public()), TSealMalformed);
}

TEST(Seal, ARequestNotSignedByTheKeyItAsksForIsRefused) {
    const TSigningKey workstation;
    TCoseSign1 request = DecodeCose(MakeCertificateRequest(workstation, "office-3"));
    request.Signature[0] ^= 1;
    EXPECT_THROW(ReadCertificateRequest(EncodeCose(request)), TSealMalformed);
}

// The symbol's bars cover exactly its dark modules, inside the quiet zone.
TEST(SealSymbol, BarsCoverTheDarkModulesAndNothingElse) {
    const TOffice office;
    const std::string seal = MakeSeal(Fields(), office.Workstation, office.Certificate);
    const TQrSymbol symbol = EncodeQr(seal);
    ASSERT_GT(symbol.Size, 20);
    const int module = ModulePixels(symbol, 827); // 35 mm at 600 pixels an inch
    EXPECT_EQ(module % 2, 0);
    EXPECT_LE((symbol.Size + 2 * kQuietModules) * module, 827);
    std::vector<bool> covered(symbol.Dark.size());
    for (const TPageItem& item : SymbolItems(symbol, 100, 200, module)) {
        const auto& bar = std::get<TPageBar>(item.Content);
        const int column = (item.X - 100) / module - kQuietModules;
        const int row = (item.Y - 200) / module - kQuietModules;
        ASSERT_EQ(bar.Height, module);
        for (int c = column; c < column + bar.Width / module; ++c) {
            covered[static_cast<std::size_t>(row * symbol.Size + c)] = true;
        }
    }
    EXPECT_EQ(covered, symbol.Dark);
}

// A few bytes that claim a billion items, a key given twice, a number longer than it needs: none
// is read as a seal, and none takes more memory than its bytes.
TEST(Seal, HostileBytesAreRefusedBeforeTheyAreRead) {
    const std::vector<std::vector<std::uint8_t>> hostile{
        {0x9A, 0x40, 0x00, 0x00, 0x00},             // an array of 2^30 items
        {0x9B, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0}, // of 2^32
        {0xBA, 0x40, 0x00, 0x00, 0x00},             // a map of 2^30 entries
        {0x5A, 0x40, 0x00, 0x00, 0x00, 0x01},       // a byte string of a gigabyte
        {0xA2, 0x07, 0x01, 0x07, 0x02},             // key 7 twice
        {0xA2, 0x08, 0x01, 0x07, 0x02},             // keys out of order
        {0x18, 0x05},                               // 5 in two bytes
        {0x9F, 0x01, 0xFF},                         // an indefinite array
        {0xF5},                                     // true
        {0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x00}, // ten deep
        {0x82, 0x01},                                                       // cut short
    };
    for (const auto& bytes : hostile) {
        EXPECT_THROW(ParseCbor(bytes), TSealMalformed) << static_cast<int>(bytes[0]);
        std::vector<std::uint8_t> tagged{0xD2};
        tagged.insert(tagged.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(CheckSeal("NP1:" + Base45Encode(tagged), TSigningKey().Public(), {}).Verdict,
                  TSealVerdict::Forged);
    }
    EXPECT_NO_THROW(ParseCbor(std::vector<std::uint8_t>{0xA2, 0x07, 0x01, 0x08, 0x19, 0x01, 0x00}));
}

// The format's own table of seals and verdicts, the one the Python decoder and the verifier page
// are held to, checked by the program's checker.
TEST(Seal, TheFormatsTableOfVerdictsHoldsHereToo) {
    const std::string script =
        "import sys; sys.path.insert(0, '" NOTARY_TESTS_SOURCE "/seal'); import seal_cases as c; "
        "print(bytes(c.INSURER.verify_key).hex()); print(c.revocation_list().hex()); "
        "[print(v + '\\t' + t) for n, t, v in c.verdict_cases()]";
    FILE* out = popen(("/usr/bin/python3 -c \"" + script + "\"").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
        text.append(buffer, n);
    }
    ASSERT_EQ(pclose(out), 0) << text;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
    }
    ASSERT_GT(lines.size(), 20u);
    const auto hex = [](const std::string& digits) {
        TBytes bytes;
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    };
    TPublicKey insurer{};
    const TBytes key = hex(lines[0]);
    std::copy(key.begin(), key.end(), insurer.begin());
    const std::vector<TBytes> revoked = RevokedSerials(hex(lines[1]), insurer);
    const std::map<std::string, TSealVerdict> verdicts{
        {"genuine", TSealVerdict::Genuine},
        {"forged", TSealVerdict::Forged},
        {"unknown-issuer", TSealVerdict::UnknownIssuer},
        {"revoked", TSealVerdict::Revoked},
        {"no-seal", TSealVerdict::NoSeal}};
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        const std::size_t tab = lines[i].find('\t');
        const std::string qr = lines[i].substr(tab + 1);
        EXPECT_EQ(CheckSeal(qr, insurer, revoked).Verdict, verdicts.at(lines[i].substr(0, tab)))
            << lines[i];
    }
}

} // namespace
