#pragma once

#include "seal/certificate.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The seal's files of this account, in a folder of its own beside the program's settings (0700,
// the files 0600): the insurer's public key and revocation list that seals are checked with, the
// workstation's own signing key, its request and its certificate. And the supervisor's files: the
// insurer's key pair, the certificates it signs, the list of those revoked. Failures throw
// std::runtime_error saying which file and why, in the window's language.

QString SealFolder();

// The insurer's public key the workstation checks seals with ("insurer.pub"), if installed.
std::optional<TPublicKey> InstalledInsurerKey();
// The serials the installed revocation list ("revoked.cose") names; none without one. A list the
// insurer did not sign throws.
std::vector<TBytes> InstalledRevokedSerials(const TPublicKey& insurer);

// What page one is sealed with: the workstation's key and the certificate the insurer gave it,
// when both are installed and the certificate is the key's.
struct TSealSigning {
    std::unique_ptr<TSigningKey> Key;
    TBytes Certificate;
};
std::optional<TSealSigning> InstalledSigning();
// Throws std::runtime_error, saying why, unless the certificate covers today and names the
// workstation: a seal made under it would check as forged.
void CheckSigningCovers(const TSealSigning& signing, const QString& workstation);
// Whether the workstation has a certificate installed: the office seals its policies.
bool HasSealCertificate();

// Makes the workstation's key when it has none, and writes its request for a certificate;
// gives the request's file.
QString MakeSealRequest(const QString& workstation);
// At start, where the office has given the workstation the insurer's public key and it has
// neither a certificate nor a request yet: makes its key and request, and gives the request's
// file for the operator to pass on.
std::optional<QString> MakeSealRequestIfDue(const QString& workstation);
// Installs the certificate the supervisor made of the request; gives where it went. A certificate
// of another key, one the installed insurer's key did not sign, or one that has run out is
// refused.
QString InstallSealCertificate(const QString& certificateFile);

// The supervisor's: a new insurer key pair written into `folder` ("insurer.key" 0600,
// "insurer.pub"); gives the public key as text to publish.
QString MakeInsurerKey(const QString& folder);
std::unique_ptr<TSigningKey> ReadInsurerKey(const QString& file);
TPublicKey ReadPublicKey(const QString& file);
// The certificate of the request, valid from today for `days` days, written beside the request;
// gives its file and what it says.
struct TCertified {
    QString File;
    TWorkstationCertificate Certificate;
};
TCertified CertifyWorkstation(const QString& requestFile, const QString& insurerKeyFile, int days);
// Adds the certificate's serial to the revocation list in `listFile` (made when there is none),
// signed anew; gives the workstation it named.
QString RevokeWorkstation(const QString& certificateFile, const QString& insurerKeyFile,
                          const QString& listFile);

// The base64 text of a public key, as verifiers are given it.
QString PublicKeyText(const TPublicKey& key);
