#pragma once
// The key page of a window's own command (its focus command, or a top-symbol command): the
// mappable keys with what each runs, "Select Key" putting the page's command on the selected
// key of a working copy of "CommandMap", and the status line naming the command's key. The
// working map reaches the configuration when the window's settings book is saved.
// User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "config/ValueAtomic.h"
#include "platform/gui/Button.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/frame/base/CommandKeyPageMaker.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/CommandListBox.h"
#include "ui/settings/KeyMappingModel.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::settings {

class QVFormWindowsCommandKeyboard : public QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1262;
  static constexpr int kKeyList = 10958, kSelectKey = 10263, kShift = 10266, kCtrl = 10262, kAlt = 10260,
                       kMultiple = 10269, kSort = 10267, kStatus = 10959;
  static const plat::DialogTemplate& Template();

  QVFormWindowsCommandKeyboard(plat::CWnd* parent, std::string commandName);
  ~QVFormWindowsCommandKeyboard() override;

  BOOL OnInitDialog() override;
  void RefreshPage(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void RefreshKeyList();
  void UpdateStatusText();
  void OnSelectKey();
  void OnSelectionChange();
  // Selects the first key of that virtual key; true when there was one.
  bool JumpToKey(UINT virtualKey);

  // Asks an OK/Cancel question; true for OK. The program's message box unless a test sets its own.
  std::function<bool(const std::string&)> confirm;

  const std::string commandName;
  KeyMappingModel model;
  std::string statusText;
  CommandListBox keyList{true, CommandListBox::kByKey, true};
  plat::CButton selectKeyButton;
  plat::CStatic status;
  nbui::controls::QVCheckBox shiftBox, ctrlBox, altBox, multipleBox, sortBox;

 private:
  bool KeyShown(nbconfig::QVKeyStroke k) const;
  bool filled_ = false;
  bool last_[5]{};
};

// The page in the window's settings book: hosts the form and saves it with the book.
class WindowCommandKeyPage : public frame::FormHostPage<QVFormWindowsCommandKeyboard> {
 public:
  static constexpr UINT kTemplate = 11385;
  WindowCommandKeyPage(frame::QVBaseWnd2& window, std::string commandName);
  const std::string commandName;
};

}  // namespace nbui::settings
