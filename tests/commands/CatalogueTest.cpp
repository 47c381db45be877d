// The built-in catalogue that QVConfig::Init registers: counts and order, texts fixed at Init,
// permissions (bits, rights ids, settings-tab predicates), the command objects; the default
// key maps, the mappable keys, the tier-size helpers and stock shortcuts.
#include <gtest/gtest.h>

#include <map>

#include "CommandsTestSupport.h"
#include "commands/Catalogue.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandOEW.h"
#include "commands/CommandOptions.h"
#include "commands/QVPermissions.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"

using nbconfig::QVKeyStroke;
using nbconfig::RowFields;

using cmdtest::Trader;
using nbcommands::CatalogueHooks;
using nbcommands::CatalogueTally;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandOEWKey;
using nbcommands::CommandWMessage;
using nbcommands::CommandWrapper;
using nbcommands::DeveloperCommandNames;
using nbcommands::NoPermissionError;
using nbcommands::QVPermissions;

namespace {
// Each test starts from a configuration that has already run Init with the alias hook in place.
// The `config`, `section`, `link` and `commands_` members come from Trader.
class Catalogue : public Trader {
 protected:
  Catalogue() {
    // The hook has to be set before Init, because row texts take their alias while the rows are
    // registered. "NSDQ" gives "NQ", so NSDQSellFull reads "NQSelTier"; any other code gives an
    // empty string and keeps its own name, as in "ARCABuyMarketTier".
    config->NeighbourHooks().marketAlias = [](const std::string& code) {
      return code == "NSDQ" ? std::string("NQ") : std::string();
    };
    config->Init();
  }
  // The hooks live in one shared instance that outlasts the test. Tests install lambdas that
  // capture their locals by reference, so a hook left behind would reach dead variables and change
  // the permissions seen by the next test.
  ~Catalogue() override { CatalogueHooks::Instance() = {}; }

  // A missing name records a failure without ending the test and returns `kNone`, which is static
  // so that the reference stays valid after the call. Its command is built from nullptr, so a
  // caller that goes on to use the command needs a registered name.
  const CommandWrapper& Row(const std::string& name) {
    auto it = section->Registrations().find(name);
    EXPECT_NE(it, section->Registrations().end()) << name;
    static const CommandWrapper kNone("", "", 0, 0, nullptr);
    return it == section->Registrations().end() ? kNone : *it->second;
  }
  // This asks what a user would be offered in a category, which is a separate question from
  // whether the command may run: a row can be unlisted and still run from a key bound earlier.
  bool Listed(int32_t category, const std::string& name) {
    for (const auto& w : section->ListCommands(category))
      if (w->name == name) return true;
    return false;
  }
  // The row's permission value goes straight to the predicate, without listing or running
  // anything. The row must exist, since its command is dereferenced.
  bool Permitted(const std::string& name) {
    return QVPermissions::IsPermitted(config.get(), static_cast<int32_t>(Row(name).command->GetPermission()));
  }
};

// Reduces a command to one comparable text: message id and listener for a window message
// ("30051/1"), the type name for any other command, and "none" for a null pointer, which is how an
// unbound key shows up in the key map test.
std::string Legacy(const std::shared_ptr<Command>& c) {
  auto* w = dynamic_cast<CommandWMessage*>(c.get());
  return w ? std::to_string(w->MessageId()) + "/" + std::to_string(w->GetListener()) : c ? c->GetType() : "none";
}
}  // namespace

