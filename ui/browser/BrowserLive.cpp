/*
 * Connects the browser windows to the platform's web view by installing a page factory, and a
 * preparer for the HTML windows. Both callbacks start the same runtime first, so the profile
 * folder and engine settings exist before a view is made, whichever kind of window comes first.
 * Each page then passes its calls to a platform view of its own.
 */
#include "ui/browser/BrowserLive.h"

#include <cstdlib>

#include "config/QVConfig.h"
#include "platform/gui/WebView.h"
#include "ui/browser/BrowserPage.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/BrowserRuntime.h"
#include "ui/browser/HtmlWindows.h"
#include "ui/controls/ConfigHolder.h"

using nbconfig::QVConfig;

using plat::CWnd;
using plat::RECT;
namespace nbui::browser {

namespace {

// Starts the runtime once the account is known and gives the engine its settings; the account
// is the owner of the first host window's configuration (one runtime for the process).
void EnsureRuntime(const CWnd& host) {
  // Later calls stop here, so the account and settings of the first start stay in force until a
  // shutdown clears the started flag.
  if (BrowserRuntime::Started()) return;
  QVConfig* config = nbui::controls::HeldConfigOf(&host);
  BrowserRuntime::Start(config ? config->OwnerId() : std::string("user"));
  // The Started call above has already built the runtime's static state, so at exit this handler
  // runs before that state is destroyed. Running after an explicit shutdown does no harm: the
  // profile pointer is already null.
  std::atexit(&BrowserRuntime::Shutdown);
  const BrowserEngineSettings& s = *BrowserRuntime::Settings();
  plat::BrowserSettings settings;
  settings.storagePath = s.storagePath.string();
  settings.product = "Nimbrel/" + s.productVersion;
  settings.locale = s.locale;
  settings.logFile = s.logFile.string();
  plat::SetBrowserSettings(std::move(settings));
}

class LiveBrowserPage final : public BrowserPage {
 public:
  LiveBrowserPage(CWnd& host, const RECT& client, const BrowserPageOptions& options, BrowserPageCallbacks callbacks)
      : view_(host, client, plat::BrowserView::Options{options.bridge, options.engineCommands, options.stayOnOrigin},
              plat::BrowserView::Callbacks{std::move(callbacks.loaded), std::move(callbacks.message)}) {}
  void Load(const std::string& url) override { view_.Load(url); }
  void RunScript(const std::string& code) override { view_.RunScript(code); }
  void SendToPage(const std::string& jsonArray) override { view_.SendToPage(jsonArray); }
  void SetGeometry(const RECT& client) override { view_.SetGeometry(client); }
  std::string Url() const override { return view_.Url(); }

 private:
  plat::BrowserView view_;
};

}  // namespace

void UseLiveBrowser() {
  // The HTML windows' pages are web pages in the same engine runtime.
  HTMLBaseWnd::SetViewPreparer([](CWnd& host) {
    EnsureRuntime(host);
    plat::AllowWebPagesIn(host);
  });
  SetBrowserPageFactory([](CWnd& host, const RECT& client, const BrowserPageOptions& options,
                           BrowserPageCallbacks callbacks) -> std::unique_ptr<BrowserPage> {
    EnsureRuntime(host);
    return std::make_unique<LiveBrowserPage>(host, client, options, std::move(callbacks));
  });
}

void ShutdownLiveBrowser() {
  CloseTestBrowserWindows();
  HTMLLoggedInWnd::ResetLogin();
  // The engine goes before the runtime because its storage lies in the profile folder. Once the
  // lock is let go, another process may remove that folder as stale.
  plat::ShutdownWebEngine();
  BrowserRuntime::Shutdown();
}

}  // namespace nbui::browser
