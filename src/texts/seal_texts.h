#pragma once

#include "policy/choices.h"

#include <array>
#include <string_view>

// The policy's seal: the check of a policy from its picture, the verdicts and the fields shown,
// and what is said of the keys' files. In a pattern, %1 and %2 stand for what the code puts in.
struct TSealTexts {
    // The register menu's item, and the title of the box with the verdict.
    std::u16string_view CheckItem;
    // In the order of TSealVerdict: genuine, no seal, forged, altered, unknown issuer, revoked.
    std::array<std::u16string_view, 6> Verdicts;
    // The seal's fields as the box lists them: series and number, notary, taxpayer number,
    // territory, insured sum, premium, start, end, issue, insurer, workstation, printed at.
    std::array<std::u16string_view, 12> Fields;
    // The register's record of the policy: %1 its status; or that the register has none.
    std::u16string_view InRegister, NotInRegister;
    // %1: the register's fields that differ from the seal's.
    std::u16string_view Differs;
    // %1: the file; %2: why.
    std::u16string_view KeyUnreadable;
    // %1: a picture file that is not there.
    std::u16string_view PictureMissing;
    // No insurer's key to check seals with. %1: the folder it goes in.
    std::u16string_view NoInsurerKey;
    // A certificate for another key than the workstation's; one the installed insurer's key did
    // not sign; one that does not cover today (%1 from, %2 to); one of another workstation (%1).
    std::u16string_view CertificateNotOurs, CertificateNotTheInsurers, CertificateOutOfDate,
        CertificateOfAnother;
    // %1: the request's file.
    std::u16string_view RequestMade;
    // %1: the certificate's file.
    std::u16string_view CertificateInstalled;
    // A key file already there, not replaced. %1: the file.
    std::u16string_view KeyExists;
    // %1: the file of the insurer's public key; %2: the key as text to publish.
    std::u16string_view InsurerKeyMade;
    // %1: the certificate's file; %2: the workstation; %3: valid to.
    std::u16string_view Certified;
    // %1: the workstation; %2: the list's file.
    std::u16string_view Revoked;
    // The preview's button that keeps where the seal was moved to on page one.
    std::u16string_view SavePlaceButton;
};

const TSealTexts& SealTexts(TLanguage language);
