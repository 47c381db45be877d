#include "platform/gui/WebView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/Wnd.h"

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
void WebLog(const std::string& line) {
  if (DebugLog()) DebugLog()(line);
}

bool AllowedScheme(const QString& scheme) {
  return scheme == QLatin1String("res") || scheme == QLatin1String("data") || scheme == QLatin1String("about") ||
         scheme == QLatin1String("blob");
}

// Serves res:// from the provider; the host is ignored, the name's case too (the provider's).
class ResSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    QString name = job->requestUrl().path();
    while (name.startsWith('/')) name.remove(0, 1);
    std::optional<WebResource> found;
    if (Provider()) found = Provider()(name.toStdString());
    if (!found) {
      WebLog("res: no page named \"" + name.toStdString() + "\" (404)");
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray::fromStdString(found->data));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(found->contentType), buffer);
  }
};

// Nothing but local schemes is fetched, whatever the page asks.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (AllowedScheme(info.requestUrl().scheme())) return;
    WebLog("html: refused to load \"" + info.requestUrl().toString().toStdString() + "\"");
    info.block(true);
  }
};

// Navigation stays within res:// (and blank pages); no new windows.
class RestrictedPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  bool markupPending = false;  // markup the program wrote loads as a data address

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (url.scheme() == QLatin1String("res") || url.toString() == QLatin1String("about:blank")) return true;
    if (url.scheme() == QLatin1String("data") && markupPending) {
      markupPending = false;
      return true;
    }
    WebLog("html: refused to load \"" + url.toString().toStdString() + "\"");
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// The object the bridge posts to.
class BridgeEndpoint final : public QObject {
  Q_OBJECT
 public:
  std::function<void(const std::string&)> onMessage;
  Q_INVOKABLE void post(const QString& json) {
    if (onMessage) onMessage(json.toStdString());
  }
};

// Counts the key presses the view's own widget gets (after the layer's pre-translation).
class KeyCounter final : public QObject {
 public:
  uint64_t presses = 0;
  QSet<QObject*> filtered;

 protected:
  // Installed on the view, it follows the engine's input widgets as they are made.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && !filtered.contains(child)) {
        filtered.insert(child);
        child->installEventFilter(this);
      }
    } else if (event->type() == QEvent::KeyPress && watched != parent()) {
      ++presses;
    }
    return false;
  }
};

QWebEngineProfile* SharedProfile() {
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());  // no storage name: off the record
    profile->installUrlSchemeHandler("res", new ResSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channel.open(QIODevice::ReadOnly);
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("nbbridge"));
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setRunsOnSubFrames(false);
    bridge.setSourceCode(QString::fromUtf8(channel.readAll()) + QLatin1Char('\n') +
                         QString::fromStdString(BridgeScript()));
    profile->scripts()->insert(bridge);
  }
  return profile;
}

}  // namespace

void SetWebResourceProvider(WebResourceProvider provider) { Provider() = std::move(provider); }
void SetWebDebugLog(std::function<void(const std::string&)> log) { DebugLog() = std::move(log); }
void SetWebBridgeScript(std::string source) { BridgeScript() = std::move(source); }

void PrepareWebEnvironment() {
  static bool done = false;
  if (done || QCoreApplication::instance()) return;
  done = true;
  QWebEngineUrlScheme scheme("res");
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
  if (flags.find("--disable-gpu") == std::string::npos) {
    flags += flags.empty() ? "--disable-gpu" : " --disable-gpu";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  }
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
// Linked in, the web view sets the engine up before the application object is made
// (res:// and the engine's settings must precede it).
[[maybe_unused]] const bool g_webEnvironmentHooked = (GuiApplication::SetBeforeApplicationHook(&PrepareWebEnvironment), true);
}  // namespace

struct WebView::Impl {
  QPointer<QWebEngineView> view;
  QPointer<RestrictedPage> page;
  QPointer<QWebChannel> channel;
  QPointer<BridgeEndpoint> endpoint;
  QPointer<KeyCounter> keys;
  Callbacks callbacks;

  bool alive = true;
};

