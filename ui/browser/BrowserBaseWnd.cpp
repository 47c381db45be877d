#include "ui/browser/BrowserBaseWnd.h"

using nbrt::Observer;

using nbui::frame::QVBaseWnd2;

using plat::CWnd;
using plat::RECT;
namespace nbui::browser {

BrowserBaseWnd::BrowserBaseWnd(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context) {}

BrowserBaseWnd::~BrowserBaseWnd() {
  *alive_ = false;
  replaced_.clear();
  shown_.reset();
  handler_.reset();
}

// Mend: a blank browser goes in while the frame still hides the window (the first load's
// browser replaces it once ready). A web view put into a top-level window already shown makes
// the window layer make that window anew: the window showed what lay beneath it, then black,
// before its first paint.
bool BrowserBaseWnd::Create(std::shared_ptr<nbui::frame::Layout> layout) {
  if (!QVBaseWnd2::Create(std::move(layout))) return false;
  if (!handler_) {
    RECT client{};
    CWnd::GetClientRect(&client);
    handler_ = CreateBrowserWindow(*this, client, "about:blank", {}, stayOnOrigin_, bridge_);
  }
  return true;
}

void BrowserBaseWnd::DisabledLoadURLAndOnReady(std::string_view url) {
  const int counter = ++loadCounter_;
  EnableWindow(FALSE);
  std::weak_ptr<bool> alive = alive_;
  auto ready = [this, alive, counter](bool, const std::string&) {
    auto a = alive.lock();
    if (!a || !*a) return;
    Observer::Post([this, alive, counter] {
      if (auto still = alive.lock(); still && *still) Ready(counter);
    });
  };
  RECT client{};
  if (GetSafeHwnd()) CWnd::GetClientRect(&client);
  if (handler_ && handler_ != shown_) replaced_.push_back(handler_);
  handler_ = CreateBrowserWindow(*this, client, std::string(url), std::move(ready), stayOnOrigin_, bridge_);
}

void BrowserBaseWnd::Ready(int counter) {
  if (counter != loadCounter_) return;  // a newer load is under way
  if (shown_ != handler_) {
    if (shown_) replaced_.push_back(shown_);
    shown_ = handler_;
    for (auto& old : replaced_) old->CloseBrowser();
    replaced_.clear();
  }
  FitBrowser();
  EnableWindow(TRUE);
  OnReady();
}

void BrowserBaseWnd::ExecuteScript(const std::string& code) {
  if (BrowserPage* page = ShownBrowser()) page->RunScript(code);
}

void BrowserBaseWnd::AddScriptHandler(BrowserWndHandler::PageMessageHandler handler) {
  if (handler_) handler_->AddPageMessageHandler(std::move(handler));
}

void BrowserBaseWnd::FitBrowser() {
  BrowserPage* page = ShownBrowser();
  if (!page || !GetSafeHwnd()) return;
  RECT client{};
  CWnd::GetClientRect(&client);
  page->SetGeometry(client);
}

LRESULT BrowserBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) FitBrowser();
  return QVBaseWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::browser
