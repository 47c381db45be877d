// The web engine's side of the web view, built as libNimbrelWeb.so: the only code that links
// the engine. Loaded on the first page (see WebView.cpp).
#include "platform/gui/WebEngineModule.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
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
#include <QWidget>
#include <QWebEngineCertificateError>
#include <QSslCertificate>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
// NSS names a member "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include <cert.h>
#include <certdb.h>
#include <nss.h>
#pragma pop_macro("slots")
#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace plat::web {

namespace {

// Runs the events until done() holds (true), the deadline passes or the view's state goes
// (false); the view may go inside the nested loop. One timer at the deadline wakes the wait;
// every other wake-up is an event that may have changed done().
template <class State>
bool WaitWhileAlive(std::weak_ptr<State> weak, const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
  QTimer limit;
  limit.setSingleShot(true);
  limit.setTimerType(Qt::PreciseTimer);
  for (;;) {
    auto self = weak.lock();
    if (!self || !self->alive) return false;
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    if (!limit.isActive()) limit.start(std::max<qint64>(1, deadline.remainingTime()));
    self.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

HostSettings g_host;

// Every view the module made, for the program's end.
QList<QPointer<QWebEngineView>>& Views() {
  static QList<QPointer<QWebEngineView>> views;
  return views;
}
void Track(QWebEngineView* view) {
  Views().removeAll(QPointer<QWebEngineView>());
  Views().append(view);
}
QPointer<QWebEngineProfile> g_sharedProfile, g_browserProfile;
bool g_webPagesPrepared = false;

void WebLog(const std::string& line) {
  if (g_host.debugLog && *g_host.debugLog) (*g_host.debugLog)(line);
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
    if (g_host.provider && *g_host.provider) found = (*g_host.provider)(name.toStdString());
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
  bool webPages = false;       // https pages too (the browser profile)

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (url.scheme() == QLatin1String("res") || url.toString() == QLatin1String("about:blank")) return true;
    if (webPages && url.scheme() == QLatin1String("https")) return true;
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

// The engine verifies certificates against its own roots; the program's own connections take
// OpenSSL's, which SSL_CERT_FILE may name. A certificate the engine refuses that verifies
// against that file, for the page's host, is accepted, so both trust the same authorities.
bool VerifiesWithProgramRoots(const QWebEngineCertificateError& error) {
  const char* file = std::getenv("SSL_CERT_FILE");
  const QList<QSslCertificate> chain = error.certificateChain();
  if (!file || !*file || chain.isEmpty()) return false;
  X509_STORE* store = X509_STORE_new();
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  X509* leaf = nullptr;
  bool ok = false;
  if (store && untrusted && X509_STORE_load_file(store, file) == 1) {
    for (int i = 0; i < chain.size(); ++i) {
      const QByteArray der = chain[i].toDer();
      const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
      X509* cert = d2i_X509(nullptr, &p, der.size());
      if (!cert) continue;
      if (!leaf) leaf = cert;
      else sk_X509_push(untrusted, cert);
    }
    X509_STORE_CTX* ctx = leaf ? X509_STORE_CTX_new() : nullptr;
    if (ctx && X509_STORE_CTX_init(ctx, store, leaf, untrusted) == 1) {
      X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
      X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
      const QByteArray host = error.url().host().toUtf8();
      if (X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) != 1)
        X509_VERIFY_PARAM_set1_host(param, host.constData(), static_cast<size_t>(host.size()));
      ok = X509_verify_cert(ctx) == 1;
    }
    if (ctx) X509_STORE_CTX_free(ctx);
  }
  if (leaf) X509_free(leaf);
  if (untrusted) sk_X509_pop_free(untrusted, X509_free);
  if (store) X509_STORE_free(store);
  return ok;
}

// The authorities of SSL_CERT_FILE (the program's own connections trust them through
// OpenSSL) as authorities of the engine's certificate store too, once the engine has started
// that store: its own checks then pass for the servers the program trusts, and it no longer
// fails a handshake first (logged on stderr) to ask the handler below. Only the file's
// certificate authorities, only for servers; temporary entries of this process, never written
// to a store on disk. Read again when the file changed.
void TrustConfiguredRootsInEngine() {
  const char* file = std::getenv("SSL_CERT_FILE");
  if (!file || !*file) return;
  QFile pem(QString::fromLocal8Bit(file));
  if (!pem.open(QIODevice::ReadOnly)) return;
  const QByteArray text = pem.readAll();
  static QByteArray read;  // the file as last taken in
  if (text == read) return;
  read = text;
  if (!NSS_IsInitialized()) {
    // Started as the engine starts it (the user's database when there is one, else none); the
    // engine then finds it started.
    const char* home = std::getenv("HOME");
    const QString dir = home && *home ? QString::fromLocal8Bit(home) + QStringLiteral("/.pki/nssdb") : QString();
    const bool opened = !dir.isEmpty() && QDir(dir).exists() &&
                        NSS_InitReadWrite((QStringLiteral("sql:") + dir).toLocal8Bit().constData()) == SECSuccess;
    if (!opened && NSS_NoDB_Init(nullptr) != SECSuccess) return;
  }
  CERTCertDBHandle* db = CERT_GetDefaultCertDB();
  if (!db) return;
  static std::vector<CERTCertificate*> kept;  // a temporary entry lives while it is referenced
  static QSet<QByteArray> taken;
  for (const QSslCertificate& cert : QSslCertificate::fromData(text, QSsl::Pem)) {
    QByteArray der = cert.toDer();
    if (taken.contains(der)) continue;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x = d2i_X509(nullptr, &p, der.size());
    const bool authority = x && X509_check_ca(x) >= 1;
    if (x) X509_free(x);
    if (!authority) continue;
    SECItem item{siDERCertBuffer, reinterpret_cast<unsigned char*>(der.data()), static_cast<unsigned int>(der.size())};
    CERTCertificate* entry = CERT_NewTempCertificate(db, &item, nullptr, PR_FALSE, PR_TRUE);
    if (!entry) continue;
    CERTCertTrust trust{};
    if (CERT_DecodeTrustString(&trust, "C,,") != SECSuccess || CERT_ChangeCertTrust(db, entry, &trust) != SECSuccess) {
      CERT_DestroyCertificate(entry);
      continue;
    }
    taken.insert(der);
    kept.push_back(entry);
  }
}

void AppendBrowserLog(const QString& line);

void TrustProgramRoots(QWebEnginePage* page) {
  QObject::connect(page, &QWebEnginePage::certificateError, page, [](const QWebEngineCertificateError& error) {
    TrustConfiguredRootsInEngine();
    QWebEngineCertificateError answer = error;
    if (VerifiesWithProgramRoots(error)) {
      answer.acceptCertificate();
      return;
    }
    AppendBrowserLog(QStringLiteral("certificate refused for ") + error.url().toString() + QStringLiteral(": ") +
                     error.description());
    answer.rejectCertificate();
  });
}

// A text as a script's string literal.
QString ScriptString(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out + QLatin1Char('"');
}

// The pages' bridge: the web channel's script and the host's bridge script, in the
// application world of the main frame, before the page's own scripts. With an origin, only
// the program's own pages (res:) and documents of that origin get it: a page that went to
// another site is not the program's. With blank, so does the empty page the program itself
// loads first ("about:blank"), which the HTML windows mirror like any other.
QWebEngineScript PagesBridgeScript(const QString& origin = {}, bool blank = false) {
  QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  channel.open(QIODevice::ReadOnly);
  QWebEngineScript bridge;
  bridge.setName(QStringLiteral("nbbridge"));
  bridge.setWorldId(QWebEngineScript::ApplicationWorld);
  bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
  bridge.setRunsOnSubFrames(false);
  const std::string script = g_host.bridgeScript ? *g_host.bridgeScript : std::string();
  const QString body = QString::fromUtf8(channel.readAll()) + QLatin1Char('\n') + QString::fromStdString(script);
  if (origin.isEmpty()) {
    bridge.setSourceCode(body);
  } else {
    const QString onBlank = blank ? QStringLiteral(" && location.href !== 'about:blank'") : QString();
    bridge.setSourceCode(QStringLiteral("(function () {\nif (location.protocol !== 'res:' && location.origin !== ") +
                         ScriptString(origin) + onBlank + QStringLiteral(") return;\n") + body +
                         QStringLiteral("\n})();"));
  }
  return bridge;
}

QWebEngineProfile* SharedProfile() {
  QPointer<QWebEngineProfile>& profile = g_sharedProfile;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());  // no storage name: off the record
    profile->installUrlSchemeHandler("res", new ResSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    profile->scripts()->insert(PagesBridgeScript());
  }
  return profile;
}

QWebEngineProfile* WebPagesProfile();
void InsertPagesBridge(QWebEnginePage* page, const QString& origin, bool blank = false);
QString OriginOf(const QUrl& url);

// Puts a view into its host window once no mouse button is held. The first view in a window
// makes the toolkit create the window anew (it then draws through the graphics stack); done
// while a button is held (a page chosen by a press on its tab), the release goes to the window
// that is gone and the toolkit hands the next press to the widget of the lost release: the
// trader's next click is lost. Put in after the release, the old window takes it.
void PutInto(QWidget* view, QWidget* host) {
  const QRect geometry = view->geometry();
  view->setParent(host);
  view->setGeometry(geometry);
  view->show();
  // The host window's focus is the page's: a page that focuses one of its fields (and the
  // trader's first click on it) leaves the keys with the page, not with the host.
  host->setFocusProxy(view);
}

class PutIntoWhenReleased final : public QObject {
 public:
  PutIntoWhenReleased(QWidget* view, QWidget* host) : view_(view), host_(host) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool up = type == QEvent::MouseButtonRelease ||
                    (type == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton);
    if (up && !pending_) {
      pending_ = true;
      // After the release has been handled everywhere (a move without a button stands for a
      // release the window system never passed on).
      QTimer::singleShot(0, this, [this] {
        if (view_ && host_) PutInto(view_, host_);
        qApp->removeEventFilter(this);
        deleteLater();
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> view_;
  QPointer<QWidget> host_;
  bool pending_ = false;
};

void PutIntoWhenButtonsAreUp(QWidget* view, QWidget* host) {
  if (QGuiApplication::mouseButtons() == Qt::NoButton) {
    PutInto(view, host);
    return;
  }
  new PutIntoWhenReleased(view, host);  // ends itself once the view is in (or either is gone)
}

class QtEngineView final : public EngineView {
 public:
  QtEngineView(QWidget* parent, WebView::Callbacks callbacks, ViewKind kind) : state_(std::make_shared<State>()) {
    const bool webPages = kind.webPages;
    state_->callbacks = std::move(callbacks);
    // Without a parent until it is put into its host (below).
    auto* view = new QWebEngineView;
    Track(view);
    auto* page = new RestrictedPage(webPages ? WebPagesProfile() : SharedProfile(), view);
    page->webPages = webPages;
    if (webPages) {
      // The program's own pages and its empty first page, until it loads a site.
      InsertPagesBridge(page, QStringLiteral("res:"), true);
      TrustProgramRoots(page);
    }
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Off for the main world only: the bridge's world keeps running.
    if (!kind.pageScripts) settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    auto* channel = new QWebChannel(page);
    auto* endpoint = new BridgeEndpoint;
    endpoint->setParent(channel);
    std::weak_ptr<State> weak = state_;
    endpoint->onMessage = [weak](const std::string& json) {
      if (auto self = weak.lock(); self && self->alive && self->callbacks.message) self->callbacks.message(json);
    };
    channel->registerObject(QStringLiteral("nbhost"), endpoint);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    keys_ = new KeyCounter;
    keys_->setParent(view);
    view->installEventFilter(keys_);
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [weak](bool ok) {
      auto self = weak.lock();
      if (!self || !self->alive) return;
      if (self->callbacks.loaded) self->callbacks.loaded(ok);
    });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [weak](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                       auto self = weak.lock();
                       if (!self || !self->alive || status == QWebEnginePage::NormalTerminationStatus) return;
                       WebLog("web: a page's process ended (status " + std::to_string(int(status)) + ", code " +
                              std::to_string(code) + ")");
                       if (self->callbacks.ended) self->callbacks.ended();
                     });
    if (parent) {
      view->setGeometry(parent->rect());
      PutIntoWhenButtonsAreUp(view, parent);
    }
    view_ = view;
    page_ = page;
  }

  ~QtEngineView() override {
    state_->alive = false;
    state_->callbacks = {};
    if (view_) view_->deleteLater();  // the engine may still be delivering to it
  }

  void Load(const std::string& url) override {
    if (!page_) return;
    const QUrl address(QString::fromStdString(url));
    // The site the program loads is its own page; where that page goes is not. Mend: the
    // empty page it loads has the bridge too (without it, "nb is not defined" on stderr and
    // an empty mirror).
    if (page_->webPages && address.scheme() == QLatin1String("https")) InsertPagesBridge(page_, OriginOf(address));
    if (page_->webPages && address.toString() == QLatin1String("about:blank"))
      InsertPagesBridge(page_, QStringLiteral("res:"), true);
    TrustConfiguredRootsInEngine();
    page_->load(address);
  }

  void SetHtml(const std::string& markup, const std::string& baseUrl) override {
    if (!page_) return;
    page_->markupPending = true;
    TrustConfiguredRootsInEngine();
    page_->setHtml(QString::fromStdString(markup), QUrl(QString::fromStdString(baseUrl)));
  }

  void SetGeometry(const RECT& client) override {
    if (view_) view_->setGeometry(client.left, client.top, client.right - client.left, client.bottom - client.top);
  }

  void RunBridge(const std::string& script, std::function<void(const std::string&)> answer) override {
    if (!page_) return;
    std::weak_ptr<State> weak = state_;
    page_->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                         [weak, answer = std::move(answer)](const QVariant& result) {
                           auto self = weak.lock();
                           if (self && self->alive && answer) answer(result.toString().toStdString());
                         });
  }

  void CallPage(const std::string& nameJson, const std::string& argsJson) override {
    if (!page_) return;
    const std::string script = "(function(n,a){var f=window[n];if(typeof f==='function')f.apply(window,a);})(" +
                               nameJson + "," + argsJson + ");";
    page_->runJavaScript(QString::fromStdString(script), QWebEngineScript::MainWorld);
  }

  void Post(std::function<void()> fn) override {
    if (!view_) return;
    std::weak_ptr<State> weak = state_;
    QTimer::singleShot(0, view_.data(), [weak, fn = std::move(fn)] {
      if (auto self = weak.lock(); self && self->alive) fn();
    });
  }

  bool WaitFor(const std::function<bool()>& done, int timeoutMs) override {
    return WaitWhileAlive(std::weak_ptr<State>(state_), done, timeoutMs);
  }

  uint64_t KeysSent() override {
    // The engine may have made its input widget before the view was watched.
    if (view_ && keys_ && view_->focusProxy() && !keys_->filtered.contains(view_->focusProxy())) {
      keys_->filtered.insert(view_->focusProxy());
      view_->focusProxy()->installEventFilter(keys_);
    }
    return keys_ ? keys_->presses : 0;
  }

 private:
  struct State {
    WebView::Callbacks callbacks;
    bool alive = true;
  };
  std::shared_ptr<State> state_;
  QPointer<QWebEngineView> view_;
  QPointer<RestrictedPage> page_;
  QPointer<KeyCounter> keys_;
};

// ---- browser mode

void AppendBrowserLog(const QString& line) {
  if (!g_host.browser || g_host.browser->logFile.empty()) return;
  QFile file(QString::fromStdString(g_host.browser->logFile));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write((QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

QString BrowserUserAgentText() {
  const std::string product = g_host.browser && !g_host.browser->product.empty() ? g_host.browser->product : "Nimbrel";
  QString agent = QString::fromStdString(product) + QLatin1Char('(') + QString::fromLatin1(qWebEngineChromiumVersion()) + QLatin1Char(')');
  agent.remove(QLatin1Char(' '));
  return agent;
}

// The persistent profile of the browser windows (one per process).
QWebEngineProfile* BrowserProfile() {
  QPointer<QWebEngineProfile>& profile = g_browserProfile;
  if (!profile) {
    const std::string path = g_host.browser ? g_host.browser->storagePath : std::string();
    profile = path.empty() ? new QWebEngineProfile(QCoreApplication::instance())
                           : new QWebEngineProfile(QStringLiteral("NimbrelBrowser"), QCoreApplication::instance());
    if (!path.empty()) {
      QDir().mkpath(QString::fromStdString(path));
      profile->setPersistentStoragePath(QString::fromStdString(path));
      profile->setCachePath(QString::fromStdString(path) + QStringLiteral("/Cache"));
    }
    profile->setHttpUserAgent(BrowserUserAgentText());
    profile->setHttpAcceptLanguage(QString::fromStdString(g_host.browser ? g_host.browser->locale : std::string("en-US")));
  }
  return profile;
}

// The browser profile with the res:// pages too, for the HTML windows' web pages.
QWebEngineProfile* WebPagesProfile() {
  QWebEngineProfile* profile = BrowserProfile();
  if (!g_webPagesPrepared) {
    g_webPagesPrepared = true;
    profile->installUrlSchemeHandler("res", new ResSchemeHandler(profile));
  }
  return profile;
}

// The pages' bridge in the page's own world (the pages mode has it on its profile).
void InsertPagesBridge(QWebEnginePage* page, const QString& origin, bool blank) {
  for (const QWebEngineScript& old : page->scripts().find(QStringLiteral("nbbridge"))) page->scripts().remove(old);
  page->scripts().insert(PagesBridgeScript(origin, blank));
}

// As a page's script reads location.origin: scheme, host and a port other than the scheme's own.
QString OriginOf(const QUrl& url) {
  QUrl origin = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
  if ((origin.scheme() == QLatin1String("https") && origin.port() == 443) ||
      (origin.scheme() == QLatin1String("http") && origin.port() == 80))
    origin.setPort(-1);
  return origin.scheme() + QStringLiteral("://") + origin.authority().toLower();
}

bool BrowserScheme(const QUrl& url) {
  return url.scheme() == QLatin1String("https") || url.toString() == QLatin1String("about:blank");
}

// Pages opened by a page: a window of their own, https only, without the bridge.
class PopupPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (BrowserScheme(url)) return true;
    AppendBrowserLog(QStringLiteral("refused to load ") + url.toString());
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return MakePopup(profile()); }

 public:
  static QWebEnginePage* MakePopup(QWebEngineProfile* profile) {
    auto* view = new QWebEngineView;
    Track(view);
    view->setAttribute(Qt::WA_DeleteOnClose);
    auto* page = new PopupPage(profile, view);
    TrustProgramRoots(page);
    view->setPage(page);
    QObject::connect(page, &QWebEnginePage::windowCloseRequested, view, &QWidget::close);
    view->resize(900, 700);
    view->show();
    return page;
  }
};

class BrowserPageQt final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  bool markupPending = false;  // markup the program wrote loads as a data address
  bool stayOnOrigin = false;
  QString origin;  // with stayOnOrigin: the first load's

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (stayOnOrigin && isMainFrame && !origin.isEmpty() && url.scheme() == QLatin1String("https") &&
        OriginOf(url) != origin) {
      AppendBrowserLog(QStringLiteral("refused to leave ") + origin + QStringLiteral(" for ") + url.toString());
      WebLog("browser: refused to leave the page's origin for \"" + url.toString().toStdString() + "\"");
      return false;
    }
    if (BrowserScheme(url)) return true;
    if (url.scheme() == QLatin1String("data") && markupPending) {
      markupPending = false;
      return true;
    }
    AppendBrowserLog(QStringLiteral("refused to load ") + url.toString());
    WebLog("browser: refused to load \"" + url.toString().toStdString() + "\"");
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    if (stayOnOrigin) {
      AppendBrowserLog(QStringLiteral("refused a pop-up of ") + origin);
      WebLog("browser: refused a pop-up");
      return nullptr;
    }
    return PopupPage::MakePopup(profile());
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                const QString& source) override {
    AppendBrowserLog(source + QLatin1Char(':') + QString::number(line) + QLatin1Char(' ') + message);
  }
};

// The context menu's "Inspect" opens the engine's developer tools in a window of their own.
void OfferDeveloperTools(QWebEnginePage* page) {
  QPointer<QWebEnginePage> inspected(page);
  QObject::connect(page->action(QWebEnginePage::InspectElement), &QAction::triggered, page, [inspected] {
    if (!inspected || inspected->devToolsPage()) return;
    auto* tools = new QWebEngineView;
    Track(tools);
    tools->setAttribute(Qt::WA_DeleteOnClose);
    tools->setPage(new QWebEnginePage(inspected->profile(), tools));
    tools->setWindowTitle(QStringLiteral("Developer Tools"));
    tools->resize(900, 600);
    inspected->setDevToolsPage(tools->page());
    tools->show();
    inspected->triggerAction(QWebEnginePage::InspectElement);
  });
}

// The browser bridge serves the documents of one origin, the program's page (the first load's):
// a page of any other site the window reaches gets neither nb_to_host nor the channel. The
// channel is in the application world, where no page script reaches it; the page's
// nb_to_host and nb_from_host pass strings through DOM events to it, and each world checks the
// document's origin where the document is, so a message meets no page it was not meant for.
constexpr char kBrowserRelay[] = R"js(
(function (allowed) {
  if (location.origin !== allowed || window.nbDeliver) return;
  var queue = [], host = null;
  function post(m) { if (host) host.post(m); else queue.push(m); }
  window.addEventListener('nb-to-host', function (e) {
    if (location.origin === allowed && typeof e.detail === 'string') post(e.detail);
  });
  window.nbDeliver = function (json) {
    if (location.origin === allowed) window.dispatchEvent(new CustomEvent('nb-from-host', { detail: json }));
  };
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) { setTimeout(connect, 10); return; }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.nbhost;
      queue.forEach(function (m) { host.post(m); });
      queue = [];
    });
  }
  connect();
})
)js";
constexpr char kBrowserShim[] = R"js(
(function (allowed) {
  if (location.origin !== allowed || window.nb_to_host) return;
  window.nb_to_host = function () {
    window.dispatchEvent(new CustomEvent('nb-to-host', { detail: JSON.stringify(Array.prototype.slice.call(arguments)) }));
  };
  window.addEventListener('nb-from-host', function (e) {
    if (typeof window.nb_from_host === 'function' && typeof e.detail === 'string')
      window.nb_from_host.apply(window, JSON.parse(e.detail));
  });
})
)js";

