/*
 * Hosts one browser page and carries messages between it and the host as JSON arrays. Create makes
 * the page and starts the load; the page's callbacks then lead to OnLoadEnd, which runs the ready
 * callback, and to OnProcessMessageReceived, which turns the text into engine values and hands the
 * list to the handlers. SendToPage goes the other way through EngineListToJson. Both directions
 * compare the page's origin with origin_, fixed in the constructor, before they convert anything.
 */
#include "ui/browser/BrowserWndHandler.h"

#include <boost/json.hpp>

#include <cmath>
#include <limits>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/html/HtmlText.h"

using nbconfig::QVConfig;

using plat::CWnd;
using plat::RECT;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::browser {

using nbcommon::EngineBinary;
using nbcommon::EngineDictionary;
using nbcommon::EngineDictionaryPtr;
using nbcommon::EngineList;
using nbcommon::EngineListPtr;
using nbcommon::EngineNull;
using nbcommon::EngineValue;
using nbcommon::EngineValuePtr;

namespace json = boost::json;

namespace {

// One sink shared by all handlers and empty until SetLog fills it. Callers test it first, because
// calling an empty std::function throws.
std::function<void(const std::string&)>& Log() {
  static std::function<void(const std::string&)> log;
  return log;
}

EngineValuePtr FromJson(const json::value& v, int depth) {
  auto out = std::make_shared<EngineValue>();
  if (depth > 64) return out;  // deeper than any page message: invalid
  switch (v.kind()) {
    case json::kind::null: out->value = EngineNull{}; break;
    case json::kind::bool_: out->value = v.get_bool(); break;
    case json::kind::int64: {
      // A whole number that fits becomes int32_t and the rest become double: 7 stays an integer,
      // 3000000000 turns into 3000000000.0.
      const int64_t n = v.get_int64();
      if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        out->value = static_cast<int32_t>(n);
      else
        out->value = static_cast<double>(n);
      break;
    }
    // The parser uses this kind just for integers above the int64_t maximum, so none of them could
    // fit in 32 bits.
    case json::kind::uint64: out->value = static_cast<double>(v.get_uint64()); break;
    case json::kind::double_: {
      const double d = v.get_double();
      // A double with no fraction counts as an integer, so 5.0 and 1e3 arrive as int32_t 5 and
      // 1000. The range test must come before the cast, since casting an out-of-range double is
      // undefined; -2147483648.0 fails it and stays a double.
      if (std::floor(d) == d && std::fabs(d) <= 2147483647.0)
        out->value = static_cast<int32_t>(d);
      else
        out->value = d;
      break;
    }
    case json::kind::string: out->value = HtmlText::Utf8OrAnsiToWide(std::string(v.get_string())); break;
    case json::kind::array: {
      auto list = std::make_shared<EngineList>();
      for (const auto& e : v.get_array()) list->push_back(FromJson(e, depth + 1));
      out->value = list;
      break;
    }
    case json::kind::object: {
      auto dict = std::make_shared<EngineDictionary>();
      for (const auto& [k, e] : v.get_object())
        dict->emplace_back(HtmlText::Utf8OrAnsiToWide(std::string(k)), FromJson(e, depth + 1));
      out->value = dict;
      break;
    }
  }
  return out;
}

// A null value pointer becomes JSON null, while a null list or dictionary inside a value becomes
// an empty [] or {}.
json::value ToJson(const EngineValuePtr& v) {
  if (!v) return nullptr;
  return std::visit(
      [](const auto& x) -> json::value {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, double>) {
          return json::value(x);
        } else if constexpr (std::is_same_v<T, std::u16string>) {
          return json::value(HtmlText::WideToUtf8(x));
        } else if constexpr (std::is_same_v<T, EngineBinary>) {
          return json::value(x.bytes);
        } else if constexpr (std::is_same_v<T, EngineListPtr>) {
          json::array a;
          if (x)
            for (const auto& e : *x) a.push_back(ToJson(e));
          return a;
        } else if constexpr (std::is_same_v<T, EngineDictionaryPtr>) {
          // Assigning by key gives a repeated key its last value, whereas EngineMember returns the
          // first match.
          json::object o;
          if (x)
            for (const auto& [k, e] : *x) o[HtmlText::WideToUtf8(k)] = ToJson(e);
          return o;
        } else {
          return nullptr;
        }
      },
      v->value);
}

}  // namespace

std::string EngineListToJson(const EngineListPtr& list) {
  json::array a;
  if (list)
    for (const auto& e : *list) a.push_back(ToJson(e));
  return json::serialize(a);
}

EngineListPtr EngineListFromJson(const std::string& text) {
  boost::system::error_code ec;
  json::value v = json::parse(text, ec);
  if (ec || !v.is_array()) return nullptr;
  // The array test above makes the std::get below certain to succeed: at depth 0 an array is
  // stored as a list.
  auto value = FromJson(v, 0);
  return std::get<EngineListPtr>(value->value);
}

