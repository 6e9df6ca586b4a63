// Page one printed with the workstation's seal, then scanned and photographed, is checked as
// anyone with the insurer's public key would check it: genuine, altered once the register's
// record differs, revoked once the supervisor revokes the workstation, of an unknown issuer for
// another insurer's key, forged when the seal's fields were changed.
#include "platform/picture_file.h"
#include "policy/text_encoding.h"
#include "printing/form_picture_store.h"
#include "register_store/connection/acting_user.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/register_store.h"
#include "seal/base45.h"
#include "seal/certificate.h"
#include "seal/cose_sign1.h"
#include "seal/qr_reading.h"
#include "seal/seal_check.h"
#include "seal/seal_placement.h"
#include "sealing/policy_check.h"
#include "sealing/seal_files.h"
#include "sealing/seal_settings.h"
#include "support/file_mode.h"
#include "support/own_register.h"
#include "support/scratch_directory.h"
#include "support/sealed_office.h"
#include "texts/language_texts.h"
#include "texts/seal_texts.h"
#include "window/form_driver.h"
#include "window/page_preview.h"
#include "window/picture_source_dialog.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// A phone's photo of the page: seen a little from the side and turned, soft, and a JPEG.
TGreyPicture Photographed(const TGreyPicture& scan) {
    const QImage page = ToQImage(scan);
    QTransform perspective;
    QPolygonF from;
    from << QPointF(0, 0) << QPointF(page.width(), 0) << QPointF(page.width(), page.height())
         << QPointF(0, page.height());
    QPolygonF to;
    to << QPointF(0.04 * page.width(), 0.02 * page.height())
       << QPointF(0.97 * page.width(), 0.06 * page.height())
       << QPointF(0.93 * page.width(), 0.97 * page.height())
       << QPointF(0.01 * page.width(), 0.94 * page.height());
    EXPECT_TRUE(QTransform::quadToQuad(from, to, perspective));
    QImage photo(page.size(), QImage::Format_Grayscale8);
    photo.fill(Qt::darkGray);
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(perspective);
        painter.drawImage(0, 0, page);
    }
    // The lens's softness: down to two thirds and back.
    photo = photo.scaled(photo.size() * 2 / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    EXPECT_TRUE(photo.save(jpeg, "JPEG", 70));
    return ReadPictureFile(jpeg);
}

TRecordByUid InTheRegister() {
    return [](const std::string& uid) {
        return TRegisterStore(RegisterConnectionFromSettings()).ByUid(uid);
    };
}