WebView::WebView(CWnd& host, Callbacks callbacks) : impl_(std::make_shared<Impl>()) {
  impl_->callbacks = std::move(callbacks);
  QWidget* parent = QtWindowBackend::WidgetOf(host);
  auto* view = new QWebEngineView(parent);
  auto* page = new RestrictedPage(SharedProfile(), view);
  view->setPage(page);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  auto* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  auto* channel = new QWebChannel(page);
  auto* endpoint = new BridgeEndpoint;
  endpoint->setParent(channel);
  std::weak_ptr<Impl> weak = impl_;
  endpoint->onMessage = [weak](const std::string& json) {
    if (auto self = weak.lock(); self && self->alive && self->callbacks.message) self->callbacks.message(json);
  };
  channel->registerObject(QStringLiteral("nbhost"), endpoint);
  page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
  impl_->keys = new KeyCounter;
  impl_->keys->setParent(view);
  view->installEventFilter(impl_->keys);
  QObject::connect(page, &QWebEnginePage::loadFinished, page, [weak](bool ok) {
    auto self = weak.lock();
    if (!self || !self->alive) return;
    if (self->callbacks.loaded) self->callbacks.loaded(ok);
  });
  if (parent) {
    view->setGeometry(parent->rect());
    view->show();
  }
  impl_->view = view;
  impl_->page = page;
  impl_->channel = channel;
  impl_->endpoint = endpoint;
}

uint64_t WebView::KeysSent() const {
  // The engine may have made its input widget before the view was watched.
  if (impl_->view && impl_->keys && impl_->view->focusProxy() && !impl_->keys->filtered.contains(impl_->view->focusProxy())) {
    impl_->keys->filtered.insert(impl_->view->focusProxy());
    impl_->view->focusProxy()->installEventFilter(impl_->keys);
  }
  return impl_->keys ? impl_->keys->presses : 0;
}

WebView::~WebView() {
  impl_->alive = false;
  impl_->callbacks = {};
  if (impl_->view) impl_->view->deleteLater();  // the engine may still be delivering to it
}

void WebView::Load(const std::string& url) {
  if (impl_->page) impl_->page->load(QUrl(QString::fromStdString(url)));
}

void WebView::SetHtml(const std::string& markup, const std::string& baseUrl) {
  if (!impl_->page) return;
  impl_->page->markupPending = true;
  impl_->page->setHtml(QString::fromStdString(markup), QUrl(QString::fromStdString(baseUrl)));
}

void WebView::SetGeometry(const RECT& client) {
  if (impl_->view) impl_->view->setGeometry(client.left, client.top, client.right - client.left, client.bottom - client.top);
}

void WebView::RunBridge(const std::string& script, std::function<void(const std::string&)> answer) {
  if (!impl_->page) return;
  std::weak_ptr<Impl> weak = impl_;
  impl_->page->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                             [weak, answer = std::move(answer)](const QVariant& result) {
                               auto self = weak.lock();
                               if (self && self->alive && answer) answer(result.toString().toStdString());
                             });
}

void WebView::CallPage(const std::string& nameJson, const std::string& argsJson) {
  if (!impl_->page) return;
  const std::string script = "(function(n,a){var f=window[n];if(typeof f==='function')f.apply(window,a);})(" +
                             nameJson + "," + argsJson + ");";
  impl_->page->runJavaScript(QString::fromStdString(script), QWebEngineScript::MainWorld);
}

void WebView::Post(std::function<void()> fn) {
  if (!impl_->view) return;
  std::weak_ptr<Impl> weak = impl_;
  QTimer::singleShot(0, impl_->view.data(), [weak, fn = std::move(fn)] {
    if (auto self = weak.lock(); self && self->alive) fn();
  });
}

bool WebView::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  std::weak_ptr<Impl> weak = impl_;  // the host may go inside the nested loop
  QDeadlineTimer deadline(timeoutMs);
  QTimer tick;
  tick.start(5);
  for (;;) {
    auto self = weak.lock();
    if (!self || !self->alive) return false;
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    self.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace plat

#include "WebView.moc"
