#pragma once
// The page host: loads a page into a window's client area, runs callbacks once the page is
// ready, hands out the page's elements and calls page script. The backend that shows the
// page is chosen process-wide; the headless one parses the page from the res:// table and
// posts its readiness to the host window, so pages run without a browser.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Wnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/settings/PageParts.h"

namespace nbui::html {

class NBHTMLControlImpl;

// What shows a page. Load reports the document through ready() (on the user-interface
// thread, later); writes to the document go to it through the element model.
class HtmlBackend {
 public:
  virtual ~HtmlBackend() = default;
  virtual void Load(std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) = 0;
  // Shows markup in place of the page (its address kept); false leaves it to the host's parse.
  virtual bool Write(std::string_view markup, std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) {
    return false;
  }
  // Script call with its parameters in call order; the result is empty at once.
  virtual void CallScript(std::string_view name, const std::vector<ComVariant>& params) = 0;
  virtual void Resize(const plat::RECT& client) {}
  // Brings the model up to date with the page before it is read (at most timeoutMs).
  virtual void Sync(int timeoutMs) {}
};

// Makes the backend of a new host (null restores the headless one).
using HtmlBackendFactory = std::function<std::unique_ptr<HtmlBackend>(NBHTMLControlImpl& host)>;
void SetHtmlBackendFactory(HtmlBackendFactory factory);

// The message the host window gets when a load is ready (wParam: the load's number).
constexpr UINT kHtmlReadyMessage = WM_APP + 0x135;

// Script arguments as a JSON array, in call order.
std::string HtmlScriptArgsJson(const std::vector<ComVariant>& params);

class NBHTMLControlImpl : public std::enable_shared_from_this<NBHTMLControlImpl> {
 public:
  explicit NBHTMLControlImpl(plat::CWnd* host) : host_(host) {}
  ~NBHTMLControlImpl();

  plat::CWnd* Host() const { return host_; }
  bool Active() const { return active_; }
  int ReadyState() const { return readyState_; }
  const std::shared_ptr<HtmlDocument>& Document() const { return document_; }

  int32_t CreateViewer();
  void Navigate(std::string_view url);
  int32_t WriteHTML(std::string_view html);
  void CallWhenReady(std::function<void()> callback);
  void OnSize();
  void InvokeScript(std::string_view name, std::vector<ComVariant> args);
  // The posted readiness of load number `load`.
  void OnReadyPosted(uint64_t load);
  // Drops the document's handlers, the queued callbacks and any readiness still posted.
  void Teardown();
  HtmlBackend* Backend() const { return backend_.get(); }
  // Before the viewer is made: the markup shown is not ours, so the page's own scripts never
  // run and nothing remote loads (headless pages run no script anyway).
  void SetInertPages(bool on) { inertPages_ = on; }
  bool InertPages() const { return inertPages_; }
  // What the shown page lays out (the live backend tells it as it changes; zero until then):
  // the page it lies on holds it, and its layout is told again.
  void SetLaidOutSize(plat::SIZE size);
  plat::SIZE LaidOutSize() const { return laidOut_; }

 private:
  void StartLoad(std::function<void(std::function<void(std::shared_ptr<HtmlDocument>)>)> load);
  plat::CWnd* host_;
  bool active_ = false;
  bool inertPages_ = false;
  plat::SIZE laidOut_{};
  int readyState_ = 0;
  uint64_t load_ = 0;
  std::shared_ptr<HtmlDocument> document_, pending_;
  std::deque<std::function<void()>> queue_;
  std::unique_ptr<HtmlBackend> backend_;
};

class NBHTMLControlBase {
 public:
  explicit NBHTMLControlBase(plat::CWnd* host);
  ~NBHTMLControlBase();

  void LoadURL(std::string_view url);
  int32_t CreateViewer() { return impl_->CreateViewer(); }
  int32_t WriteHTML(std::string_view html) { return impl_->WriteHTML(html); }
  void CallWhenReady(std::function<void()> callback) { impl_->CallWhenReady(std::move(callback)); }
  void OnSize() { impl_->OnSize(); }
  // Brings the model up to date with the page; false when the host or its window went
  // meanwhile (the caller then touches nothing of it).
  bool Sync(int timeoutMs);
  // False (out untouched) while no page is ready.
  bool GetAllElements(ComPtr<HtmlElementCollection>& out) const;
  // Automation order: args[0] is the last parameter. The result is empty at once.
  ComVariant InvokeScript(std::string_view name, std::vector<ComVariant> args);

  // A host window that is not an NBHTMLControl passes its messages here first.
  bool HandleHostMessage(UINT message, WPARAM wParam, LPARAM lParam);
  const std::shared_ptr<NBHTMLControlImpl>& Impl() const { return impl_; }
  // The shown document (tests type and click through it).
  std::shared_ptr<HtmlDocument> Document() const { return impl_->Document(); }

 private:
  std::shared_ptr<NBHTMLControlImpl> impl_;
};

// A child window hosting one page (control 1213 of the HTML page templates).
class NBHTMLControl : public NBHTMLControlBase, public plat::CWnd, public nbui::settings::LaidOutContent {
 public:
  static constexpr const char* kClassName = "NBHTMLControl";
  static constexpr int kControlId = 1213;
  NBHTMLControl();
  ~NBHTMLControl() override;
  // Ctrl+C in a text input puts its selected text on the clipboard (the key goes on).
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  plat::SIZE LaidOutSize() const override { return Impl()->LaidOutSize(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The headless backend's script stand-ins: name -> function of the parameters in call order.
using HtmlScriptStandIn = std::function<void(const std::vector<ComVariant>& params)>;
void RegisterHtmlScriptStandIn(std::string name, HtmlScriptStandIn standIn);
void ClearHtmlScriptStandIns();

}  // namespace nbui::html
