// The commands section's run-time side: lookups, key tables and the hot key, window and
// list-order-entry commands, command lists and route commands.
#include <algorithm>

#include <gtest/gtest.h>

#include "Business/marketdata/Quote.h"
#include "CommandsTestSupport.h"
#include "commands/CommandEnvironment.h"
#include "config/ConfigMessages.h"
#include "commands/QVPermissions.h"
#include "commands/WindowCommand.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::CommandSize;
using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueOptionCommandDef;
using nbconfig::KeyPath;
using nbconfig::KeyboardMapping;
using nbconfig::LOECommand;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using nbconfig::kCatUser;

using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandMisc;
using nbcommands::ExecutedUnknown;
using nbcommands::KeyTable;
using nbcommands::MakeCommand;
using nbcommands::OL2CommandDef;
using nbcommands::QVConfigCommands;
using nbcommands::QVPermissions;
using nbcommands::WindowCommand;

using cmdtest::Trader;

namespace {
// The codes are virtual keys: 0x70 and 0x71 are F1 and F2, and 0x48 is the letter H. Key tables
// iterate by code first, so Shift+F1 comes before F2. The rebuild and delete tests below depend on
// that order whenever they speak of a first or last key.
const QVKeyStroke kF2 = QVKeyStroke::Of(0x71, 0);
const QVKeyStroke kShiftF1 = QVKeyStroke::Of(0x70, QVKeyStroke::kShift);
const QVKeyStroke kCtrlAltH = QVKeyStroke::Of(0x48, QVKeyStroke::kCtrl | QVKeyStroke::kAlt);
}  // namespace

// Checks the lookup order across the five places that can hold a command under one name. All five
// use the same name, so the pointer returned by FindCommand shows which place answered.
TEST_F(Trader, FindCommandPrecedence) {
  struct Source {
    const char* label;
    std::function<void(QVConfigCommands&, std::shared_ptr<Command>)> put;
  };
  // The row order is the expected precedence, highest first. The loop walks it backwards, so
  // moving a row changes what the test demands of FindCommand.
  const std::vector<Source> sources = {
      {"user", [](QVConfigCommands& s, auto c) { s.UserCommands.Set({{"N", c}}, true); }},
      {"option", [](QVConfigCommands& s, auto c) { s.UserOptCommandVals.Set({{"N", c}}, true); }},
      {"window", [](QVConfigCommands& s, auto c) { s.SetWindowCommand("N", c); }},
      {"access", [](QVConfigCommands& s, auto c) { s.SetWindowAccessCommand("N", c); }},
      {"built-in", [](QVConfigCommands& s, auto c) { s.RegisterCommand("N", c); }},
  };
  // Fill from the lowest precedence up: each new source takes over the name.
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
    // A fresh object each round keeps the comparison by address meaningful. With a shared command,
    // the check would pass whichever source had answered.
    auto command = Trader::Custom("");
    it->put(*section, command);
    EXPECT_EQ(section->FindCommand("N"), command) << it->label;
    EXPECT_EQ(command->Name(), "N");
  }
  // An entry without a command counts as absent.
  section->UserCommands.Set({{"N", nullptr}}, true);
  // The user table still has a key N here, but its pointer is null, so the lookup must move on to
  // the option command stored in the second source during the loop.
  EXPECT_EQ(section->FindCommand("N"), section->UserOptCommandVals.value.at("N"));

  // The factories hand out the object the setting holds now.
  EXPECT_EQ(section->FindCommand("Smart1")->GetType(), "Named") << "empty setting";
  section->SmartOrder1_New2.LoadText("Smart:");
  // Holding this pointer keeps the first object alive. Its address cannot be reused by the object
  // that the next LoadText creates, so the inequality below is a real proof of replacement.
  auto first = section->FindCommand("Smart1");
  EXPECT_EQ(first, section->SmartOrder1_New2.value);
  section->SmartOrder1_New2.LoadText("Smart:PB:2,");
  EXPECT_NE(section->FindCommand("Smart1"), first);
  EXPECT_EQ(section->FindCommand("Smart1"), section->SmartOrder1_New2.value);
}

TEST_F(Trader, NamedCommandResolvesACommandMadeLater) {
  section->CommandMap.Set({{kF2, "Later"}}, true);
  section->RebuildKeyTables();
  // The same bound object is kept and run twice, before and after the command appears, so the
  // second result cannot come from a newly made binding.
  auto bound = config->GetKeyMap(1)->Find(kF2);
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->GetType(), "Named");
  CommandEnvironment env;
  auto missing = bound->Run(env);
  ASSERT_TRUE(missing);
  // Running an unresolved name still yields a result object and not null. Callers tell this case
  // apart by the result's type, since its error text is empty.
  EXPECT_NE(dynamic_cast<ExecutedUnknown*>(missing.get()), nullptr);
  EXPECT_TRUE(missing->GetErrorText().empty()) << "nothing is shown for a name nobody holds";

  bool ran = false;
  section->UserCommands.Set({{"Later", MakeCommand<CommandMisc>("Later", [&] { ran = true; })}}, true);
  auto result = bound->Run(env);
  EXPECT_TRUE(ran);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->GetErrorText().empty());
}