TEST_F(Catalogue, InitRegistersEveryRowOnceWithItsColumns) {
  const CatalogueTally& tally = section->Tally();
  EXPECT_EQ(tally.legacy, 434);
  EXPECT_EQ(tally.settingsTabs, 29);
  EXPECT_EQ(tally.objects, 56);
  EXPECT_EQ(tally.routes, 54);
  // The row count and the entry for Page0 are kept from before the second Init. The count catches
  // added rows, and the identity of the entry catches a row that was replaced by an equal one.
  const size_t rows = section->Registrations().size();
  auto page0 = section->Registrations().at("Page0");
  config->Init();
  EXPECT_EQ(section->Registrations().size(), rows);
  EXPECT_EQ(section->Registrations().at("Page0"), page0) << "a second Init registers nothing";
  EXPECT_EQ(section->Tally().routes, 54);

  // One expected row. `marker` is compared with the wrapper's registrationFlag and `scope` with
  // its registrationBits.
  struct Case {
    const char* name;
    const char* text;
    int32_t category, order;
    const char* legacy;  // message id / listener, or the command type
    bool marker;
    int32_t scope;
  };
  const Case cases[] = {
      {"Page0", "Homepage", 2, 1000, "30051/1", false, 0},
      {"Export Settings", "Save Layout As...", 1, 10000, "31658/1", false, 0},
      {"Import Settings", "Load Layout...", 1, 10000, "31659/1", false, 0},
      {"NextGroup", "NextGroup", 2, 1200, "30020/0", false, 0},
      {"Admin", "Admin", 10, 10200, "10353/1", false, 0},
      {"*ADMIN*", "*ADMIN*", 2, 10200, "10353/1", false, 0},
      {"NSDQSellFull", "NQSelTier", 7, 3550, "Custom", false, 0},
      {"NSDQBuyFull", "NQBuyTier", 7, 3550, "Custom", false, 0},
      {"ARCABuyMarketFull", "ARCABuyMarketTier", 7, 1940, "Custom", false, 0},
      {"NBPTBuyMarketFull", "NBPTBuyMarketTier", 7, 2140, "Custom", false, 0},
      {"SOESBuyFull", "SOESBuyTier", 7, 7910, "Custom", true, 0},
      {"ISLDBuyThrough2", "ISLDBuyThrough(2)", 6, 3445, "Custom", false, 0},
      {"CancelAll-ForUnderlier", "CancelAll-ForUnderlier", 3, 11500, "Cancel", false, 2},
      {"CancelAll-OptionsOrders", "CancelAll-OptionsOrders", 3, 11700, "Cancel", false, 4},
      {"Tier=100000", "Tier=100000", 11, 10458, "Tier", false, 0},
      {"DecOEWPrice", "DecOEWPrice", 11, 10500, "DecOEWPrice", false, 0},
      {"OEWJoinPriceLevelDown", "OEWJoinPriceLevelDown", 11, 10513, "OEWJoinPriceLevelDown", false, 0},
      {"CommandCtrlLockOff", "CommandCtrlLockOff", 11, 10519, "MISC", false, 0},
      {"SelectPrevAccount", "SelectPrevAccount", 1, 12001, "MISC", false, 0},
      {"CancelAllNonGTCForOption", "CancelAllNonGTCForOption", 3, 12100, "Options", false, 1},
      // Route commands and their variants, the alias read at Init.
      {"ARCABidFull", "ARCABidTier", 7, 1810, "Custom", false, 0},
      {"ARCASellCloseoutFull", "ARCASellCloseoutFull", 5, 1860, "Custom", false, 0},
      {"NSDQPrimaryPegOfferCloseoutFull", "NSDQPrimaryPegOfferCloseoutFull", 5, 5930, "Custom", true, 0},
      {"EDGARDOTMktSellCloseoutFull", "EDGARDOTMktSellCloseoutFull", 5, 6590, "Custom", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandWrapper& w = Row(c.name);
    // A fatal check, because the lines below dereference the command. The trace above names the
    // row in the failure.
    ASSERT_TRUE(w.command);
    EXPECT_EQ(w.description, c.text);
    // The text is held both by the wrapper and by the command, and the two must agree.
    EXPECT_EQ(w.command->GetDescription(), c.text);
    EXPECT_EQ(w.category, c.category);
    EXPECT_EQ(w.order, c.order);
    std::string legacy = Legacy(w.command);
    // The expected text decides what is compared: with a slash, as in "30051/1", it is the message
    // id and listener; without one, as in "Custom" or "Tier", it is the command's type name.
    if (std::string(c.legacy).find('/') == std::string::npos) legacy = w.command->GetType();
    EXPECT_EQ(legacy, c.legacy);
    EXPECT_EQ(w.registrationFlag, c.marker);
    EXPECT_EQ(w.registrationBits, c.scope);
  }
  // Special bases and switches: the closing offset and pegs make six, "NYSE" eighteen.
  EXPECT_EQ(section->Registrations().count("NYSEClosingOffsetBuyFull"), 0u);
  // Counting in the map lets a name be absent without the failure that Row would record.
  EXPECT_EQ(section->Registrations().count("NYSEMktSellCloseoutFull"), 1u);
  EXPECT_EQ(section->Registrations().count("ARCAMktBuyFull"), 0u);
  // The Stop and SOESInside transforms.
  auto stop = std::dynamic_pointer_cast<CommandCustom>(Row("StopBidFull").command);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->TimeInForce(), 28800);
  EXPECT_EQ(stop->OrderTypes(), "[X]");
  auto soes = std::dynamic_pointer_cast<CommandCustom>(Row("SOESInsideBuyFull").command);
  ASSERT_TRUE(soes);
  EXPECT_EQ(soes->PriceBase(), 4);

  // A later alias change leaves the texts as registered.
  config->NeighbourHooks().marketAlias = [](const std::string&) { return std::string("ZZ"); };
  // The hook now answers "ZZ" for every code, so a text built on demand would have changed here.
  EXPECT_EQ(Row("NSDQSellFull").command->GetDescription(), "NQSelTier");
}

