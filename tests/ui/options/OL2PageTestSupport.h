#pragma once
// The options quote settings pages' fixture on the headless page host: a trader's
// configuration with the commands section, options quote windows opened as the stand-in
// manager does, and a page opened on one of them and driven through its document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/frame/IWindowManager.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OptionsQuoteWnd.h"

namespace ol2test {

class PageHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct OL2PageFixture : testing::Test {
  struct Attached {
    Attached() {
      rt_test::AttachMain();
      plat::GuiApplication::EnsureCreated();
      RegisterCommandsLibrary();
    }
  } attached;
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  optiontest::OpenedWindows manager;
  PageHost host;
  std::unique_ptr<QVFormWindowsOL2Html> page;

  OL2PageFixture() {
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    IWindowManager::Install(&manager);
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1000, 600}, nullptr, 0);
  }
  ~OL2PageFixture() override {
    page.reset();
    manager.CloseAll();
    IWindowManager::Install(nullptr);
    fake.Pump();
    QVConfig::current = nullptr;
  }
  QVOptionsQuote* OpenWindow() {
    std::shared_ptr<Layout> layout = Layout::CreateForType("Option Level 2");
    if (!layout) return nullptr;
    manager.OpenDetachedWindow(layout, POINT{0, 0});
    return manager.windows.empty() ? nullptr : dynamic_cast<QVOptionsQuote*>(manager.windows.back());
  }
  template <class Page = QVFormWindowsOL2SettingsHTML>
  Page& Open(QVOptionsQuote& window) {
    auto made = std::make_unique<Page>(window, &host);
    Page& p = *made;
    page = std::move(made);
    page->config = &config;
    page->InitValues(&config);
    page->Activate(0);
    for (int i = 0; i < 50 && !page->loaded; ++i) plat::DrainThreadQueue(100);
    EXPECT_TRUE(page->loaded);
    return p;
  }
  HtmlDoc Doc() {
    ComPtr<HtmlElementCollection> all;
    page->GetAllElements(all);
    return HtmlDoc(all);
  }
  void Click(const char* id) { page->control.Document()->Click(Doc().GetElement(id).shared()); }
  bool IsChecked(const char* id) {
    bool on = false;
    return Doc().GetChecked(id, on) && on;
  }
  QVConfigOptionDefaults& O() { return *config.OptionDefaults(); }
  std::string Selected(const char* id) {
    std::string value;
    Doc().GetSelectedValue<std::string>(id, value);
    return value;
  }
  std::vector<std::string> OptionValues(const char* id) {
    std::vector<std::string> out;
    for (const auto& o : Doc().GetElement(id)->Options()) out.push_back(HtmlText::WideToUtf8(o->GetAttribute("value").value_or(u"")));
    return out;
  }
  void Type(const char* id, const std::string& text) { Doc().SetValue<std::string>(id, text); }
  std::string Text(const char* id) {
    std::string v;
    Doc().GetValue<std::string>(id, v);
    return v;
  }
  std::string CallPut(QVOptionsQuote& w) { return dynamic_cast<ValueString*>(w.FindValue("DCP"))->value; }
};

}  // namespace ol2test
