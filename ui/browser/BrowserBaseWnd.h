#pragma once
// The base of tool windows whose content is a browser page: one browser filling the client
// area, loads that keep the window disabled until the newest one is ready, script in the
// page and handlers of the page's messages. The browser a newer load replaced is closed
// once the new one is ready. User-interface thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/browser/BrowserWndHandler.h"
#include "ui/frame/base/QVBaseWnd2.h"

namespace nbui::browser {

class BrowserBaseWnd : public frame::QVBaseWnd2 {
 public:
  explicit BrowserBaseWnd(const nbui::frame::WindowContext& context);
  ~BrowserBaseWnd() override;
  // Makes a blank browser with the window, before its frame shows it.
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;

  // Disables the window and loads url in a new browser; only this load's ready enables the
  // window again and calls OnReady.
  void DisabledLoadURLAndOnReady(std::string_view url);
  // Runs code in the shown page's main world; nothing before the first ready.
  void ExecuteScript(const std::string& code);
  // Adds a handler of the current load's page messages.
  void AddScriptHandler(BrowserWndHandler::PageMessageHandler handler);
  const std::shared_ptr<BrowserWndHandler>& GetHandler() const { return handler_; }
  // The browser shown (null before the first ready).
  BrowserPage* ShownBrowser() const { return shown_ ? shown_->GetFirstBrowser() : nullptr; }
  int LoadCounter() const { return loadCounter_; }

 protected:
  // The newest load's page is ready (again on every later main-frame load end).
  virtual void OnReady() {}
  // Pages loaded from now on may not leave their address's origin nor open pop-ups.
  void KeepPagesOnTheirOrigin() { stayOnOrigin_ = true; }
  // Pages loaded from now on are not the program's (an address the trader chose): no bridge.
  void OfferNoBridge() { bridge_ = false; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Ready(int counter);
  void FitBrowser();

  std::shared_ptr<BrowserWndHandler> handler_;  // the newest load's
  std::shared_ptr<BrowserWndHandler> shown_;    // the one whose page is ready and shown
  std::vector<std::shared_ptr<BrowserWndHandler>> replaced_;  // older loads, closed at the next ready
  int loadCounter_ = 0;
  bool stayOnOrigin_ = false;
  bool bridge_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbui::browser
