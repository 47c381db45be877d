/*
 * Runs the life of a command's edit page, from loading through editing to saving and closing.
 * Loading goes from the command to the form when the dialog starts. After that each control
 * handler passes the control's id to the binders and then writes the form into the command, which
 * PassValues does once more on saving. Until the dialog has started, nothing is written back, so a
 * page that was not opened leaves its command as it was. Closing means that the owner drops the
 * page, which can end the form's life.
 */
#include "ui/commands/CommandForm.h"

#include <utility>

#include "commands/Command.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/DEText.h"
#include "ui/settings/QVOptionsDlg.h"

using nbconfig::QVConfig;

using plat::GetKeyState;
using plat::MSG;
using plat::POINT;
using nbui::draw::DEText;
using nbui::controls::FormLayout;
using nbcommands::Command;

using nbui::settings::ConfigurationApplier;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
using nbui::settings::QVTabFormAutoConfig;
using nbui::settings::QVTabFormWithTabs2;

namespace nbui::commands {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

bool AnyModifierDown() {
  // GetKeyState sets the top bit of its short result while a key is down, which makes the result
  // negative.
  return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

}  // namespace

CommandForm::CommandForm(UINT templateId, std::shared_ptr<FormLayout> layout, std::shared_ptr<Command> command,
                         QVTabFormWithTabs2* owner)
    : QVTabFormAutoConfig(templateId, std::move(layout), owner),
      command(std::move(command)),
      owner(owner),
      labelFont{"Arial", DpiPoints::ToPixels(12), 400, false, false} {
  typeLabel = std::make_shared<DEText>("", POINT{DpiPoints::ToPixels(4), DpiPoints::ToPixels(5)}, &labelFont, 0xFFFFFF);
  nameLabel = std::make_shared<DEText>("", POINT{DpiPoints::ToPixels(150), DpiPoints::ToPixels(5)}, &labelFont, 0xFFFFFF);
  Service().AddElement(typeLabel);
  Service().AddElement(nameLabel);
  // The binders are members, so the addresses registered here stay valid as long as the form does.
  for (ConfigurationApplier* a : std::initializer_list<ConfigurationApplier*>{
           &boolRadios, &longRadios, &charRadios, &checkBoxes, &longEdits, &doubleCombos, &longCombos, &textCombos,
           &textEdits, &tifs})
    AddApplier(a);
}

CommandForm::~CommandForm() = default;

void CommandForm::Close() {
  if (owner == nullptr) return;
  // The page is found by identity, not by a stored index, because the indexes shift when other
  // tabs close. A form that its owner does not list is left alone.
  for (size_t i = 0; i < owner->pages.size(); ++i)
    if (owner->pages[i].get() == this) {
      // Keeps the form alive while its owner lets go of it.
      auto self = owner->pages[i];
      owner->RemovePage(static_cast<int>(i));
      return;
    }
}

void CommandForm::LoadFromCommand() {
  const std::string type = command ? command->GetType() : std::string();
  const std::string name = command ? command->Name() : std::string();
  // A missing command or an empty type leaves the label blank instead of showing a bare "Type: ".
  typeLabel->text = type.empty() ? std::string() : "Type: " + type;
  nameLabel->text = name.empty() ? std::string() : "Name: " + name;
  if (GetSafeHwnd()) Invalidate();
}

const std::string& CommandForm::TypeLabel() const { return typeLabel->text; }
const std::string& CommandForm::NameLabel() const { return nameLabel->text; }

BOOL CommandForm::OnInitDialog() {
  initialised = true;
  // The call is virtual, so a derived form loads its own values here, before the base class sets
  // up the dialog.
  LoadFromCommand();
  QVTabFormAutoConfig::OnInitDialog();
  return TRUE;
}

// The binders read the controls first: written before them, the command would get the
// values as they stood before the last edit (a size typed just before Done was lost).
void CommandForm::PassValues(QVConfig* config) {
  QVTabFormAutoConfig::PassValues(config);
  if (initialised) SaveToCommand();
}

BOOL CommandForm::PreTranslateMessage(MSG* msg) {
  // The key is taken before the focused control sees it. With a modifier down, as in Alt+Enter, it
  // goes on as an ordinary message.
  if (msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_INSERT) && !AnyModifierDown()) {
    Close();
    return TRUE;
  }
  return QVTabForm::PreTranslateMessage(msg);
}

BOOL CommandForm::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kDoneButton && HIWORD(wParam) == BN_CLICKED) {
    Close();
    return TRUE;
  }
  return QVTabFormAutoConfig::OnCommand(wParam, lParam);
}

void CommandForm::MapKeyNow() {
  // The cast gives null when the owner does not sit in the options dialog; the form then still
  // closes, but no keyboard tab is opened.
  auto* dialog = owner != nullptr ? dynamic_cast<QVOptionsDlg*>(owner->parent) : nullptr;
  if (dialog != nullptr) dialog->commandsWaitingForKey = {command};
  if (!CheckBeforeMapKey()) return;
  // The qualified call skips a derived Close, so CheckBeforeMapKey is the form's chance to refuse.
  // The form may be gone afterwards: only the local dialog pointer may be used from here on.
  CommandForm::Close();
  if (dialog != nullptr) dialog->OpenTabById(kKeyboardTab);
}

void CommandForm::WriteIfInitialised() {
  if (initialised) SaveToCommand();
}

void CommandForm::OnRadioClicked(int controlId) {
  // The id goes to all three radio binders, as the handler does not know which value type the
  // control is bound to.
  boolRadios.OnClicked(controlId);
  longRadios.OnClicked(controlId);
  charRadios.OnClicked(controlId);
  WriteIfInitialised();
}

void CommandForm::OnCheckClicked(int controlId) {
  checkBoxes.OnClicked(controlId);
  WriteIfInitialised();
}

void CommandForm::OnComboSelChange(int controlId) {
  doubleCombos.OnSelChange(controlId);
  longCombos.OnSelChange(controlId);
  textCombos.OnSelChange(controlId);
  WriteIfInitialised();
}

void CommandForm::OnEditChanged(int controlId) {
  longEdits.OnEditChange(controlId);
  textEdits.OnEditChange(controlId);
  WriteIfInitialised();
}

void CommandForm::OnTifChanged(int controlId) {
  tifs.OnTimeChange(controlId);
  WriteIfInitialised();
}

}  // namespace nbui::commands
