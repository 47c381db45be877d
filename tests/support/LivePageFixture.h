#pragma once
// The fixture of HTML settings pages in the live web view: a display (a private Xvfb when the
// session has none), the live backend, a configuration made current, a parent window, the
// page shown, its mirror read and waited on, and screenshots once the view has painted.
// Derived fixtures call SetUp first and return when it skipped or failed. Include it after
// the project's other headers (Qt's keywords).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "tests/support/LivePageHelpers.h"
#include "tests/support/LiveWebView.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/PageDocument.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlText.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "tests/support/FakeConfigHosts.h"

#include <QImage>
#include <QWidget>

namespace nbtest {

class LivePageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartLiveWebView();
    if (IsSkipped() || HasFatalFailure()) return;
    nbconfig::QVConfig::current = &config;
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, parentRect, nullptr, 0));
  }
  void TearDown() override {
    page.reset();
    nbui::html::SetHtmlBackendFactory(nullptr);
    nbconfig::QVConfig::current = nullptr;
  }
  bool Skipped() const { return IsSkipped() || HasFatalFailure(); }

  // The page made over the parent, shown, and once its document is ready.
  template <class Page>
  Page& Open() {
    auto made = std::make_unique<Page>(&parent);
    Page& p = *made;
    page = std::move(made);
    page->Activate(0);
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
    return p;
  }
  nbui::html::HtmlDoc Doc() { return PageDoc(*page); }
  std::string Text(const char* id) { return PageText(*page, id); }
  bool IsChecked(const char* id) { return PageChecked(*page, id); }
  std::vector<std::string> Children(const char* id) { return PageChildTexts(*page, id); }
  // Runs script in the page, then brings the mirror up to date until done() holds.
  bool After(const std::string& script, const std::function<bool()>& done) {
    return AfterPageScript(*page, script, done);
  }

  // The window's picture, saved as name, once the view has painted what the page holds (two
  // animation frames after a mark set now) and drawn(picture) holds.
  void Shot(const std::string& name, const std::function<bool(const QImage&)>& drawn = {}) {
    Shot(parent, page->control, name, drawn);
  }
  static void Shot(plat::CWnd& window, nbui::html::NBHTMLControl& control, const std::string& name,
                   const std::function<bool(const QImage&)>& drawn = {}) {
    static int frames = 0;
    const std::string mark = std::to_string(++frames);
    nbui::html::EvalScript(control, "requestAnimationFrame(function () { requestAnimationFrame(function () {"
                        "document.body.setAttribute('data-painted', '" + mark + "'); }); });");
    const auto marked = [&] {
      control.Sync(10000);
      auto doc = control.Document();
      auto body = doc ? doc->Body() : nullptr;
      return body && body->GetAttribute("data-painted") == std::optional<std::u16string>(nbui::html::HtmlText::Utf8OrAnsiToWide(mark));
    };
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil(marked, 60000));
    QImage shot;
    const auto painted = [&] {
      shot = plat::QtWindowBackend::WidgetOf(window)->grab().toImage();
      return !drawn || drawn(shot);
    };
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil(painted, 60000));
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(NB_SHOT_DIR) + "/" + name), "PNG"));
  }

  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  plat::CRect parentRect{0, 0, 800, 280};
  PageHostWnd parent{&config};  // hands the page the configuration
  std::unique_ptr<nbui::html::QVFormWindowsHtml> page;
};

}  // namespace nbtest
