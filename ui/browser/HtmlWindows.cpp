#include "ui/browser/HtmlWindows.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

#include "config/QVConfig.h"
#include "config/QVConfigWindows.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"

using nbrt::Observer;

using nbui::frame::QVBaseWnd2;

using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using plat::CWnd;
using plat::MSG;
using plat::RECT;
using nbui::html::ComVariant;
using nbui::html::HtmlDebugLog;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
namespace HtmlStatus = nbui::html::HtmlStatus;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::NBHTMLControlBase;

namespace nbui::browser {

namespace json = boost::json;

// ---- DocUpdateEvent

std::pair<std::string, std::string> DocUpdateEvent::ReadDetail(const std::string& detailJson) {
  std::pair<std::string, std::string> out;
  if (detailJson.empty()) return out;
  boost::system::error_code ec;
  json::value v = json::parse(detailJson, ec);
  if (ec || !v.is_object()) return out;
  auto text = [](const json::object& o, std::string_view key) -> std::string {
    const json::value* m = o.if_contains(key);
    if (!m || m->is_null()) return {};
    if (m->is_string()) return std::string(m->get_string());
    return json::serialize(*m);
  };
  out.first = text(v.get_object(), "type");
  out.second = text(v.get_object(), "data");
  return out;
}

int32_t DocUpdateEvent::Invoke(int32_t, HtmlEvent* event, ComVariant*) {
  if (!event || event->type != "nbevent") return HtmlStatus::kOk;
  auto [type, data] = ReadDetail(event->detail);
  if (callback_) callback_(type, data);
  return HtmlStatus::kOk;
}

HtmlDispatchRef MakeDocUpdateEvent(DocUpdateEvent::Callback callback) {
  return HtmlDispatchRef(new DocUpdateEvent(std::move(callback)));
}

void PageListenerHandle::Add(const HtmlElement::Ptr& window, HtmlDispatchRef listener) {
  Remove();
  if (!window || !listener.get()) return;
  window_ = window;
  cookie_ = window->Advise(std::move(listener));
}

void PageListenerHandle::Remove() {
  if (window_ && cookie_ != 0) window_->Unadvise(cookie_);
  window_.reset();
  cookie_ = 0;
}

// ---- HTMLBaseWnd

namespace {
std::function<void(CWnd&)>& ViewPreparer() {
  static std::function<void(CWnd&)> prepare;
  return prepare;
}
}  // namespace

void HTMLBaseWnd::SetViewPreparer(std::function<void(CWnd&)> prepare) { ViewPreparer() = std::move(prepare); }

void HTMLBaseWnd::PrepareView(CWnd& host, bool active) {
  if (!active && host.GetSafeHwnd() && ViewPreparer()) ViewPreparer()(host);
}

HTMLBaseWnd::HTMLBaseWnd(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context), NBHTMLControlBase(this) {}

HTMLBaseWnd::~HTMLBaseWnd() {
  *alive_ = false;
  pageShow_.Remove();
  docUpdates_.Remove();
  NBHTMLControlBase::Impl()->Teardown();
}

// Mend: the page view goes in while the frame still hides the window. A web view put into a
// top-level window already shown makes the window layer make that window anew, and the first
// view loads the engine first: the window showed what lay beneath it, then black, for a few
// tenths of a second before its first paint.
bool HTMLBaseWnd::Create(std::shared_ptr<nbui::frame::Layout> layout) {
  if (!QVBaseWnd2::Create(std::move(layout))) return false;
  EnsureViewer();
  return true;
}

void HTMLBaseWnd::SetHTMLAnOnReady(const std::string& html) {
  const int n = ++loadCount_;
  std::weak_ptr<bool> alive = alive_;
  auto write = [this, alive, n, html] {
    auto a = alive.lock();
    if (!a || !*a || loadCount_ != n || WriteHTML(html) != HtmlStatus::kOk) return;
    CallWhenReady([this, alive, n] {
      if (auto still = alive.lock(); still && *still && loadCount_ == n) IntOnReady();
    });
  };
  if (!EnsureViewer()) return;
  if (NBHTMLControlBase::Impl()->ReadyState() == 4 && Document()) write();
  else CallWhenReady(std::move(write));
}

bool HTMLBaseWnd::EnsureViewer() {
  if (NBHTMLControlBase::Impl()->Active()) return true;
  if (!GetSafeHwnd()) return false;
  PrepareView(*this, false);
  CreateViewer();
  if (!NBHTMLControlBase::Impl()->Active()) return false;
  NBHTMLControlBase::Impl()->Navigate("about:blank");  // what comes next replaces the viewer's first, empty page
  return true;
}

void HTMLBaseWnd::DisabledLoadURLAndOnReady(std::string_view url) {
  const int n = ++loadCount_;
  EnableWindow(FALSE);
  PrepareView(*this, NBHTMLControlBase::Impl()->Active());
  LoadURL(url);
  std::weak_ptr<bool> alive = alive_;
  CallWhenReady([this, alive, n] {
    auto a = alive.lock();
    if (!a || !*a || loadCount_ != n) return;
    disabledLoad_ = n;
    Observer::Post(
        [this, alive, n] {
          auto still = alive.lock();
          if (!still || !*still || disabledLoad_ != n) return;
          EnableWindow(TRUE);
          disabledLoad_ = 0;
        },
        kReenableDelay);
    IntOnReady();
  });
}

HtmlElement::Ptr HTMLBaseWnd::GetParentWindow() const {
  auto doc = Document();
  return doc ? doc->Root() : nullptr;
}

void HTMLBaseWnd::IntOnReady() {
  if (Document()) {
    HtmlElement::Ptr old = pageShow_.Window();
    HtmlElement::Ptr now = GetParentWindow();
    if (old != now) {
      std::weak_ptr<bool> alive = alive_;
      pageShow_.Add(now, HtmlDispatchRef(new PageEventListenerOf("pageshow", [this, alive] {
                      if (auto a = alive.lock(); a && *a) OnPageShow();
                    })));
      if (docUpdateCallback_) docUpdates_.Add(now, MakeDocUpdateEvent(docUpdateCallback_));
    }
    OnWindowChanged(old, now);
  }
  OnReady();
}

void HTMLBaseWnd::ListenForDocUpdates(DocUpdateEvent::Callback callback) {
  std::weak_ptr<bool> alive = alive_;
  docUpdateCallback_ = [alive, callback = std::move(callback)](const std::string& type, const std::string& data) {
    if (auto a = alive.lock(); a && *a && callback) callback(type, data);
  };
  if (auto window = GetParentWindow()) docUpdates_.Add(window, MakeDocUpdateEvent(docUpdateCallback_));
}

void HTMLBaseWnd::OnPageShow() {
  disabledLoad_ = 0;
  EnableWindow(TRUE);
}

BOOL HTMLBaseWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && !(msg->wParam >= VK_LEFT && msg->wParam <= VK_DOWN)) {
    if (QVBaseWnd2::PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;  // the page's own widget takes it
}

bool HTMLBaseWnd::KeepsInputForItsControl(const MSG& msg) {
  const bool arrow = msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN;
  return arrow && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && NBHTMLControlBase::Impl()->Active();
}

LRESULT HTMLBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleHostMessage(message, wParam, lParam)) return 0;
  return QVBaseWnd2::WindowProc(message, wParam, lParam);
}

