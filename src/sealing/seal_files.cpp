#include "seal_files.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "seal/seal_fields_shown.h"
#include "texts/messages.h"
#include "texts/seal_texts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#include <stdexcept>

namespace {

using namespace std::chrono;

const QString kInsurerHeader = QStringLiteral("notary-polis insurer secret key");
const QString kWorkstationHeader = QStringLiteral("notary-polis workstation secret key");

QString InFolder(const QString& name) {
    return QDir(SealFolder()).filePath(name);
}

[[noreturn]] void Unreadable(const QString& file, const QString& why) {
    throw std::runtime_error(ToQString(SealTexts(MessageLanguage()).KeyUnreadable)
                                 .arg(QDir::toNativeSeparators(file), why)
                                 .toStdString());
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Unreadable(file, f.errorString());
    }
    return f.readAll();
}

// Written under a new name of its own, made by this program with the permissions given, then
// put in place: whatever stood at the name (another account's file, a link) is replaced, never
// written through, and a key is never for a moment readable by others.
void WriteAll(const QString& file, const QByteArray& bytes, bool secret) {
    const QFileDevice::Permissions mode = secret
                                              ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString part = file + QStringLiteral(".part-") +
                         QString::number(QRandomGenerator::system()->generate64(), 16);
    {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode) ||
            f.write(bytes) != bytes.size() || !f.flush()) {
            const QString why = f.errorString();
            f.remove();
            Unreadable(file, why);
        }
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part).toStdString(),
                            QFile::encodeName(file).toStdString(), error);
    if (error) {
        QFile::remove(part);
        Unreadable(file, QString::fromLocal8Bit(error.message().c_str()));
    }
}

QByteArray Bytes(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TBytes Bytes(const QByteArray& bytes) {
    return TBytes(bytes.begin(), bytes.end());
}

// A secret key's file: its header on the first line, the base64 of its seed on the second.
std::unique_ptr<TSigningKey> ReadSecretKey(const QString& file, const QString& header) {
    const QList<QByteArray> lines = ReadAll(file).trimmed().split('\n');
    if (lines.size() != 2 || QString::fromUtf8(lines[0].trimmed()) != header) {
        Unreadable(file, header);
    }
    QByteArray seed = QByteArray::fromBase64(lines[1].trimmed());
    try {
        auto key = std::make_unique<TSigningKey>(Bytes(seed));
        seed.fill('\0');
        return key;
    } catch (const TSealMalformed&) {
        seed.fill('\0');
        Unreadable(file, header);
    }
}

void WriteSecretKey(const QString& file, const QString& header, const TSigningKey& key) {
    QByteArray text = header.toUtf8() + '\n' + Bytes(key.Seed()).toBase64() + '\n';
    WriteAll(file, text, true);
    text.fill('\0');
}

year_month_day Today() {
    const QDate today = QDate::currentDate();
    return year(today.year()) / today.month() / today.day();
}

TBytes ReadCertificateFile(const QString& file) {
    const TBytes bytes = Bytes(ReadAll(file));
    try {
        ReadCertificate(bytes);
    } catch (const TSealMalformed& e) {
        Unreadable(file, QString::fromUtf8(e.what()));
    }
    return bytes;
}

QString DayText(year_month_day d) {
    return ToQString(DottedDate(d));
}

} // namespace

QString SealFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/notary-polis/seal");
    KeepFolderPrivate(QFileInfo(folder).absolutePath());
    KeepFolderPrivate(folder);
    return folder;
}

QString PublicKeyText(const TPublicKey& key) {
    return QString::fromLatin1(Bytes(key).toBase64());
}

