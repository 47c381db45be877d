#pragma once
// What the hot button bar asks of the settings dialog; tests replace each.
#include <functional>
#include <memory>

#include "ui/settings/QVOptionsDlg.h"

namespace nbui::frame { class SettingsPage; }

namespace nbui::hotbuttons {

class QVHotButtonsWnd;

struct HotButtonsHooks {
  // The bar's "Style" and "Buttons" pages of its settings book.
  std::function<std::shared_ptr<frame::SettingsPage>(QVHotButtonsWnd& bar)> stylePage;
  std::function<std::shared_ptr<frame::SettingsPage>(QVHotButtonsWnd& bar)> buttonsPage;
  static HotButtonsHooks& Instance();
};

}  // namespace nbui::hotbuttons
