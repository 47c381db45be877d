/*
 * Loads pages into a host window, runs callbacks when they are ready and passes script calls and
 * sizes on to the backend. A load goes through StartLoad: the backend hands over a document, which
 * waits in pending_ until the posted kHtmlReadyMessage reaches the host window; OnReadyPosted then
 * makes it document_ and runs the queue. The number load_ ties these steps together, and an answer
 * with an outdated number is ignored. The window must therefore exist before CreateViewer and pass
 * its messages to HandleHostMessage.
 */
#include "ui/html/NBHTMLControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/settings/PageParts.h"

using plat::CF_UNICODETEXT;
using plat::CWnd;
using plat::CloseClipboard;
using plat::EmptyClipboard;
using plat::GMEM_MOVEABLE;
using plat::GetKeyState;
using plat::GlobalAlloc;
using plat::GlobalFree;
using plat::GlobalLock;
using plat::GlobalUnlock;
using plat::HGLOBAL;
using plat::MSG;
using plat::OpenClipboard;
using plat::RECT;
using plat::SetClipboardData;

namespace nbui::html {

namespace {

std::map<std::string, HtmlScriptStandIn>& StandIns() {
  static std::map<std::string, HtmlScriptStandIn> standIns;
  return standIns;
}

// Parses pages from the res:// table; readiness is posted to the host window.
class HeadlessHtmlBackend final : public HtmlBackend {
 public:
  // A refused or unknown address still reports a document, parsed from empty markup, so callbacks
  // queued for the page run all the same. ready is called within Load itself; the delay comes from
  // the message StartLoad posts.
  void Load(std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) override {
    const auto name = HtmlResourceNameFromUrl(url);
    std::string_view markup;
    if (name) {
      if (auto page = FindHtmlResource(*name)) markup = *page;
      else HtmlDebugLog("res: no page named \"" + *name + "\" (404)");
    } else if (url != "about:blank") {
      HtmlDebugLog("html: refused to load \"" + std::string(url) + "\"");
    }
    ready(HtmlDocument::Parse(markup, std::string(url)));
  }
  void CallScript(std::string_view name, const std::vector<ComVariant>& params) override {
    auto it = StandIns().find(std::string(name));
    if (it != StandIns().end() && it->second) it->second(params);
  }
};

HtmlBackendFactory& Factory() {
  static HtmlBackendFactory factory;
  return factory;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // U+2028 and U+2029 end a line in script text: escaped so the text stays one literal.
    if (c == 0xE2 && utf8.substr(i, 3) == "\xE2\x80\xA8") {
      out += "\\u2028";
      i += 2;
      continue;
    }
    if (c == 0xE2 && utf8.substr(i, 3) == "\xE2\x80\xA9") {
      out += "\\u2029";
      i += 2;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

void SetHtmlBackendFactory(HtmlBackendFactory factory) { Factory() = std::move(factory); }

void RegisterHtmlScriptStandIn(std::string name, HtmlScriptStandIn standIn) { StandIns()[std::move(name)] = std::move(standIn); }

void ClearHtmlScriptStandIns() { StandIns().clear(); }

// Values JSON cannot express become null: an empty variant, an object reference, a null text and a
// double that is NaN or infinite. Each still takes its place, so later parameters do not shift.
std::string HtmlScriptArgsJson(const std::vector<ComVariant>& params) {
  std::string out = "[";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) out += ',';
    const auto& v = params[i].Get();
    if (std::holds_alternative<std::monostate>(v) || std::holds_alternative<HtmlDispatchRef>(v)) out += "null";
    else if (const bool* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
    else if (const int32_t* n = std::get_if<int32_t>(&v)) out += HtmlText::IntegerText(*n);
    else if (const uint32_t* u = std::get_if<uint32_t>(&v)) out += HtmlText::UnsignedText(*u);
    else if (const double* d = std::get_if<double>(&v)) out += std::isfinite(*d) ? HtmlText::FixedText(*d, 0, 16) : "null";
    else if (const auto* s = std::get_if<std::optional<std::u16string>>(&v); s && *s) AppendJsonString(out, HtmlText::WideToUtf8(**s));
    else out += "null";
  }
  return out + "]";
}

// ---- the host's state ----

NBHTMLControlImpl::~NBHTMLControlImpl() { Teardown(); }

int32_t NBHTMLControlImpl::CreateViewer() {
  if (!host_ || !host_->GetSafeHwnd()) return HtmlStatus::kFail;
  // An existing backend is kept. A factory that is unset or returns null leads to the headless
  // backend.
  if (!backend_) backend_ = Factory() ? Factory()(*this) : nullptr;
  if (!backend_) backend_ = std::make_unique<HeadlessHtmlBackend>();
  active_ = true;
  return HtmlStatus::kOk;
}

void NBHTMLControlImpl::StartLoad(std::function<void(std::function<void(std::shared_ptr<HtmlDocument>)>)> load) {
  if (document_) document_->Discard();
  if (pending_) pending_->Discard();
  document_.reset();
  pending_.reset();
  readyState_ = 1;
  // Raised before load() runs, because a backend may answer within that call. With load 2 begun, a
  // late answer to load 1 finds 1 != 2 and is dropped.
  const uint64_t number = ++load_;
  // Weak, so a backend that holds the callback neither keeps this state alive nor reaches it once
  // it is gone.
  std::weak_ptr<NBHTMLControlImpl> weak = weak_from_this();
  load([weak, number](std::shared_ptr<HtmlDocument> doc) {
    auto self = weak.lock();
    if (!self || number != self->load_ || !self->host_ || !self->host_->GetSafeHwnd()) return;
    self->pending_ = std::move(doc);
    // Posted rather than handled here, so queued callbacks do not run inside the caller's LoadURL,
    // and document_ stays null until the message arrives.
    self->host_->PostMessage(kHtmlReadyMessage, static_cast<WPARAM>(number), 0);
  });
}

void NBHTMLControlImpl::Navigate(std::string_view url) {
  if (!active_ || !backend_) return;
  std::string address = HtmlText::WideToUtf8(HtmlText::Utf8OrAnsiToWide(url));
  StartLoad([this, address](auto ready) { backend_->Load(address, std::move(ready)); });
}

int32_t NBHTMLControlImpl::WriteHTML(std::string_view html) {
  // Needs a page that is already ready, and the call itself drops that page: a second WriteHTML
  // before the next readiness fails.
  if (!document_) return HtmlStatus::kFail;
  std::string markup(html);
  // Copied now, since StartLoad releases document_ before it runs the lambda.
  const std::string url = document_->Url();
  StartLoad([this, markup, url](auto ready) {
    if (!backend_ || !backend_->Write(markup, url, ready)) ready(HtmlDocument::Parse(markup, url));
  });
  return HtmlStatus::kOk;
}

void NBHTMLControlImpl::OnReadyPosted(uint64_t load) {
  if (load != load_ || !pending_) return;  // a later load replaced this one
  document_ = std::move(pending_);
  readyState_ = 4;
  // The queue is emptied before any callback runs, so a callback that starts another load can
  // queue new ones for it without their running in this loop.
  auto callbacks = std::move(queue_);
  queue_.clear();
  // Keeps this object alive if a callback destroys the host.
  auto self = shared_from_this();
  for (auto& callback : callbacks) {
    if (callback) callback();
  }
}

void NBHTMLControlImpl::CallWhenReady(std::function<void()> callback) {
  if (readyState_ == 4) {
    if (callback) callback();
  } else {
    queue_.push_back(std::move(callback));
  }
}

void NBHTMLControlImpl::OnSize() {
  if (!active_ || !host_ || !host_->GetSafeHwnd() || !backend_) return;
  RECT client{};
  host_->GetClientRect(&client);
  backend_->Resize(client);
}

void NBHTMLControlImpl::SetLaidOutSize(plat::SIZE size) {
  // An unchanged size ends here, so a new layout that comes to the same result does not set off
  // another one.
  if (size.cx == laidOut_.cx && size.cy == laidOut_.cy) return;
  // Stored before anyone is told, so that LaidOutSize() already gives the new size during the
  // layout that follows.
  laidOut_ = size;
  if (!host_ || !host_->GetSafeHwnd()) return;
  if (auto* page = dynamic_cast<QVFormWindowsHtml*>(host_->GetParent()))
    page->HoldLaidOutPage();
  else
    nbui::settings::pageparts::RetellAround(*host_);
}

void NBHTMLControlImpl::InvokeScript(std::string_view name, std::vector<ComVariant> args) {
  // Calls made before the page is ready are dropped, not queued; CallWhenReady can hold them back.
  if (!document_ || !backend_) return;
  // Reverses automation order: args {3, 2, 1} reach the script as (1, 2, 3).
  std::vector<ComVariant> params(std::make_move_iterator(args.rbegin()), std::make_move_iterator(args.rend()));
  backend_->CallScript(name, params);
}

// May run several times: the destructors of the control, its base and this state each call it.
// Pointers are tested and cleared, so a later run finds nothing to discard.
void NBHTMLControlImpl::Teardown() {
  ++load_;  // readiness still posted finds no load
  queue_.clear();
  if (document_) document_->Discard();
  if (pending_) pending_->Discard();
  document_.reset();
  pending_.reset();
  backend_.reset();
  active_ = false;
}

// ---- the host ----

NBHTMLControlBase::NBHTMLControlBase(CWnd* host) : impl_(std::make_shared<NBHTMLControlImpl>(host)) {}

// Called outright because others may share the state through Impl() and keep it alive after the
// host has gone.
NBHTMLControlBase::~NBHTMLControlBase() { impl_->Teardown(); }

void NBHTMLControlBase::LoadURL(std::string_view url) {
  CWnd* host = impl_->Host();
  if (!host || !host->GetSafeHwnd()) return;
  if (!impl_->Active()) impl_->CreateViewer();
  if (impl_->Active()) impl_->Navigate(url);
}

bool NBHTMLControlBase::Sync(int timeoutMs) {
  // The wait runs the event loop: the host may be freed meanwhile, or its window destroyed
  // while whoever holds the host lets it go (a settings page whose window closed).
  std::weak_ptr<NBHTMLControlImpl> alive = impl_;
  CWnd* host = impl_->Host();
  const bool shown = host != nullptr && host->GetSafeHwnd() != nullptr;
  if (auto* backend = impl_->Backend()) backend->Sync(timeoutMs);
  // Expiry is tested first, because a freed host lets go of its state and must not be asked for
  // its window. A host that had no window before the wait is not reported as lost.
  return !alive.expired() && (!shown || host->GetSafeHwnd() != nullptr);
}

bool NBHTMLControlBase::GetAllElements(ComPtr<HtmlElementCollection>& out) const {
  const auto& doc = impl_->Document();
  if (!doc || impl_->ReadyState() != 4) return false;
  out.Release();
  out.Set(HtmlElementCollection::AllOf(doc), HtmlStatus::kOk);
  return true;
}

ComVariant NBHTMLControlBase::InvokeScript(std::string_view name, std::vector<ComVariant> args) {
  impl_->InvokeScript(name, std::move(args));
  return ComVariant();
}

bool NBHTMLControlBase::HandleHostMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == kHtmlReadyMessage) {
    impl_->OnReadyPosted(static_cast<uint64_t>(wParam));
    return true;
  }
  // The backend learns the new size, but the message is not claimed, so the window still handles
  // it as well.
  if (message == WM_SIZE) impl_->OnSize();
  return false;
}

// The CWnd part is not built yet when the base receives this pointer; the base may store it but
// not call through it.
NBHTMLControl::NBHTMLControl() : NBHTMLControlBase(this) {}

NBHTMLControl::~NBHTMLControl() {
  Impl()->Teardown();  // handlers and pending readiness go before the window
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL NBHTMLControl::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SIZE) {
    NBHTMLControlBase::OnSize();
    return FALSE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == 'C' && GetKeyState(VK_CONTROL) < 0 && Document()) {
    const auto active = Document()->ActiveElement();
    if (active && active->Tag() == "input") {
      const std::u16string selected = active->SelectedText();
      std::wstring text;  // the layer's wide characters are whole code points
      for (size_t i = 0; i < selected.size(); ++i) {
        char32_t cp = selected[i];
        // A pair becomes one character and ++i steps over its second half; an unpaired unit is
        // copied as it is.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < selected.size() && selected[i + 1] >= 0xDC00 && selected[i + 1] <= 0xDFFF)
          cp = 0x10000 + ((cp - 0xD800) << 10) + (selected[++i] - 0xDC00);
        text += static_cast<wchar_t>(cp);
      }
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
      if (!block) return TRUE;
      auto* out = static_cast<wchar_t*>(GlobalLock(block));
      std::copy(text.begin(), text.end(), out);
      out[text.size()] = 0;
      GlobalUnlock(block);
      if (OpenClipboard(GetSafeHwnd())) {
        EmptyClipboard();
        // From here the block belongs to the clipboard; the branch below frees it when the
        // clipboard could not be opened.
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
      } else {
        GlobalFree(block);
      }
    }
  }
  return FALSE;
}

LRESULT NBHTMLControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter belongs to the page (its inputs and lists act on it), not to the dialog's OK.
  if (message == WM_GETDLGCODE && wParam == VK_RETURN) return DLGC_WANTALLKEYS;
  // Readiness ends here; other messages, WM_SIZE among them, go on to CWnd.
  if (HandleHostMessage(message, wParam, lParam)) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::html