// Follows one command through three stored key tables: first with two keys, one of them already
// taken, then with F2 alone, then with none. The live key map, the registration record and
// GetKeyForCommand can disagree, and each is checked on its own.
TEST_F(Trader, RebuildBindsStoredKeysAfterDefaultsAndTracksSeveralKeys) {
  KeyboardMapping& map = *config->GetKeyMap(1);
  auto preset = Trader::Custom("default");
  // Put straight into the live map before any rebuild, so F2 is already occupied when the stored
  // table is applied.
  map.Map(kF2, preset);
  auto smart = MakeCommand<CommandCustom>();
  section->AddCommand("Go", smart, 11, 5, "", 0);
  section->CommandMap.Set({{kF2, "Go"}, {kShiftF1, "Go"}}, true);
  config->FlushChanges();  // the watch rebuilds
  EXPECT_EQ(map.Find(kF2), preset) << "the default binding keeps its key";
  EXPECT_EQ(map.Find(kShiftF1), smart);
  // The answer comes from the stored table in key order. The second member says whether a key was
  // found, so read it before trusting the first.
  auto [key, found] = section->GetKeyForCommand("Go");
  ASSERT_TRUE(found);
  EXPECT_EQ(key, kShiftF1) << "F keys sort by code: Shift+F1 before F2";
  // The record names F2 although the live map still runs the preset there. The key in a
  // registration is therefore no proof that pressing it runs the command.
  EXPECT_EQ(section->Registrations().at("Go")->key, kF2) << "the registration shows the last bound";

  // The next rebuild unmaps every code of the previous table first, so the stored entry
  // then takes the key; a code no table named keeps its binding.
  auto f3 = QVKeyStroke::Of(0x72, 0);
  map.Map(f3, preset);
  // F2 was in the previous table, so the rebuild frees it even from the preset and "Go" can take
  // it. Shift+F1 moves to a name nobody holds and gets a Named binding. F3 was in neither table
  // and is left alone.
  section->CommandMap.Set({{kShiftF1, "Other"}, {kF2, "Go"}}, true);
  config->FlushChanges();
  EXPECT_EQ(map.Find(kF2), smart);
  EXPECT_EQ(map.Find(f3), preset);
  EXPECT_EQ(map.Find(kShiftF1)->GetType(), "Named");
  EXPECT_EQ(section->GetKeyForCommand("Go").first, kF2);
  // With an empty table the record keeps its old F2, while GetKeyForCommand reports that nothing
  // was found. Code that needs the current state must ask the latter.
  section->CommandMap.Set({}, true);
  config->FlushChanges();
  EXPECT_EQ(section->Registrations().at("Go")->key, kF2) << "never cleared";
  EXPECT_FALSE(section->GetKeyForCommand("Go").second);
}

// The hot key is an ordinary entry of the key table under a reserved name. Each rebuild removes
// the installed hot key and then sets it again if the table names it and a main frame exists.
TEST_F(Trader, HotKeyIsInstalledAndRemoved) {
  section->CommandMap.Set({{kCtrlAltH, QVConfigCommands::kHotKeyName}}, true);
  section->RebuildKeyTables();
  // The removal comes first even on the first rebuild, when this test has installed nothing yet.
  // The order matters: a removal after the set would take away the new hot key.
  EXPECT_EQ(calls, (std::vector<std::string>{"remove", "set"}));
  ASSERT_EQ(hotKeys.size(), 1u);
  EXPECT_EQ(hotKeys[0].window, mainFrame);
  EXPECT_EQ(hotKeys[0].virtualKey, 0x48u);
  // The modifier bits of the stroke arrive as separate values of 0 or 1. Ctrl+Alt+H gives alt 1,
  // ctrl 1 and shift 0.
  EXPECT_EQ(hotKeys[0].alt, 1);
  EXPECT_EQ(hotKeys[0].ctrl, 1);
  EXPECT_EQ(hotKeys[0].shift, 0);
  EXPECT_EQ(hotKeys[0].command, 30000u);

  // The recorded calls are emptied before each step, so each expectation covers one rebuild only.
  calls.clear();
  section->CommandMap.Set({}, true);
  section->RebuildKeyTables();
  EXPECT_EQ(calls, (std::vector<std::string>{"remove"}));

  calls.clear();
  // The stored entry is the same as in the first step. Without a window to attach it to, the
  // rebuild still removes the old hot key but must not install a new one.
  mainFrame = nullptr;
  section->CommandMap.Set({{kCtrlAltH, QVConfigCommands::kHotKeyName}}, true);
  section->RebuildKeyTables();
  EXPECT_EQ(calls, (std::vector<std::string>{"remove"})) << "no main frame yet";
}

// Popup keys are stored in their own table and bound in map 11. That map is replaced as a whole.
TEST_F(Trader, PopupKeysGoToMapEleven) {
  KeyboardMapping& popup = *config->GetKeyMap(11);
  // No stored table names this Z binding, yet it is gone after the rebuild, leaving one binding.
  // In map 1 such a binding survives, as the F3 check in the rebuild test shows.
  popup.Map(QVKeyStroke::Of('Z', 0), Trader::Custom("old"));
  section->PopupCommandMap.Set({{kF2, "P"}}, true);
  section->RebuildKeyTables();
  EXPECT_EQ(popup.GetBindings().size(), 1u);
  EXPECT_EQ(popup.Find(kF2)->Name(), "P");
}

