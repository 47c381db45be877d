#pragma once
// The settings-page fixture: a trader logged in to the simulated configuration server (its
// request log kept), a host window over the fake window backend, the settings dialog opened
// on a tab, the headless documents of its HTML pages driven as a user would, and the
// requests that reached the server once a marker row proves every earlier one has come.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/ConfigServer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/settings/QVOptionsDlg.h"
#include "tests/support/FakeCommandGroupHost.h"

namespace settingstest {

class SettingsPageFixture : public apptest::AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  static constexpr const char* kUser = "pages";
  static constexpr const char* kPassword = "Pages-Pw-4";

  void SetUp() override {
    EnsureGuiTestApp();
    AppFixture::SetUp();
    nbui::controls::QVResources::Get();
    server_.AddUser(kUser, kPassword);
    server_.SetRequestLog([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(line);
    });
  }
  void TearDown() override {
    dialog_.reset();
    host_.reset();
    login_.reset();
    config_.reset();
    if (app_) {
      app_->Shutdown("test end", false);
      app_->GetLogSession().Drain();
    }
    app_.reset();
    AppFixture::TearDown();
  }

  // For pages that need the commands section: its library registered before the login, the
  // hot-key hooks quiet. Called before SetUp.
  static void UseCommandsSection() {
    nbcommands::RegisterCommandsLibrary();
    nbcommands::QVConfigCommands::Hooks().removeHotKey = [] {};
    nbcommands::QVConfigCommands::Hooks().setHotKey = [](void*, unsigned, int, int, int, unsigned) {};
  }

  // Seeds the trader's rows and logs in.
  void LogIn(const nbconfig::ConfigRows& rows = {});

  // The global quote data record the pages read, their application's: set before the login,
  // the application starts with it; after, it replaces the application's.
  void SetQuoteData(std::shared_ptr<const nbmarketdata::GlobalQuoteData> record) {
    quoteData_ = record;
    if (app_) app_->MarketData().Quotes().SetQuoteData(std::move(record));
  }
  std::shared_ptr<const nbmarketdata::GlobalQuoteData> QuoteData() const {
    return app_ ? app_->MarketData().Quotes().QuoteData() : quoteData_;
  }

  nbui::settings::QVOptionsDlg& OpenDialog(UINT tab) {
    dialog_ = std::make_unique<nbui::settings::QVOptionsDlg>(tab, host_.get(), config_.get(), app_.get());
    EXPECT_TRUE(dialog_->Create(nbui::settings::QVOptionsDlg::kTemplate, host_.get()));
    return *dialog_;
  }
  // OK and Cancel as the dialog's buttons do.
  void PressOK() { dialog_->OnOK(); }
  void PressCancel() { dialog_->OnCancel(); }

  static bool WaitLoaded(nbui::html::QVFormWindowsHtml& page) {
    return apptest::PumpUntil([&] { return page.loaded && page.control.Document() != nullptr; });
  }
  // The element helpers below take any page with a control and its element collection.
  template <class Page>
  static nbui::html::HtmlElement::Ptr El(Page& page, const std::string& id) {
    auto doc = page.control.Document();
    return doc ? doc->FindByIdOrName(nbui::html::HtmlText::Utf8OrAnsiToWide(id)) : nullptr;
  }
  template <class Page>
  static bool IsChecked(Page& page, const std::string& id) {
    auto e = El(page, id);
    return e && e->Checked();
  }
  template <class Page>
  static void Click(Page& page, const std::string& id) {
    auto e = El(page, id);
    ASSERT_TRUE(e) << id;
    page.control.Document()->Click(e);
  }
  template <class Page>
  static std::string Value(Page& page, const std::string& id) {
    auto e = El(page, id);
    return e ? nbui::html::HtmlText::WideToUtf8(e->Value().value_or(u"")) : std::string("<none>");
  }
  template <class Page>
  static void SetValue(Page& page, const std::string& id, const std::string& text) {
    auto e = El(page, id);
    ASSERT_TRUE(e) << id;
    e->SetValue(nbui::html::HtmlText::Utf8OrAnsiToWide(text));
    page.control.Document()->Fire(e, "change");
  }

  // Selects the option of that value, as choosing it does.
  template <class Page>
  static void Choose(Page& page, const std::string& id, const std::string& value) {
    nbui::html::ComPtr<nbui::html::HtmlElementCollection> all;
    ASSERT_TRUE(page.GetAllElements(all));
    ASSERT_TRUE(nbui::html::HtmlDoc(all).SelectValue<std::string>(id, value)) << id << " " << value;
    page.control.Document()->Fire(El(page, id), "change");
  }
  // The value of the selected option of a select.
  template <class Page>
  static std::string Chosen(Page& page, const std::string& id) {
    nbui::html::ComPtr<nbui::html::HtmlElementCollection> all;
    std::string value = "<none>";
    if (page.GetAllElements(all)) nbui::html::HtmlDoc(all).GetSelectedValue<std::string>(id, value);
    return value;
  }

  // The requests since the last call, once a marker row sent after them has arrived (the
  // connection keeps their order); the marker itself is left out.
  std::vector<std::string> SettledRequests();

 private:
  // Ahead of the server: its thread logs requests into them until the server has gone.
  std::mutex mutex_;
  std::vector<std::string> requests_;

 protected:
  nbsim::ConfigServer server_;
  plat::WindowLayerFakeBackend fake_;
  std::unique_ptr<nbbusiness::Application> app_;
  std::shared_ptr<const nbmarketdata::GlobalQuoteData> quoteData_;
  std::shared_ptr<nbconfig::QVConfig> config_;
  std::unique_ptr<nbbusiness::LoginSequence> login_;
  std::unique_ptr<plat::CWnd> host_;
  std::unique_ptr<nbui::settings::QVOptionsDlg> dialog_;

 private:
  int markers_ = 0;
};

}  // namespace settingstest
