// A login against the simulated configuration server fills the commands and command settings
// sections: stored key tables drive key maps 1 and 11 (a key bound to an unknown name gets a
// named command), the hot key is installed, option command definitions with escaped names
// arrive; changes go back as rows, window commands and option command objects stay local.
#include <gtest/gtest.h>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "sim/ConfigServer.h"

using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandsLink;
using nbconfig::QVKeyStroke;

using nbcommands::CommandCustom;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace {

using namespace apptest;

constexpr const char* kKeysUser = "keys";
constexpr const char* kKeysPassword = "Keys-Pw-7";

class CommandsLogin : public ConfigLoginFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    RegisterCommandsLibrary();
    auto& hooks = QVConfigCommands::Hooks();
    hooks.removeHotKey = [this] { ++removed; };
    hooks.setHotKey = [this](void*, unsigned vk, int alt, int ctrl, int shift, unsigned id) {
      hotKey = {vk, static_cast<unsigned>(alt), static_cast<unsigned>(ctrl), static_cast<unsigned>(shift), id};
    };
    hooks.mainFrameWindow = [] { return reinterpret_cast<void*>(1); };
  }
  void TearDown() override {
    EndSession();
    QVConfigCommands::Hooks() = {};
    QVConfigCommandsLink::SetFactory(nullptr);  // the other logins here run without the section
    AppFixture::TearDown();
  }

  int removed = 0;
  std::vector<unsigned> hotKey;
};

TEST_F(CommandsLogin, StoredTablesDriveTheKeyMapsAndChangesGoBack) {
  nbsim::ConfigServer server;
  ASSERT_TRUE(server.LoadSeedText(
      SeedText(kKeysUser, kKeysPassword, ReadFile(std::filesystem::path(NB_SIM_DATA_DIR) / "config-commands.txt"))));
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  ASSERT_TRUE(LogIn(port, kKeysUser, kKeysPassword));
  QVConfig& c = *config_;
  auto* section = dynamic_cast<QVConfigCommands*>(c.Commands());
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return c.GetKeyMap(1)->Find(QVKeyStroke(7340033)) != nullptr; }));

  // Key maps 1 and 11 from the stored tables; the unknown name binds a named command.
  KeyboardMapping& main = *c.GetKeyMap(1);
  EXPECT_EQ(main.Find(QVKeyStroke(7340033)), section->SmartOrder1_New2.value);
  EXPECT_EQ(section->SmartOrder1_New2.value->PriceBase(), 2);
  EXPECT_EQ(section->SuperSmartOrder1.value->GetType(), "Super Smart") << "another class: a default one";
  EXPECT_EQ(main.Find(QVKeyStroke(7405568))->GetType(), "Named");
  EXPECT_EQ(section->CommandMap.value.size(), 3u);
  auto popup = c.GetKeyMap(11)->Find(QVKeyStroke(7471104));
  ASSERT_TRUE(popup);
  EXPECT_EQ(dynamic_cast<CommandCustom&>(*popup).OrderTypes(), "[LX]");
  EXPECT_EQ(section->UserCommands.value.at("Broken"), nullptr);
  EXPECT_EQ(hotKey, (std::vector<unsigned>{0x48, 1, 1, 0, 30000}));
  EXPECT_GE(removed, 1);

  // Option command definitions, site applications and command settings.
  EXPECT_EQ(section->UserOptCommandStrings.value.at("Sell/Put").name, "Sell/Put");
  EXPECT_EQ(section->UserOptCommandStrings.value.at("Sell/Put").openingAmount, 250);
  EXPECT_EQ(section->UserOptCommandStrings.value.at("Buy ATM").priceBase, 1);
  ASSERT_TRUE(PumpUntil([&] { return section->Registrations().count("Portal") != 0; }));
  auto& cs = *c.CommandSettings();
  EXPECT_EQ(cs.fractionIncr[1].value, 0.25);
  EXPECT_EQ(cs.sizeIncr[4].value, 300u);
  EXPECT_EQ(cs.IncrECNs.Find(1)->value, "EDGX");
  EXPECT_DOUBLE_EQ(c.PriceIncrement(1), 0.25) << "the preset ran after loading";

  // Changes go back; window commands and option command objects stay local.
  section->SetWindowCommand("Open Chart", MakeCommand<CommandCustom>());
  section->UserOptCommandVals.Set({{"Opt", MakeCommand<CommandCustom>()}}, true);
  auto keys = section->CommandMap.value;
  keys.erase(QVKeyStroke(7405568));
  section->CommandMap.Set(keys, true);
  section->UserCommands.Set({{"Mine", MakeCommand<CommandCustom>()}}, true);
  EXPECT_TRUE(PumpUntil([&] {
    return server.Value(kKeysUser, {"UserCommands", "Mine"}) == "Custom:" &&
           server.Value(kKeysUser, {"CommandMap", "7405568"}).value_or("x").empty();
  }));
  EXPECT_EQ(server.Value(kKeysUser, {"WindowCommands", "Open Chart"}), std::nullopt);
  EXPECT_EQ(server.Value(kKeysUser, {"UserOptCommandVals", "Opt"}), std::nullopt);
}

}  // namespace