// Deleting a window or access command also edits the stored key tables, but differently for the
// two kinds. Both tables start with the same three entries, so the differences show in what
// remains.
TEST_F(Trader, DeleteWindowCommands) {
  section->SetWindowCommand("Chart", Trader::Custom(""));
  section->SetWindowAccessCommand("Focus", Trader::Custom(""));
  // In key order this table reads Shift+F1, F2, F3. The first two name "Chart" and the last names
  // "Focus".
  section->CommandMap.Set({{kF2, "Chart"}, {kShiftF1, "Chart"}, {QVKeyStroke::Of(0x72, 0), "Focus"}}, true);
  section->PopupCommandMap.Set({{kF2, "Chart"}, {kShiftF1, "Chart"}, {QVKeyStroke::Of(0x72, 0), "Focus"}}, true);
  section->RebuildKeyTables();

  // "Focus" is an access command: its F3 entry leaves the main table, going from three entries to
  // two, while the popup table stays at three.
  EXPECT_TRUE(section->DeleteWindowCommand("Focus"));
  EXPECT_FALSE(section->WindowAccessCmds.value.count("Focus"));
  EXPECT_EQ(section->CommandMap.value.size(), 2u);
  EXPECT_EQ(section->PopupCommandMap.value.size(), 3u) << "access commands keep their popup keys";

  // "Chart" has two keys, but only Shift+F1, the first in key order, is dropped from each table.
  // F2 keeps naming a command that no longer exists.
  EXPECT_TRUE(section->DeleteWindowCommand("Chart"));
  EXPECT_EQ(section->CommandMap.value, (KeyTable{{kF2, "Chart"}})) << "only the first key";
  EXPECT_EQ(section->PopupCommandMap.value, (KeyTable{{kF2, "Chart"}, {QVKeyStroke::Of(0x72, 0), "Focus"}}))
      << "only the first popup entry naming it";
  EXPECT_FALSE(section->WindowCommands.value.count("Chart"));
  // The result tells whether a command was deleted. It is false now even though F2 still names
  // "Chart" in both tables.
  EXPECT_FALSE(section->DeleteWindowCommand("Chart"));
}

// Window and window-access commands stay local: their adds and removals are neither posted
// to the configuration server nor kept to be posted later; the snapshot still carries them.
TEST_F(Trader, WindowCommandChangesAreNeverPosted) {
  // Earlier traffic is dropped and the pending rows are counted first, so the checks below see
  // just what these three calls cause.
  link.Clear();
  const size_t pending = config->PendingRows().size();
  section->SetWindowCommand("Chart", Trader::Custom(""));
  section->SetWindowAccessCommand("Focus", Trader::Custom(""));
  EXPECT_TRUE(section->DeleteWindowCommand("Focus"));
  // The first element of a path is the setting's name. The empty check comes first because
  // indexing an empty path would be undefined.
  auto touches = [](const KeyPath& path) {
    return !path.empty() && (path[0] == "WindowCommands" || path[0] == "WindowAccessCmds");
  };
  for (const ConfigRow& row : link.updates) EXPECT_FALSE(touches(row)) << row[0];
  for (const KeyPath& path : link.deletes) EXPECT_FALSE(touches(path)) << path[0];
  // Rows that could not be sent might wait to be posted later. An unchanged count shows that the
  // window changes were not queued either.
  EXPECT_EQ(config->PendingRows().size(), pending);
  ConfigRows rows;
  // "Chart" sits in this setting and "Focus" was in the other one, so exactly one row is expected.
  // Its second column holds the command name, after the prefix given here.
  section->WindowCommands.CollectRows({"WindowCommands"}, rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "Chart");
  EXPECT_TRUE(section->WindowCommands.InSnapshot());
}

// List-order-entry commands are derived from the definitions by an explicit sync. Making new ones
// needs the user right, while removing those without a definition does not.
TEST_F(Trader, ListOrderEntryCommandsFollowTheDefinitionsAndTheRight) {
  auto& definitions = config->Settings().LOECommands;
  definitions.Put("Alpha", LOECommand{});
  section->SyncListOrderEntryCommands();
  EXPECT_TRUE(section->ListOrderEntryCommands().empty()) << "without the right nothing is made";

  // "Alpha" was defined while the right was missing. The next sync after granting it makes up for
  // that, so both definitions yield a command.
  config->Rights().UserRightsListOrderEntry.Set(true);
  definitions.Put("Beta", LOECommand{});
  section->SyncListOrderEntryCommands();
  ASSERT_EQ(section->ListOrderEntryCommands().size(), 2u);
  // The command's name is the definition's name behind the prefix "LOE:". Key tables must store
  // the prefixed form, as the entry for "LOE:Beta" does.
  EXPECT_EQ(section->FindCommand("LOE:Alpha")->GetType(), "LOE");

  section->CommandMap.Set({{kF2, "LOE:Beta"}}, true);
  section->RebuildKeyTables();
  // The right is taken away before the definition is removed, so the sync has to clean up without
  // it. "Alpha" stays, because its definition still exists: losing the right does not delete
  // commands.
  config->Rights().UserRightsListOrderEntry.Set(false);
  definitions.Remove("Beta");
  section->SyncListOrderEntryCommands();
  EXPECT_EQ(section->ListOrderEntryCommands().size(), 1u) << "stale ones go even without the right";
  // Removing the stale command also strikes its stored key and frees F2 in the live map, without a
  // call to RebuildKeyTables from here.
  EXPECT_TRUE(section->CommandMap.value.empty());
  EXPECT_EQ(config->GetKeyMap(1)->Find(kF2), nullptr) << "keys rebuilt";
}

