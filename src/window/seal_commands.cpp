#include "seal_commands.h"

#include "platform/picture_file.h"
#include "platform/qt_conversions.h"
#include "register_store/connection/acting_user.h"
#include "register_store/connection/register_store.h"
#include "seal/seal_fields_shown.h"
#include "sealing/policy_check.h"
#include "sealing/seal_files.h"
#include "texts/messages.h"
#include "texts/seal_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

void Say(const QString& text) {
    QTextStream(stdout) << text << Qt::endl;
}

template <typename Tool> int Reporting(const Tool& tool) {
    try {
        return tool();
    } catch (const std::exception& e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

const TSealTexts& Texts() {
    return SealTexts(MessageLanguage());
}

QString Shown(const QString& file) {
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

} // namespace

int MakeInsurerKeyCommand(const QString& folder) {
    return Reporting([&] {
        const QString text = MakeInsurerKey(folder);
        Say(ToQString(Texts().InsurerKeyMade)
                .arg(Shown(QDir(folder).filePath(QStringLiteral("insurer.pub"))), text));
        return 0;
    });
}

int CertifyWorkstationCommand(const QString& request, const QString& insurerKey, int days) {
    return Reporting([&] {
        const TCertified certified = CertifyWorkstation(request, insurerKey, days);
        Say(ToQString(Texts().Certified)
                .arg(Shown(certified.File),
                     QString::fromStdString(certified.Certificate.Workstation),
                     ToQString(DottedDate(certified.Certificate.To))));
        return 0;
    });
}

int RevokeWorkstationCommand(const QString& certificate, const QString& insurerKey,
                             const QString& list) {
    return Reporting([&] {
        Say(ToQString(Texts().Revoked)
                .arg(RevokeWorkstation(certificate, insurerKey, list), Shown(list)));
        return 0;
    });
}

int SealRequestCommand() {
    return Reporting([] {
        Say(ToQString(Texts().RequestMade).arg(Shown(MakeSealRequest(ActingUser().Workstation))));
        return 0;
    });
}

int InstallSealCertificateCommand(const QString& certificate) {
    return Reporting([&] {
        Say(ToQString(Texts().CertificateInstalled)
                .arg(Shown(InstallSealCertificate(certificate))));
        return 0;
    });
}

int VerifySealCommand(const QString& picture) {
    return Reporting([&] {
        // The register the settings name, where it can be opened; a seal is checked without it.
        std::optional<TRegisterStore> store;
        try {
            store.emplace(RegisterConnectionFromSettings());
        } catch (const std::exception& e) {
            QTextStream(stderr) << QString::fromUtf8(e.what()) << Qt::endl;
        }
        if (!QFileInfo::exists(picture)) {
            throw std::runtime_error(ToQString(Texts().PictureMissing)
                                         .arg(QDir::toNativeSeparators(picture))
                                         .toStdString());
        }
        const TPolicyCheck check =
            CheckPolicyPicture(ReadPictureFile(picture), [&store](const std::string& uid) {
                return store ? store->ByUid(uid) : std::nullopt;
            });
        Say(PolicyCheckReport(check, MessageLanguage()));
        switch (check.Reading.Verdict) {
        case TSealVerdict::Genuine:
            return 0;
        case TSealVerdict::NoSeal:
            return 2;
        case TSealVerdict::Forged:
            return 3;
        case TSealVerdict::Altered:
            return 4;
        case TSealVerdict::UnknownIssuer:
            return 5;
        case TSealVerdict::Revoked:
            return 6;
        }
        return 1;
    });
}
