// The Cancels page of the Trading tab against the simulated configuration server: the
// esc-action radios both ways, the cancel keys mapped in key maps 1 and 8 when switched on and
// offered as mappable again when switched off, no key-table rebuild without a change, and the
// cancel event boxes.
#include "config/QVConfig.h"
#include "ui/settingspages/TradingPages.h"

#include <gtest/gtest.h>

#include "commands/Command.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigTrading.h"
#include "config/QVKeyStroke.h"
#include "tests/ui/settingspages/TradingTabFixture.h"

using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandsLink;
using nbconfig::QVConfigSettings;
using nbconfig::QVKeyStroke;

using nbui::settingspages::QVFormTrading;
using nbui::settingspages::QVFormTradingCancelsHTML;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

namespace {

using settingstest::TradingTabFixture;

class TradingCancels : public TradingTabFixture {
 protected:
  // The command library is registered before a test logs in, since the key maps are checked
  // against the names of its commands.
  void SetUp() override {
    TradingTabFixture::SetUp();
    RegisterCommandsLibrary();
  }
  void TearDown() override {
    TradingTabFixture::TearDown();
    QVConfigCommandsLink::SetFactory(nullptr);  // the other tests log in without the section
  }
  QVFormTradingCancelsHTML& OpenCancels() {
    QVFormTradingCancelsHTML& page = OpenSubPage(&QVFormTrading::Cancels, &QVFormTrading::cancelsButton);
    // A counter takes the place of the real rebuild, so a test can tell how often the page asked
    // for one. It adds up over the whole test, across several openings of the dialog.
    page.rebuildKeyTables = [this] { ++rebuilds; };
    return page;
  }
  QVConfigSettings& Settings() { return QVConfig::current->Settings(); }
  static std::string Bound(int map, uint32_t vk, uint32_t modifiers) {
    KeyboardMapping* keys = QVConfig::current->GetKeyMap(map);
    // A missing map gives "<no map>" and a key without a command gives "", so a check for an
    // unmapped key cannot pass because the map is absent.
    if (!keys) return "<no map>";
    auto command = keys->Find(QVKeyStroke::Of(vk, modifiers));
    return command ? command->Name() : "";
  }
  static bool Mappable(uint32_t vk, uint32_t modifiers) {
    return QVConfig::current->MappableKeys().count(QVKeyStroke::Of(vk, modifiers)) != 0;
  }
  int rebuilds = 0;
};

TEST_F(TradingCancels, TheEscRadiosLoadByPriorityAndSaveTheirRow) {
  LogIn();
  struct Case {
    const char* radio;
    bool all, allButGtc, nothing;
  };
  // The first radio has no flag of its own and is stored as all three being false. Each later row
  // starts from the flags saved by the row before, so it also shows that the old flag is cleared.
  const Case cases[] = {{"all-but-day-and-gtc", false, false, false},
                        {"all-but-gtc", false, true, false},
                        {"esc-does-nothing", false, false, true},
                        {"all", true, false, false}};
  for (const Case& c : cases) {
    QVFormTradingCancelsHTML& page = OpenCancels();
    Click(page, c.radio);
    PressOK();
    EXPECT_EQ(Settings().EscTildaCancelAll.value, c.all) << c.radio;
    EXPECT_EQ(Settings().EscTildaCancelAllButGTC.value, c.allButGtc) << c.radio;
    EXPECT_EQ(Settings().NoEscapeCancel.value, c.nothing) << c.radio;
    // Reopening shows that the saved flags lead back to the same radio; Cancel then closes the
    // dialog without another save.
    QVFormTradingCancelsHTML& again = OpenCancels();
    EXPECT_TRUE(IsChecked(again, c.radio)) << c.radio;
    PressCancel();
  }
  // Both set elsewhere: "does nothing" wins, and an unchanged save drops "all".
  Settings().NoEscapeCancel.Set(true, false);
  Settings().EscTildaCancelAll.Set(true, false);
  QVFormTradingCancelsHTML& page = OpenCancels();
  EXPECT_TRUE(IsChecked(page, "esc-does-nothing"));
  EXPECT_FALSE(IsChecked(page, "all"));
  PressOK();
  // The save writes the flags of the radio that is shown, which drops the one that lost.
  EXPECT_FALSE(Settings().EscTildaCancelAll.value);
  EXPECT_TRUE(Settings().NoEscapeCancel.value);
}

TEST_F(TradingCancels, CancelKeysAreMappedAndUnmappedInMapsOneAndEight) {
  LogIn();
  auto* commands = dynamic_cast<QVConfigCommands*>(QVConfig::current->Commands());
  ASSERT_NE(commands, nullptr);
  auto keyTable = commands->CommandMap.value;
  // Key 32 without modifiers is Space. Giving it a command first shows below that switching the
  // cancel key on removes the user's own mapping.
  keyTable[QVKeyStroke::Of(32, 0)] = "SomethingElse";
  commands->CommandMap.Assign(keyTable, false);
  SettledRequests();
  {
    OpenCancels();
    PressOK();
    EXPECT_EQ(rebuilds, 0) << "no change, no rebuild";
    EXPECT_TRUE(SettledRequests().empty());
  }
  {
    QVFormTradingCancelsHTML& page = OpenCancels();
    Click(page, "enable-space");
    Click(page, "enable-shift");
    PressOK();
    // Two keys were switched on, and two rebuilds were asked for.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_TRUE(Settings().spaceToCancel.value);
    EXPECT_TRUE(Settings().ShiftBackslashToCancel.value);
    for (int map : {1, 8}) {
      EXPECT_EQ(Bound(map, 32, 0), "CancelSelected") << map;
      // Key 220 with modifier 1 is the backslash with Shift, the key behind the "enable-shift"
      // box.
      EXPECT_EQ(Bound(map, 220, 1), "CancelAll") << map;
    }
    // A key used for cancelling has neither an entry in the user's command table nor a place among
    // the keys offered for mapping.
    EXPECT_EQ(commands->CommandMap.value.count(QVKeyStroke::Of(32, 0)), 0u);
    EXPECT_FALSE(Mappable(32, 0));
  }
  {
    QVFormTradingCancelsHTML& page = OpenCancels();
    // The box now loads checked, so the same click switches the key off.
    Click(page, "enable-space");
    PressOK();
    EXPECT_EQ(rebuilds, 2) << "switching off rebuilds nothing";
    EXPECT_FALSE(Settings().spaceToCancel.value);
    for (int map : {1, 8}) {
      // Space ends up with no command at all: the earlier "SomethingElse" does not come back. The
      // backslash with Shift was not touched and keeps its command.
      EXPECT_EQ(Bound(map, 32, 0), "") << map;
      EXPECT_EQ(Bound(map, 220, 1), "CancelAll") << map;
    }
    EXPECT_TRUE(Mappable(32, 0));
  }
}

TEST_F(TradingCancels, EventBoxesAreStoredAndSentAndCancelWritesNothing) {
  LogIn({{"CancelOnZeroPositions", "1"}});
  SettledRequests();
  {
    QVFormTradingCancelsHTML& page = OpenCancels();
    EXPECT_TRUE(IsChecked(page, "cancel-pending-when-closed"));
    // Nothing was given for this key at login, so it is on by default.
    EXPECT_TRUE(IsChecked(page, "enable-backslash"));
    Click(page, "cancel-crossed-orders");
    PressCancel();
    EXPECT_TRUE(SettledRequests().empty());
  }
  QVFormTradingCancelsHTML& page = OpenCancels();
  // The box starts unchecked again because Cancel dropped the first click; had that click been
  // kept, this one would switch it off and no 1 would be sent.
  Click(page, "cancel-crossed-orders");
  Click(page, "cancel-pending-when-closed");
  PressOK();
  // Only the two changed boxes are sent, each in a request of its own, with on as 1 and off as 0.
  EXPECT_EQ(SettledRequests(),
            (std::vector<std::string>{"pages|AutoCancelCrossedOrders|1", "pages|CancelOnZeroPositions|0"}));
}

}  // namespace