// Checks which category and order number ListCommands gives to commands of different origin, and
// how the permission and test mode filter the list.
TEST_F(Trader, ListCommandsNumbering) {
  section->UserCommands.Set({{"U1", Trader::Custom("")}, {"U2", Trader::Custom("")}}, true);
  section->UserOptCommandVals.Set({{"O1", Trader::Custom("")}}, true);
  config->Rights().UserRightsListOrderEntry.Set(true);
  config->Settings().LOECommands.Put("L", LOECommand{});
  section->SyncListOrderEntryCommands();
  // Registered commands bring their own category and order, here 9 and 77. User, option and
  // list-order-entry commands have no stored order and are numbered while the list is built.
  section->AddCommand("Reg9", Trader::Custom(""), 9, 77, "", 0);
  section->AddCommand("Reg12", Trader::Custom(""), 12, 3, "", 0, 0, 1);
  section->AddCommand("Hidden", Trader::Custom(""), 9, 1, "", QVPermissions::kTestMode);
  section->CommandMap.Set({{kF2, "O1"}}, true);
  section->RebuildKeyTables();

  // Condenses the list to name, category and order. A name listed twice would keep just its last
  // row, which the exact pair expected for "O1" in the full list relies on.
  auto list = [&](int32_t category) {
    std::map<std::string, std::pair<int32_t, int32_t>> out;  // name -> category, order
    for (const auto& w : section->ListCommands(category)) out[w->name] = {w->category, w->order};
    return out;
  };
  using Rows = std::map<std::string, std::pair<int32_t, int32_t>>;
  // The running number goes through the sources in turn: user commands take 1 and 2, the option
  // command 3, the list-order-entry command 4. "Reg9" keeps its own 77 and "Hidden" is left out.
  EXPECT_EQ(list(9), (Rows{{"U1", {9, 1}}, {"U2", {9, 2}}, {"O1", {9, 3}}, {"LOE:L", {9, 4}}, {"Reg9", {9, 77}}}));
  // Category 12 starts numbering afresh, so the same option command that was 3 in category 9 is 1
  // here.
  EXPECT_EQ(list(12), (Rows{{"O1", {12, 1}}, {"Reg12", {12, 3}}}));
  for (const auto& w : section->ListCommands(9)) {
    if (w->name == "O1") {
      // An option command has no registration to carry a key, so the listing has to fill it in
      // from the key table.
      EXPECT_TRUE(w->hasKey && w->key == kF2);
    }
  }
  // Category 0 asks for all categories. The option command then appears with its category 9
  // numbers, although it can also be listed under 12.
  auto all = list(0);
  EXPECT_EQ(all.count("Reg12"), 1u);
  EXPECT_EQ(all.at("O1"), (std::pair<int32_t, int32_t>{9, 3})) << "no category-12 option rows";
  EXPECT_EQ(all.count("Hidden"), 0u);
  // The permission is judged when the list is asked for. Switching test mode on reveals the hidden
  // command without registering it again.
  config->Test().TestMode.Set(true);
  EXPECT_EQ(list(9).count("Hidden"), 1u);
}

// Covers lookup by display text, the records handed out for commands, and commands registered from
// the site table.
TEST_F(Trader, WrappersAndDisplayTexts) {
  section->AddCommand("Buy", Trader::Custom(""), 7, 1, "Buy It", 0);
  EXPECT_EQ(section->FindByDisplayText("Buy It"), section->BuiltInCommands().at("Buy"));
  // The command was given the display text "Buy It", so its name alone does not match. The two
  // lookups are not interchangeable.
  EXPECT_EQ(section->FindByDisplayText("Buy"), nullptr);
  // A registered command returns its one shared record, so a change to it is seen everywhere. A
  // window command has no record and gets a new one on each call, where a change would be lost.
  EXPECT_EQ(section->MakeCommandWrapper("Buy"), section->Registrations().at("Buy"));
  auto window = Trader::Custom("");
  window->SetDescription("Open a chart");
  section->SetWindowCommand("Chart", window);
  auto w = section->MakeCommandWrapper("Chart");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->description, "Open a chart");
  EXPECT_NE(w, section->MakeCommandWrapper("Chart")) << "made anew each time";
  EXPECT_EQ(section->MakeCommandWrapper("Nothing"), nullptr);

  section->AddBuiltInCommand("Show Application When Hidden", 30000, 1, 1, 1, "", 0);
  auto legacy = section->BuiltInCommands().at("Show Application When Hidden");
  EXPECT_TRUE(legacy->IsRepeatable());

  section->SiteApp.Set({{"Portal", "https://portal.example/"}}, true);
  std::string opened;
  QVConfigCommands::Hooks().openSiteApplications = [&](const std::string& page) { opened = page; };
  // The stored site pages become commands when the change is delivered, so without this call there
  // would be no "Portal" registration to fetch.
  config->FlushChanges();
  auto site = section->Registrations().at("Portal");
  EXPECT_EQ(site->category, 1);
  EXPECT_EQ(site->order, 1000);
  CommandEnvironment env;
  // Running the site command hands the stored page to the hook, not the name under which it is
  // registered.
  site->command->Run(env);
  EXPECT_EQ(opened, "https://portal.example/");
}

