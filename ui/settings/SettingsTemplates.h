#pragma once
// The dialog templates of the settings dialog and its window and About pages, entered in the
// window layer's template table.
#include "platform/gui/Dialog.h"

namespace nbui::settings {

namespace SettingsTemplates {

constexpr UINT kSettingsDialog = 1115;  // the settings dialog: its tab buttons, OK and Cancel
constexpr UINT kWindowsPage = 1085;     // the windows page: the window chooser
constexpr UINT kAboutPage = 1011;       // About: the download button and two lists

constexpr int kWindowChooser = 10785;
constexpr int kDownloadButton = 11391, kServicesList = 10923, kInformationList = 10922;

// The template texts and control ids of the dialog's tab buttons, in template order. The
// template creates every control shown; the dialog hides the tabs it does not offer.
struct TabControl {
  int id;
  const char* text;
};
const std::vector<TabControl>& SettingsDialogTabs();

// Enters the three templates once.
void Register();

}  // namespace SettingsTemplates

}  // namespace nbui::settings
