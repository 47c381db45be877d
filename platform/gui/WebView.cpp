// The web view's program side. The engine itself is in libNimbrelWeb.so (WebEngineModule.cpp),
// loaded when the first view is made: a program that shows no page never loads the engine's
// libraries.
#include "platform/gui/WebView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/core/Module.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WebEngineModule.h"
#include "platform/gui/Wnd.h"

// Qt's own setter of the shared GL context (exported by Qt GUI, declared in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

#if defined(__SANITIZE_ADDRESS__)
// The engine's library deletes one of its own objects with the size of another type when a
// page goes (allocation and deletion both inside libQt6WebEngineCore, under
// ~WebContentsAdapter). The checker has no per-library switch for it and no suppression file
// entry, so it is off in every program that can load the engine, and only there.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace plat {

namespace {

WebResourceProvider& Provider() {
  static WebResourceProvider provider;
  return provider;
}
std::function<void(const std::string&)>& DebugLog() {
  static std::function<void(const std::string&)> log;
  return log;
}
std::string& BridgeScript() {
  static std::string source;
  return source;
}
std::set<HWND>& WebPageHosts() {
  static std::set<HWND> hosts;
  return hosts;
}
std::set<HWND>& InertPageHosts() {
  static std::set<HWND> hosts;
  return hosts;
}
BrowserSettings& Browser() {
  static BrowserSettings settings;
  return settings;
}
void WebLog(const std::string& line) {
  if (DebugLog()) DebugLog()(line);
}

std::string ProgramDirectory() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string p(path, static_cast<size_t>(n));
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// The context the engine's views share GL objects with. The application normally makes it
// at start when asked to (an attribute set before it exists), which loads the GL stack into
// every run; made here, only a run that shows a page pays for it. It must exist before the
// engine's library loads: the library looks for it as it is loaded.
void EnsureSharedGlContext() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext;  // lives as long as the program, as the application's own would
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create()) {
    WebLog("html: no shared GL context; the engine draws without one");
    delete context;
    return;
  }
  qt_gl_set_global_share_context(context);
}

// The module next to the program first, then the one this build made.
web::Engine*& EngineSlot() {
  static web::Engine* engine = nullptr;
  return engine;
}
web::Engine* LoadEngine() {
  static std::once_flag once;
  web::Engine*& engine = EngineSlot();
  std::call_once(once, [&engine] {
    EnsureSharedGlContext();
    static const web::HostSettings settings{&Provider(), &DebugLog(), &BridgeScript(), &Browser()};
    // Stays loaded to the end, held: the views and their callbacks run its code.
    static Module* const module = new Module;
    std::string error;
    for (const std::string& path : {ProgramDirectory() + web::kModuleFileName, std::string(NB_WEB_MODULE_FILE)}) {
      if (module->Load(path)) break;
      error += (error.empty() ? "" : "; ") + module->Error();
    }
    auto entry = module->IsLoaded() ? module->Function<web::EntryFunction>(web::kEntryName) : nullptr;
    if (!entry) {
      std::fprintf(stderr, "GUI: the web engine did not load: %s\n", (error.empty() ? module->Error() : error).c_str());
      WebLog("html: the web engine did not load: " + (error.empty() ? module->Error() : error));
      return;
    }
    engine = entry(&settings);
  });
  return engine;
}

web::Engine* LoadedEngine(bool load) { return load ? LoadEngine() : EngineSlot(); }

}  // namespace

void SetWebResourceProvider(WebResourceProvider provider) { Provider() = std::move(provider); }
void SetWebDebugLog(std::function<void(const std::string&)> log) { DebugLog() = std::move(log); }
void SetWebBridgeScript(std::string source) { BridgeScript() = std::move(source); }
void AllowWebPagesIn(CWnd& host) {
  if (HWND h = host.GetSafeHwnd()) WebPageHosts().insert(h);
}

void ShowInertPagesIn(CWnd& host) {
  if (HWND h = host.GetSafeHwnd()) InertPageHosts().insert(h);
}

void SetBrowserSettings(BrowserSettings settings) { Browser() = std::move(settings); }

void ShutdownWebEngine() {
  if (web::Engine* engine = LoadedEngine(false)) engine->Shutdown();
}

size_t WebEngineViewsAlive() {
  web::Engine* engine = LoadedEngine(false);
  return engine ? engine->ViewsAlive() : 0;
}

std::string WebEngineVersion() {
  web::Engine* engine = LoadEngine();
  return engine ? engine->Version() : std::string();
}

