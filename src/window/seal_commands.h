#pragma once

#include <QString>

// The seal's tools without the window: the supervisor's (the insurer's key, certifying a
// workstation, revoking one) and the workstation's (its request, its certificate), and checking a
// policy from a picture. Each prints what it did, or the reason on standard error and status 1.

int MakeInsurerKeyCommand(const QString& folder);
int CertifyWorkstationCommand(const QString& request, const QString& insurerKey, int days);
int RevokeWorkstationCommand(const QString& certificate, const QString& insurerKey,
                             const QString& list);
int SealRequestCommand();
int InstallSealCertificateCommand(const QString& certificate);

// Prints the verdict and the seal's fields; the status tells the verdict: 0 genuine, 2 no seal,
// 3 forged, 4 altered, 5 unknown issuer, 6 revoked workstation (1: the picture or the keys could
// not be read).
int VerifySealCommand(const QString& picture);
