/*
 * Builds commands, seeds a logged-in configuration with them and works the tab through its
 * document. A test calls Start first, since it logs in, attaches the recorder and fills the maps,
 * and then OpenList, which leaves dialog_ on the tab. Tab and Working depend on that page being
 * current. Names, Pick and Disabled look at the page's elements, whereas Working reads the tab's
 * own state, so a test can compare what is shown with what is held.
 */
#pragma once
// The "Custom Orders" tab's test fixture: a trader logged in to the simulated configuration
// server with user commands and key maps, the settings dialog opened on the tab, its list
// page driven as a user would, and the change notices the windows get.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "platform/gui/KeyState.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SettingsPageFixture.h"
#include "ui/commands/CustomCommandsPage.h"

namespace customorderstest {

using settingstest::SettingsPageFixture;

inline constexpr nbconfig::QVKeyStroke kF1 = nbconfig::QVKeyStroke::Of(0x70, 0), kF2 = nbconfig::QVKeyStroke::Of(0x71, 0), kF3 = nbconfig::QVKeyStroke::Of(0x72, 0);

inline std::shared_ptr<nbcommands::Command> Custom(char side) {
  auto c = nbcommands::MakeCommand<nbcommands::CommandCustom>();
  c->SetBuy(side);
  return c;
}
inline std::shared_ptr<nbcommands::Command> Stop(const std::string& sub) {
  auto c = nbcommands::MakeCommand<nbcommands::CommandStop>();
  c->SetSubCommand(sub);
  return c;
}
// The members are given by name, not as command objects, and the vector is moved into the command.
inline std::shared_ptr<nbcommands::Command> Aggregate(std::vector<std::string> names) {
  auto c = nbcommands::MakeCommand<nbcommands::CommandAggregate>();
  c->Commands() = std::move(names);
  return c;
}

class CustomOrders : public SettingsPageFixture {
 protected:
  void SetUp() override {
    // Comes before the base SetUp, so the choice of section is already made when the base prepares
    // its state.
    UseCommandsSection();
    SettingsPageFixture::SetUp();
    nbui::commands::QVFormCustomCommands2::Register();
  }
  void TearDown() override {
    // The slot goes before the recorder, because the attachment was made with a raw pointer to
    // that recorder.
    slot_ = {};
    recorder_.reset();
    SettingsPageFixture::TearDown();
    // The registration is static and would outlive this test, so the page's entry is put back to
    // null.
    nbui::settings::QVOptionsDlg::RegisterPage(nbui::settings::QVOptionsDlg::kCustomOrders, nullptr);
    plat::KeyState::Clear();
  }
  // Needs a current configuration whose commands section is a QVConfigCommands; Start calls it
  // only after LogIn.
  nbcommands::QVConfigCommands& Section() { return *dynamic_cast<nbcommands::QVConfigCommands*>(nbconfig::QVConfig::current->Commands()); }
  // Logs in with these user commands and key maps in the configuration.
  void Start(std::map<std::string, std::shared_ptr<nbcommands::Command>> commands, std::map<nbconfig::QVKeyStroke, std::string> keys = {},
             std::map<nbconfig::QVKeyStroke, std::string> popup = {}) {
    LogIn();
    recorder_ = std::make_unique<nbtest::MessageRecorder>("Windows");
    // Attached before the maps are set, so a notice sent while they are filled counts in Notices
    // too.
    slot_ = nbconfig::QVConfig::current->Attach(recorder_.get(), {nbconfig::QVConfigMessages::kCustomCommandsChanged});
    Section().UserCommands.Set(std::move(commands), false);
    Section().CommandMap.Set(std::move(keys), false);
    Section().PopupCommandMap.Set(std::move(popup), false);
  }
  nbui::commands::QVFormCustomCommands2& Tab() { return dynamic_cast<nbui::commands::QVFormCustomCommands2&>(*dialog_->currentPage); }
  // Uses EXPECT throughout because an ASSERT returns without a value and would not compile in a
  // function that returns a reference.
  nbui::commands::QVFormCustomCommandsMasterHTML& OpenList() {
    OpenDialog(nbui::settings::QVOptionsDlg::kCustomOrders);
    auto* tab = dynamic_cast<nbui::commands::QVFormCustomCommands2*>(dialog_->currentPage);
    EXPECT_NE(tab, nullptr) << "the tab is offered";
    auto& list = tab->ListPage();
    EXPECT_EQ(tab->currentPage.get(), &list) << "All is the first sub-page";
    EXPECT_TRUE(WaitLoaded(list));
    EXPECT_TRUE(list.pageReady);
    return list;
  }
  // A page without the list gives the same empty result as an empty list; an item without text
  // gives an empty name.
  static std::vector<std::string> Names(nbui::html::QVFormWindowsHtml& page) {
    std::vector<std::string> out;
    if (auto list = El(page, "all-commands"))
      for (const auto& child : list->Children()) out.push_back(nbui::html::HtmlText::WideToUtf8(child->InnerText().value_or(u"")));
    return out;
  }
  // Clicks the list item of that name, as the trader does.
  static void Pick(nbui::commands::QVFormCustomCommandsMasterHTML& page, const std::string& name) {
    // A failed ASSERT or FAIL ends only this helper, and the calling test runs on.
    auto list = El(page, "all-commands");
    ASSERT_TRUE(list);
    for (const auto& child : list->Children())
      if (nbui::html::HtmlText::WideToUtf8(child->InnerText().value_or(u"")) == name) {
        page.control.Document()->Click(child);
        ASSERT_EQ(page.SelectedName(), name);
        return;
      }
    FAIL() << "no item " << name;
  }
  // False also for an element that is not there, so a false result alone does not prove a button
  // enabled.
  static bool Disabled(nbui::html::QVFormWindowsHtml& page, const std::string& id) {
    auto e = El(page, id);
    return e && e->Disabled();
  }
  std::vector<std::string> Working() {
    std::vector<std::string> out;
    for (const auto& [name, c] : Tab().state->commands) out.push_back(name);
    return out;
  }
  // Waits for at least this many notices and returns all recorded so far, which may be more, or
  // fewer if the wait fails. Do not keep the pointers past TearDown, which destroys the recorder.
  std::vector<const nbconfig::QVConfigMessages::CustomCommandsChanged*> Notices(size_t count) {
    EXPECT_TRUE(apptest::PumpUntil([&] { return recorder_->All<nbconfig::QVConfigMessages::CustomCommandsChanged>(
                                                                  nbconfig::QVConfigMessages::kCustomCommandsChanged)
                                                           .size() >= count; }));
    return recorder_->All<nbconfig::QVConfigMessages::CustomCommandsChanged>(nbconfig::QVConfigMessages::kCustomCommandsChanged);
  }

  std::unique_ptr<nbtest::MessageRecorder> recorder_;
  nbrt::ObserverSlot slot_;
};

}  // namespace customorderstest
