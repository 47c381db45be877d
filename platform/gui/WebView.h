#pragma once
// A web view in a window's client area, on one shared off-the-record profile: no context
// menu, scroll bars, new windows or developer tools; only res:// pages load, served by the
// provider the page layer installs. The bridge script is injected at document creation into
// a world of its own, where it talks to the view through a channel page script cannot see.
// No Qt type appears here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/WinTypes.h"

namespace plat {

class CWnd;

// The page text and its content type for a res:// name; none answers 404.
struct WebResource {
  std::string data;
  std::string contentType;
};
using WebResourceProvider = std::function<std::optional<WebResource>(const std::string& name)>;
void SetWebResourceProvider(WebResourceProvider provider);
// Where refused loads and unknown names are logged (null drops them).
void SetWebDebugLog(std::function<void(const std::string&)> log);
// The bridge script run in every page's own world after the channel's script.
void SetWebBridgeScript(std::string source);

// Before the application object exists (GuiApplication calls it once the web view's library
// is linked in): the res:// scheme, shared GL contexts, the engine's flags (no GPU) and its
// sandbox (see below).
void PrepareWebEnvironment();

// The engine's sandbox cannot start for root, so it is turned off only for a process whose
// effective user is root; disableEnv is QTWEBENGINE_DISABLE_SANDBOX (null when unset).
enum class WebSandbox { Keep, TurnOff, AlreadyOff };
// Qt's logging rules with the engine's start-up report left out; existing is the user's own
// QT_LOGGING_RULES (empty when unset), which stays last and so overrides ours.
std::string WebLoggingRules(const std::string& existing);
WebSandbox DecideWebSandbox(unsigned effectiveUid, const char* disableEnv);
// The engine's switches: existing (QTWEBENGINE_CHROMIUM_FLAGS, empty when unset) followed by
// each of --disable-gpu, --disable-gpu-compositing and --in-process-gpu it lacks, in that order.
std::string WebEngineFlags(const std::string& existing);

// Browser mode: web pages in a persistent profile of their own, https only (and blank
// pages), the engine's user agent "<product>(<engine version>)", language en-US, pages'
// console notes in a log file. Pages with the bridge get nb_to_host (queued until the
// channel is up) and receive nb_from_host calls; pop-ups they open get no bridge.
struct BrowserSettings {
  std::string storagePath;  // profile storage and cache
  std::string product;      // "Nimbrel/<version>"
  std::string locale = "en-US";
  std::string logFile;
};
// Before the first browser view (later changes do not reach a made profile).
void SetBrowserSettings(BrowserSettings settings);
// The engine's version text (empty when the engine did not load).
std::string WebEngineVersion();

// At the program's end, once its windows are closed: the views they let go are deleted now
// (with any pop-up a page opened) and the profiles after them, so nothing of a page outlives
// the engine. Views made later start the engine's profiles again.
void ShutdownWebEngine();
// The engine's views alive (0 when the engine never loaded).
size_t WebEngineViewsAlive();

// Page views made later for this host window show web pages: the browser profile, https
// (and res://) addresses, the pages' bridge as in the pages mode. Other hosts keep the pages
// mode.
void AllowWebPagesIn(CWnd& host);
// The next page view made for this host shows markup it cannot trust: no script of the page's
// own runs (the bridge runs in its own world), only local addresses load and it navigates
// nowhere else, whatever AllowWebPagesIn asked for the same host.
void ShowInertPagesIn(CWnd& host);

class BrowserView {
 public:
  struct Options {
    bool bridge = true;
    bool engineCommands = false;  // context menu and developer tools
    bool stayOnOrigin = false;    // the main frame stays on the first load's origin; no pop-ups
  };
  struct Callbacks {
    std::function<void(bool ok, const std::string& url)> loaded;  // main frame
    // nb_to_host's arguments as a JSON array; url: the main frame's address then.
    std::function<void(const std::string& json, const std::string& url)> message;
  };
  BrowserView(CWnd& host, const RECT& client, Options options, Callbacks callbacks);
  ~BrowserView();
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  void Load(const std::string& url);
  // Shows markup as a document of the given (https) address.
  void SetHtml(const std::string& markup, const std::string& baseUrl);
  // Runs script in the page's main world.
  void RunScript(const std::string& code);
  // Calls nb_from_host with the elements of a JSON array, when the page defines it.
  void SendToPage(const std::string& jsonArray);
  void SetGeometry(const RECT& client);
  std::string Url() const;
  // The view's widget as an image file (PNG); false without a view.
  bool Grab(const std::string& pngPath);
  bool WaitFor(const std::function<bool()>& done, int timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class WebView {
 public:
  struct Callbacks {
    std::function<void(bool ok)> loaded;
    // A message the bridge posted (JSON text), in the order it posted them.
    std::function<void(const std::string& json)> message;
    // The page's process ended (crashed or killed): the view shows nothing until loaded again.
    std::function<void()> ended;
  };
  WebView(CWnd& host, Callbacks callbacks);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void Load(const std::string& url);
  // Shows markup as a document of the given (res://) address.
  void SetHtml(const std::string& markup, const std::string& baseUrl);
  void SetGeometry(const RECT& client);
  // Runs script in the bridge's world; the answer (JSON text of the result) comes later.
  void RunBridge(const std::string& script, std::function<void(const std::string& json)> answer = {});
  // Calls a page function with JSON-encoded arguments (name and arguments are data).
  void CallPage(const std::string& nameJson, const std::string& argsJson);
  // Runs fn on a later loop turn, unless the view is gone by then.
  void Post(std::function<void()> fn);
  // Runs the event loop until done() or timeoutMs; stops early when the view is destroyed
  // meanwhile. Answers done() (false after destruction).
  bool WaitFor(const std::function<bool()>& done, int timeoutMs);
  // Key presses the view's input widget received so far.
  uint64_t KeysSent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