TEST_F(Catalogue, PermissionsFollowBitsRightsAndSettingsTabs) {
  auto& rights = config->Rights();
  // Both switches are set explicitly, so the expectations below do not depend on their defaults.
  rights.UserRightsEquityCommands.Set(true, false);
  config->Test().TestMode.Set(false, false);
  // 0x3000000 is hidden outside test mode, 0x2000000 listed; 0x4000000 never.
  EXPECT_FALSE(Listed(7, "ISLDBuyFull"));
  EXPECT_TRUE(Listed(7, "SOESBuyFull"));
  EXPECT_FALSE(Permitted("IncrementOrderOneTick"));
  // A key already bound runs a test-mode row; a futures row never runs.
  auto refused = [&](const std::string& name) {
    CommandEnvironment env;
    // A refusal comes back as the result of Run, a NoPermissionError, so the cast tells a refused
    // run from any other outcome.
    return std::dynamic_pointer_cast<NoPermissionError>(section->FindCommand(name)->Run(env)) != nullptr;
  };
  // The same row was absent from the list above, with test mode off, so Run must not apply the
  // listing rule. The futures row is refused on both routes.
  EXPECT_FALSE(refused("ISLDBuyFull"));
  EXPECT_TRUE(refused("IncrementOrderOneTick"));
  config->Test().TestMode.Set(true, false);
  // No second Init is needed: the mode is read when the list is asked for, not when the rows are
  // registered.
  EXPECT_TRUE(Listed(7, "ISLDBuyFull"));
  EXPECT_FALSE(Listed(4, "IncrementOrderOneTick"));
  EXPECT_TRUE(Listed(1, "ZeroBP")) << "developer commands show in test mode";
  config->Test().TestMode.Set(false, false);
  EXPECT_FALSE(Listed(1, "ZeroBP"));
  EXPECT_TRUE(Listed(1, "SubscriptionCount"));
  // 0x22000000 behaves as 0x2000000.
  EXPECT_EQ(Row("NSDQBidFull").command->GetPermission(), 0x22000000u);
  EXPECT_TRUE(Permitted("NSDQBidFull"));
  rights.UserRightsEquityCommands.Set(false, false);
  EXPECT_FALSE(Permitted("NSDQBidFull"));
  EXPECT_FALSE(Permitted("SOESBuyFull"));
  // Turning the equity right off blocks the two order rows above but must leave cancelling
  // available.
  EXPECT_TRUE(Permitted("CancelAll"));
  // Rights flags by id.
  for (bool on : {false, true}) {
    // Both values are tried, so a row that is permanently allowed or permanently refused fails one
    // of the two rounds.
    rights.UserRightsSmartOrders.Set(on, false);
    rights.UserRightsNBPTKeys.Set(on, false);
    rights.UserRightsHtmlTestWnd.Set(on, false);
    EXPECT_EQ(Permitted("SmartBuyTier1"), on);
    EXPECT_EQ(Permitted("NBPTBidFull"), on);
    EXPECT_EQ(Permitted("NBPTBuyMarketCloseout"), on);
    EXPECT_EQ(Permitted("BrowserTest"), on);
  }
  // Options entitlement.
  EXPECT_FALSE(Permitted("CancelOptionBuys"));
  // Settings tabs: the dialog's answer, all offered until it is installed.
  EXPECT_TRUE(Permitted("Admin"));
  // The tab number 10353 is also the message id of the Admin row. "*ADMIN*" carries the same id,
  // so one refusal removes both rows and leaves About alone.
  CatalogueHooks::Instance().tabAvailable = [](uint32_t tab, nbconfig::QVConfig*) { return tab != 10353; };
  EXPECT_FALSE(Permitted("Admin"));
  EXPECT_FALSE(Permitted("*ADMIN*"));
  EXPECT_TRUE(Permitted("About"));
}