TEST(SealedPrint, APrintedPolicyIsCheckedFromItsScanAndItsPhoto) {
    const TOwnRegister own;
    const TSealedOffice office;
    const TScratchDirectory current;
    const QTemporaryDir output;
    TFormDriver d;
    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    ASSERT_TRUE(d.RegisterCaughtUp());
    const std::vector<TPolicyRecord> records =
        TRegisterStore(RegisterConnectionFromSettings()).All();
    ASSERT_EQ(records.size(), 1u);
    const TPolicyRecord& printed = records[0];

    // Through the window: the register menu's item opens the printed file, and the verdict
    // names the register's record, in the window's language.
    d.Desktop.OpenFrom = d.Desktop.PdfOutput;
    d.Desktop.OnDialog = [](QDialog& shown) {
        if (auto* source = dynamic_cast<TPictureSourceDialog*>(&shown)) {
            source->OpenFile->click();
            return true;
        }
        return false;
    };
    for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
        TFormDriver::Choose(d.Form->ComboBox2, static_cast<int>(language));
        EXPECT_EQ(d.Form->CheckPolicyItem->text(), ToQString(SealTexts(language).CheckItem));
        d.Desktop.Messages.clear();
        d.Form->CheckPolicyItem->trigger();
        ASSERT_EQ(d.Desktop.Messages.size(), 1) << d.Desktop.Messages.join('|').toStdString()
                                                << d.Desktop.Errors.join(' ').toStdString();
        const QString& report = d.Desktop.Messages[0];
        EXPECT_TRUE(report.startsWith(ToQString(SealTexts(language).Verdicts[0])))
            << report.toStdString();
        EXPECT_TRUE(report.contains(ToQString(SealTexts(language).InRegister)
                                        .arg(ToQString(RegisterTexts(language).Statuses[0]))))
            << report.toStdString();
    }

    const TGreyPicture at300 = Scanned(d.Desktop.PdfOutput, 300);
    for (const auto& [name, picture] :
         {std::pair{"150 dpi", Scanned(d.Desktop.PdfOutput, 150)}, std::pair{"300 dpi", at300},
          std::pair{"photo", Photographed(at300)}}) {
        SCOPED_TRACE(name);
        const TPolicyCheck check = CheckPolicyPicture(picture, InTheRegister());
        EXPECT_EQ(check.Reading.Verdict, TSealVerdict::Genuine);
        ASSERT_TRUE(check.Reading.Fields);
        EXPECT_EQ(UidText(check.Reading.Fields->PolicyId), printed.Uid);
        EXPECT_EQ(check.Reading.Fields->PremiumTiyin, 223000000u);
        EXPECT_EQ(check.Reading.Fields->NotaryName, ToUtf8(printed.NotaryName));
        ASSERT_TRUE(check.Registered);
        EXPECT_EQ(check.Registered->Uid, printed.Uid);
    }

    // For the verifier page's test: the scan, the photo and what to check them with.
    if (const QString folder = qEnvironmentVariable("NOTARY_SEAL_PRINTED_DIR"); !folder.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(ToQImage(at300).save(folder + QStringLiteral("/printed.png")));
        EXPECT_TRUE(
            ToQImage(Photographed(at300)).save(folder + QStringLiteral("/photo.jpg"), "JPEG", 80));
        QFile::remove(folder + QStringLiteral("/insurer.pub"));
        EXPECT_TRUE(QFile::copy(office.Supervisor.filePath(QStringLiteral("insurer.pub")),
                                folder + QStringLiteral("/insurer.pub")));
        const TBytes none = MakeRevocationList(*ReadInsurerKey(office.InsurerKey()), {},
                                               QDateTime::currentSecsSinceEpoch());
        QFile list(folder + QStringLiteral("/revoked.cose"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(reinterpret_cast<const char*>(none.data()), static_cast<qsizetype>(none.size()));
        QFile expected(folder + QStringLiteral("/expected.json"));
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        QJsonObject policy;
        policy.insert(QStringLiteral("id"), QString::fromStdString(printed.Uid));
        policy.insert(QStringLiteral("notary"), ToQString(printed.NotaryName));
        expected.write(QJsonDocument(policy).toJson());
    }

    // Read by a decoder of its own, that knows nothing of this program but the format.
    {
        const std::vector<std::string> texts =
            ReadQrTexts(at300.Pixels.data(), at300.Width, at300.Height, at300.Width);
        ASSERT_EQ(texts.size(), 1u);
        QProcess decode;
        decode.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(NOTARY_TESTS_SOURCE "/seal/decode_seal.py"),
                      QStringLiteral("--key"),
                      office.Supervisor.filePath(QStringLiteral("insurer.pub")),
                      QString::fromStdString(texts[0])});
        ASSERT_TRUE(decode.waitForFinished(30000));
        ASSERT_EQ(decode.exitCode(), 0) << decode.readAllStandardError().toStdString();
        const QJsonObject decoded =
            QJsonDocument::fromJson(decode.readAllStandardOutput()).object();
        EXPECT_EQ(decoded[u"verdict"].toString(), u"genuine");
        const QJsonObject policy = decoded[u"policy"].toObject();
        EXPECT_EQ(policy[u"id"].toString().toStdString(), printed.Uid);
        EXPECT_EQ(policy[u"notary"].toString().toStdU16String(), printed.NotaryName);
        EXPECT_EQ(policy[u"premium_tiyin"].toInteger(), 223000000);
        EXPECT_EQ(policy[u"insured_sum_tiyin"].toInteger(), 22300000000);
        EXPECT_EQ(policy[u"workstation"].toString().toStdU16String(), printed.Workstation);
    }

    // The register's record no longer what the seal says.
    {
        TRegisterStore store(RegisterConnectionFromSettings());
        TPolicyRecord edited = printed;
        edited.FormNumber = u"0099999";
        store.Edit(edited, TRecordField::FormNumber);
    }
    const TPolicyCheck altered = CheckPolicyPicture(at300, InTheRegister());
    EXPECT_EQ(altered.Reading.Verdict, TSealVerdict::Altered);
    EXPECT_TRUE(PolicyCheckReport(altered, TLanguage::Russian).contains(u"0099999"))
        << PolicyCheckReport(altered, TLanguage::Russian).toStdString();

    // The workstation revoked: its seals no longer count.
    const QString list = QDir(SealFolder()).filePath(QStringLiteral("revoked.cose"));
    RevokeWorkstation(office.Certificate, office.InsurerKey(), list);
    EXPECT_EQ(CheckPolicyPicture(at300, {}).Reading.Verdict, TSealVerdict::Revoked);
    QFile::remove(list);

    // Checked with another insurer's key.
    const QTemporaryDir other;
    MakeInsurerKey(other.path());
    TSealedOffice::InstallInsurerKey(other.filePath(QStringLiteral("insurer.pub")));
    EXPECT_EQ(CheckPolicyPicture(at300, {}).Reading.Verdict, TSealVerdict::UnknownIssuer);
}

