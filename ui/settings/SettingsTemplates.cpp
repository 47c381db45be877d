#include "ui/settings/SettingsTemplates.h"

#include "platform/gui/ListCtrl.h"
#include "platform/gui/WinControls.h"
#include "ui/frame/base/SettingsPageTemplate.h"

using nbui::frame::SettingsPageTemplate;

using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CBS_SORT;
using plat::DS_MODALFRAME;
using plat::DS_SETFONT;
using plat::DialogTemplate;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LVS_NOCOLUMNHEADER;
using plat::LVS_NOLABELWRAP;
using plat::LVS_NOSORTHEADER;
using plat::LVS_REPORT;
using plat::LVS_SHOWSELALWAYS;
using plat::LVS_SINGLESEL;
namespace nbui::settings {

namespace SettingsTemplates {

const std::vector<TabControl>& SettingsDialogTabs() {
  static const std::vector<TabControl> tabs{
      {10352, "About"},           {10353, "Admin"},           {10356, "Custom Orders"},
      {10357, "ECN Orders"},      {10360, "Keyboard Mapping"}, {10362, "Linking"},
      {10364, "MKXT"},            {10365, "MM Boxes"},        {10367, "Password Change"},
      {10368, "Personal Alerts"}, {10371, "Price Increments"}, {10373, "Quotes"},
      {10374, "Risers & Fallers"}, {10375, "Smart Orders"},   {11279, "Super Smart"},
      {10378, "Ticker Alert"},    {10379, "Tier Sizes"},      {10382, "Design"},
      {10381, "Trading"},         {10383, "Watchlists"},      {10384, "Windows"},
      {10377, "Index"},
  };
  return tabs;
}

namespace {

DialogTemplate SettingsDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 520;
  t.cy = 207;
  t.title = "Settings";
  t.fontFace = L"Microsoft Sans Serif";
  t.pointSize = 8;
  short x = 4;
  for (const TabControl& tab : SettingsDialogTabs()) {
    t.items.push_back({"BUTTON", tab.text, tab.id, BS_OWNERDRAW, x, 2, 20, 12});
    x = static_cast<short>(x + 22);
  }
  t.items.push_back({"BUTTON", "OK", IDOK, BS_OWNERDRAW | WS_TABSTOP, 404, 190, 50, 14});
  t.items.push_back({"BUTTON", "Cancel", IDCANCEL, BS_OWNERDRAW | WS_TABSTOP, 460, 190, 50, 14});
  return t;
}

DialogTemplate WindowsPage() {
  DialogTemplate t = SettingsPageTemplate(383, 126, 8);
  // The closed chooser is one line high beside the sub-tabs; its list drops over the page.
  t.items = {{"COMBOBOX", "", kWindowChooser,
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 1, 2, 118,
              12}};
  return t;
}

DialogTemplate AboutPage() {
  DialogTemplate t = SettingsPageTemplate(383, 126, 10);
  const DWORD list = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP | LVS_NOSORTHEADER | WS_BORDER;
  t.items = {
      {"BUTTON", "", kDownloadButton, BS_OWNERDRAW | WS_TABSTOP, 20, 48, 100, 20},
      {"SysListView32", "", kServicesList, list | WS_TABSTOP, 153, 62, 219, 55},
      {"SysListView32", "", kInformationList, list | LVS_NOCOLUMNHEADER | WS_TABSTOP, 153, 13, 219, 38},
  };
  return t;
}

}  // namespace

void Register() {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kSettingsDialog, SettingsDialog());
    plat::RegisterDialogTemplate(kWindowsPage, WindowsPage());
    plat::RegisterDialogTemplate(kAboutPage, AboutPage());
    return true;
  }();
  (void)registered;
}

}  // namespace SettingsTemplates

}  // namespace nbui::settings
