/*
 * Implements the windows that show configured web pages and tie them to a group's symbol. A symbol
 * change or a login builds an address from the layout or the configuration, with the symbol
 * percent-encoded, and loads it; the short request form, once loaded, gets a script instead. In
 * the other direction, document events from a page pass through checks such as ValidTicker and
 * ValidLaunchUrl before they set the group's symbol or open the user's browser. Each window
 * remembers the symbol it last loaded, which keeps a repeated notice from loading again, and a
 * login clears that memory where one is needed.
 */
#include "ui/browser/ContentWindows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <regex>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "config/EscapeChars.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/Shell.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/browser/TestWindowPages.h"

using nbrt::Observer;

using nbui::controls::NBFundamentalsWndImpl;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::Layout;
using nbui::frame::LayoutFundamentals;
using nbui::frame::LayoutHTMLLoggedInWnd;
using nbui::frame::LayoutHtmlTestLoggedIn;
using nbui::frame::LayoutRankings;
using nbui::frame::LayoutShortRequest;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::SettingsPageList;

using nbconfig::ConfigValueString;
using nbconfig::EscapeChars;
using nbconfig::QVConfig;
using nbconfig::QVConfigWindows;
using plat::CWnd;
using plat::ShellExecute;
using nbui::html::ComVariant;
using nbui::html::ElementEventHandler;
using nbui::html::EvalScript;
using nbui::html::HtmlDispatchRef;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::browser {

namespace nb_adt = nbcommon::nb_adt;


// ---- hooks and checks

ContentWindowHooks& ContentWindowHooks::Instance() {
  static ContentWindowHooks hooks;
  return hooks;
}

// Assigns a fresh object over the single instance, so every hook returns to its default while
// references from Instance stay valid.
void ContentWindowHooks::Reset() { Instance() = ContentWindowHooks(); }

namespace {

void Log(const std::string& category, const std::string& text) {
  if (auto& log = ContentWindowHooks::Instance().log) log(category, text);
}

// A page's text as a log line takes it, cut at 4 KiB (at a character's start): a page
// cannot flood the log with one event.
std::string LogData(const std::string& data) {
  constexpr size_t kMost = 4096;
  if (data.size() <= kMost) return data;
  // Steps back while the first byte to be dropped is a UTF-8 continuation byte. With a two-byte
  // character at 4095 and 4096, end goes from 4096 to 4095 and the whole character is left out.
  // Reading data[end] is in range because the text is longer than kMost.
  size_t end = kMost;
  while (end > 0 && (static_cast<unsigned char>(data[end]) & 0xC0) == 0x80) --end;
  return data.substr(0, end);
}

// Opens the address in the user's browser; when none can be started the message line of the
// window's main frame says so (the click would otherwise do nothing on screen).
void OpenAddress(const std::string& url, QVFrameWnd* frame) {
  // ShellExecute returns a number dressed as a handle: above 32 means success, 32 or less is an
  // error code.
  const auto result = reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOW));
  if (result > 32) return;
  if (frame) frame->ShowMessage(NoBrowserText(url));
}

bool TestMode(QVConfig* c) {
  return c && c->Test().TestMode.value;
}

// The window's group, else the numbered group 0.
std::shared_ptr<Group> GroupOrZero(QVBaseWnd2& window) {
  // The result can still be null when group 0 is not there, so callers test it.
  if (auto g = window.GetGroup()) return g;
  return window.Context().Groups().GetGroup(0);
}

// Finds the address by trying the four layout kinds that carry one. No layout, or another kind,
// gives an empty string, and the address built from it is then just the query part; a new kind of
// window with its own layout needs a branch here.
std::string LayoutAddress(QVBaseWnd2& wnd) {
  Layout* l = wnd.GetLayout().get();
  if (!l) return {};
  LayoutHTMLLoggedInWnd* html = nullptr;
  if (auto* f = nb_adt::case_cast<LayoutFundamentals>(l)) html = f;
  else if (auto* r = nb_adt::case_cast<LayoutRankings>(l)) html = r;
  else if (auto* s = nb_adt::case_cast<LayoutShortRequest>(l)) html = s;
  else if (auto* t = nb_adt::case_cast<LayoutHtmlTestLoggedIn>(l)) html = t;
  return html ? html->url : std::string();
}