// A seal whose fields were changed after it was signed, printed as the program prints one, reads
// as forged; a page without one has no seal.
TEST(SealedPrint, ASealWithItsFieldsChangedIsForged) {
    const TSealedOffice office;
    const std::optional<TSealSigning> signing = InstalledSigning();
    ASSERT_TRUE(signing);
    TSealFields fields;
    fields.NotaryName = "Каримов";
    fields.Workstation = ActingUser().Workstation.toStdString();
    fields.PremiumTiyin = 223000000;
    fields.Start = fields.End = fields.Issue = std::chrono::year(2027) / 1 / 4;
    fields.PrintedAt = QDateTime::currentSecsSinceEpoch();
    const std::string seal = MakeSeal(fields, *signing->Key, signing->Certificate);
    TCoseSign1 cose = DecodeCose(*Base45Decode(std::string_view(seal).substr(4)));
    fields.PremiumTiyin = 22300;
    cose.Payload = EncodeSealFields(fields);
    const std::string forged = "NP1:" + Base45Encode(EncodeCose(cose));

    const auto page = [](const std::string& text) {
        QImage image(2480, 3508, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The page image's 600 pixels an inch drawn at 300.
        painter.scale(0.5, 0.5);
        if (!text.empty()) {
            for (const TPageItem& item : SealItems(text, {.XMm = 40, .YMm = 60, .SizeMm = 35})) {
                const auto& bar = std::get<TPageBar>(item.Content);
                painter.fillRect(item.X, item.Y, bar.Width, bar.Height, Qt::black);
            }
        }
        painter.end();
        return GreyPicture(image);
    };
    const TPolicyCheck check = CheckPolicyPicture(page(forged), {});
    EXPECT_EQ(check.Reading.Verdict, TSealVerdict::Forged);
    ASSERT_TRUE(check.Reading.Fields);
    EXPECT_EQ(check.Reading.Fields->PremiumTiyin, 22300u);
    EXPECT_EQ(CheckPolicyPicture(page(seal), {}).Reading.Verdict, TSealVerdict::Genuine);
    EXPECT_EQ(CheckPolicyPicture(page({}), {}).Reading.Verdict, TSealVerdict::NoSeal);
}

// Page one's preview over the form's picture shows the seal where it will print; Ctrl and the
// arrow keys move it a millimetre at a time, and the place saved is where the next seal goes.
TEST(SealedPrint, ThePreviewShowsTheSealAndMovesItWhereTheOfficeWantsIt) {
    const TSealedOffice office;
    const QString formFile =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("notary-polis/form-picture.png"));
    QImage form(1240, 1754, QImage::Format_Grayscale8);
    form.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    form.save(&buffer, "PNG");
    TFormPictureFile().Save(png);
    struct TLeftAsFound {
        QString FormFile;
        ~TLeftAsFound() {
            QFile::remove(FormFile);
            QSettings(QStringLiteral("notary-polis"), QStringLiteral("seal")).clear();
        }
    } const leftAsFound{formFile};
    SaveSealPlacement({.XMm = 20, .YMm = 20, .SizeMm = 30});

    TFormDriver d;
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    bool shown = false;
    d.Desktop.OnDialog = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<TPagePreview&>(dialog);
        // Ink in the seal's square on the sheet, none in the square beside it.
        const QImage sheet = preview.SheetImage(100);
        const TFormOrigin corner = preview.PageCorner();
        const auto ink = [&](double xMm, double yMm) {
            int dark = 0;
            for (double dx = 1; dx < 29; dx += 0.5) {
                for (double dy = 1; dy < 29; dy += 0.5) {
                    const QPoint p(static_cast<int>((corner.XMm + xMm + dx) / 25.4 * 100),
                                   static_cast<int>((corner.YMm + yMm + dy) / 25.4 * 100));
                    dark += qGray(sheet.pixel(p)) < 128 ? 1 : 0;
                }
            }
            return dark;
        };
        EXPECT_GT(ink(20, 20), 500);
        EXPECT_EQ(ink(60, 20), 0);
        EXPECT_TRUE(preview.SaveSealPlace != nullptr);
        if (preview.SaveSealPlace == nullptr) {
            return false;
        }
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(&preview, Qt::Key_Right, Qt::ControlModifier);
        }
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(&preview, Qt::Key_Up, Qt::ControlModifier);
        }
        EXPECT_EQ(preview.Seal()->XMm, 30);
        EXPECT_EQ(preview.Seal()->YMm, 15);
        preview.SaveSealPlace->click();
        shown = true;
        return false;
    };
    d.Form->PreviewPageOneItem->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(SavedSealPlacement().XMm, 30);
    EXPECT_EQ(SavedSealPlacement().YMm, 15);
    EXPECT_EQ(SavedSealPlacement().SizeMm, 30);
}

