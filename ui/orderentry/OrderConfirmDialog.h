#pragma once
// The drawn order confirmations: a laid-out confirmation made into a form face and asked on a
// modal Yes/No form, and the order confirmer's hooks that the program installs at start-up.
#include <memory>
#include <string>

#include "Business/orderentry/OrderConfirmForms.h"

namespace nbaccounts { class Account; }
namespace nbui::controls { class FormLayout; }

namespace nbui::orderentry {

// Text widths in layout units through the shared text renderer and the style font.
nborderentry::ConfirmMeasure StyleFontMeasure();
// The face of the form: background and elements at the screen's DPI.
std::shared_ptr<nbui::controls::FormLayout> MakeConfirmLayout(const nborderentry::ConfirmForm& form);
// Runs the form modally; true only for an explicit Yes.
bool AskConfirmForm(const nborderentry::ConfirmForm& form);

// The account's name when it is given and the trader has two or more accounts, else null.
const std::string* ShownAccountName(const nbaccounts::Account* account);

bool ShowDrawnOrderConfirm(const nbaccounts::ConfirmationList& orders, nbaccounts::Account* account);
bool ShowDrawnBPRequirement(const nbaccounts::ConfirmationList& orders, nbaccounts::Account* account);
bool AskDrawnCancelReplace(const nbaccounts::CancelReplaceQuestion& question);

// Makes the drawn forms the order confirmer's answers (order, buying power, closeout and
// cancel/replace questions).
void InstallDrawnOrderConfirmer();

}  // namespace nbui::orderentry
