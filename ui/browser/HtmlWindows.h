#pragma once
// The bases of the content windows that show a page through the HTML layer's page host:
// HTMLBaseWnd (numbered loads; an address load keeps the window disabled until 5 s after the
// page is ready or until the page's pageshow), HTMLLoggedInWnd (the page loads only after
// the shared web login), and DocUpdateEvent, the listener of the page's "nbevent" whose
// detail carries type and data. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/ConfigHandle.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/NBHTMLControl.h"

namespace nbui::browser {

// Calls back with (type, data) of every "nbevent" that reaches the element it listens on;
// an event without a detail object gives two empty strings.
class DocUpdateEvent final : public nbui::html::CountedHtmlDispatch {
 public:
  using Callback = std::function<void(const std::string& type, const std::string& data)>;
  explicit DocUpdateEvent(Callback callback) : callback_(std::move(callback)) {}
  int32_t Invoke(int32_t dispId, nbui::html::HtmlEvent* event, nbui::html::ComVariant* result) override;
  // The event's detail JSON as (type, data); members that are not strings as their JSON text.
  static std::pair<std::string, std::string> ReadDetail(const std::string& detailJson);

 private:
  ~DocUpdateEvent() override = default;
  Callback callback_;
};
nbui::html::HtmlDispatchRef MakeDocUpdateEvent(DocUpdateEvent::Callback callback);

// Calls back on every event of one type that reaches the element it listens on.
class PageEventListenerOf final : public nbui::html::CountedHtmlDispatch {
 public:
  PageEventListenerOf(std::string type, std::function<void()> callback)
      : type_(std::move(type)), callback_(std::move(callback)) {}
  int32_t Invoke(int32_t, nbui::html::HtmlEvent* event, nbui::html::ComVariant*) override {
    if (event && event->type == type_ && callback_) callback_();
    return nbui::html::HtmlStatus::kOk;
  }

 private:
  ~PageEventListenerOf() override = default;
  std::string type_;
  std::function<void()> callback_;
};

// A listener on a page's window object (its root, where every event bubbles to).
class PageListenerHandle {
 public:
  PageListenerHandle() = default;
  ~PageListenerHandle() { Remove(); }
  PageListenerHandle(const PageListenerHandle&) = delete;
  PageListenerHandle& operator=(const PageListenerHandle&) = delete;
  void Add(const nbui::html::HtmlElement::Ptr& window, nbui::html::HtmlDispatchRef listener);
  void Remove();
  const nbui::html::HtmlElement::Ptr& Window() const { return window_; }

 private:
  nbui::html::HtmlElement::Ptr window_;
  uint32_t cookie_ = 0;
};

class HTMLBaseWnd : public nbui::html::NBHTMLControlBase, public frame::QVBaseWnd2 {
 public:
  // 100-ns ticks from ready to the re-enabling of an address load.
  static constexpr int64_t kReenableDelay = 50'000'000;

  explicit HTMLBaseWnd(const nbui::frame::WindowContext& context);
  ~HTMLBaseWnd() override;
  // Makes the page view with the window, before its frame shows it.
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;

  // Shows markup as the page.
  void SetHTMLAnOnReady(const std::string& html);
  // Makes the page view (on a blank page) when there is none; false without one.
  bool EnsureViewer();
  // Loads an address with the window disabled.
  void DisabledLoadURLAndOnReady(std::string_view url);
  // The page's window object (its root element); null without a document.
  nbui::html::HtmlElement::Ptr GetParentWindow() const;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // The arrow keys go to the page, past the frame's and the thread's key handling.
  bool KeepsInputForItsControl(const plat::MSG& msg) override;

  int LoadCount() const { return loadCount_; }
  int DisabledLoad() const { return disabledLoad_; }

  // Runs with a window before its page view is made (the live program starts the engine's
  // runtime and asks for web pages there); null by default.
  static void SetViewPreparer(std::function<void(plat::CWnd& host)> prepare);
  static void PrepareView(plat::CWnd& host, bool active);

 protected:
  virtual void OnReady() {}
  // The page's window object may have changed (either may be null).
  virtual void OnWindowChanged(const nbui::html::HtmlElement::Ptr& oldWindow, const nbui::html::HtmlElement::Ptr& newWindow) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Listens for the page's "nbevent" on its window object from now on (re-added on every
  // window change).
  void ListenForDocUpdates(DocUpdateEvent::Callback callback);
  std::shared_ptr<bool> Alive() const { return alive_; }

 private:
  void IntOnReady();
  void OnPageShow();

  int loadCount_ = 0;
  int disabledLoad_ = 0;
  PageListenerHandle pageShow_;
  PageListenerHandle docUpdates_;
  DocUpdateEvent::Callback docUpdateCallback_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The hidden window of the shared web login: loads the configured login address, fills the
// user's name and password, listens for "nblogin" and calls initiate_login.
class NBHTMLWndLoginDoc final : public nbui::html::NBHTMLControl, public nbrt::Observer {
 public:
  // Signs in as the owner of the configuration of the window that started the login.
  explicit NBHTMLWndLoginDoc(nbconfig::ConfigHandle config);
  ~NBHTMLWndLoginDoc() override;
  bool Create(const std::string& url);
  bool LoggedIn() const { return loggedIn_; }
  void OnReady();
  void SetLoggedIn();
  std::string GetName() const override { return "NBHTMLWndLoginDoc"; }

 private:
  const nbconfig::ConfigHandle config_;
  bool loggedIn_ = false;
  PageListenerHandle nblogin_;
};

class HTMLLoggedInWnd : public HTMLBaseWnd {
 public:
  static constexpr uint32_t kMsgNBHTMLWndLogin = 7701;
  // Mend: 100-ns ticks a login may take before it fails. A login page that never answers
  // would otherwise leave the login in progress for good: no logged-in window would load
  // until the program restarts.
  static constexpr int64_t kLoginTimeout = 300'000'000;

  explicit HTMLLoggedInWnd(const nbui::frame::WindowContext& context);
  ~HTMLLoggedInWnd() override;
  bool LoggedIn() const { return loggedIn_; }
  bool LoginFailed() const { return loginFailed_; }

  // The shared login finished (7701) or failed.
  void OnLoginMessage();
  void OnLoginFailure(const std::string& why);

  // The process-wide login (tests).
  static bool LoginInProgress();
  static size_t LoggedInCount();
  // Ends the process-wide login state (application end, tests).
  static void ResetLogin();

 protected:
  void OnInitialized() override;
  virtual void OnLoggedIn() {}

 private:
  bool loggedIn_ = false;
  bool loginFailed_ = false;
};

// Mend: whether a login address may receive the user's name and password: https with a
// host. Any other address would have the trader's password typed into a page sent in clear
// (or into a local file).
bool IsSecureLoginUrl(const std::string& url);

}  // namespace nbui::browser
