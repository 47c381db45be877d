#pragma once
// The Windows tab of the settings dialog: a list of the open windows with settings and, to
// its right, the selected window's own pages as sub-tabs. A window's pages are made on its
// first selection and kept (with their unsaved edits) while the dialog runs. A window that
// closes meanwhile is dropped with its pages, unsaved and never called again.
// User-interface thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbui::settings {

class QVOptionsDlg;

// One window page inside the Windows tab.
class QVFormWindowPage : public QVTabForm {
 public:
  QVFormWindowPage(std::shared_ptr<frame::SettingsPage> page, plat::CWnd* parent);
  ~QVFormWindowPage() override;
  BOOL OnInitDialog() override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return gone || page->OKToCloseOut(); }
  bool OKToCancel() override { return gone || page->OKToCancel(); }
  // The window closed: the page saves nothing more.
  void WindowGone();
  // The hosted page as shown: it and this page hold its lowest shown control, and the holders
  // grow with them.
  void AfterShow() override;
  void HoldPage(plat::CWnd& page) override;

  std::shared_ptr<frame::SettingsPage> page;
  bool gone = false;
  bool heldLater = false;
};

// The owner-drawn window list: each item's text, the selected one in the highlight colours.
class QVFormWindowsChooser : public frame::QVBaseWnd2Chooser {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class QVFormWindows : public QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplate = 1085;
  static constexpr int kChooser = 10785;
  static constexpr UINT kInitialTab = 10083;

  struct WindowData {
    frame::QVBaseWnd2* window = nullptr;
    std::string title;
    bool pagesMade = false;
    std::string windowName;
    int selectedIndex = 0;
    std::vector<std::shared_ptr<nbui::controls::QVTabButton>> tabButtons;
    std::vector<std::shared_ptr<QVTabForm>> pageObjects;
  };

  explicit QVFormWindows(QVOptionsDlg* dialog);
  ~QVFormWindows() override;

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnSelChangeWindow();

  // The settings dialog's line for this page.
  static void Register();

  QVFormWindowsChooser chooser;
  std::map<frame::QVBaseWnd2*, std::shared_ptr<WindowData>> windows;
  std::shared_ptr<WindowData> current;
  bool hasTarget = false;
  std::string targetPage;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnWindowLeaving(frame::QVBaseWnd2* window);
  std::vector<frame::QVBaseWnd2*> ListedWindows() const;
  void LogPagePlaces();
  int leaveKey_ = 0;
};

}  // namespace nbui::settings
