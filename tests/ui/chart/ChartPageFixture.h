#pragma once
// The chart window's settings pages on the headless page host: a page made on a chart,
// loaded as the settings book shows it, then read and driven through its document.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/gui/MessagePump.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/ui/chart/ChartWindowFixture.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlDom.h"
#include "ui/html/HtmlText.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace charttest {

class ChartPageFixture : public ChartWindowFixture {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    nbui::controls::QVResources::Get();
    ChartWindowFixture::SetUp();
  }
  // The page held, shown and its document loaded.
  template <class Page>
  Page& Load(std::unique_ptr<Page>& holder, std::unique_ptr<Page> made) {
    holder = std::move(made);
    holder->config = &config_;
    holder->Activate(0);
    EXPECT_TRUE(Until([&] {
      plat::DrainThreadQueue(100);
      return holder->loaded;
    }));
    return *holder;
  }
  static nbui::html::HtmlDoc Doc(nbui::html::QVFormWindowsHtml& page) {
    nbui::html::ComPtr<nbui::html::HtmlElementCollection> all;
    page.GetAllElements(all);
    return nbui::html::HtmlDoc(all);
  }
  static nbui::html::HtmlElement::Ptr El(nbui::html::QVFormWindowsHtml& page, const std::string& id) {
    auto e = page.control.Document()->FindByIdOrName(nbui::html::HtmlText::Utf8OrAnsiToWide(id));
    EXPECT_TRUE(e) << id;
    return e;
  }
  static void Click(nbui::html::QVFormWindowsHtml& page, const std::string& id) {
    if (auto e = El(page, id)) page.control.Document()->Click(e);
  }
  // Typed as a user does: the value, then the change the field fires.
  static void Type(nbui::html::QVFormWindowsHtml& page, const std::string& id, const std::string& text) {
    auto e = El(page, id);
    if (!e) return;
    e->SetValue(nbui::html::HtmlText::Utf8OrAnsiToWide(text));
    page.control.Document()->Fire(e, "change");
  }
  static std::string Value(nbui::html::QVFormWindowsHtml& page, const std::string& id) {
    std::string v;
    Doc(page).GetValue<std::string>(id, v);
    return v;
  }
  static bool IsChecked(nbui::html::QVFormWindowsHtml& page, const std::string& id) {
    bool on = false;
    return Doc(page).GetChecked(id, on) && on;
  }
};

}  // namespace charttest