// One call to AddRouteCommand registers a family of commands. The table states, for each route,
// how many are made, the names of two of them and the terms that all of them share.
TEST_F(Trader, RouteCommands) {
  struct Case {
    const char* name;
    const char* route;
    // These are the last two arguments of AddRouteCommand. The second decides the registration
    // flag in every row. The first does not settle the count alone: "ARCA" gets 12 commands with
    // it, "ARCAMktOnOpen" only 6.
    bool switch1, switch2;
    size_t count;
    const char* firstName;
    const char* lastName;
    const char* otype;
    uint8_t marker;
    bool venueBit;
    const char* mm;
  };
  // The star in "*EDGARDOT" is not part of the command names, which start with "EDGARDOT". The
  // stored route can also differ from the one passed in: "StopLimit" ends up as "STOP-STOPLIMIT"
  // with its own order type tags.
  const Case cases[] = {
      {"ARCA", "ARCA", true, false, 12, "ARCABidFull", "ARCASellCloseoutFull", "", 0, true, "ARCA"},
      {"*EDGARDOT", "EDGA-RDOT", true, true, 18, "EDGARDOTBidFull", "EDGARDOTMktSellCloseoutFull", "[*]..", 1, false,
       "EDGA-RDOT"},
      {"ARCAMktOnOpen", "ARCA-MOO", true, false, 6, "ARCAMktOnOpenBidFull", "ARCAMktOnOpenOfferCloseoutFull", "", 0,
       false, "ARCA-MOO"},
      {"NSDQPrimaryPeg", "NSDQ-PPEG", false, true, 6, "NSDQPrimaryPegBidFull", "NSDQPrimaryPegOfferCloseoutFull", "", 1,
       false, "NSDQ-PPEG"},
      {"StopLimit", "StopLimit", false, false, 6, "StopLimitBidFull", "StopLimitOfferCloseoutFull", "[LX]", 0, false,
       "STOP-STOPLIMIT"},
  };
  for (const auto& c : cases) {
    // A new config per case makes the registration count that of this route alone. The section
    // belongs to the config, so its pointer must be fetched again after each replacement.
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    section = dynamic_cast<QVConfigCommands*>(config->Commands());
    section->AddRouteCommand(c.name, c.route, 1800, 0x2000000, c.switch1, c.switch2);
    const auto& regs = section->Registrations();
    EXPECT_EQ(regs.size(), c.count) << c.name;
    ASSERT_TRUE(regs.count(c.firstName)) << c.name;
    ASSERT_TRUE(regs.count(c.lastName)) << c.name;
    for (const auto& [name, w] : regs) {
      // The cast to a reference throws if a variant is not a custom command, so a wrong type fails
      // the test instead of being skipped.
      auto& custom = dynamic_cast<CommandCustom&>(*w->command);
      EXPECT_EQ(custom.OrderTypes(), c.otype) << name;
      EXPECT_EQ(custom.Route(), c.mm) << name;
      EXPECT_EQ(w->registrationFlag, c.marker != 0) << name;
      bool bidOffer = name.find("Bid") != std::string::npos || name.find("Offer") != std::string::npos;
      // For "ARCA" the bid and offer variants add 0x20000000 to the given permission: 0x2000000
      // becomes 0x22000000. Its buy and sell variants, and all variants of the other routes, keep
      // the value passed in.
      EXPECT_EQ(custom.GetPermission(), (c.venueBit && bidOffer) ? 0x22000000 : 0x2000000) << name;
      EXPECT_EQ(custom.Confirm(), bidOffer) << name;
    }
  }
  // Orders, descriptions and the closeout-full twin found through the description.
  const auto& regs = section->Registrations();
  config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
  section = dynamic_cast<QVConfigCommands*>(config->Commands());
  // The short form uses the name as the route too. The orders are offsets from the base of 1800:
  // 10 for the full offer, 20 for the offer closeout and 60 for the full sell closeout.
  section->AddRouteCommand("ARCA", 1800, 0x2000000);
  const auto& arca = section->Registrations();
  EXPECT_EQ(arca.at("ARCAOfferFull")->order, 1810);
  EXPECT_EQ(arca.at("ARCAOfferCloseout")->order, 1820);
  EXPECT_EQ(arca.at("ARCASellCloseoutFull")->order, 1860);
  // The description differs from the name, and the closeout-full twin is found through it.
  // Changing description texts can therefore break that pairing.
  EXPECT_EQ(arca.at("ARCABuyFull")->description, "ARCABuyTier");
  EXPECT_EQ(arca.at("ARCABuyFull")->category, 7);
  EXPECT_EQ(arca.at("ARCABuyCloseoutFull")->category, 5);
  auto& buy = dynamic_cast<CommandCustom&>(*arca.at("ARCABuyFull")->command);
  EXPECT_EQ(buy.PriceBase(), 2);
  EXPECT_TRUE(buy.GetBid());
  // The full variant carries the size (1, 1) and the plain closeout (0, 0). The tier size test at
  // the end of the file runs on this same full buy.
  EXPECT_EQ(buy.Size2(), CommandSize(1, 1));
  EXPECT_EQ(dynamic_cast<CommandCustom&>(*arca.at("ARCASellCloseout")->command).Size2(), CommandSize(0, 0));
  EXPECT_EQ(config->GetKeyMap(1)->GetCloseoutFullVariant(buy), arca.at("ARCABuyCloseoutFull")->command);
  (void)regs;

  config->NeighbourHooks().marketAlias = [](const std::string& code) { return code == "ARCA" ? "Arca" : ""; };
  // The last argument is a function that may adjust each variant and returns the command to use.
  // Its time in force must show up on the finished "StopBidFull".
  section->AddRouteCommand("Stop", "Stop", 100, 0, false, false, [](std::shared_ptr<CommandCustom> c) {
    c->SetTimeInForce(28800);
    c->AddOrderType("X");
    return c;
  });
  EXPECT_EQ(dynamic_cast<CommandCustom&>(*section->Registrations().at("StopBidFull")->command).TimeInForce(), 28800);
  // Adding the route again with an alias in place changes the description to "ArcaBuyTier", while
  // the command is still found as "ARCABuyFull". Stored keys, which hold names, are not affected
  // by aliases.
  section->AddRouteCommand("ARCA", 1800, 0);
  EXPECT_EQ(section->Registrations().at("ARCABuyFull")->description, "ArcaBuyTier");
}