// ---- the shared web login

bool IsSecureLoginUrl(const std::string& url) {
  if (url.size() < 9) return false;
  std::string scheme = url.substr(0, 8);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "https://") return false;
  const char first = url[8];
  return first != '/' && first != '?' && first != '#' && first != '\0';
}

namespace {

struct LoginState {
  bool inProgress = false;
  bool failed = false;
  uint64_t attempt = 0;
  std::shared_ptr<NBHTMLWndLoginDoc> doc;
  std::vector<HTMLLoggedInWnd*> waiting, loggedIn;
};

LoginState& Login() {
  static LoginState state;
  return state;
}

void Remove(std::vector<HTMLLoggedInWnd*>& set, HTMLLoggedInWnd* w) { std::erase(set, w); }
bool Contains(const std::vector<HTMLLoggedInWnd*>& set, HTMLLoggedInWnd* w) {
  return std::find(set.begin(), set.end(), w) != set.end();
}

void CompleteLogin() {
  LoginState& s = Login();
  s.inProgress = false;
  std::vector<HTMLLoggedInWnd*> done = std::move(s.waiting);
  s.waiting.clear();
  for (HTMLLoggedInWnd* w : done) s.loggedIn.push_back(w);
  for (HTMLLoggedInWnd* w : done)
    if (Contains(Login().loggedIn, w)) w->OnLoginMessage();
}

void FailLogin(const std::string& why) {
  LoginState& s = Login();
  s.inProgress = false;
  s.failed = true;  // the next logged-in window starts a new login
  HtmlDebugLog("html: the web login failed: " + why);
  std::vector<HTMLLoggedInWnd*> failed = std::move(s.waiting);
  s.waiting.clear();
  for (HTMLLoggedInWnd* w : failed) w->OnLoginFailure(why);
}

// The login's address and user are those of the configuration of the window that asks.
void DoLogin(bool force, const ConfigHandle& handle) {
  LoginState& s = Login();
  if (s.inProgress) return;
  if (!s.doc || force || s.failed) {
    s.inProgress = true;
    s.failed = false;
    const uint64_t attempt = ++s.attempt;
    QVConfig* config = handle.Get();
    const std::string url = config && config->Windows() ? config->Windows()->WebLoginUrl.value : std::string();
    s.doc = std::make_shared<NBHTMLWndLoginDoc>(handle);
    if (!IsSecureLoginUrl(url)) {
      FailLogin("the web login address is not an https address");
      return;
    }
    if (!s.doc->Create(url)) {
      FailLogin("the login window could not be made");
      return;
    }
    s.doc->Post(
        [attempt] {
          if (Login().attempt == attempt && Login().inProgress) FailLogin("the web login page did not answer in 30 s");
        },
        HTMLLoggedInWnd::kLoginTimeout);
  }
  if (s.doc && s.doc->LoggedIn()) CompleteLogin();
}

}  // namespace

