#pragma once
// The engine's side of the web view. It lives in a module of its own (libNimbrelWeb.so) that
// the web view loads when the first page opens, so the program starts without the engine's
// libraries. Both sides are built together: same compiler, same standard library.
// No Qt type appears here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/WebView.h"

namespace plat::web {

// One page view in the engine.
class EngineView {
 public:
  virtual ~EngineView() = default;
  virtual void Load(const std::string& url) = 0;
  virtual void SetHtml(const std::string& markup, const std::string& baseUrl) = 0;
  virtual void SetGeometry(const RECT& client) = 0;
  virtual void RunBridge(const std::string& script, std::function<void(const std::string& json)> answer) = 0;
  virtual void CallPage(const std::string& nameJson, const std::string& argsJson) = 0;
  virtual void Post(std::function<void()> fn) = 0;
  virtual bool WaitFor(const std::function<bool()>& done, int timeoutMs) = 0;
  virtual uint64_t KeysSent() = 0;
};

// One browser view in the engine.
class EngineBrowser {
 public:
  virtual ~EngineBrowser() = default;
  virtual void Load(const std::string& url) = 0;
  virtual void SetHtml(const std::string& markup, const std::string& baseUrl) = 0;
  virtual void RunScript(const std::string& code) = 0;
  virtual void SendToPage(const std::string& jsonArray) = 0;
  virtual void SetGeometry(const RECT& client) = 0;
  virtual std::string Url() = 0;
  virtual bool Grab(const std::string& pngPath) = 0;
  virtual bool WaitFor(const std::function<bool()>& done, int timeoutMs) = 0;
};

// The settings the program makes on its side; the module reads them when it needs them, so
// later changes are seen.
struct HostSettings {
  const WebResourceProvider* provider = nullptr;
  const std::function<void(const std::string&)>* debugLog = nullptr;
  const std::string* bridgeScript = nullptr;
  const BrowserSettings* browser = nullptr;
};

struct ViewKind {
  bool webPages = false;     // the browser profile and https pages (see AllowWebPagesIn)
  bool pageScripts = true;   // the page's own scripts run (see ShowInertPagesIn)
};

class Engine {
 public:
  virtual ~Engine() = default;
  // parentWidget: the host window's widget (a QWidget*), or null.
  virtual std::unique_ptr<EngineView> MakeView(void* parentWidget, WebView::Callbacks callbacks, ViewKind kind) = 0;
  virtual std::unique_ptr<EngineBrowser> MakeBrowser(void* parentWidget, const RECT& client,
                                                     BrowserView::Options options, BrowserView::Callbacks callbacks) = 0;
  virtual std::string Version() = 0;
  // The engine's views still alive (those a window let go are deleted a loop turn later).
  virtual size_t ViewsAlive() = 0;
  // Deletes every view now, pop-ups included, then lets the profiles go.
  virtual void Shutdown() = 0;
};

// The module's one exported function: the engine, made on the first call. The module is
// loaded after the application object exists and registers its scheme then, before any page.
using EntryFunction = Engine* (*)(const HostSettings* settings);
inline constexpr char kEntryName[] = "NimbrelWebEngine";
inline constexpr char kModuleFileName[] = "libNimbrelWeb.so";

}  // namespace plat::web