// Adding a route only notes its variants. The commands themselves are built when something asks
// for them, and each is built once. The adjusting function is called at that moment, so it serves
// as a counter here.
TEST_F(Trader, RouteCommandsAreMadeOnFirstUseByEachLookup) {
  std::vector<std::string> made;
  auto addArca = [&] {
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    section = dynamic_cast<QVConfigCommands*>(config->Commands());
    // Emptied before the route is added, so the list would also reveal variants built too early,
    // during AddRouteCommand itself.
    made.clear();
    section->AddRouteCommand("ARCA", "ARCA", 1800, 0, true, false, [&](std::shared_ptr<CommandCustom> c) {
      made.push_back(c->Name());
      return c;
    });
  };
  struct Case {
    const char* lookup;
    std::function<std::shared_ptr<Command>(QVConfigCommands&)> find;
    std::vector<std::string> made;  // the variants made by the lookup, in turn
  };
  const Case cases[] = {
      {"by name", [](QVConfigCommands& s) { return s.FindCommand("ARCABuyFull"); }, {"ARCABuyFull"}},
      {"by description", [](QVConfigCommands& s) { return s.FindByDisplayText("ARCASellCloseout"); },
       {"ARCASellCloseout"}},
      {"its record", [](QVConfigCommands& s) { return s.MakeCommandWrapper("ARCAOfferFull")->command; },
       {"ARCAOfferFull"}},
      {"its category listed",
       [](QVConfigCommands& s) {
         std::shared_ptr<Command> first;
         // Category 7 can hold commands of other origin, so the first one whose name starts with
         // "ARCA" is taken. Listing the category builds its four full variants and none of the
         // closeouts.
         for (const auto& w : s.ListCommands(7))
           if (!first && w->name.rfind("ARCA", 0) == 0) first = w->command;
         return first;
       },
       {"ARCABidFull", "ARCABuyFull", "ARCAOfferFull", "ARCASellFull"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lookup);
    addArca();
    // The adjusting function has not run yet, which proves that adding the route built nothing.
    EXPECT_TRUE(made.empty()) << "twelve variants catalogued, none made";
    std::shared_ptr<Command> found = c.find(*section);
    ASSERT_TRUE(found);
    EXPECT_EQ(made, c.made);
    // Made once: every later lookup finds the same command with the terms it always had.
    const std::string name = c.made.front();
    // The name lookup, the record and the registration map must all lead to one object, otherwise
    // a change made through one would be missed by the others.
    EXPECT_EQ(section->FindCommand(name), section->MakeCommandWrapper(name)->command);
    // Registrations() exposes every record with its command, so this call builds all variants
    // still waiting. That is why the count reaches twelve further down, while the variant built
    // first is not built again.
    EXPECT_EQ(section->FindCommand(name), section->Registrations().at(name)->command);
    EXPECT_EQ(std::count(made.begin(), made.end(), name), 1);
    auto& custom = dynamic_cast<CommandCustom&>(*section->FindCommand(name));
    EXPECT_EQ(custom.Route(), "ARCA");
    EXPECT_EQ(custom.GetDescription(), section->Registrations().at(name)->description);
    EXPECT_EQ(made.size(), 12u) << "the whole list made every variant";
  }
  // A command registered under a waiting name replaces it; the earlier record keeps the
  // route command it was made for.
  addArca();
  auto replacement = MakeCommand<CommandMisc>("ARCABidFull", [] {});
  section->RegisterCommand("ARCABidFull", replacement);
  // Checked before any lookup: the registration itself caused the waiting variant to be built, and
  // just that one, so that its record does not stay empty.
  EXPECT_EQ(made, std::vector<std::string>{"ARCABidFull"});
  EXPECT_EQ(section->FindCommand("ARCABidFull"), replacement);
  EXPECT_TRUE(std::dynamic_pointer_cast<CommandCustom>(section->Registrations().at("ARCABidFull")->command));
}

// Window commands are named by kind and lowest free number. The number is judged by what is
// registered, so a command must be registered before the next name is asked for.
TEST_F(Trader, WindowCommandsAndTheirFocusNames) {
  int focused = 0;
  auto first = std::make_shared<WindowCommand>(WindowCommand::MakeUniqueName(*section, 1), [&] { ++focused; });
  EXPECT_EQ(first->Name(), "FocusWnd1");
  WindowCommand::Register(*section, 1, first);
  // "FocusWnd1" is registered by now, so the same request yields "FocusWnd2". Without the Register
  // call above it would return the first name again.
  auto second = std::make_shared<WindowCommand>(WindowCommand::MakeUniqueName(*section, 1), [&] { ++focused; });
  EXPECT_EQ(second->Name(), "FocusWnd2");
  WindowCommand::Register(*section, 1, second);
  EXPECT_TRUE(WindowCommand::Unregister(*section, "FocusWnd1"));
  // Number 1 is free again and is reused, although "FocusWnd2" is still taken. A name is thus no
  // lasting identity for a window.
  EXPECT_EQ(WindowCommand::MakeUniqueName(*section, 1), "FocusWnd1");
  EXPECT_EQ(WindowCommand::MakeUniqueName(*section, 0), "TopSymbol1");
  // Kinds 1 and 0 have their own prefixes with a number. This other kind gets a fixed name without
  // one.
  EXPECT_EQ(WindowCommand::MakeUniqueName(*section, 7), "WndCommand");

  CommandEnvironment env;
  section->FindCommand("FocusWnd2")->Run(env);
  EXPECT_EQ(focused, 1);
  // An inactive command can still be run, but it does not call its function, so the count stays at
  // 1.
  second->SetActive(false);
  second->Run(env);
  EXPECT_EQ(focused, 1);

  // Stored window commands come back as inactive window commands; the factory makes only
  // the listed types.
  section->WindowAccessCmds.ParseRow(std::vector<std::string>{"FocusWnd3", "WIND:"});
  // The text "WIND:" cannot bring back the function a window command calls, so the restored object
  // is inactive until a window takes it over.
  auto stored = std::dynamic_pointer_cast<WindowCommand>(section->WindowAccessCmds.value.at("FocusWnd3"));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->IsActive());
  EXPECT_TRUE(std::dynamic_pointer_cast<WindowCommand>(CommandManager::CreateCommand("MISC:")));
  // The type must match exactly: a lower-case first letter or a space before the colon is enough
  // to get null, although "Smart:" is a text the settings above load. Callers have to expect null
  // for unknown types.
  for (const char* type : {"WMessage:", "LOE:", "smart:", "Smart :"})
    EXPECT_EQ(CommandManager::CreateCommand(type), nullptr) << type;
}

