#pragma once
// The drawn closeout confirmation: the positions a closeout touches, their sizes and the sizes
// it would send, answered Yes or No on a modal form.
#include <memory>
#include <vector>

namespace nbui::controls { class FormLayout; }
namespace nbaccounts { class Position; }
namespace nborderentry {
struct CloseoutConfirmContent;
}  // namespace nborderentry

namespace nbui::orderentry {

// The face of the closeout form for its content.
std::shared_ptr<nbui::controls::FormLayout> MakeCloseoutConfirmLayout(const nborderentry::CloseoutConfirmContent& content);

// Empty: no. Nothing to close (every closeout size 0): yes without a form. Otherwise the
// form; anything but Yes is no and publishes "Closeout Confirm Rejected".
bool ShowCloseoutConfirmation(const std::vector<std::shared_ptr<nbaccounts::Position>>& positions, double fraction);

// Makes the form the order confirmer's closeout question.
void InstallDrawnCloseoutConfirmation();

}  // namespace nbui::orderentry
