#pragma once
// The client of one hosted page: its browser, the ready callback, the page-message handlers
// and the messages to the page. A page message ("nb_msg_to_host") is what the page passed to
// nb_to_host. User-interface thread only.
// Mend: page messages reach the handlers, and messages to the page ("nb_msg_from_host",
// calling nb_from_host) are sent, only while the page's main frame is on the origin of the
// address the handler was made for, and pop-ups the page opens get no bridge. Without it a
// page that navigated to another site would be sent the trader's login token and could
// drive the host's handlers. The ready callback comes at the main frame's load end.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineValue.h"
#include "ui/browser/BrowserPage.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::browser {

inline constexpr const char* kBridgeToHostFunction = "nb_to_host";
inline constexpr const char* kBridgeToHostMessage = "nb_msg_to_host";
inline constexpr const char* kBridgeFromHostFunction = "nb_from_host";
inline constexpr const char* kBridgeFromHostMessage = "nb_msg_from_host";

// Engine values to and from JSON text (integers beyond 32 bits become doubles; a
// dictionary keeps its keys' order).
std::string EngineListToJson(const nbcommon::EngineListPtr& list);
nbcommon::EngineListPtr EngineListFromJson(const std::string& json);  // null unless a JSON array
nbcommon::EngineValuePtr EngineString(std::string_view utf8);
nbcommon::EngineValuePtr EngineDictionaryOf(std::vector<std::pair<std::string, nbcommon::EngineValuePtr>> entries);
// The UTF-8 text of a string value (empty for anything else).
std::string EngineText(const nbcommon::EngineValuePtr& value);
// A dictionary's member, null when missing or not a dictionary.
nbcommon::EngineValuePtr EngineMember(const nbcommon::EngineValuePtr& dictionary, std::string_view key);

class BrowserWndHandler {
 public:
  using ReadyCallback = std::function<void(bool ok, const std::string& url)>;
  using PageMessageHandler = std::function<void(const nbcommon::EngineListPtr&)>;

  // allowedUrl: the address whose origin may talk to the host.
  BrowserWndHandler(std::string allowedUrl, ReadyCallback ready);
  ~BrowserWndHandler();

  // Makes the browser in host's client area and starts the load.
  // bridge: the page of the address's origin gets nb_to_host and nb_from_host (a window on
  // whatever site the trader chooses gets none).
  void Create(plat::CWnd& host, const plat::RECT& client, const std::string& url, bool stayOnOrigin = false, bool bridge = true);
  // The page's side: a message and a main-frame load end.
  bool OnProcessMessageReceived(const std::string& name, const std::string& json, const std::string& pageUrl);
  void OnLoadEnd(bool ok, const std::string& url);

  void AddPageMessageHandler(PageMessageHandler handler) { handlers_.push_back(std::move(handler)); }
  // nb_from_host(args...) in the page; nothing without a browser or off the allowed origin.
  void SendToPage(const nbcommon::EngineListPtr& args);
  BrowserPage* GetFirstBrowser() const { return page_.get(); }
  // Whether the page's main frame is on the allowed origin now.
  bool OnAllowedOrigin() const;
  const std::string& AllowedOrigin() const { return origin_; }
  // Lets the browser go (the window closes the one a newer load replaced).
  void CloseBrowser() { page_.reset(); }

  // Where refused messages are noted (null drops them).
  static void SetLog(std::function<void(const std::string&)> log);

 private:
  std::string origin_;
  ReadyCallback ready_;
  std::vector<PageMessageHandler> handlers_;
  std::unique_ptr<BrowserPage> page_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether the engine's own commands, developer tools and context menu are offered
// ("UserRightsHtmlTestWnd" of the configuration; never without one).
bool BrowserEngineCommandsAllowed(nbconfig::QVConfig* config);

// A handler whose browser fills rect of parent, loading url.
// stayOnOrigin: the page may not take the browser to another origin nor open pop-ups; bridge:
// as for Create.
std::shared_ptr<BrowserWndHandler> CreateBrowserWindow(plat::CWnd& parent, const plat::RECT& rect, const std::string& url,
                                                       BrowserWndHandler::ReadyCallback ready, bool stayOnOrigin = false,
                                                       bool bridge = true);

}  // namespace nbui::browser