EngineValuePtr EngineString(std::string_view utf8) {
  auto v = std::make_shared<EngineValue>();
  v->value = HtmlText::Utf8OrAnsiToWide(utf8);
  return v;
}

EngineValuePtr EngineDictionaryOf(std::vector<std::pair<std::string, EngineValuePtr>> entries) {
  auto dict = std::make_shared<EngineDictionary>();
  for (auto& [k, v] : entries) dict->emplace_back(HtmlText::Utf8OrAnsiToWide(k), std::move(v));
  auto v = std::make_shared<EngineValue>();
  v->value = dict;
  return v;
}

std::string EngineText(const EngineValuePtr& value) {
  if (!value) return {};
  if (const auto* s = std::get_if<std::u16string>(&value->value)) return HtmlText::WideToUtf8(*s);
  return {};
}

EngineValuePtr EngineMember(const EngineValuePtr& dictionary, std::string_view key) {
  if (!dictionary) return nullptr;
  const auto* d = std::get_if<EngineDictionaryPtr>(&dictionary->value);
  if (!d || !*d) return nullptr;
  const std::u16string wide = HtmlText::Utf8OrAnsiToWide(key);
  for (const auto& [k, v] : **d)
    if (k == wide) return v;
  return nullptr;
}

bool BrowserEngineCommandsAllowed(QVConfig* config) {
  return config && config->Rights().UserRightsHtmlTestWnd.value;
}

void BrowserWndHandler::SetLog(std::function<void(const std::string&)> log) { Log() = std::move(log); }

BrowserWndHandler::BrowserWndHandler(std::string allowedUrl, ReadyCallback ready)
    : origin_(OriginOf(allowedUrl)), ready_(std::move(ready)) {}

// Callbacks test this flag before they touch the handler. It falls before the members go, so a
// callback made while page_ is torn down does nothing.
BrowserWndHandler::~BrowserWndHandler() { *alive_ = false; }

void BrowserWndHandler::Create(CWnd& host, const RECT& client, const std::string& url, bool stayOnOrigin,
                               bool bridge) {
  BrowserPageOptions options;
  options.bridge = bridge;
  options.stayOnOrigin = stayOnOrigin;
  // Read once, when the page is made: a later change of the right does not alter these options.
  options.engineCommands = BrowserEngineCommandsAllowed(nbui::controls::HeldConfigOf(&host));  // the host window's
  std::weak_ptr<bool> alive = alive_;
  BrowserPageCallbacks callbacks;
  callbacks.loaded = [this, alive](bool ok, const std::string& at) {
    if (auto a = alive.lock(); a && *a) OnLoadEnd(ok, at);
  };
  callbacks.message = [this, alive](const std::string& text, const std::string& at) {
    if (auto a = alive.lock(); a && *a) OnProcessMessageReceived(kBridgeToHostMessage, text, at);
  };
  page_ = MakeBrowserPage(host, client, options, std::move(callbacks));
  // The load starts after page_ is set, so a callback it triggers finds the browser in place.
  page_->Load(url);
}

bool BrowserWndHandler::OnAllowedOrigin() const {
  // An empty origin matches nothing; without that test two addresses that both gave an empty
  // origin would count as equal.
  return page_ && !origin_.empty() && OriginOf(page_->Url()) == origin_;
}

bool BrowserWndHandler::OnProcessMessageReceived(const std::string& name, const std::string& text,
                                                 const std::string& pageUrl) {
  if (handlers_.empty() || name != kBridgeToHostMessage) return false;
  // Judged by the address that came with the message rather than by page_->Url(), and before the
  // text is parsed.
  if (origin_.empty() || OriginOf(pageUrl) != origin_) {
    if (Log()) Log()("browser: a page message from another origin was refused");
    return false;
  }
  EngineListPtr list = EngineListFromJson(text);
  if (!list) return false;
  const auto handlers = handlers_;  // a handler may add another
  bool called = false;
  for (const auto& h : handlers) {
    if (!h) continue;
    // The handlers share one list, so a change one makes to it is seen by the next.
    h(list);
    called = true;
  }
  return called;
}

void BrowserWndHandler::OnLoadEnd(bool ok, const std::string& url) {
  if (ready_) ready_(ok, url);
}

void BrowserWndHandler::SendToPage(const EngineListPtr& args) {
  if (!page_) return;
  if (!OnAllowedOrigin()) {
    if (Log()) Log()("browser: nothing sent to a page on another origin");
    return;
  }
  // Null arguments go out as "[]", a call without arguments.
  page_->SendToPage(EngineListToJson(args ? args : std::make_shared<EngineList>()));
}

std::shared_ptr<BrowserWndHandler> CreateBrowserWindow(CWnd& parent, const RECT& rect, const std::string& url,
                                                       BrowserWndHandler::ReadyCallback ready, bool stayOnOrigin,
                                                       bool bridge) {
  // The same url is both the address loaded and the one whose origin may exchange messages.
  auto handler = std::make_shared<BrowserWndHandler>(url, std::move(ready));
  handler->Create(parent, rect, url, stayOnOrigin, bridge);
  return handler;
}

}  // namespace nbui::browser
