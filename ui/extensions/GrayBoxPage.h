#pragma once
// The runner window's "Extension" page ("/GrayBox.htm"): the library to run ("DN"), the log
// folder ("LP") and the start at logon ("AS"), with a file dialog for the library and a folder
// dialog for the log folder. Replacing the library or folder of a running extension asks first
// and stops it on Yes (the page never starts one). Cancel puts the three settings back as they
// were when the page was made. User-interface thread only.
#include <cstdint>
#include <string>

#include "runtime/Observer.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::extensions {

class NBGrayBoxWnd;

// Asks "Stop <name>?" over the owner (the window's main frame; none: no owner); true on Yes.
bool ConfirmStopExtension(const std::string& name, plat::CWnd* owner);

class QVFormGrayBox : public nbui::html::LoadSaveHtmlPage, public nbrt::Observer {
 public:
  static constexpr const char* kPage = "/GrayBox.htm";
  // What the log folder input shows while "LP" is empty.
  static constexpr const char* kDefaultFolderText = "%LOCALAPPDATA%\\Nimbrel";
  // 100-ns ticks from the page's ready to the focus on the library input.
  static constexpr int64_t kFocusDelay = 2'000'000;

  QVFormGrayBox(NBGrayBoxWnd& window, plat::CWnd* parent);
  ~QVFormGrayBox() override;

  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnBrowseDll(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnBrowsePath(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  std::string GetName() const override { return "QVFormGrayBox"; }

  NBGrayBoxWnd& window;
  // "DN", "AS" and "LP" as text when the page was made.
  std::string savedDllName, savedAutoStart, savedLogPath;
  nbui::html::HTMLEventSinkMap<QVFormGrayBox> sinks;

 private:
  // Whether the page may replace what the running extension uses (asks when it runs and
  // the choice differs from current in more than letter case).
  bool MayReplace(const std::string& chosen, const std::string& current, const std::string& name);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The page in the window's settings book.
class GrayBoxSettingsPage : public frame::FormHostPage<QVFormGrayBox> {
 public:
  static constexpr UINT kTemplate = 11402;
  explicit GrayBoxSettingsPage(NBGrayBoxWnd& window);
};

}  // namespace nbui::extensions