class QtEngineBrowser final : public EngineBrowser {
 public:
  QtEngineBrowser(QWidget* parent, const RECT& client, BrowserView::Options options, BrowserView::Callbacks callbacks)
      : state_(std::make_shared<State>()), parent_(parent), client_(client), options_(options) {
    state_->callbacks = std::move(callbacks);
    MakeView();
  }

  ~QtEngineBrowser() override {
    state_->alive = false;
    state_->callbacks = {};
    if (view_) view_->deleteLater();
  }

  void Load(const std::string& url) override {
    if (!page_) return;
    const QUrl address(QString::fromStdString(url));
    if (page_->stayOnOrigin && page_->origin.isEmpty()) page_->origin = OriginOf(address);
    ServeBridge(OriginOf(address));
    state_->markup.reset();
    TrustConfiguredRootsInEngine();
    page_->load(address);
  }
  void SetHtml(const std::string& markup, const std::string& baseUrl) override {
    if (!page_) return;
    const QUrl base(QString::fromStdString(baseUrl));
    if (page_->stayOnOrigin && page_->origin.isEmpty()) page_->origin = OriginOf(base);
    ServeBridge(OriginOf(base));
    page_->markupPending = true;
    state_->markup = QString::fromStdString(markup);
    state_->markupBase = base;
    TrustConfiguredRootsInEngine();
    page_->setHtml(*state_->markup, base);
  }
  void RunScript(const std::string& code) override {
    if (page_) page_->runJavaScript(QString::fromStdString(code), QWebEngineScript::MainWorld);
  }
  void SendToPage(const std::string& jsonArray) override {
    if (!page_) return;
    // Handed over where the page's origin is checked, in the document it reaches.
    const std::string script = "(function(a){if(window.nbDeliver)window.nbDeliver(JSON.stringify(a));})(" + jsonArray + ");";
    page_->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld);
  }
  void SetGeometry(const RECT& client) override {
    client_ = client;
    if (view_) view_->setGeometry(client.left, client.top, client.right - client.left, client.bottom - client.top);
  }
  std::string Url() override { return page_ ? page_->url().toString().toStdString() : std::string(); }
  bool Grab(const std::string& pngPath) override {
    return view_ && view_->grab().save(QString::fromStdString(pngPath), "PNG");
  }
  bool WaitFor(const std::function<bool()>& done, int timeoutMs) override {
    return WaitWhileAlive(std::weak_ptr<State>(state_), done, timeoutMs);
  }

 private:
  // The view and its page; the parent, place and options are the browser's.
  void MakeView() {
    const BrowserView::Options options = options_;
    const RECT client = client_;
    auto* view = new QWebEngineView(parent_);
    Track(view);
    auto* page = new BrowserPageQt(BrowserProfile(), view);
    TrustProgramRoots(page);
    view->setPage(page);
    view->setContextMenuPolicy(options.engineCommands ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    if (options.engineCommands) OfferDeveloperTools(page);
    page->stayOnOrigin = options.stayOnOrigin;
    auto* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    std::weak_ptr<State> weak = state_;
    if (options.bridge) {
      auto* channel = new QWebChannel(page);
      auto* endpoint = new BridgeEndpoint;
      endpoint->setParent(channel);
      QPointer<QWebEnginePage> pagePtr(page);
      endpoint->onMessage = [weak, pagePtr](const std::string& json) {
        auto self = weak.lock();
        if (!self || !self->alive || !self->callbacks.message || !pagePtr) return;
        self->callbacks.message(json, pagePtr->url().toString().toStdString());
      };
      channel->registerObject(QStringLiteral("nbhost"), endpoint);
      page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    }
    QPointer<QWebEnginePage> pagePtr(page);
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [weak, pagePtr](bool ok) {
      auto self = weak.lock();
      if (!self || !self->alive || !pagePtr) return;
      if (!ok) AppendBrowserLog(QStringLiteral("load failed: ") + pagePtr->url().toString());
      if (self->callbacks.loaded) self->callbacks.loaded(ok, pagePtr->url().toString().toStdString());
    });
    // The page's process ended (killed under memory pressure, crashed): the page it showed
    // loads again, as a browser does, in a new view (the ended one keeps nothing of the new
    // process); markup the program wrote is written again.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [this, weak, pagePtr](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                       auto self = weak.lock();
                       if (!self || !self->alive || !pagePtr || status == QWebEnginePage::NormalTerminationStatus) return;
                       const QUrl url = pagePtr->url();
                       WebLog("browser: the process of \"" + url.toString().toStdString() + "\" ended (status " +
                              std::to_string(int(status)) + ", code " + std::to_string(code) + "); loading the page again");
                       AppendBrowserLog(QStringLiteral("page process ended; loading again ") + url.toString());
                       QTimer::singleShot(0, pagePtr, [this, weak, url] {
                         auto self = weak.lock();
                         if (self && self->alive) ShowAgain(url);
                       });
                     });
    view->setGeometry(client.left, client.top, client.right - client.left, client.bottom - client.top);
    view->show();
    view_ = view;
    page_ = page;
    if (!bridgeOrigin_.isEmpty()) InsertBridge(bridgeOrigin_);
  }

  // The first load's origin is the one the bridge serves, for the window's life.
  void ServeBridge(const QString& origin) {
    if (!options_.bridge || !bridgeOrigin_.isEmpty() || !origin.startsWith(QLatin1String("https://"))) return;
    bridgeOrigin_ = origin;
    InsertBridge(origin);
  }

  void InsertBridge(const QString& origin) {
    QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channelJs.open(QIODevice::ReadOnly);
    const QString call = QLatin1Char('(') + ScriptString(origin) + QStringLiteral(");");
    QWebEngineScript relay;
    relay.setName(QStringLiteral("nbbrowserbridge"));
    relay.setWorldId(QWebEngineScript::ApplicationWorld);
    relay.setInjectionPoint(QWebEngineScript::DocumentCreation);
    relay.setRunsOnSubFrames(false);
    relay.setSourceCode(QString::fromUtf8(channelJs.readAll()) + QLatin1Char('\n') + QString::fromUtf8(kBrowserRelay) + call);
    page_->scripts().insert(relay);
    QWebEngineScript shim;
    shim.setName(QStringLiteral("nbbrowserpage"));
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setRunsOnSubFrames(false);
    shim.setSourceCode(QString::fromUtf8(kBrowserShim) + call);
    page_->scripts().insert(shim);
  }

  void ShowAgain(const QUrl& url) {
    if (!parent_) return;
    const QString origin = page_ ? page_->origin : QString();
    if (view_) view_->deleteLater();
    MakeView();
    page_->origin = origin;
    if (state_->markup && url == state_->markupBase) {
      page_->markupPending = true;
      page_->setHtml(*state_->markup, url);
    } else if (!url.isEmpty()) {
      page_->load(url);
    }
  }

  struct State {
    BrowserView::Callbacks callbacks;
    bool alive = true;
    std::optional<QString> markup;  // the last SetHtml's, until a Load
    QUrl markupBase;
  };
  std::shared_ptr<State> state_;
  QPointer<QWidget> parent_;
  RECT client_;
  BrowserView::Options options_;
  QString bridgeOrigin_;  // the first load's, once there was one
  QPointer<QWebEngineView> view_;
  QPointer<BrowserPageQt> page_;
};

