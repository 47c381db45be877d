/*
 * Runs the settings pages on which a test window's address or the chat's tokens are edited. Both
 * kinds attach change handlers in OnReady and read the input in SaveHtml, which does nothing
 * before the page is loaded or while changes are suppressed. An address page writes straight into
 * the window's own address and keeps the opening one for Cancel, whereas the chat page edits its
 * own token copies and hands them to the window on OK.
 */
#include "ui/browser/TestWindowPages.h"

#include <boost/json.hpp>

#include <filesystem>

#include "ui/browser/BrowserWindows.h"
#include "ui/browser/ContentWindows.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"

using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using nbconfig::ValueString;
using plat::CWnd;
using nbui::controls::FileDialog;

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::FocusPageElement;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;

namespace nbui::browser {

namespace json = boost::json;

namespace {

constexpr nbui::html::RpRect kPageRect{0, 2, 766, 254};

}  // namespace

// ---- the address pages

FormAddressPage::FormAddressPage(QVBaseWnd2& window, CWnd* parent, const char* page, ValueString& address,
                                 std::string fallback, Reload reload)
    : LoadSaveHtmlPage(&window, parent, GetResourceUrlPrefix() + page, kPageRect),
      address(address),
      opening(address.value),
      fallback_(std::move(fallback)),
      reload_(std::move(reload)) {}

FormAddressPage::~FormAddressPage() {
  *alive_ = false;
  // The sinks were given this page as their target, so they are let go while it still exists.
  HTMLEventSinks::Release(sinks);
}

void FormAddressPage::InitValues(QVConfig* c) { QVFormWindowsHtml::InitValues(c); }

void FormAddressPage::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  // Filling the input must not count as an edit: while this lives, SaveHtml returns at once.
  Suppress quiet(*this);
  HtmlDoc(all).SetValue("url", address.value);
}

void FormAddressPage::SaveHtml() {
  if (!loaded || suppressCount > 0) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  std::string url;
  // The element itself is looked up first because GetValue can't tell an empty input from a
  // missing one. Emptying the input therefore stores an empty address, and only a page without the
  // input stores the fallback.
  if (HtmlDoc(all).GetElement("url")) {
    HtmlDoc(all).GetValue("url", url);  // an empty input reads as absent: the address is then empty
    address.Set(url, true);
  } else {
    address.Set(fallback_, true);
  }
}

void FormAddressPage::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    AttachEventProperty(doc.GetElement("url"), "onpropertychange", elementHandler);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("browse_html").shared(), this, &FormAddressPage::OnBrowse);
  }
  QVFormWindowsHtml::OnReady();
  std::weak_ptr<bool> alive = alive_;
  // kFocusDelay is 2,000,000 ticks of 100 ns, so the input gets the focus 200 ms after ready. The
  // weak flag is tested before any member is touched.
  Post(
      [this, alive] {
        if (auto a = alive.lock(); a && *a && loaded) FocusPageElement(*this, "url");
      },
      kFocusDelay);
}

// The window is reloaded only after the page's values were taken; when that fails, or reload_ is
// empty, nothing is loaded.
void FormAddressPage::PassValues(QVConfig* c) {
  if (!PassValuesFromPage(c)) return;
  if (reload_) reload_(address.value);
}

bool FormAddressPage::OKToCancel() {
  // Undoes what SaveHtml wrote while the page was open. Nothing is reloaded, as only PassValues
  // calls reload_.
  address.Set(opening, true);
  return true;
}

void FormAddressPage::OnBrowse(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  std::string current;
  HtmlDoc(all).GetValue("url", current);
  // Splits the present address for the dialog: pages/test.htm gives the name test.htm and the
  // folder pages.
  const std::filesystem::path path(current);
  auto dialog = FileDialog::Create("HTML", "htm", path.filename().string(), path.parent_path().string(), 0x1000C);
  if (!dialog || !dialog->Show(false)) return;
  const std::string chosen = dialog->chosenPath;
  if (!GetAllElements(all)) return;  // the page went while the dialog was open
  Suppress quiet(*this);
  HtmlDoc(all).SetValue("url", chosen);
}

FormBrowserTestWnd::FormBrowserTestWnd(QVBaseWnd2& window, CWnd* parent, ValueString& address, Reload reload)
    : FormAddressPage(window, parent, kPage, address, kDemonstrationPage, std::move(reload)) {}

FormHtmlTestWnd::FormHtmlTestWnd(QVBaseWnd2& window, CWnd* parent, ValueString& address, Reload reload)
    : FormAddressPage(window, parent, kPage, address, kDemonstrationPage, std::move(reload)) {}

FormHtmlTestLoggedInWnd::FormHtmlTestLoggedInWnd(QVBaseWnd2& window, CWnd* parent, ValueString& address,
                                                 std::string fallback, Reload reload)
    : FormAddressPage(window, parent, FormHtmlTestWnd::kPage, address, std::move(fallback), std::move(reload)) {}

// ---- the chat's testing page

void FormAIChatWnd::ReadTokens(const std::string& text, std::string& access, std::string& refresh) {
  // With an error code, parse reports malformed text instead of throwing, so half-typed text just
  // leaves both tokens as they were.
  boost::system::error_code ec;
  const json::value v = json::parse(text, ec);
  if (ec || !v.is_object()) return;
  const json::object& o = v.get_object();
  const json::value* a = o.if_contains("access_token");
  if (!a || !a->is_string()) return;
  // Stored before the refresh token is looked at: {"access_token":"a"} sets access to a and leaves
  // refresh unchanged.
  access = std::string(a->get_string());
  const json::value* r = o.if_contains("refresh_token");
  if (!r || !r->is_string()) return;
  refresh = std::string(r->get_string());
}

FormAIChatWnd::FormAIChatWnd(NBAIChatWnd& window, CWnd* parent)
    : QVFormWindowsHtml(&window, parent, GetResourceUrlPrefix() + kPage, kPageRect), window(window) {}

FormAIChatWnd::~FormAIChatWnd() {
  *alive_ = false;
  access.assign(access.size(), '\0');
  refresh.assign(refresh.size(), '\0');
}

void FormAIChatWnd::InitValues(QVConfig* c) {
  QVFormWindowsHtml::InitValues(c);
  access = window.AccessToken();
  refresh = window.RefreshToken();
}

void FormAIChatWnd::PassValues(QVConfig* c) {
  if (!PassValuesFromPage(c)) return;
  window.SetTokens(access, refresh);
}

void FormAIChatWnd::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) AttachEventProperty(HtmlDoc(all).GetElement("auth_json"), "onpropertychange", elementHandler);
  QVFormWindowsHtml::OnReady();
  std::weak_ptr<bool> alive = alive_;
  // Posted through the window, so the call can come after this page is destroyed; the flag then
  // can't be locked and the lambda does nothing.
  window.Observer::Post(
      [this, alive] {
        if (auto a = alive.lock(); a && *a && loaded && control.GetSafeHwnd()) control.SetFocus();
      },
      FormAddressPage::kFocusDelay);
}

void FormAIChatWnd::SaveHtml() {
  if (!loaded || suppressCount > 0) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  std::string text;
  if (!HtmlDoc(all).GetValue("auth_json", text)) return;
  ReadTokens(text, access, refresh);
}

}  // namespace nbui::browser