// A workstation the office has given the insurer's public key makes its own key at its first
// start, the key and the request the account's alone, and asks the operator to pass the request
// on; later starts ask nothing, and once its certificate is installed it seals.
TEST(SealedPrint, AWorkstationAsksForItsCertificateAtItsFirstStart) {
    const QTemporaryDir supervisor;
    MakeInsurerKey(supervisor.path());
    struct TLeftAsFound {
        ~TLeftAsFound() { QDir(SealFolder()).removeRecursively(); }
    } const leftAsFound;
    TSealedOffice::InstallInsurerKey(supervisor.filePath(QStringLiteral("insurer.pub")));
    const QString request = QDir(SealFolder()).filePath(QStringLiteral("workstation-request.cbor"));
    {
        TFormDriver d;
        ASSERT_EQ(d.Desktop.Messages.size(), 1);
        EXPECT_EQ(d.Desktop.Messages[0], ToQString(SealTexts(TLanguage::Uzbek).RequestMade)
                                             .arg(QDir::toNativeSeparators(request)));
    }
    for (const QString& file :
         {request, QDir(SealFolder()).filePath(QStringLiteral("workstation.key"))}) {
        EXPECT_EQ(FileMode(file), 0600) << file.toStdString();
    }
    EXPECT_EQ(FileMode(SealFolder()), 0700);
    EXPECT_FALSE(InstalledSigning());
    {
        TFormDriver d;
        EXPECT_TRUE(d.Desktop.Messages.isEmpty()) << d.Desktop.Messages.join('|').toStdString();
    }
    // A certificate another insurer's key signed is not installed.
    const QTemporaryDir other;
    MakeInsurerKey(other.path());
    EXPECT_THROW(
        InstallSealCertificate(
            CertifyWorkstation(request, other.filePath(QStringLiteral("insurer.key")), 365).File),
        std::runtime_error);
    EXPECT_FALSE(HasSealCertificate());
    InstallSealCertificate(
        CertifyWorkstation(request, supervisor.filePath(QStringLiteral("insurer.key")), 365).File);
    EXPECT_TRUE(InstalledSigning());
    TFormDriver d;
    EXPECT_TRUE(d.Desktop.Messages.isEmpty()) << d.Desktop.Messages.join('|').toStdString();
}

// A certificate made for another workstation's name: page one is refused, saying why, rather than
// printed with a seal that would check as forged; no form is spent and nothing recorded.
TEST(SealedPrint, APageOneWhoseSealWouldNotHoldIsNotPrinted) {
    const TOwnRegister own;
    const QTemporaryDir supervisor;
    MakeInsurerKey(supervisor.path());
    struct TLeftAsFound {
        ~TLeftAsFound() { QDir(SealFolder()).removeRecursively(); }
    } const leftAsFound;
    TSealedOffice::InstallInsurerKey(supervisor.filePath(QStringLiteral("insurer.pub")));
    InstallSealCertificate(CertifyWorkstation(MakeSealRequest(QStringLiteral("office-7")),
                                              supervisor.filePath(QStringLiteral("insurer.key")),
                                              30)
                               .File);
    const TScratchDirectory current;
    const QTemporaryDir output;
    TFormDriver d;
    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    ASSERT_EQ(d.Desktop.Errors.size(), 1);
    EXPECT_TRUE(d.Desktop.Errors[0].startsWith(
        ToQString(SealTexts(TLanguage::Uzbek).CertificateOfAnother).arg(u"office-7").left(40)))
        << d.Desktop.Errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(d.Desktop.PdfOutput));
    EXPECT_TRUE(d.RegisterCaughtUp());
    EXPECT_TRUE(TRegisterStore(RegisterConnectionFromSettings()).All().empty());
}

} // namespace
