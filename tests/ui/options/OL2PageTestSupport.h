/*
 * Sets up a permitted configuration, a window manager and a page host, then lets a test open an
 * options quote window, open a settings page on it and work that page through its document. Open
 * stores the page in the base fixture, and the click, type and read helpers act on that current
 * page, so they need an Open first. The window manager registration is process-wide and is undone
 * at the end.
 */
#pragma once
// The options quote settings pages' fixture on the headless page host: a trader's
// configuration with the commands section, options quote windows opened as the stand-in
// manager does, and a page opened on one of them and driven through its document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/QVConfigCommands.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "tests/ui/options/OptionPageFixture.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "tests/support/TestWindowContext.h"

namespace ol2test {

struct OL2PageFixture : optiontest::OptionPages {
  optiontest::OpenedWindows manager;

  OL2PageFixture() : OptionPages(&nbcommands::RegisterCommandsLibrary) {
    config.Rights().MarketPerm.value.insert("OPTIONS");
    nbui::options::InstallOptionWindows();
    manager.context = manager.context.WithConfig(&config);
    nbtest::UseWindowManager(&manager);
    CreateHost();
  }
  // Teardown runs against the order of use: the page goes before the window it was opened on, and
  // the manager is unregistered last, before the member it points to is destroyed.
  ~OL2PageFixture() override {
    page.reset();
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
  }
  nbui::options::QVOptionsQuote* OpenWindow() { return manager.OpenLast<nbui::options::QVOptionsQuote>("Option Level 2"); }
  template <class Page = nbui::options::QVFormWindowsOL2SettingsHTML>
  Page& Open(nbui::options::QVOptionsQuote& window) {
    return OpenOn<Page>(window);
  }
  void Click(const char* id) { page->control.Document()->Click(Doc().GetElement(id).shared()); }
  nbconfig::QVConfigOptionDefaults& O() { return *config.OptionDefaults(); }
  std::string Selected(const char* id) {
    std::string value;
    Doc().GetSelectedValue<std::string>(id, value);
    return value;
  }
  std::vector<std::string> OptionValues(const char* id) {
    std::vector<std::string> out;
    for (const auto& o : Doc().GetElement(id)->Options()) out.push_back(nbui::html::HtmlText::WideToUtf8(o->GetAttribute("value").value_or(u"")));
    return out;
  }
  void Type(const char* id, const std::string& text) { Doc().SetValue<std::string>(id, text); }
  std::string Text(const char* id) {
    std::string v;
    Doc().GetValue<std::string>(id, v);
    return v;
  }
  // Reads the choice held by the window itself, not the configuration, so two windows can give
  // different answers.
  std::string CallPut(nbui::options::QVOptionsQuote& w) { return dynamic_cast<nbconfig::ValueString*>(w.FindValue("DCP"))->value; }
};

}  // namespace ol2test