bool Linked(QVBaseWnd2& wnd) {
  auto layout = wnd.GetLayout();
  return layout && layout->linkMode != 0;
}

}  // namespace

// Works byte by byte, so a UTF-8 character becomes several escapes: "A&B" gives "A%26B" and "é"
// gives "%C3%A9". The loop variable must be unsigned, because isalnum is undefined for negative
// values and %02X would print more than two digits for them.
std::string PercentEncode(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::optional<std::string> ValidLaunchUrl(const std::string& data) {
  static const std::regex pattern(R"(^\s*(https?\:\/\/[^\/\:]*[^\d\.][^\/\:]*\/.*)\s*$)", std::regex::ECMAScript);
  std::smatch m;
  if (!std::regex_match(data, m, pattern) || m[1].length() == 0) return std::nullopt;
  return m[1].str();
}

// One word of letters, digits and underscores, with the white space around it removed: " IBM "
// gives "IBM", while "BRK.B" and "A B" give nothing.
std::optional<std::string> ValidTicker(const std::string& data) {
  static const std::regex pattern(R"(^\s*(\w+)\s*$)", std::regex::ECMAScript);
  std::smatch m;
  if (!std::regex_match(data, m, pattern) || m[1].length() == 0) return std::nullopt;
  return m[1].str();
}

// The base must not carry a query of its own, since "?ticker=" is appended to it. Symbol "BRK.B"
// with tab "a b" adds "?ticker=BRK.B&tab=a%20b".
std::string SymbolPageAddress(const std::string& base, const std::string& symbol, const std::string& tab) {
  return base + "?ticker=" + PercentEncode(symbol) + "&tab=" + PercentEncode(tab);
}

// Mend: the symbol goes into the address percent-encoded. Inserted as it stands, a symbol
// holding "&", "#" or "+" would cut the address or add parameters to it (after a "#" the
// widget gets no symbol at all).
std::string WidgetAddress(const std::string& addressTemplate, const std::string& symbol) {
  static const std::string key = "{SYMBOL}";
  const std::string encoded = PercentEncode(symbol);
  std::string out;
  size_t from = 0;
  // Replaces every placeholder: "s={SYMBOL}&t={SYMBOL}" with "A&B" becomes "s=A%26B&t=A%26B". The
  // search continues behind the placeholder in the template, so inserted text is not searched
  // again, and a template without one comes back unchanged.
  for (size_t at; (at = addressTemplate.find(key, from)) != std::string::npos; from = at + key.size())
    out += addressTemplate.substr(from, at - from) + encoded;
  return out + addressTemplate.substr(from);
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // U+2028 and U+2029 are legal in JSON but end a line in older JavaScript, which would break
    // the literal. Each takes three bytes in UTF-8, so i moves on by 2 here and by 1 in the loop.
    if (c == 0xE2 && text.substr(i, 3) == "\xE2\x80\xA8") {
      out += "\\u2028";
      i += 2;
    } else if (c == 0xE2 && text.substr(i, 3) == "\xE2\x80\xA9") {
      out += "\\u2029";
      i += 2;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string ChangeSymbolScript(const std::string& symbol) { return "changeSymbolName(" + JsonString(symbol) + ");"; }

// Maps a setting's name to its member, then reads the current value from the configuration. An
// unknown name looks the same as an unset address: both give an empty string. A window with a new
// address key needs an entry here.
std::string WindowsAddress(QVConfig* config, const std::string& key) {
  QVConfigWindows* w = config ? config->Windows() : nullptr;
  if (!w) return {};
  const std::map<std::string, ConfigValueString QVConfigWindows::*> keys{
      {"WebLoginUrl", &QVConfigWindows::WebLoginUrl},
      {"RankingsDailyUrl", &QVConfigWindows::RankingsDailyUrl},
      {"RankingsHighestUrl", &QVConfigWindows::RankingsHighestUrl},
      {"RankingsAnalystUrl", &QVConfigWindows::RankingsAnalystUrl},
      {"FundamentalsUrl", &QVConfigWindows::FundamentalsUrl},
      {"ShortRequestUrl", &QVConfigWindows::ShortRequestUrl},
      {"SMATop10SentimentUrl", &QVConfigWindows::SMATop10SentimentUrl},
      {"SMABottom10SentimentUrl", &QVConfigWindows::SMABottom10SentimentUrl},
      {"SMASentimentOdometerUrl", &QVConfigWindows::SMASentimentOdometerUrl},
      {"SMAIntradaySentimentUrl", &QVConfigWindows::SMAIntradaySentimentUrl},
      {"SMAAccurateAccountsLongUrl", &QVConfigWindows::SMAAccurateAccountsLongUrl},
      {"SMAAccurateAccountsShortUrl", &QVConfigWindows::SMAAccurateAccountsShortUrl},
      {"CAEarningsWatcherUrl", &QVConfigWindows::CAEarningsWatcherUrl},
      {"VerolithUrl", &QVConfigWindows::VerolithUrl},
      {"AIChatUrl", &QVConfigWindows::AIChatUrl},
      {"NewsCastUrl", &QVConfigWindows::NewsCastUrl},
  };
  auto it = keys.find(key);
  return it == keys.end() ? std::string() : (w->*(it->second)).value;
}

// ---- fundamentals and rankings

NBSymbolPageWnd::NBSymbolPageWnd(const nbui::frame::WindowContext& context, SymbolPageKind kind, bool listen)
    : HTMLLoggedInWnd(context), kind_(std::move(kind)) {
  // NBFundamentalsWnd passes false and registers its own listener, because its impl_ does not
  // exist yet while this constructor runs.
  if (listen) ListenForDocUpdates([this](const std::string& type, const std::string& data) { OnDocUpdate(type, data); });
}

NBSymbolPageWnd::~NBSymbolPageWnd() = default;

bool NBSymbolPageWnd::Create(std::shared_ptr<Layout> layout) {
  // Added before the base's Create, as the other windows here do with their entries, so whatever
  // the base does with the entries includes this one.
  AddEntry("T", &TabValue(), 2);
  return HTMLLoggedInWnd::Create(std::move(layout));
}

void NBSymbolPageWnd::OnLoggedIn() {
  // Without this the symbol loaded before the login would still count as loaded, and
  // OnSymbolChanged would return without loading the page.
  ForgetLoaded();
  OnSymbolChanged();
}

void NBSymbolPageWnd::OnSymbolChanged() {
  const std::string symbol = GetSymbol();
  if (IsLoaded(symbol)) return;
  if (!LoggedIn()) return;
  // Remembered only after the login test. A symbol that arrives before the login is therefore not
  // marked as loaded, and OnLoggedIn loads it later.
  SetLoaded(symbol);
  DisabledLoadURLAndOnReady(SymbolPageAddress(LayoutAddress(*this), symbol, TabValue().value));
}

// Sorts a page event by its type: the launch event opens an address, a ticker event sets the
// group's symbol, and a tab selection is stored for the next address that OnSymbolChanged builds.
// Other types do nothing beyond the test mode log line.
void NBSymbolPageWnd::OnDocUpdate(const std::string& type, const std::string& data) {
  if (TestMode(Config())) Log("docupdatehandler", type + ", " + LogData(data));
  if (type == kind_.launchEvent) {
    if (auto url = ValidLaunchUrl(data)) {
      // Percent-encoding keeps line breaks and other control characters from the page out of the
      // log line.
      Log(kind_.name + " Launch Url:", PercentEncode(*url));
      OpenAddress(*url, QVFrameWnd::Of(Context()));
    } else {
      Log(kind_.name + "UrlValidationFail", PercentEncode(data));
    }
  } else if (std::find(kind_.tickerEvents.begin(), kind_.tickerEvents.end(), type) != kind_.tickerEvents.end()) {
    auto group = GroupOrZero(*this);
    // A page that reports the symbol the group already has must not set it again. The raw text is
    // compared, so " IBM " gets past this test and is trimmed by ValidTicker.
    if (!group || data == group->GetSymbol()) return;
    if (auto word = ValidTicker(data)) {
      Log(kind_.name + " Set Symbol:", LogData(data));
      group->SetSymbol(*word, 0, "", nullptr);
    } else {
      Log(kind_.name + "SymbolValidationFail", PercentEncode(data));
    }
  } else if (type == "tab_select_ev") {
    // Any text: the page address carries it percent-encoded.
    TabValue().Set(data, true);
  }
}

NBFundamentalsWnd::NBFundamentalsWnd(const nbui::frame::WindowContext& context)
    : NBSymbolPageWnd(context, {"Fundamentals", "link_url_launch", {"link_ticker"}}, false),
      impl_(std::make_unique<NBFundamentalsWndImpl>(this, *this)) {
  // Events go to the listener that impl_ owns instead of straight to OnDocUpdate, and the callback
  // captures that listener's pointer rather than the window.
  ListenForDocUpdates([listener = impl_->listener.pointer](const std::string& type, const std::string& data) {
    if (listener) listener->Fire(type, data);
  });
}

NBFundamentalsWnd::~NBFundamentalsWnd() = default;

bool NBFundamentalsWnd::Create(std::shared_ptr<Layout> layout) {
  // Must come before the next line, which moves layout away. A layout of another kind leaves impl_
  // without one.
  impl_->layout = layout && nb_adt::is<LayoutFundamentals>(*layout) ? layout : nullptr;
  return NBSymbolPageWnd::Create(std::move(layout));
}

nbconfig::ValueString& NBFundamentalsWnd::TabValue() { return impl_->tab; }

// The same symbol loads nothing again, linked or not.
bool NBFundamentalsWnd::IsLoaded(const std::string& symbol) { return !forgotten_ && symbol == impl_->loadedSymbol; }

void NBFundamentalsWnd::SetLoaded(const std::string& symbol) {
  impl_->loadedSymbol = symbol;
  forgotten_ = false;
}

// The flag is needed because an empty symbol is a real case. After the clear, a window without a
// symbol would compare "" with "" and look loaded; with forgotten_ set, IsLoaded says no and the
// page loads.
void NBFundamentalsWnd::ForgetLoaded() {
  impl_->loadedSymbol.clear();
  forgotten_ = true;
}

NBRankingsWnd::NBRankingsWnd(const nbui::frame::WindowContext& context)
    : NBSymbolPageWnd(context, {"Rankings", "social_link_readwhy", {"daily_link_ticker", "hrated_link_ticker"}}, true) {}

// A window that is not linked never counts as loaded, so each call of OnSymbolChanged after the
// login loads the page again, even for the same symbol.
bool NBRankingsWnd::IsLoaded(const std::string& symbol) { return Linked(*this) && symbol == lastSymbol_; }

// ---- short request

NBShortRequestWnd::NBShortRequestWnd(const nbui::frame::WindowContext& context) : HTMLLoggedInWnd(context) {
  ListenForDocUpdates([this](const std::string& type, const std::string& data) { OnDocUpdate(type, data); });
}

bool NBShortRequestWnd::Create(std::shared_ptr<Layout> layout) { return HTMLLoggedInWnd::Create(std::move(layout)); }

void NBShortRequestWnd::OnLoggedIn() {
  // An empty optional differs from every string, even "", so the comparison in OnSymbolChanged
  // cannot stop the load that follows a login.
  lastSymbol_.reset();
  OnSymbolChanged();
}

// Runs the script through the page's own eval. Inside this class the name hides the EvalScript
// function brought in from nbui::html above.
void NBShortRequestWnd::EvalScript(const std::string& script) { InvokeScript("eval", {ComVariant::FromString(script)}); }

void NBShortRequestWnd::OnSymbolChanged() {
  const std::string symbol = GetSymbol();
  if (Linked(*this) && symbol == lastSymbol_) return;
  if (!LoggedIn()) return;
  // Set after the login test, so a symbol that comes too early does not block the load at login.
  lastSymbol_ = symbol;
  // The blank page the view starts on is not the form: that one loads first.
  if (LoadCount() > 0 && GetParentWindow()) EvalScript(ChangeSymbolScript(symbol));
  else DisabledLoadURLAndOnReady(LayoutAddress(*this) + "?ticker=" + PercentEncode(symbol));
}

void NBShortRequestWnd::OnReady() {
  QVConfig* c = Config();
  // Without a configuration the page gets a limit of 500.
  const uint32_t limit = c && c->Windows() ? c->Windows()->ShortRequestInputLimit.value : 500;
  EvalScript("var request_limit = " + std::to_string(limit) + ";");
}

void NBShortRequestWnd::OnDocUpdate(const std::string& type, const std::string& data) {
  if (TestMode(Config())) Log("docupdatehandler", type + ", " + LogData(data));
  if (type == "vel_symbol_change") {
    auto group = GroupOrZero(*this);
    if (!group || data == group->GetSymbol()) return;
    if (auto word = ValidTicker(data)) {
      Log("Short Requester Set Symbol:", LogData(data));
      group->SetSymbol(*word, 0, "", nullptr);
    } else {
      Log("ShortRequesterSymbolValidationFail", PercentEncode(data));
    }
    return;
  }
  // From here on only the two result events matter; other types end at the next line.
  const bool error = type == "vel_log_error";
  if (!error && type != "vel_log_success") return;
  // Only the page's part is escaped. The prefix contains a colon, which is in the escaped set, and
  // it has to stay readable.
  const std::string text = std::string(error ? "Short Request Error: " : "Short Request: ") +
                           EscapeChars(data, U"'@|:;,\t\n\r");
  Context().PostText(text, 1, kMessageColour);
  Log(error ? "ShortRequestError:" : "ShortRequest:", LogData(text));
}

// ---- analytics widgets

NBCAWidgetWnd::NBCAWidgetWnd(const nbui::frame::WindowContext& context, std::string addressKey, bool followsSymbol)
    : HTMLBaseWnd(context), addressKey_(std::move(addressKey)), followsSymbol_(followsSymbol) {}

bool NBCAWidgetWnd::Create(std::shared_ptr<Layout> layout) { return HTMLBaseWnd::Create(std::move(layout)); }

// A widget that does not follow the symbol loads its address here as it stands, so a {SYMBOL} in
// it would not be filled in. The others go through LoadForSymbol, now and at each change of the
// group's symbol.
void NBCAWidgetWnd::OnInitialized() {
  HTMLBaseWnd::OnInitialized();
  if (followsSymbol_) LoadForSymbol();
  else DisabledLoadURLAndOnReady(WindowsAddress(Config(), addressKey_));
}

void NBCAWidgetWnd::OnGroupSymbol() {
  if (followsSymbol_) LoadForSymbol();
}

void NBCAWidgetWnd::LoadForSymbol() {
  // The early return below needs a linked window, so an unlinked one loads again on each call,
  // even when its symbol has not changed.
  const std::string symbol = GetSymbol();
  // Mend: the first load always runs. Compared with the remembered empty symbol, a window
  // linked to a group without a symbol would load nothing and stay blank.
  if (Linked(*this) && symbol == lastSymbol_ && LoadCount() > 0) return;
  lastSymbol_ = symbol;
  DisabledLoadURLAndOnReady(WidgetAddress(WindowsAddress(Config(), addressKey_), symbol));
}

NBCAEarningsWatcher::NBCAEarningsWatcher(const nbui::frame::WindowContext& context) : NBCAWidgetWnd(context, "CAEarningsWatcherUrl", false) {
  // Type and data are ignored: whatever the event was, list items may be new and have no click
  // handler yet.
  ListenForDocUpdates([this](const std::string&, const std::string&) { ScheduleRegister(); });
}

namespace {
// Makes the page send an nbevent on every change of its document.
constexpr const char* kContentEventScript =
    "var nb_contentevent = document.createEvent('CustomEvent');\n"
    "nb_contentevent.initCustomEvent('nbevent', true, true, null);\n"
    "var nb_observer = new MutationObserver(function (MutationRecords, MutationObserver) {\n"
    "\tdocument.dispatchEvent(nb_contentevent);\n"
    "});\n"
    "nb_observer.observe(document, { childList: true, subtree: true });";
}  // namespace

void NBCAEarningsWatcher::OnReady() {
  // The observer belongs to one document, so each newly loaded page needs the script again.
  if (GetParentWindow()) InvokeScript("eval", {ComVariant::FromString(kContentEventScript)});
  ScheduleRegister();
}

// Joins a burst of document events into one pass: while a pass is pending, further calls return at
// once. The posted task may outlive the window, so it tests the alive flag before it touches a
// member.
void NBCAEarningsWatcher::ScheduleRegister() {
  if (registerPending_) return;
  registerPending_ = true;
  std::weak_ptr<bool> alive = Alive();
  Observer::Post([this, alive] {
    if (auto a = alive.lock(); a && *a) {
      // Cleared before the pass, so that a change arriving during the pass can schedule another
      // one.
      registerPending_ = false;
      RegisterSymClicks();
    }
  });
}

// Gives every LI element with a "ticker" attribute a click handler. It runs over the whole
// document each time, since the event does not say what changed.
void NBCAEarningsWatcher::RegisterSymClicks() {
  auto doc = Document();
  if (!doc) return;
  std::weak_ptr<bool> alive = Alive();
  const nbui::html::ComPtr<nbui::html::HtmlElementCollection> all(nbui::html::HtmlElementCollection::AllOf(doc),
                                                                   nbui::html::HtmlStatus::kOk);
  nbui::html::HtmlCollection cursor(all);
  // The length is taken once, before the loop; the null test on each item covers a position that
  // yields no element.
  const int32_t length = all->Length();
  for (cursor.position = 0; cursor.position < length; ++cursor.position) {
    const auto item = cursor.Item();
    if (!item) continue;
    const auto& e = item.shared();
    if (e->IsText()) continue;
    std::string tag = e->Tag();
    // Upper case makes the comparison independent of how the document spells the tag: "li" and
    // "LI" both match. toupper needs the unsigned cast for bytes above 127.
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tag != "LI") continue;
    auto attr = e->GetAttribute("ticker");
    if (!attr) continue;
    // Any ticker the page gives (BRK.B too): the group takes it as it stands, and the
    // widget addresses carry it percent-encoded.
    const std::string ticker = HtmlText::WideToUtf8(*attr);
    // An event property holds one handler, so a repeated pass replaces the earlier one and a click
    // still sets the symbol once. The ticker is captured by value because the local string ends
    // with this round of the loop.
    e->SetEventProperty("onclick", HtmlDispatchRef(new ElementEventHandler([this, alive, ticker] {
                          if (auto a = alive.lock(); a && *a) OnTickerClick(ticker);
                        })));
  }
}

// A window without a group acts on the focus group, not on group 0 as GroupOrZero would. With
// neither, the click does nothing.
void NBCAEarningsWatcher::OnTickerClick(const std::string& ticker) {
  auto group = GetGroup();
  if (!group) group = Context().Groups().GetFocusGroup();
  if (!group) return;
  group->SetSymbol(ticker, 0, "", nullptr);
}

// ---- test windows

const char* const kDemonstrationPage = "https://example.com/";

bool NBHtmlTestWnd::Create(std::shared_ptr<Layout> layout) {
  AddEntry("U", &address_, 0);
  return HTMLBaseWnd::Create(std::move(layout));
}

void NBHtmlTestWnd::OnInitialized() {
  HTMLBaseWnd::OnInitialized();
  DisabledLoadURLAndOnReady(address_.value);
}

SettingsPageList NBHtmlTestWnd::CreateSettingsForm() {
  SettingsPageList pages = HTMLBaseWnd::CreateSettingsForm();
  // Goes in at the front, so "Extension" is the first page. Its maker and the load callback
  // capture this, so the pages must not be used after the window is gone.
  pages.emplace(pages.begin(), "Extension", std::make_shared<HtmlFormPage<FormHtmlTestWnd>>(*this, [this](QVBaseWnd2&, CWnd* parent) {
                       return std::make_unique<FormHtmlTestWnd>(*this, parent, address_, [this](const std::string& url) {
                         DisabledLoadURLAndOnReady(url);
                       });
                     }));
  return pages;
}

NBHtmlTestLoggedInWnd::NBHtmlTestLoggedInWnd(const nbui::frame::WindowContext& context) : HTMLLoggedInWnd(context), address_(FallbackAddress()) {}

// Without a configuration only "?ticker=T" is left. The constructor uses this as the starting
// address, and the settings form receives it as well.
std::string NBHtmlTestLoggedInWnd::FallbackAddress() const {
  return WindowsAddress(Config(), "FundamentalsUrl") + "?ticker=T";
}

bool NBHtmlTestLoggedInWnd::Create(std::shared_ptr<Layout> layout) {
  AddEntry("U", &address_, 0);
  return HTMLLoggedInWnd::Create(std::move(layout));
}

SettingsPageList NBHtmlTestLoggedInWnd::CreateSettingsForm() {
  SettingsPageList pages = HTMLLoggedInWnd::CreateSettingsForm();
  pages.emplace(pages.begin(), "Extension", std::make_shared<HtmlFormPage<FormHtmlTestLoggedInWnd>>(
                                      *this, [this](QVBaseWnd2&, CWnd* parent) {
                                        return std::make_unique<FormHtmlTestLoggedInWnd>(
                                            *this, parent, address_, FallbackAddress(),
                                            [this](const std::string& url) { DisabledLoadURLAndOnReady(url); });
                                      }));
  return pages;
}

// The symbol only decides whether to load again. The address is loaded as stored and does not
// carry the symbol.
void NBHtmlTestLoggedInWnd::OnSymbolChanged() {
  const std::string symbol = GetSymbol();
  if (Linked(*this) && symbol == lastSymbol_) return;
  if (!LoggedIn()) return;
  lastSymbol_ = symbol;
  DisabledLoadURLAndOnReady(address_.value);
}

void NBHtmlTestLoggedInWnd::OnLoggedIn() {
  // Forgets the symbol so that the call below loads even when it has not changed since before the
  // login.
  lastSymbol_.reset();
  OnSymbolChanged();
}

// ---- makers

QVWnd* NewNBFundamentalsWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBFundamentalsWnd(context); }
// As with the other makers, nothrow new returns null when memory runs out, so the caller has to
// test the result.
QVWnd* NewNBRankingsWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBRankingsWnd(context); }
QVWnd* NewNBShortRequestWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBShortRequestWnd(context); }
QVWnd* NewNBHtmlTestWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBHtmlTestWnd(context); }
QVWnd* NewNBHtmlTestLoggedInWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBHtmlTestLoggedInWnd(context); }
// The last argument is followsSymbol: false loads the configured address once and unchanged, true
// fills {SYMBOL} in and loads again when the group's symbol changes. The key must be one that
// WindowsAddress knows, otherwise the address is empty.
QVWnd* NewNBCATop10Sentiment(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAWidgetWnd(context, "SMATop10SentimentUrl", false); }
QVWnd* NewNBCABottom10Sentiment(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAWidgetWnd(context, "SMABottom10SentimentUrl", false); }
QVWnd* NewNBCASentimentOdometer(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAWidgetWnd(context, "SMASentimentOdometerUrl", true); }
QVWnd* NewNBCAIntradaySentiment(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAWidgetWnd(context, "SMAIntradaySentimentUrl", true); }
QVWnd* NewNBCAAccurateAccountsLong(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAWidgetWnd(context, "SMAAccurateAccountsLongUrl", false); }
QVWnd* NewNBCAAccurateAccountsShort(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAWidgetWnd(context, "SMAAccurateAccountsShortUrl", false); }
QVWnd* NewNBCAEarningsWatcher(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCAEarningsWatcher(context); }

}  // namespace nbui::browser
