#pragma once
// The settings page protocol: a page is a child dialog created on first show, filled from a
// configuration, written back when left, and may veto being left or cancelled. Control
// binders load and save simple controls; window pages also carry the window's embedded
// settings.
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigHandle.h"
#include "ui/controls/QVForm.h"
#include "ui/settings/PageHolder.h"

namespace nbconfig { class QVConfig; }
namespace nbui::frame { class ConfigEmbed; }
namespace plat { class CFont; }

namespace nbui::settings {

class QVOptionsDlg;

// One step of the way to the page the dialog opens on: a window, a page by name, or a
// command. A page with sub-pages reads its items and hands the rest on; nobody owns what
// an item names.
struct OpenPathItem {
  enum class Kind { Window, Page, Command };
  Kind kind = Kind::Page;
  plat::CWnd* window = nullptr;
  std::string page{};
  UINT command = 0;
};

// Binds page controls to configuration values.
class ConfigurationApplier {
 public:
  virtual ~ConfigurationApplier() = default;
  virtual void BindControls(plat::CWnd& page) {}
  virtual void LoadControls(nbconfig::QVConfig* config) {}
  virtual void SaveControls(nbconfig::QVConfig* config) {}
  virtual void SetReadOnly(bool readOnly) {}
};

class QVTabForm : public nbui::controls::QVForm, public PageHolder {
 public:
  // Commands the settings dialog takes as previous and next tab.
  static constexpr UINT kPreviousTabCommand = 30424, kNextTabCommand = 30423;
  // Shade of the dark page background.
  static constexpr COLORREF kDarkBackground = 0x404040;

  // leftOffset: pixels from the parent's left edge (null: 0).
  QVTabForm(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* parent, const int* leftOffset = nullptr);

  virtual void InitValues(nbconfig::QVConfig* config) {}
  virtual void PassValues(nbconfig::QVConfig* config) {}
  virtual void RefreshPage(nbconfig::QVConfig* config) {}
  // The configuration the page edits: the one its holder (the dialog, the page holding it)
  // or the window whose settings page holds it was handed; none without one.
  nbconfig::QVConfig* Config() const;
  const nbconfig::ConfigHandle& HandedConfig() const override { return handed_; }
  // The session its holder or window was handed (null: none).
  nbbusiness::Application* Session() const { return session_; }
  nbbusiness::Application* HandedSession() const override { return session_; }
  // The window manager its holder or window was handed (null: none).
  nbui::frame::IWindowManager* Windows() const { return windows_; }
  nbui::frame::IWindowManager* HandedWindows() const override { return windows_; }
  virtual bool OKToCloseOut() { return true; }
  virtual bool OKToCancel() { return true; }
  virtual QVTabForm* CreateCopy(QVOptionsDlg* dialog) { return nullptr; }

  // Creates the page on first show, places it below rowCount rows of tabs and fills it
  // once, as high as its lowest control reaches when that is below its layout; every show
  // refreshes it, lets its holder grow to hold it, shows it and gives it the focus. The place
  // is kept.
  void Activate(int rowCount);
  // Once shown by Activate (what the window system shows may then differ from the styles).
  virtual void AfterShow() {}
  // The windows holding it were sized anew: what it places by the room they show is placed again.
  virtual void HolderPlaced() {}
  // Saves a page that has been filled (into Config()), then hides it.
  void Deactivate();
  // Grows to hold a sub-page that reaches lower, and tells its own holder.
  void HoldPage(plat::CWnd& page) override;

  // Places a control in 1/96 inch of the page; sets a control's text. Either does nothing
  // before the control exists.
  static void PlaceControl(plat::CWnd& control, double left, double top, double width, double height);
  static void SetControlText(plat::CWnd& control, const std::string& text);

  // The colour of the layout's background (0 without one).
  COLORREF GetBackgroundColor() const;

  BOOL OnInitDialog() override;
  // Enter and Escape act on the whole dialog.
  void OnOK() override;
  void OnCancel() override;
  // Alt+Page Up and Alt+Page Down go to the parent as previous and next tab.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // Colours of the page's controls by kind.
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  // The system menu, Alt+F4 and the like act on the dialog.
  void OnSysCommand(UINT id, LPARAM lParam);

  UINT templateId;
  plat::CFont* fixedFont = nullptr;        // Courier New 15
  plat::CFont* titleFont = nullptr;        // Microsoft Sans Serif 15 bold
  plat::CFont* boldLabelFont = nullptr;    // Arial 12 bold
  plat::CFont* fixedMediumFont = nullptr;  // Courier New 12
  plat::CFont* fixedSmallFont = nullptr;   // Courier New 9
  bool darkBackground = true;
  bool valuesLoaded = false;
  nbconfig::QVConfig* config;
  plat::CWnd* parent;
  double leftOffset = 0;  // 1/96 inch
  std::vector<OpenPathItem> openPath;
  bool positioned = false;

 private:
  nbconfig::ConfigHandle handed_;
  nbbusiness::Application* session_;
  nbui::frame::IWindowManager* windows_;

 public:
  DECLARE_MESSAGE_MAP()
};

class QVTabFormAutoConfig : public QVTabForm {
 public:
  using QVTabForm::QVTabForm;
  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  void RefreshPage(nbconfig::QVConfig* config) override;
  virtual void ReloadControls();
  virtual void SetReadOnly(bool readOnly);
  void AddApplier(ConfigurationApplier* applier) { appliers.push_back(applier); }

  std::vector<ConfigurationApplier*> appliers;  // not owned, in binding order
};

}  // namespace nbui::settings