class QtEngine final : public Engine {
 public:
  std::unique_ptr<EngineView> MakeView(void* parentWidget, WebView::Callbacks callbacks, ViewKind kind) override {
    return std::make_unique<QtEngineView>(static_cast<QWidget*>(parentWidget), std::move(callbacks), kind);
  }
  std::unique_ptr<EngineBrowser> MakeBrowser(void* parentWidget, const RECT& client, BrowserView::Options options,
                                             BrowserView::Callbacks callbacks) override {
    return std::make_unique<QtEngineBrowser>(static_cast<QWidget*>(parentWidget), client, options, std::move(callbacks));
  }
  std::string Version() override { return qWebEngineChromiumVersion(); }
  size_t ViewsAlive() override {
    size_t n = 0;
    for (const auto& v : Views()) n += v ? 1 : 0;
    return n;
  }
  void Shutdown() override {
    // The views a window let go wait for a deferred delete; pop-ups live on their own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto views = Views();
    Views().clear();
    for (const auto& v : views) delete v.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_sharedProfile.data();
    delete g_browserProfile.data();
    g_webPagesPrepared = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// res:// must be known to the engine before its first profile starts it.
void RegisterResScheme() {
  QWebEngineUrlScheme scheme("res");
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace

}  // namespace plat::web

extern "C" __attribute__((visibility("default"))) plat::web::Engine* NimbrelWebEngine(const plat::web::HostSettings* settings) {
  static plat::web::QtEngine* engine = [&] {
    plat::web::g_host = *settings;
    plat::web::RegisterResScheme();
    return new plat::web::QtEngine;  // lives for the process, as the module does
  }();
  return engine;
}

#include "WebEngineModule.moc"
