#pragma once
// One browser in a window's client area, as the browser windows see it. The live one is the
// platform's web view in browser mode; the headless one (the default) only records what the
// window asks and lets tests play the page. User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Wnd.h"

namespace nbui::browser {

struct BrowserPageOptions {
  bool bridge = true;          // the page gets nb_to_host and nb_from_host
  bool engineCommands = false;  // developer tools, context menu and engine shortcuts
  bool stayOnOrigin = false;    // the main frame stays on the address's origin; no pop-ups
};

struct BrowserPageCallbacks {
  // The main frame's load ended; url: the document's address then.
  std::function<void(bool ok, const std::string& url)> loaded;
  // What the page passed to nb_to_host, as a JSON array; url: the main frame's address
  // when it was sent.
  std::function<void(const std::string& json, const std::string& url)> message;
};

class BrowserPage {
 public:
  virtual ~BrowserPage() = default;
  virtual void Load(const std::string& url) = 0;
  // Runs script in the page's main world.
  virtual void RunScript(const std::string& code) = 0;
  // Calls the page's nb_from_host with the elements of a JSON array, when the page has it.
  virtual void SendToPage(const std::string& jsonArray) = 0;
  virtual void SetGeometry(const plat::RECT& client) = 0;
  // The main frame's current address.
  virtual std::string Url() const = 0;
};

using BrowserPageFactory = std::function<std::unique_ptr<BrowserPage>(plat::CWnd& host, const plat::RECT& client,
                                                                      const BrowserPageOptions& options,
                                                                      BrowserPageCallbacks callbacks)>;
// Null restores the headless browser.
void SetBrowserPageFactory(BrowserPageFactory factory);
std::unique_ptr<BrowserPage> MakeBrowserPage(plat::CWnd& host, const plat::RECT& client, const BrowserPageOptions& options,
                                             BrowserPageCallbacks callbacks);

// "scheme://host[:port]" of an address, lower case, the port only when given; empty for an
// address without a host.
std::string OriginOf(const std::string& url);

}  // namespace nbui::browser
