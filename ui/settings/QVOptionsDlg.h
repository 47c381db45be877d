#pragma once
// The settings dialog: rows of drawn tabs over one settings page at a time. The tabs a user
// is offered follow rights and settings; a tab's page is made through the makers table, and
// a tab without a maker is not offered. Pages write their own values when left; the dialog
// arranges the tabs, switches pages and runs the OK and Cancel checks over every page.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "ui/controls/QVTabButton.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/QVTabForm.h"

namespace nbcommands {
class Command;
}  // namespace nbcommands

namespace nbui::settings {

using OpenPath = std::vector<OpenPathItem>;

class QVOptionsDlg;

// What the dialog asks of the rest of the program; the program installs each, tests their own.
struct OptionsDialogEnvironment {
  // Whether the configuration's commands section's key table maps some key to the command of
  // that name.
  std::function<bool(nbconfig::QVConfig* config, const std::string& command)> commandMapped;
  // How many alert popups are open (while above 0 the caption stays drawn active).
  std::function<int()> openAlertPopups;
  static OptionsDialogEnvironment& Instance();
};

// The settings dialogs' shared non-client activation handling: while any alert popup is open,
// WM_NCACTIVATE is answered TRUE (the caption stays drawn active). True when handled.
bool HoldNcActivation(UINT message, LRESULT& result);

class QVOptionsDlg : public nbui::controls::QVForm, public PageHolder {
 public:
  static constexpr UINT kTemplate = 1115;
  static constexpr int kOK = 10351, kCancel = 10350;
  // Tab ids (the buttons' control ids).
  static constexpr UINT kAbout = 10352, kAdmin = 10353, kCustomOrders = 10356, kECNOrders = 10357, kKeyboard = 10360,
                        kLinking = 10362, kReserve = 10364, kMMBoxes = 10365, kAccounts = 10367, kAlerts = 10368,
                        kOrderPopup = 10371, kQuotes = 10373, kRisersFallers = 10374, kSmartOrders = 10375,
                        kIndex = 10377, kTierSizes = 10379, kTrading = 10381, kDesign = 10382, kWatchlists = 10383,
                        kWindows = 10384, kSuperSmart = 11279;
  // A control of the template that no tab uses.
  static constexpr UINT kUnusedTickerAlert = 10378;
  // Rows and widths in design units.
  static constexpr double kRowStart = 8, kRowLimit = 770, kRowHeight = 20;

  // Page makers by tab id: each page's source registers its line.
  using PageMaker = std::function<QVTabForm*(QVOptionsDlg* dialog)>;
  static void RegisterPage(UINT tabId, PageMaker maker);
  static bool HasPage(UINT tabId);

  // The dialog and its pages edit the configuration handed and no other; handed none, its
  // parent window's (none without one). They read the session handed (none: no accounts).
  QVOptionsDlg(UINT initialTab, plat::CWnd* parent, nbconfig::ConfigHandle config, nbbusiness::Application* session);
  ~QVOptionsDlg() override;

  nbconfig::QVConfig* Config() const { return config_.Get(); }
  const nbconfig::ConfigHandle& HandedConfig() const override { return config_; }
  nbbusiness::Application* HandedSession() const override { return session_; }
  // The window manager it opened over: its parent's, the nearest among the parent window and
  // its parents (the main frame, or the tool window's that opened it).
  nbui::frame::IWindowManager* HandedWindows() const override { return windows_; }
  // That manager's main frame (none without one): the dialog stands below it.
  plat::CWnd* MainFrame() const;

  // Whether a user of the configuration is offered the tab now (a tab without a page never
  // is; without a configuration, only the tabs that need no right).
  static bool IsTabAvailable(UINT tabId, nbconfig::QVConfig* config);
  // The tabs offered now, in tab order.
  static std::vector<UINT> AvailableTabs(nbconfig::QVConfig* config);
  // Runs the dialog modally on a tab, with an open path for that tab's page. While one runs,
  // it is brought forward instead and IDCANCEL returned.
  static INT_PTR Run(UINT tab, plat::CWnd* parent, OpenPath path, nbconfig::ConfigHandle config,
                     nbbusiness::Application* session);
  // The dialog Run shows now, or none.
  static QVOptionsDlg* OpenDialog() { return open_; }

  void SetOpenPath(OpenPath path) { openPath = std::move(path); }
  void OpenTabById(UINT tabId);
  void SelectTab(int index);
  void OnNextTab();
  void OnPrevTab();

  BOOL OnInitDialog() override;
  // A page reaching below the page area: the area, the dialog and its OK and Cancel move
  // down by as much, and the dialog stays on its monitor.
  void HoldPage(plat::CWnd& page) override;
  void OnOK() override;
  void OnCancel() override;

  // Which row each tab of these widths goes into (row 0 the first), for rowCount rows
  // within limit: rows close once they reach the average width.
  static std::vector<int> DistributeRows(const std::vector<int>& widths, int limit, int rowCount);
  // Widths grown so each row ends at the limit, the narrowest tabs growing first.
  static std::vector<int> EqualiseRow(const std::vector<int>& widths, int space);

  std::vector<std::shared_ptr<nbui::controls::QVTabButton>> allButtons;  // the 23, in creation order
  nbui::controls::CShadeButtonST okButton, cancelButton;  // IDOK and IDCANCEL
  std::shared_ptr<nbui::controls::QVTabButton> currentButton;
  int currentIndex = -1;
  QVTabForm* currentPage = nullptr;
  std::vector<QVTabForm*> pages;  // owned, parallel to tabButtons
  std::vector<std::shared_ptr<nbui::controls::QVTabButton>> tabButtons;
  UINT initialTab;
  OpenPath openPath;
  // Commands waiting for a key ("Map Key Now"): the keyboard page selects the first and empties the list.
  std::vector<std::shared_ptr<nbcommands::Command>> commandsWaitingForKey;
  int rowCount = 1;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Log(const std::string& text);
  void PlaceRows();
  // A debug-log line with every shown tab's rectangle (the program's log only).
  void LogTabPlaces();
  std::shared_ptr<nbui::controls::QVTabButton> ButtonById(UINT id) const;
  static QVOptionsDlg* open_;
  nbconfig::ConfigHandle config_;
  nbbusiness::Application* session_;
  nbui::frame::IWindowManager* windows_;
};

}  // namespace nbui::settings
