#pragma once

#include "policy/choices.h"

class QWidget;
class TDesktop;
struct TRegisterConnection;

// The register copied now into a folder the operator picks (a USB stick, a share), with the
// copy's progress, which the operator may stop; says where the copy went. The office's register on
// its server is its administrator's to back up, which is said instead.
void BackUpNow(QWidget* owner, TDesktop& desktop, TLanguage language,
               const TRegisterConnection& connection);