// A permission value combines bits for market rights, modes and a flag's id. Every condition named
// must hold, and the invert bit then turns the whole answer round.
TEST_F(Trader, PermissionValues) {
  // Options is the one market right granted, so the options bit passes while futures and greeks
  // fail.
  config->Rights().MarketPerm.Set({"OPTIONS"});
  ConfigValueBool flag(config.get(), kCatUser, "BenchFlag", false, false, false, false);
  // A flag is entered once and keeps its id, so ids can be combined into permission values and
  // asked for again later.
  const int32_t id = QVPermissions::GetOrAddId(&flag);
  EXPECT_EQ(QVPermissions::GetOrAddId(&flag), id);
  struct Case {
    int32_t value;
    bool flagOn;
    bool permitted;
  };
  // Zero asks for nothing and is permitted, so the invert bit alone is refused. Greeks is refused
  // here and becomes permitted when inverted. An id with the options bit passes when the flag is
  // on, but with the test mode bit it fails, as that mode is off.
  const Case cases[] = {
      {0, false, true},
      {QVPermissions::kInvert, false, false},
      {QVPermissions::kOptions, false, true},
      {QVPermissions::kGreeks, false, false},
      {QVPermissions::kGreeks | QVPermissions::kInvert, false, true},
      {QVPermissions::kOptions | QVPermissions::kInvert, false, false},
      {QVPermissions::kFutures, false, false},
      {QVPermissions::kEquityCommands | 0x20000000, false, true},  // the venue bit is not tested
      {id, false, false},
      {id, true, true},
      {id | QVPermissions::kOptions, true, true},
      {id | QVPermissions::kTestMode, true, false},
  };
  for (const auto& c : cases) {
    // The value is written directly and read at each check, so the same id gives different answers
    // as the flag changes.
    flag.value = c.flagOn;
    EXPECT_EQ(QVPermissions::IsPermitted(config.get(), c.value), c.permitted) << std::hex << c.value;
  }
}

// The setting is a text, but every way in passes through the option command form. What is stored,
// compared and sent is the rewritten text, not the one that was entered.
TEST_F(Trader, OptionCommandDefaultGoesThroughTheOptionCommandForm) {
  auto& def = config->OptionDefaults()->OpLvl2CommandDefaultVals;
  const std::string canonical = OL2CommandDef::FromText(ConfigValueOptionCommandDef::kDefaultText).ToText();
  EXPECT_EQ(def.value, canonical);
  // The default text need not equal its written form letter by letter. Comparing before rewriting
  // would send an update although nothing has changed.
  def.SetText(ConfigValueOptionCommandDef::kDefaultText);
  EXPECT_TRUE(link.updates.empty()) << "a text reading to the current definition sends nothing";

  const std::string buyAtm = "Buy ATM/S:B/M:/O:M/T:99999/W:0/C:0.00/Z:10.00/P:A,0.05/A:M/N:Q";
  struct Case {
    const char* stored;
    std::string read;
  };
  // In the second row "Z:10" becomes "Z:10.00", the letters are put in order, the unknown Q part
  // is dropped and the missing parts are filled in. The result equals that of the complete text in
  // the first row.
  const Case cases[] = {
      {"Buy ATM/S:B/M:/O:M/T:99999/W:0/C:0.00/Z:10.00/P:A,0.05/A:M/N:Q", buyAtm},
      {"Buy ATM/A:M/P:A,0.05/Z:10/O:M/Q:7", buyAtm},  // any order, unknown letter, defaults
      {"X/Z:$250", OL2CommandDef::FromText("X/Z:$250").ToText()},
  };
  for (const auto& c : cases) {
    def.ParseRow(std::vector<std::string>{c.stored});
    EXPECT_EQ(def.value, c.read) << c.stored;
    // Reading and writing again must change nothing, otherwise each load would alter the stored
    // value.
    EXPECT_EQ(OL2CommandDef::FromText(def.value).ToText(), def.value) << "written form reads back";
  }
  link.updates.clear();
  def.SetText("X/P:Q,1");
  // Exactly one row goes out, and it carries the rewritten form. Comparing the whole list also
  // catches a second, needless update.
  EXPECT_EQ(link.updates,
            (std::vector<ConfigRow>{{"OpLvl2CommandDefaultVals", OL2CommandDef::FromText("X/P:Q,1").ToText()}}));
}

