#pragma once

#include "policy/choices.h"
#include "register_store/stock/form_stock_store.h"

#include <optional>

class QWidget;
class TDesktop;
class TFormStockCalls;

// The forms menu's acts, each through its dialog, which stays open with what was typed under a
// refusal. True when a batch was received.
bool ReceiveForms(QWidget* owner, TDesktop& desktop, TLanguage language, TFormStockCalls& stock);
// A form spoiled, lost or written off by an act; the form last printed on is offered.
void WriteOffForm(QWidget* owner, TDesktop& desktop, TLanguage language, TFormStockCalls& stock,
                  const std::optional<TClaimedForm>& lastPrintedOn);
