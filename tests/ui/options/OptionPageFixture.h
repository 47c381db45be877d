#pragma once
// An option window's settings pages on the headless page host: the application attached
// before the fake window backend, a trader's configuration made current, a host window, and
// a page opened on the window and driven through its document.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageDocument.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "tests/support/FakeConfigHosts.h"

namespace optiontest {

struct OptionPages : testing::Test {
  // The application before the fake backend, which it would otherwise replace; then what
  // the configuration needs registered before it is made.
  struct Attached {
    explicit Attached(void (*beforeConfig)()) {
      rt_test::AttachMain();
      plat::GuiApplication::EnsureCreated();
      if (beforeConfig) beforeConfig();
    }
  } attached;
  plat::WindowLayerFakeBackend fake;
  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  PageHost host{&config};
  std::unique_ptr<nbui::html::QVFormWindowsHtml> page;

  explicit OptionPages(void (*beforeConfig)() = nullptr) : attached(beforeConfig) { nbconfig::QVConfig::current = &config; }
  ~OptionPages() override {
    page.reset();
    fake.Pump();
    nbconfig::QVConfig::current = nullptr;
  }
  void CreateHost() { host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, plat::RECT{0, 0, 1000, 600}, nullptr, 0); }
  // The page made on the window over the host, given the configuration, shown, and once its
  // document is ready.
  template <class Page, class Window>
  Page& OpenOn(Window& window) {
    auto made = std::make_unique<Page>(window, &host);
    Page& p = *made;
    page = std::move(made);
    page->config = &config;
    page->InitValues(&config);
    nbtest::ShowPage(*page, page->loaded);
    return p;
  }
  nbui::html::HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  bool IsChecked(const char* id) { return nbtest::PageChecked(*page, id); }
};

}  // namespace optiontest
