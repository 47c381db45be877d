/*
 * Runs the chat window, the developer's browser window and plain top-level test frames. In the
 * chat window a ready page and a page's token request take the same path: the bridge script goes
 * in, tokens are requested, and they reach the page as an event. Page messages are checked for
 * shape before their name is looked at, and tokens are masked in the text written to the log. The
 * test frames keep themselves in a static list, which counting and closing use.
 */
#include "ui/browser/BrowserWindows.h"

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Screens.h"
#include "ui/browser/ContentWindows.h"
#include "ui/browser/TestWindowPages.h"

using nbui::frame::Layout;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SettingsPageList;

using nbconfig::QVConfig;
using plat::CWnd;
using plat::GetClientRect;
using plat::GetSystemMetrics;
using plat::RECT;
namespace nbui::browser {

using nbcommon::CefValueToString;
using nbcommon::EngineDictionary;
using nbcommon::EngineDictionaryPtr;
using nbcommon::EngineList;
using nbcommon::EngineListPtr;
using nbcommon::EngineValue;
using nbcommon::EngineValuePtr;

namespace {

// Shared by all chat windows. While it is empty, they ask their configuration for the tokens
// instead.
NBAIChatWnd::TokenRequester& Requester() {
  static NBAIChatWnd::TokenRequester requester;
  return requester;
}

// Without a log hook the text is dropped.
void Log(const std::string& category, const std::string& text) {
  if (auto& log = ContentWindowHooks::Instance().log) log(category, text);
}

bool TrafficLogged(QVConfig* c) {
  return c && c->Rights().UserRightsHtmlTestWnd.value;
}

// Builds new dictionaries and lists instead of changing the given ones, because SendEvent logs the
// same detail it then sends to the page with the real tokens. The recursion finds token keys at
// any depth; other values are shared with the source, not copied.
EngineValuePtr Masked(const EngineValuePtr& value) {
  if (!value) return value;
  if (const auto* d = std::get_if<EngineDictionaryPtr>(&value->value); d && *d) {
    auto copy = std::make_shared<EngineDictionary>();
    for (const auto& [k, v] : **d) {
      // The whole value is replaced, whatever its type: {"access_token": "abc", "n": 1} becomes
      // {"access_token": "****", "n": 1}.
      if (k == u"access_token" || k == u"refresh_token") copy->emplace_back(k, EngineString("****"));
      else copy->emplace_back(k, Masked(v));
    }
    auto out = std::make_shared<EngineValue>();
    out->value = copy;
    return out;
  }
  if (const auto* l = std::get_if<EngineListPtr>(&value->value); l && *l) {
    auto copy = std::make_shared<EngineList>();
    for (const auto& v : **l) copy->push_back(Masked(v));
    auto out = std::make_shared<EngineValue>();
    out->value = copy;
    return out;
  }
  return value;
}

}  // namespace

std::string MaskedValueText(const EngineValuePtr& value) {
  EngineValuePtr masked = Masked(value);
  if (!masked) return {};
  return CefValueToString(std::move(masked));
}

// InitAuth runs this again on every ready and every token request. The typeof test makes the
// repeats do nothing; without it each run would add another listener, and one request by the page
// would reach the host several times.
const char* const NBAIChatWnd::kBridgeScript =
    "\n\nif (typeof window.nb_from_host !== 'function') {\n"
    "  window.nb_from_host = function (command, arg, det) {\n"
    "    if (command === 'event') window.dispatchEvent(new CustomEvent(arg, { detail: det }));\n"
    "  };\n"
    "  window.addEventListener('nb-request-token', function () {\n"
    "    nb_to_host('event', 'nb-request-token', {});\n"
    "  }, false);\n"
    "}\n";

void NBAIChatWnd::SetTokenRequester(TokenRequester requester) { Requester() = std::move(requester); }

NBAIChatWnd::NBAIChatWnd(const nbui::frame::WindowContext& context) : BrowserBaseWnd(context) {}

NBAIChatWnd::~NBAIChatWnd() {
  access_.assign(access_.size(), '\0');
  refresh_.assign(refresh_.size(), '\0');
}

void NBAIChatWnd::OnInitialized() {
  BrowserBaseWnd::OnInitialized();
  DisabledLoadURLAndOnReady(WindowsAddress(Config(), "AIChatUrl"));
}

void NBAIChatWnd::OnReady() {
  if (!ShownBrowser()) return;
  // Ready comes again after every later main-frame load, so the flag keeps the handler from being
  // added twice and a message from being handled twice.
  if (!pageHandlerAdded_) {
    AddScriptHandler([this](const EngineListPtr& list) { OnPageMessage(list); });
    pageHandlerAdded_ = true;
  }
  InitAuth();
}

void NBAIChatWnd::InitAuth() {
  // The script goes in before the tokens are requested, since they are delivered through the
  // nb_from_host function it defines when the page has none.
  ExecuteScript(kBridgeScript);
  using Pair = std::pair<std::string, std::string>;
  auto onWindow = QueuedCall<Pair>(std::function<void(Pair)>([this](Pair tokens) { SetTokens(tokens.first, tokens.second); }));
  auto callback = [onWindow](const std::string& access, const std::string& refresh, const std::string&) {
    onWindow(Pair(access, refresh));
  };
  // A set requester wins over the configuration. With neither, nothing is requested and the page
  // gets no event.
  if (Requester()) {
    Requester()(std::move(callback));
  } else if (QVConfig* c = Config()) {
    c->RequestAuthToken(std::move(callback));
  }
}

// The tokens are kept even when no page is shown; only the sending is skipped then. An absent
// configuration gives an empty account name, not a missing key.
void NBAIChatWnd::SetTokens(const std::string& access, const std::string& refresh) {
  access_ = access;
  refresh_ = refresh;
  if (!ShownBrowser()) return;
  QVConfig* c = Config();
  auto detail = EngineDictionaryOf({{"access_token", EngineString(access)},
                                    {"refresh_token", EngineString(refresh)},
                                    {"LoggedInAccount", EngineString(c ? c->OwnerId() : std::string())}});
  SendEvent(detail, TrafficLogged(Config()));
}

// The list matches the parameters of nb_from_host(command, arg, det): "event" selects the
// dispatch, the second element names the DOM event and detail becomes its detail. Only the logged
// text is masked.
void NBAIChatWnd::SendEvent(const EngineValuePtr& detail, bool log) {
  if (log) Log("AIChatScriptEvent", "nb-trader-finchat-auth, " + MaskedValueText(detail));
  auto list = std::make_shared<EngineList>();
  list->push_back(EngineString("event"));
  list->push_back(EngineString("nb-trader-finchat-auth"));
  list->push_back(detail);
  // The handler sends nothing while the page is off the chat address's origin.
  if (GetHandler()) GetHandler()->SendToPage(list);
}

void NBAIChatWnd::OnPageMessage(const EngineListPtr& list) {
  // The order matters: the size test guards the indexing, and each null test guards the access to
  // the element's value. ["event", "nb-request-token", {}] passes, while the same list without its
  // dictionary is logged as invalid. Elements after the third are ignored.
  const bool valid = list && list->size() >= 3 && EngineText((*list)[0]) == "event" && (*list)[1] &&
                     std::holds_alternative<std::u16string>((*list)[1]->value) && (*list)[2] &&
                     std::holds_alternative<EngineDictionaryPtr>((*list)[2]->value);
  if (!valid) {
    auto value = std::make_shared<EngineValue>();
    // A null list is logged as an empty one.
    value->value = list ? list : std::make_shared<EngineList>();
    Log("AIChat", "Invalid event - " + MaskedValueText(value));
    return;
  }
  HandleEvent(EngineText((*list)[1]), (*list)[2]);
}

void NBAIChatWnd::HandleEvent(const std::string& name, const EngineValuePtr& detail) {
  // Any other well-formed event is ignored without a log entry.
  if (name != "nb-request-token") return;
  InitAuth();
  Log("AIChatHandleEvent", name + ", " + MaskedValueText(detail));
}

SettingsPageList NBAIChatWnd::CreateSettingsForm() {
  SettingsPageList pages = BrowserBaseWnd::CreateSettingsForm();
  QVConfig* c = Config();
  // The testing page goes in front of the base pages, and only in test mode; without a
  // configuration it is left out.
  if (c && c->Test().TestMode.value)
    pages.emplace(pages.begin(), "Testing", std::make_shared<HtmlFormPage<FormAIChatWnd>>(*this, [this](QVBaseWnd2&, CWnd* parent) {
                         return std::make_unique<FormAIChatWnd>(*this, parent);
                       }));
  return pages;
}

// The developer's browser goes to any address: its pages are not the program's.
NBBrowserTestWnd::NBBrowserTestWnd(const nbui::frame::WindowContext& context) : BrowserBaseWnd(context), address_(kDemonstrationPage) { OfferNoBridge(); }

bool NBBrowserTestWnd::Create(std::shared_ptr<Layout> layout) {
  AddEntry("U", &address_, 0);
  return BrowserBaseWnd::Create(std::move(layout));
}

void NBBrowserTestWnd::OnInitialized() {
  BrowserBaseWnd::OnInitialized();
  DisabledLoadURLAndOnReady(address_.value);
}

SettingsPageList NBBrowserTestWnd::CreateSettingsForm() {
  SettingsPageList pages = BrowserBaseWnd::CreateSettingsForm();
  pages.emplace(pages.begin(), "Extension", std::make_shared<HtmlFormPage<FormBrowserTestWnd>>(*this, [this](QVBaseWnd2&, CWnd* parent) {
                       return std::make_unique<FormBrowserTestWnd>(*this, parent, address_, [this](const std::string& url) {
                         DisabledLoadURLAndOnReady(url);
                       });
                     }));
  return pages;
}

// The address is stored before the load, so the entry and the page agree, and a later
// OnInitialized would load the same address.
void NBBrowserTestWnd::Browse(const std::string& url) {
  address_.Set(url, true);
  DisabledLoadURLAndOnReady(url);
}

namespace {

// A top-level window with one browser filling it; deletes itself when destroyed.
class TestBrowserFrame final : public CWnd {
 public:
  // Holds frames whose window exists: Create adds a frame after its window is made, and
  // PostNcDestroy takes it out before the object is deleted.
  static std::vector<TestBrowserFrame*>& Open() {
    static std::vector<TestBrowserFrame*> open;
    return open;
  }
  bool Create() {
    // The layer has no default placement: two thirds of the screen, a sixth in from its corner.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // The right and bottom edges are the corner plus the size. On a 1920 by 1080 screen this gives
    // left 320, top 180, right 1600 and bottom 900.
    const RECT r{w / 6, h / 6, w / 6 + w * 2 / 3, h / 6 + h * 2 / 3};
    if (!CWnd::CreateEx(0, nullptr, "Browser", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE, r,
                        nullptr, 0))
      return false;
    Open().push_back(this);
    RECT client{};
    GetClientRect(&client);
    // No ready callback is given, the page may leave its origin, and it gets no bridge to the
    // program.
    handler_ = CreateBrowserWindow(*this, client, kDemonstrationPage, {}, false, false);
    return true;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A size message can arrive while the window is still being created, before handler_ is set.
    if (message == WM_SIZE && handler_ && handler_->GetFirstBrowser()) {
      RECT client{};
      GetClientRect(&client);
      handler_->GetFirstBrowser()->SetGeometry(client);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // The frame owns itself, so the delete must come last: no member may be touched after it.
  // Pointers to a frame are not valid once its window is destroyed.
  void PostNcDestroy() override {
    std::erase(Open(), this);
    handler_.reset();
    delete this;
  }

 private:
  std::shared_ptr<BrowserWndHandler> handler_;
};

}  // namespace

void OpenTestBrowserWindow() {
  auto* frame = new TestBrowserFrame;
  if (!frame->Create()) delete frame;
}

size_t TestBrowserWindowCount() { return TestBrowserFrame::Open().size(); }

void CloseTestBrowserWindows() {
  // Works on a copy, because destroying a window leads to PostNcDestroy, which erases the frame
  // from the live list and would upset a loop over it.
  const auto open = TestBrowserFrame::Open();
  for (TestBrowserFrame* f : open)
    if (f->GetSafeHwnd()) f->DestroyWindow();
}

// Gives null instead of throwing when the memory for the window cannot be had, so the caller has
// to test the result.
QVWnd* NewNBAIChatWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBAIChatWnd(context); }
QVWnd* NewNBBrowserTestWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBBrowserTestWnd(context); }

}  // namespace nbui::browser