TPublicKey ReadPublicKey(const QString& file) {
    const QByteArray bytes = QByteArray::fromBase64(ReadAll(file).trimmed());
    TPublicKey key{};
    if (bytes.size() != static_cast<qsizetype>(key.size())) {
        Unreadable(file, QStringLiteral("Ed25519"));
    }
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

std::optional<TPublicKey> InstalledInsurerKey() {
    const QString file = InFolder(QStringLiteral("insurer.pub"));
    if (!QFileInfo::exists(file)) {
        return std::nullopt;
    }
    return ReadPublicKey(file);
}

std::vector<TBytes> InstalledRevokedSerials(const TPublicKey& insurer) {
    const QString file = InFolder(QStringLiteral("revoked.cose"));
    if (!QFileInfo::exists(file)) {
        return {};
    }
    try {
        return RevokedSerials(Bytes(ReadAll(file)), insurer);
    } catch (const TSealMalformed& e) {
        Unreadable(file, QString::fromUtf8(e.what()));
    }
}

std::optional<TSealSigning> InstalledSigning() {
    const QString keyFile = InFolder(QStringLiteral("workstation.key"));
    const QString certificateFile = InFolder(QStringLiteral("workstation.cert"));
    if (!QFileInfo::exists(keyFile) || !QFileInfo::exists(certificateFile)) {
        return std::nullopt;
    }
    TSealSigning signing{.Key = ReadSecretKey(keyFile, kWorkstationHeader),
                         .Certificate = ReadCertificateFile(certificateFile)};
    if (ReadCertificate(signing.Certificate).Certificate.Key != signing.Key->Public()) {
        throw std::runtime_error(
            ToQString(SealTexts(MessageLanguage()).CertificateNotOurs).toStdString());
    }
    return signing;
}

void CheckSigningCovers(const TSealSigning& signing, const QString& workstation) {
    const TWorkstationCertificate c = ReadCertificate(signing.Certificate).Certificate;
    const sys_days today = sys_days(Today());
    if (today < sys_days(c.From) || today > sys_days(c.To)) {
        throw std::runtime_error(ToQString(SealTexts(MessageLanguage()).CertificateOutOfDate)
                                     .arg(DayText(c.From), DayText(c.To))
                                     .toStdString());
    }
    if (QString::fromStdString(c.Workstation) != workstation) {
        throw std::runtime_error(ToQString(SealTexts(MessageLanguage()).CertificateOfAnother)
                                     .arg(QString::fromStdString(c.Workstation))
                                     .toStdString());
    }
}

bool HasSealCertificate() {
    return QFileInfo::exists(InFolder(QStringLiteral("workstation.cert")));
}

QString MakeSealRequest(const QString& workstation) {
    const QString keyFile = InFolder(QStringLiteral("workstation.key"));
    if (!QFileInfo::exists(keyFile)) {
        WriteSecretKey(keyFile, kWorkstationHeader, TSigningKey());
    }
    const std::unique_ptr<TSigningKey> key = ReadSecretKey(keyFile, kWorkstationHeader);
    const QString request = InFolder(QStringLiteral("workstation-request.cbor"));
    WriteAll(request, Bytes(MakeCertificateRequest(*key, workstation.toStdString())), true);
    return request;
}

std::optional<QString> MakeSealRequestIfDue(const QString& workstation) {
    if (!QFileInfo::exists(InFolder(QStringLiteral("insurer.pub"))) || HasSealCertificate() ||
        QFileInfo::exists(InFolder(QStringLiteral("workstation-request.cbor")))) {
        return std::nullopt;
    }
    return MakeSealRequest(workstation);
}

QString InstallSealCertificate(const QString& certificateFile) {
    const TBytes certificate = ReadCertificateFile(certificateFile);
    const QString keyFile = InFolder(QStringLiteral("workstation.key"));
    if (!QFileInfo::exists(keyFile) || ReadCertificate(certificate).Certificate.Key !=
                                           ReadSecretKey(keyFile, kWorkstationHeader)->Public()) {
        throw std::runtime_error(
            ToQString(SealTexts(MessageLanguage()).CertificateNotOurs).toStdString());
    }
    const TReadCertificate read = ReadCertificate(certificate);
    if (const std::optional<TPublicKey> insurer = InstalledInsurerKey();
        insurer && !SignedBy(read.Message, *insurer)) {
        throw std::runtime_error(
            ToQString(SealTexts(MessageLanguage()).CertificateNotTheInsurers).toStdString());
    }
    if (sys_days(read.Certificate.To) < sys_days(Today())) {
        throw std::runtime_error(
            ToQString(SealTexts(MessageLanguage()).CertificateOutOfDate)
                .arg(DayText(read.Certificate.From), DayText(read.Certificate.To))
                .toStdString());
    }
    const QString installed = InFolder(QStringLiteral("workstation.cert"));
    WriteAll(installed, Bytes(certificate), true);
    return installed;
}

QString MakeInsurerKey(const QString& folder) {
    // A folder of the supervisor's own is made for the key; one that is there is left as it is,
    // and a key in it is never replaced: every certificate it signed would be lost with it.
    if (!QFileInfo::exists(folder)) {
        KeepFolderPrivate(folder);
    }
    for (const char* name : {"insurer.key", "insurer.pub"}) {
        if (const QString there = QDir(folder).filePath(QString::fromLatin1(name));
            QFileInfo::exists(there) || QFileInfo(there).isSymLink()) {
            throw std::runtime_error(ToQString(SealTexts(MessageLanguage()).KeyExists)
                                         .arg(QDir::toNativeSeparators(there))
                                         .toStdString());
        }
    }
    const TSigningKey key;
    WriteSecretKey(QDir(folder).filePath(QStringLiteral("insurer.key")), kInsurerHeader, key);
    const QString text = PublicKeyText(key.Public());
    WriteAll(QDir(folder).filePath(QStringLiteral("insurer.pub")), text.toLatin1() + '\n', false);
    return text;
}

std::unique_ptr<TSigningKey> ReadInsurerKey(const QString& file) {
    return ReadSecretKey(file, kInsurerHeader);
}

TCertified CertifyWorkstation(const QString& requestFile, const QString& insurerKeyFile, int days) {
    TCertificateRequest request;
    try {
        request = ReadCertificateRequest(Bytes(ReadAll(requestFile)));
    } catch (const TSealMalformed& e) {
        Unreadable(requestFile, QString::fromUtf8(e.what()));
    }
    const year_month_day from = Today();
    const year_month_day to = year_month_day(sys_days(from) + std::chrono::days(days - 1));
    const QString file =
        QFileInfo(requestFile)
            .absoluteDir()
            .filePath(QString::fromStdString(request.Workstation).replace(u'/', u'_') +
                      QStringLiteral(".cert"));
    const TBytes certificate = Certify(*ReadInsurerKey(insurerKeyFile), request, from, to);
    WriteAll(file, Bytes(certificate), false);
    return {file, ReadCertificate(certificate).Certificate};
}

QString RevokeWorkstation(const QString& certificateFile, const QString& insurerKeyFile,
                          const QString& listFile) {
    const TWorkstationCertificate certificate =
        ReadCertificate(ReadCertificateFile(certificateFile)).Certificate;
    const std::unique_ptr<TSigningKey> insurer = ReadInsurerKey(insurerKeyFile);
    std::vector<TBytes> serials;
    if (QFileInfo::exists(listFile)) {
        try {
            serials = RevokedSerials(Bytes(ReadAll(listFile)), insurer->Public());
        } catch (const TSealMalformed& e) {
            Unreadable(listFile, QString::fromUtf8(e.what()));
        }
    }
    if (std::find(serials.begin(), serials.end(), certificate.Serial) == serials.end()) {
        serials.push_back(certificate.Serial);
    }
    WriteAll(listFile,
             Bytes(MakeRevocationList(*insurer, serials, QDateTime::currentSecsSinceEpoch())),
             false);
    return QString::fromStdString(certificate.Workstation);
}