NBHTMLWndLoginDoc::NBHTMLWndLoginDoc(ConfigHandle config) : config_(std::move(config)) {}

NBHTMLWndLoginDoc::~NBHTMLWndLoginDoc() { nblogin_.Remove(); }

bool NBHTMLWndLoginDoc::Create(const std::string& url) {
  if (!CWnd::CreateEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_NOPARENTNOTIFY, kClassName, "NBHTMLWndLoginDoc", 0,
                      RECT{0, 0, 0, 0}, nullptr, 0))
    return false;
  HTMLBaseWnd::PrepareView(*this, Impl()->Active());
  LoadURL(url);
  CallWhenReady([this] { OnReady(); });
  return true;
}

void NBHTMLWndLoginDoc::OnReady() {
  auto doc = Document();
  if (!doc) return;
  // Mend: a login page that did not load can never answer; the windows waiting on it are told
  // so now, not after the login's 30 s with a cause that is not the one.
  if (doc->LoadFailed()) {
    if (Login().doc.get() == this && Login().inProgress) FailLogin("the web login page did not load");
    return;
  }
  QVConfig* config = config_.Get();
  const std::string user = config ? config->OwnerId() : std::string();
  const std::string password = config ? config->PasswordForRestart() : std::string();
  if (auto e = doc->FindByIdOrName(u"siteappusername")) e->SetAttribute("value", HtmlText::Utf8OrAnsiToWide(user));
  if (auto e = doc->FindByIdOrName(u"siteapppassword")) e->SetAttribute("value", HtmlText::Utf8OrAnsiToWide(password));
  nblogin_.Add(doc->Root(), HtmlDispatchRef(new PageEventListenerOf("nblogin", [this] { SetLoggedIn(); })));
  InvokeScript("initiate_login", {});
}

void NBHTMLWndLoginDoc::SetLoggedIn() {
  if (loggedIn_) return;
  loggedIn_ = true;
  if (Login().doc.get() == this && Login().inProgress) CompleteLogin();
}

HTMLLoggedInWnd::HTMLLoggedInWnd(const nbui::frame::WindowContext& context) : HTMLBaseWnd(context) {}

HTMLLoggedInWnd::~HTMLLoggedInWnd() {
  Remove(Login().waiting, this);
  Remove(Login().loggedIn, this);
}

void HTMLLoggedInWnd::OnInitialized() {
  HTMLBaseWnd::OnInitialized();
  LoginState& s = Login();
  Remove(s.waiting, this);
  Remove(s.loggedIn, this);
  const bool force = s.waiting.empty() && s.loggedIn.empty();
  s.waiting.push_back(this);
  DoLogin(force, HandedConfig());
}

void HTMLLoggedInWnd::OnLoginMessage() {
  loggedIn_ = true;
  loginFailed_ = false;
  OnLoggedIn();
}

void HTMLLoggedInWnd::OnLoginFailure(const std::string& why) {
  loginFailed_ = true;
  SetHTMLAnOnReady("<html><body><p>The web login failed: " + HtmlText::EscapeMarkup(why) +
                   ".</p><p>Open the window again to retry.</p></body></html>");
}

bool HTMLLoggedInWnd::LoginInProgress() { return Login().inProgress; }
size_t HTMLLoggedInWnd::LoggedInCount() { return Login().loggedIn.size(); }

void HTMLLoggedInWnd::ResetLogin() {
  LoginState& s = Login();
  s.inProgress = false;
  s.failed = false;
  ++s.attempt;
  s.doc.reset();
  s.waiting.clear();
  s.loggedIn.clear();
}

}  // namespace nbui::browser
