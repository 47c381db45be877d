#pragma once
// The windows on the browser window base: the assistant chat, which hands the trader's web
// tokens to its page through the bridge (only while the page is on the configured chat
// address's origin, and never into a log), and the browser test window. User-interface
// thread only.
#include <functional>
#include <string>

#include "config/ValueAtomic.h"
#include "ui/browser/BrowserBaseWnd.h"

namespace nbui::browser {

class NBAIChatWnd : public BrowserBaseWnd {
 public:
  // The script that gives the page nb_from_host and its token request.
  static const char* const kBridgeScript;
  // Asks for the web tokens (access, refresh, unused); the current configuration's by default.
  using TokenRequester = std::function<void(std::function<void(const std::string&, const std::string&, const std::string&)>)>;
  static void SetTokenRequester(TokenRequester requester);

  explicit NBAIChatWnd(const nbui::frame::WindowContext& context);
  ~NBAIChatWnd() override;

  void InitAuth();
  void SetTokens(const std::string& access, const std::string& refresh);
  void OnPageMessage(const nbcommon::EngineListPtr& list);
  const std::string& AccessToken() const { return access_; }
  const std::string& RefreshToken() const { return refresh_; }
  // The base pages and, in test mode, "Testing".
  frame::SettingsPageList CreateSettingsForm() override;

 protected:
  void OnInitialized() override;
  void OnReady() override;

 private:
  void SendEvent(const nbcommon::EngineValuePtr& detail, bool log);
  void HandleEvent(const std::string& name, const nbcommon::EngineValuePtr& detail);
  std::string access_, refresh_;
  bool pageHandlerAdded_ = false;
};

// A dictionary's text with the values of access_token and refresh_token masked.
std::string MaskedValueText(const nbcommon::EngineValuePtr& value);

// The developer's browser: the address in its setting "U".
class NBBrowserTestWnd : public BrowserBaseWnd {
 public:
  explicit NBBrowserTestWnd(const nbui::frame::WindowContext& context);
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void Browse(const std::string& url);
  nbconfig::ValueString& Address() { return address_; }
  // The base pages and "Extension".
  frame::SettingsPageList CreateSettingsForm() override;

 protected:
  void OnInitialized() override;

 private:
  nbconfig::ValueString address_;
};

// The developer's top-level browser window "Browser" on the demonstration page (the
// "BrowserTest" command). The windows close themselves with the program (CloseTestBrowserWindows).
void OpenTestBrowserWindow();
size_t TestBrowserWindowCount();
void CloseTestBrowserWindows();

frame::QVWnd* NewNBAIChatWnd(nbui::frame::WindowContext& context);
frame::QVWnd* NewNBBrowserTestWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::browser