void PrepareWebEnvironment() {
  static bool done = false;
  if (done || QCoreApplication::instance()) return;
  done = true;
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", WebEngineFlags(flags ? flags : "").c_str(), 1);
  // The engine reports its start-up settings (GL type, switches) as information on stderr
  // every time it starts: kept quiet; warnings and errors still show. A rule of the user's own
  // comes later and wins.
  const char* rules = std::getenv("QT_LOGGING_RULES");
  setenv("QT_LOGGING_RULES", WebLoggingRules(rules ? rules : "").c_str(), 1);
  if (DecideWebSandbox(static_cast<unsigned>(geteuid()), std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) ==
      WebSandbox::TurnOff) {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    std::fprintf(stderr, "GUI: running as root: the web engine's sandbox is turned off\n");
  }
}

namespace {
// Linked in, the web view prepares the engine's environment before the application object is
// made; the engine loads with the first view.
[[maybe_unused]] const bool g_webEnvironmentHooked = (GuiApplication::SetBeforeApplicationHook(&PrepareWebEnvironment), true);
}  // namespace

// A view whose engine did not load does nothing; its waits answer done() at once.
struct WebView::Impl {
  std::unique_ptr<web::EngineView> view;
};

WebView::WebView(CWnd& host, Callbacks callbacks) : impl_(std::make_unique<Impl>()) {
  // A host asks once; a later window with the same handle starts in the pages mode.
  const bool webPages = host.GetSafeHwnd() && WebPageHosts().erase(host.GetSafeHwnd()) > 0;
  const bool inert = host.GetSafeHwnd() && InertPageHosts().erase(host.GetSafeHwnd()) > 0;
  if (web::Engine* engine = LoadEngine())
    impl_->view = engine->MakeView(QtWindowBackend::WidgetOf(host), std::move(callbacks),
                                   web::ViewKind{webPages && !inert, !inert});
}

WebView::~WebView() = default;

uint64_t WebView::KeysSent() const { return impl_->view ? impl_->view->KeysSent() : 0; }

void WebView::Load(const std::string& url) {
  if (impl_->view) impl_->view->Load(url);
}

void WebView::SetHtml(const std::string& markup, const std::string& baseUrl) {
  if (impl_->view) impl_->view->SetHtml(markup, baseUrl);
}

void WebView::SetGeometry(const RECT& client) {
  if (impl_->view) impl_->view->SetGeometry(client);
}

void WebView::RunBridge(const std::string& script, std::function<void(const std::string&)> answer) {
  if (impl_->view) impl_->view->RunBridge(script, std::move(answer));
}

void WebView::CallPage(const std::string& nameJson, const std::string& argsJson) {
  if (impl_->view) impl_->view->CallPage(nameJson, argsJson);
}

void WebView::Post(std::function<void()> fn) {
  if (impl_->view) impl_->view->Post(std::move(fn));
}

bool WebView::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  return impl_->view ? impl_->view->WaitFor(done, timeoutMs) : done();
}

// A browser whose engine did not load does nothing; its waits answer done() at once.
struct BrowserView::Impl {
  std::unique_ptr<web::EngineBrowser> browser;
};

BrowserView::BrowserView(CWnd& host, const RECT& client, Options options, Callbacks callbacks)
    : impl_(std::make_unique<Impl>()) {
  if (web::Engine* engine = LoadEngine())
    impl_->browser = engine->MakeBrowser(QtWindowBackend::WidgetOf(host), client, options, std::move(callbacks));
}

BrowserView::~BrowserView() = default;

void BrowserView::Load(const std::string& url) {
  if (impl_->browser) impl_->browser->Load(url);
}
void BrowserView::SetHtml(const std::string& markup, const std::string& baseUrl) {
  if (impl_->browser) impl_->browser->SetHtml(markup, baseUrl);
}
void BrowserView::RunScript(const std::string& code) {
  if (impl_->browser) impl_->browser->RunScript(code);
}
void BrowserView::SendToPage(const std::string& jsonArray) {
  if (impl_->browser) impl_->browser->SendToPage(jsonArray);
}
void BrowserView::SetGeometry(const RECT& client) {
  if (impl_->browser) impl_->browser->SetGeometry(client);
}
std::string BrowserView::Url() const { return impl_->browser ? impl_->browser->Url() : std::string(); }
bool BrowserView::Grab(const std::string& pngPath) { return impl_->browser && impl_->browser->Grab(pngPath); }
bool BrowserView::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  return impl_->browser ? impl_->browser->WaitFor(done, timeoutMs) : done();
}

}  // namespace plat