// The hot button settings are three texts that must agree with the option commands: labels by
// command name, colours by command name, and a bar of labels. The migration rebuilds them from the
// names of the existing commands.
TEST_F(Trader, MigrationRebuildsHotButtonsFromTheOptionCommands) {
  struct Case {
    const char* visNames;
    const char* colours;
    const char* bar;
    const char* wantVisNames;
    const char* wantColours;
    const char* wantBar;
  };
  // In the first case the bar "Buy,G,S,X,Sell" shrinks to "Buy,S": G belongs to the dropped
  // "Gone", X to nothing, and "Sell" is a command name whose label is S. Labels and colours come
  // out in name order, whatever order was stored.
  const Case cases[] = {
      // Kept labels and colours, a dropped command, a new one with defaults, the bar by label.
      {"Sell~S,Gone~G,Buy ATM~Buy", "Buy ATM~1~2,Gone~3~4", "Buy,G,S,X,Sell", "Buy ATM~Buy,New~New,Sell~S",
       "Buy ATM~1~2,New~13172680~16777215,Sell~13172680~16777215", "Buy,S"},
      // No labels yet: every command gets its name and the default colours; old colours go.
      {"", "Buy ATM~1~2", "New,Gone", "Buy ATM~Buy ATM,New~New,Sell~Sell",
       "Buy ATM~13172680~16777215,New~13172680~16777215,Sell~13172680~16777215", "New"},
  };
  // The migration goes by the names in this table, so the values can stay empty. "New" has no
  // stored label in either case, and "Gone" is deliberately absent.
  section->UserOptCommandStrings.Set({{"Sell", {}}, {"Buy ATM", {}}, {"New", {}}}, true);
  auto& o = *config->OptionDefaults();
  for (const auto& c : cases) {
    o.OpLvl2HotBtnVisNames.Set(c.visNames, true);
    o.OpLvl2HotBtnColors.Set(c.colours, true);
    o.OpLvl2HotBtnBar.Set(c.bar, true);
    // Storing the three texts may itself send updates. Clearing here means the row searched for
    // below can only come from the migration.
    link.updates.clear();
    config->MigrateSettings();
    EXPECT_EQ(o.OpLvl2HotBtnVisNames.value, c.wantVisNames);
    EXPECT_EQ(o.OpLvl2HotBtnColors.value, c.wantColours);
    EXPECT_EQ(o.OpLvl2HotBtnBar.value, c.wantBar);
    EXPECT_NE(std::find(link.updates.begin(), link.updates.end(), ConfigRow{"OpLvl2HotBtnBar", c.wantBar}),
              link.updates.end());
  }
}

// The built-in tier-size buy of a route takes the symbol's tier, or the default one; a
// default row without a size leaves the default as it stood.
TEST_F(Trader, RouteTierBuyTakesTheTierSize) {
  section->AddRouteCommand("ARCA", 1800, 0x2000000);
  auto buy = std::dynamic_pointer_cast<CommandCustom>(section->FindCommand("ARCABuyFull"));
  ASSERT_NE(buy, nullptr);
  // Builds a new quote and environment for each reading, so nothing remembered from an earlier
  // size can hide a change of the tier or the default.
  auto sizeNow = [&] {
    auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "AAPL");
    quote->bid = 22.25;
    quote->ask = 22.26;
    CommandEnvironment env;
    env.Store<CommandEnvironment::QuoteListPtr>("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(1, quote));
    return buy->GetSize(env, "AAPL");
  };
  // Delivers the default size as a server message, so the parsing of the row is tested along with
  // its effect.
  auto row = [&](const char* text) {
    nbconfig::ConfigMessages::MsgRspUpdate m(ConfigRow{"TS_DefaultSize", text});
    config->HandleMessage(&m);
  };
  // The first row sets the default to 100 through its fourth part. The other two have no fourth
  // part and must leave it at 100.
  for (const char* text : {"2024_10_5_100", "100", "2024_10_5"}) {
    row(text);
    EXPECT_EQ(sizeNow(), 100) << text;
  }
  row("2024_10_5_200");
  EXPECT_EQ(sizeNow(), 200);
  // The symbol's own tier of 300 wins over the default of 200 that is still in effect.
  Quote::SetTierSize("AAPL", 300);
  EXPECT_EQ(sizeNow(), 300);
  // The tier size is kept by the class and outlives this test. It is taken back, and the default
  // returned to 100, so that other tests using "AAPL" do not meet these sizes.
  Quote::SetTierSize("AAPL", -1);
  row("2024_10_5_100");
}