TEST_F(Catalogue, ObjectCommandsLockModifiersRunDeveloperFunctionsAndStayInTheirRows) {
  auto& forced = config->Trading().ForcedModifiers;
  // Drops the updates recorded so far, so that the count below covers just this test's commands.
  link.Clear();
  CommandEnvironment env(config.get());
  env.SetManager(&commands_.Manager());  // the developer functions' lines go to its output
  auto run = [&](const std::string& name) { section->FindCommand(name)->Run(env); };
  run("CommandShiftLockOn");
  run("CommandShiftLockOn");
  EXPECT_EQ(forced.value, 1u);
  EXPECT_EQ(link.updates.size(), 1u) << "an unchanged value stores nothing";
  // The modifiers are bits: 1 for Shift, 2 for Ctrl, 4 for Alt. From 6, Ctrl off leaves 4, Alt off
  // leaves 0 and Ctrl on gives 2, so each command must change its own bit and keep the others.
  forced.Set(6, false);
  run("CommandCtrlLockOff");
  EXPECT_EQ(forced.value, 4u);
  run("CommandAltLockOff");
  run("CommandCtrlLockOn");
  EXPECT_EQ(forced.value, 2u);

  std::vector<std::string> lines;
  // The sink captures `lines` by reference, which is why the output is reset before the test ends.
  commands_.Output().log = [&](const std::string& c, const std::string& t) { lines.push_back(c + "|" + t); };
  int zeroed = 0;
  // Developer functions are looked up by command name. ZeroBP gets one here and FakeNight does
  // not, which covers both the call and the missing case.
  CatalogueHooks::Instance().developer["ZeroBP"] = [&] { ++zeroed; };
  config->Test().TestMode.Set(true, false);
  run("ZeroBP");
  run("FakeNight");
  EXPECT_EQ(zeroed, 1);
  // A command bound in test mode does nothing once the mode is off.
  config->Test().TestMode.Set(false, false);
  run("ZeroBP");
  EXPECT_EQ(zeroed, 1);
  int named = 0;
  // Counts the lines that start with "Developer|" and mention FakeNight; `rfind` from position 0
  // is a prefix test. Other logged lines do not disturb the count.
  for (const auto& l : lines) named += l.find("FakeNight") != std::string::npos && l.rfind("Developer|", 0) == 0;
  EXPECT_EQ(named, 1) << "a missing developer function logs one line naming itself";
  commands_.Output().Reset();

  EXPECT_EQ(DeveloperCommandNames().size(), 24u);
  // The index serves twice, as the source of the registered name and as the mode the command
  // reports, so reordering the type names would break the match.
  for (int i = 0; i < 14; ++i) {
    auto key = std::dynamic_pointer_cast<CommandOEWKey>(section->FindCommand(CommandOEWKey::TypeName(i)));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetMode(), i);
  }
}

TEST_F(Catalogue, DefaultMapsHoldTheirBindings) {
  // Map 1: the 38 listed bindings and the previous-chart key on Ctrl+Left.
  const std::map<int, size_t> counts = {{0, 0},  {1, 39}, {2, 0},  {3, 5},  {4, 2},  {5, 2},  {6, 5},
                                        {7, 2},  {8, 12}, {9, 0},  {10, 0}, {11, 0}, {12, 1}, {13, 14}};
  // The totals catch an extra or lost binding, while the table below samples individual keys.
  // Empty maps must still exist, as the pointer is dereferenced for each index.
  for (const auto& [index, count] : counts)
    EXPECT_EQ(config->GetKeyMap(static_cast<uint32_t>(index))->GetBindings().size(), count) << "map " << index;

  // `mods` adds 1 for Shift, 2 for Ctrl and 4 for Alt. For example, {1, 116, 7} is F5 with all
  // three held, and {1, 37, 2} is Ctrl+Left.
  struct Case {
    int map;
    uint32_t vk, mods;
    const char* legacy;
  };
  const Case cases[] = {
      {1, 27, 0, "Cancel"},   {1, 27, 1, "Cancel"},    {1, '1', 4, "30011/1"},   {1, '9', 4, "30019/1"},
      {1, 39, 2, "31582/1"},   {1, 37, 2, "31581/1"},    {1, 116, 7, "30066/1"},   {1, 34, 4, "10352/1"},
      {1, 9, 3, "31682/1"},    {1, 192, 0, "Cancel"},   {3, 32, 1, "30065/3"},    {3, 40, 2, "30449/3"},
      {8, '5', 4, "30015/8"},  {8, 192, 1, "Cancel"},   {4, 32, 0, "30065/4"},    {12, 13, 0, "30065/12"},
      {7, 13, 0, "13/7"},      {7, 32, 0, "32/7"},       {6, 13, 0, "30250/6"},    {6, 38, 0, "30342/6"},
      {13, 37, 0, "Null"},     {13, 105, 0, "Null"},
  };
  // "Null" in map 13 is the type of a command that is really bound to the key; a key without a
  // binding would give "none".
  for (const Case& c : cases)
    EXPECT_EQ(Legacy(config->GetKeyMap(c.map)->Find(QVKeyStroke::Of(c.vk, c.mods))), c.legacy)
        << "map " << c.map << " key " << c.vk << "+" << c.mods;
  EXPECT_EQ(config->GetKeyMap(1)->Find(QVKeyStroke::Of(59, 2)), nullptr) << "no key produces code 59";
}

