#pragma once
// The settings pages of the browser and HTML test windows and of the assistant chat: the
// address page family ("Extension": the window's address "U", reloaded on OK, put back on
// Cancel, with a file picker) and the chat's "Testing" page, on which a developer pastes an
// authentication answer whose two tokens go to the page on OK. User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "config/ValueAtomic.h"
#include "runtime/Observer.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::browser {

class NBAIChatWnd;

// One member of the address page family.
class FormAddressPage : public nbui::html::LoadSaveHtmlPage, public nbrt::Observer {
 public:
  // 100-ns ticks from the page's ready to the focus on its address input.
  static constexpr int64_t kFocusDelay = 2'000'000;
  using Reload = std::function<void(const std::string& url)>;

  // page: the resource's name; address: the window's "U"; fallback: the address a page
  // without its input saves; reload: loads the window again.
  FormAddressPage(frame::QVBaseWnd2& window, plat::CWnd* parent, const char* page, nbconfig::ValueString& address, std::string fallback,
                  Reload reload);
  ~FormAddressPage() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnBrowse(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  std::string GetName() const override { return "FormAddressPage"; }

  nbconfig::ValueString& address;
  const std::string opening;  // "U" when the page was made
  nbui::html::HTMLEventSinkMap<FormAddressPage> sinks;

 private:
  std::string fallback_;
  Reload reload_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The browser test window's page ("/BrowserTestWnd.htm").
class FormBrowserTestWnd final : public FormAddressPage {
 public:
  static constexpr const char* kPage = "/BrowserTestWnd.htm";
  FormBrowserTestWnd(frame::QVBaseWnd2& window, plat::CWnd* parent, nbconfig::ValueString& address, Reload reload);
};
// The HTML test windows' pages ("/HtmlTestWnd.htm").
class FormHtmlTestWnd final : public FormAddressPage {
 public:
  static constexpr const char* kPage = "/HtmlTestWnd.htm";
  FormHtmlTestWnd(frame::QVBaseWnd2& window, plat::CWnd* parent, nbconfig::ValueString& address, Reload reload);
};
class FormHtmlTestLoggedInWnd final : public FormAddressPage {
 public:
  FormHtmlTestLoggedInWnd(frame::QVBaseWnd2& window, plat::CWnd* parent, nbconfig::ValueString& address, std::string fallback,
                          Reload reload);
};

// The chat's "Testing" page ("/AIChatWnd.htm").
class FormAIChatWnd final : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/AIChatWnd.htm";
  FormAIChatWnd(NBAIChatWnd& window, plat::CWnd* parent);
  ~FormAIChatWnd() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  void OnReady() override;
  void UpdateHTMLFromConfig() override {}
  void UpdateConfigFromHTML() override { SaveHtml(); }
  void SaveHtml();

  // Reads "access_token", then "refresh_token" of a JSON object; an error ends the reading,
  // keeping what was read before it.
  static void ReadTokens(const std::string& json, std::string& access, std::string& refresh);

  NBAIChatWnd& window;
  std::string access, refresh;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A settings page hosting one of these forms; Cancel goes to the form.
template <class Form>
class HtmlFormPage final : public frame::FormHostPage<Form> {
 public:
  static constexpr UINT kTemplate = 11401;
  HtmlFormPage(frame::QVBaseWnd2& window, typename frame::FormHostPage<Form>::Maker maker)
      : frame::FormHostPage<Form>(kTemplate, window, std::move(maker)) {}
  bool OKToCancel() override { return !this->form || this->form->OKToCancel(); }
};

}  // namespace nbui::browser