TEST_F(Catalogue, MappableKeysTierHelpersAndStockShortcuts) {
  std::map<uint32_t, int> byModifiers;
  for (QVKeyStroke k : config->MappableKeys()) ++byModifiers[k.Modifiers()];
  EXPECT_EQ(config->MappableKeys().size(), 490u);
  // The groups add up to the 490 above: 40 + 68 + 80 + 76 + 72 + 72 + 81 + 1. A key added to or
  // taken from one group therefore changes both expectations.
  EXPECT_EQ(byModifiers,
            (std::map<uint32_t, int>{{0, 40}, {1, 68}, {2, 80}, {4, 76}, {3, 72}, {5, 72}, {6, 81}, {7, 1}}));
  auto mappable = [&](uint32_t vk, uint32_t mods) { return config->MappableKeys().count(QVKeyStroke::Of(vk, mods)) != 0; };
  EXPECT_FALSE(mappable('1', 4));
  EXPECT_TRUE(mappable('4', 4));
  // Ctrl+Alt+Delete belongs to Windows and does not reach a program as an ordinary key; its
  // neighbour Insert (45) is offered with the same modifiers.
  EXPECT_FALSE(mappable(46, 6));
  EXPECT_TRUE(mappable(45, 6));
  EXPECT_TRUE(mappable(96, 0));
  // Numeric pad 0 can be mapped alone but not with Shift: with Num Lock on, Windows reports Shift
  // and a pad digit as the navigation key instead.
  EXPECT_FALSE(mappable(96, 1));
  EXPECT_FALSE(mappable('A', 0));

  // Modifiers are written in the order Shift, Ctrl, Alt, and a numeric pad digit gets an "n" in
  // front so that it differs from the digit row.
  EXPECT_EQ(QVKeyStroke::Of(112, 3).ToBracketText(), "<SHIFT+CTRL+F1>");
  EXPECT_EQ(QVKeyStroke::Of(97, 6).ToBracketText(), "<CTRL+ALT+n1>");
  EXPECT_EQ(QVKeyStroke::Of('X', 0).ToBracketText(), "<X>");

  // The helpers return the address of the setting itself, so a write through the pointer changes
  // the configuration. An index outside the range, such as 14 or -1, gives null and callers must
  // check for it.
  EXPECT_EQ(config->GetTierSizeEnabledValue(0), &config->Settings().TS_Use0);
  EXPECT_EQ(config->GetTierSizeEnabledValue(13), &config->Settings().TS_UseAdd);
  EXPECT_EQ(config->GetTierSizeValue(10), &config->Settings().TS_DIVIDE);
  EXPECT_EQ(config->GetTierSizeValue(12), &config->Settings().TS_SUBTRACT);
  EXPECT_EQ(config->GetTierSizeValue(14), nullptr);
  EXPECT_EQ(config->GetTierSizeEnabledValue(-1), nullptr);

  const std::vector<std::string> row = {"AA", "AAPL"};
  config->MMBoxes()->MMB_StockShortcut.ParseRow(RowFields(row));
  EXPECT_EQ(config->ExpandStockShortcut("AA"), "AAPL");
  // The lookup is case sensitive, and a text without a shortcut comes back unchanged, so the
  // caller cannot tell from the result whether anything was expanded.
  EXPECT_EQ(config->ExpandStockShortcut("aa"), "aa");
  EXPECT_EQ(config->ExpandStockShortcut("MSFT"), "MSFT");
}
