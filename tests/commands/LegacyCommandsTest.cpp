// Legacy command numbers turned into commands: one table over the number ranges, then the
// hooks and providers a table row installs, the settings links read at each run and the
// function commands.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/TestGroups.h"
#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "commands/CommandEOI.h"
#include "commands/CommandManager.h"
#include "commands/CommandTier.h"
#include "commands/CommandWMessage.h"
#include "Business/marketdata/Quote.h"
#include "ui/frame/groups/Group.h"
#include "commands/LegacyCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;
using nbui::frame::GroupMemberWindow;

using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::Value;
using nbconfig::ValueDouble;
using nbconfig::ValueText;
using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandEOI;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandTrading;
using nbcommands::CommandTradingSimple;

namespace {

// Turns old command numbers into command objects through CommandManager::FromLegacyCommand, with a
// new configuration for each test, and examines the result from two sides. The table compares
// class, name and parameters as written text, for which these helpers write the expected values
// with the same ValueText code the parameters use. The later tests call the hooks and providers of
// a made command directly, or run it with fakes for the book, the quote and the group. Commands
// keep reading the settings of the configuration they were made for, so it has to outlive them,
// and many checks change a setting after the conversion to show this.
std::string LgSize(int32_t kind, double amount) { return ValueText<CommandSize>::Write(CommandSize(kind, amount)); }
std::string LgNum(double v) { return ValueText<double>::Write(v); }
std::string LgBool(bool v) { return ValueText<bool>::Write(v); }
std::string LgStrings(std::vector<std::string> v) { return ValueText<std::vector<std::string>>::Write(v); }
std::string LgInts(std::vector<int32_t> v) { return ValueText<std::vector<int32_t>>::Write(v); }

struct LegacyCase {
  uint32_t id;
  // For window messages this becomes the LISTENER parameter, except where a list key moves layer 1
  // to 9.
  int32_t layer;
  std::string type;  // GetType of the command made
  std::string name;  // its name ("name" passed in)
  // Only the parameters named are compared. Leaving FILTERS out checks nothing about it, while
  // LgInts({}) demands an empty list.
  std::map<std::string, std::string> params;
};

class LegacyCommands : public ::testing::Test {
 protected:
  nbtest::TestCommandManager commands_;
  // Also becomes the current configuration, until a test makes a newer one.
  void SetUp() override { config = std::make_unique<QVConfig>("legacy", true, nbtest::QuietSectionHosts()); }
  void TearDown() override { config.reset(); }
  // The id is narrowed to 16 bits, so a value above 65535, the highest in the table, would wrap to
  // another command without a warning. The configuration is passed explicitly and not taken from
  // QVConfig::current.
  std::shared_ptr<Command> Make(uint32_t id, int32_t layer = 0, const std::string& name = "name") {
    return CommandManager::FromLegacyCommand(config.get(), name, static_cast<uint16_t>(id), layer);
  }
  QVConfigCommandSettings& Cs() { return *config->CommandSettings(); }
  std::unique_ptr<QVConfig> config;
};

TEST_F(LegacyCommands, EveryRangeMakesItsClassAndParameters) {
  const std::string one = LgBool(true), zero = LgBool(false);
  // Rows sit on both sides of a range's edges: 30483 and 30503 are aggregates, while 30486 and
  // 30497 between them are plain window messages. The name passed in is normally kept, but the
  // MISC rows come back with an empty name and 30547 and 30552 with "Stop".
  const std::vector<LegacyCase> cases = {
      // Window messages: old ids, unlisted trading-range ids and ids above the last table.
      {1, 2, "WMessage", "name", {{"MSG", "1"}, {"LISTENER", "2"}, {"REPEATABLE", zero}}},
      {10352, 3, "WMessage", "name", {{"MSG", "10352"}, {"LISTENER", "3"}, {"REPEATABLE", zero}}},
      {11279, 1, "WMessage", "name", {{"MSG", "11279"}, {"LISTENER", "1"}, {"REPEATABLE", zero}}},
      {30001, 0, "WMessage", "name", {{"MSG", "30001"}, {"LISTENER", "0"}, {"REPEATABLE", zero}}},
      {31707, 1, "WMessage", "name", {{"MSG", "31707"}, {"LISTENER", "1"}, {"REPEATABLE", zero}}},
      {65535, 7, "WMessage", "name", {{"MSG", "65535"}, {"LISTENER", "7"}, {"REPEATABLE", zero}}},
      // Between the smart aggregates.
      {30486, 0, "WMessage", "name", {{"MSG", "30486"}, {"REPEATABLE", zero}}},
      {30497, 0, "WMessage", "name", {{"MSG", "30497"}, {"REPEATABLE", zero}}},
      {30470, 0, "WMessage", "name", {{"MSG", "30470"}}},
      {31543, 0, "WMessage", "name", {{"MSG", "31543"}}},
      {30195, 0, "WMessage", "name", {{"MSG", "30195"}}},
      // The two repeatable groups: only the list keys move layer 1 to 9.
      {30000, 1, "WMessage", "name", {{"LISTENER", "1"}, {"REPEATABLE", one}}},
      {30563, 6, "WMessage", "name", {{"LISTENER", "6"}, {"REPEATABLE", one}}},
      {31682, 1, "WMessage", "name", {{"LISTENER", "1"}, {"REPEATABLE", one}}},
      {30249, 1, "WMessage", "name", {{"MSG", "30249"}, {"LISTENER", "9"}, {"REPEATABLE", one}}},
      {30249, 6, "WMessage", "name", {{"LISTENER", "6"}, {"REPEATABLE", one}}},
      {30639, 1, "WMessage", "name", {{"LISTENER", "9"}, {"REPEATABLE", one}}},
      // Function commands have no name of their own.
      {30008, 0, "MISC", "", {}},
      {30637, 0, "MISC", "", {}},
      // Tier steps and settings; the Decrement keys lower the size.
      {30569, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "-1"}}},
      {30582, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "500"}}},
      {30187, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "-100"}}},
      {30188, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "-1000"}}},
      {30339, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "100"}}},
      {30340, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "1000"}}},
      {31654, 0, "Tier", "name", {{"MODE", "1"}, {"AMT", "-10000"}}},
      {30589, 0, "Tier", "name", {{"MODE", "0"}, {"AMT", "500"}}},
      {31576, 0, "Tier", "name", {{"MODE", "0"}, {"AMT", "5000"}}},
      {31634, 0, "Tier", "name", {{"MODE", "0"}, {"AMT", "10000"}}},
      {31641, 0, "Tier", "name", {{"MODE", "0"}, {"AMT", "-1"}}},
      {31650, 0, "Tier", "name", {{"MODE", "0"}, {"AMT", "100000"}}},
      {31414, 0, "Tier", "name", {{"MODE", "2"}}},
      {31501, 0, "Tier", "name", {{"MODE", "2"}}},
      // Cancels.
      {30158, 0, "Cancel", "name", {{"MODE", "0"}, {"FILTERS", LgInts({})}, {"ACTION", "0"}}},
      {30159, 0, "Cancel", "name", {{"MODE", "1"}, {"FILTERS", LgInts({})}}},
      {30179, 0, "Cancel", "name", {{"MODE", "0"}, {"FILTERS", LgInts({0})}, {"FILTERARGS", LgStrings({"NSDQ"})}}},
      {30186, 0, "Cancel", "name", {{"FILTERS", LgInts({0, 3})}, {"FILTERARGS", LgStrings({"SOES", ""})}}},
      {30679, 0, "Cancel", "name", {{"MODE", "1"}, {"FILTERS", LgInts({2})}, {"ACTION", "3"}}},
      {30689, 0, "Cancel", "name", {{"MODE", "5"}, {"FILTERS", LgInts({})}}},
      {31532, 0, "Cancel", "name", {{"FILTERS", LgInts({11})}, {"FILTERARGS", LgStrings({""})}}},
      // ECN: plain, then the finishing steps.
      {30189, 0, "Ecn", "name", {{"BID", one}, {"OCS", LgSize(1, 1)}, {"CCS", LgSize(0, 1)}, {"C", zero}}},
      {30193, 0, "Ecn", "name", {{"BID", one}, {"OCS", LgSize(1, 1)}, {"CCS", LgSize(0, 0)}}},
      {30228, 0, "Ecn", "name", {{"BID", zero}, {"CCS", LgSize(1, 1)}}},
      // Custom.
      {30547, 0, "Custom", "Stop",
       {{"MM", "ARCA"}, {"MMPRIM", zero}, {"PB", "18"}, {"TIF", "28800"}, {"BID", one}, {"OCS", LgSize(1, 1)},
        {"CCS", LgSize(0, 0)}, {"C", one}}},
      {30552, 0, "Custom", "Stop", {{"BID", zero}, {"CCS", LgSize(1, 1)}, {"C", one}}},
      {31562, 0, "Custom", "name", {{"MM", "NBPT"}, {"PB", "18"}, {"TIF", "99999"},
       {"OCS", LgSize(1, 1)}, {"CCS", LgSize(1, 1)}}},
      {31539, 0, "Custom", "name", {{"MM", "ARCA"}, {"TIF", "99999"}, {"OCS", LgSize(1, 1)},
       {"CCS", LgSize(1, 1)}, {"C", zero}}},
      {31706, 0, "Custom", "name", {{"MM", "NBPF"}, {"BID", zero}}},
      {30144, 0, "Custom", "name", {{"MM", "NSDQ"}, {"PB", "3"}, {"TIF", "-1"}, {"CCS", LgSize(0, 1)}, {"C", one}}},
      {30147, 0, "Custom", "name", {{"PB", "8"}, {"VISIB", "N"}, {"TIF", "-1"}, {"OCS", LgSize(1, 1)}, {"C", one}}},
      {30508, 0, "Custom", "name", {{"MM", ""}, {"PB", "3"}, {"OCS", LgSize(1, 2)}, {"CCS", LgSize(1, 2)}, {"C", one}}},
      {30523, 0, "Custom", "name", {{"BID", zero}, {"OCS", LgSize(1, 0.5)}, {"CCS", LgSize(1, 0.5)}, {"C", one}}},
      {30304, 0, "Custom", "name", {{"PB", "12"}, {"TIF", "0"}, {"OCS", LgSize(2, 100)}, {"CCS", LgSize(2, 100)}}},
      {30536, 0, "Custom", "name", {{"MM", "SOES"}, {"PB", "18"}, {"OCS", LgSize(2, 100)}}},
      {30525, 0, "Custom", "name", {{"MM", "SOES"}, {"PB", "17"}, {"BID", one}, {"C", one}}},
      {30268, 0, "Custom", "name", {{"MM", "GBEX"}, {"BID", zero}, {"CCS", LgSize(0, 0)}}},
      {30191, 0, "Custom", "name",
       {{"PB", "8"}, {"TIF", "0"}, {"SCROLLECNS", one}, {"C", one}, {"REPEAT", one}, {"CCS", LgSize(0, 1)}}},
      {30505, 0, "Custom", "name", {{"SCROLLECNS", zero}, {"C", one}, {"REPEAT", one}}},
      {30205, 0, "Custom", "name",
       {{"PB", "8"}, {"TIF", "28800"}, {"MM", ""}, {"SCROLLECNS", one}, {"C", one}, {"REPEAT", one}, {"BID", zero}}},
      {30519, 0, "Custom", "name", {{"SCROLLECNS", zero}, {"BID", zero}, {"CCS", LgSize(1, 1)}}},
      // EOI.
      {30208, 0, "Eoi", "name",
       {{"PB", "8"}, {"PB2", "8"}, {"THROUGH", LgNum(0)}, {"SOESSec", one}, {"BID", one}, {"C", one},
        {"CCS", LgSize(0, 0)}}},
      {30225, 0, "Eoi", "name", {{"SOESSec", one}, {"BID", zero}, {"C", zero}, {"CCS", LgSize(1, 1)}}},
      {30313, 0, "Eoi", "name", {{"ECNS", ValueText<std::set<std::string>>::Write({"NSDQ"})}, {"C", one}}},
      {30316, 0, "Eoi", "name", {{"PB2", "8"}, {"SOESSec", zero},
       {"ECNS", ValueText<std::set<std::string>>::Write({"NSDQ"})}}},
      {30324, 0, "Eoi", "name", {{"PB2", "18"}, {"BID", zero}}},
      // Smart aggregates.
      {30483, 0, "Aggregate", "name",
       {{"COMMS", LgStrings({"Smart1"})}, {"OB", one}, {"OS", one}, {"OC", zero}, {"BID", one}, {"CCS", LgSize(0, 0)}}},
      {30503, 0, "Aggregate", "name", {{"COMMS", LgStrings({"Smart3"})}, {"BID", zero}, {"CCS", LgSize(1, 1)}}},
      {31558, 0, "Aggregate", "name", {{"COMMS", LgStrings({"SuperSmart2"})}, {"BID", zero}}},
  };
  for (const LegacyCase& c : cases) {
    // The layer is part of the trace because some ids, such as 30249, appear with more than one.
    SCOPED_TRACE(std::to_string(c.id) + " layer " + std::to_string(c.layer));
    auto command = Make(c.id, c.layer);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetType(), c.type);
    EXPECT_EQ(command->Name(), c.name);
    for (const auto& [key, text] : c.params) {
      Value* v = command->Parameter(key);
      // Parameter gives null for a key the command lacks, so this stops before the dereference. It
      // also ends the whole test, and later rows are then not tried.
      ASSERT_TRUE(v) << key;
      EXPECT_EQ(v->ToText(), text) << key;
    }
  }
}

TEST_F(LegacyCommands, CancelNamesShareOneCommandAndNamesPassThrough) {
  auto nsdq = Make(30179, 0, "CancelNSDQ");
  auto isld = Make(30179, 0, "CancelISLD");
  EXPECT_EQ(nsdq->Name(), "CancelNSDQ");
  EXPECT_EQ(isld->Name(), "CancelISLD");
  // Equal texts under different names show that the name is not part of what ToText writes.
  EXPECT_EQ(nsdq->ToText(), isld->ToText());
  // Two calls share nothing, so a change to one command does not reach the other.
  EXPECT_NE(nsdq, isld);  // every call makes its own
  // An empty name is kept as it is and not replaced by a default.
  EXPECT_EQ(Make(30001, 0, "")->Name(), "");
}

// A confirmable command whose book walk answers from a script and records the directions.
struct ScriptedBook : CommandConfirmable {
  // Used up from the front, one for each step; once the list is empty every step answers false.
  std::vector<bool> answers;
  std::vector<bool> steps;  // true: forward
  // Copies the remaining script and the recorded steps too, so a clone goes on from the same point
  // but records for itself.
  std::shared_ptr<Command> Clone() const override { return std::make_shared<ScriptedBook>(*this); }
  // The direction is recorded before the answer is taken, so steps that find nothing are counted
  // as well.
  bool StepBook(CommandEnvironment&, bool forward) override {
    steps.push_back(forward);
    // Emptiness is tested first because front() on an empty vector is undefined.
    const bool answer = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  }
};

TEST_F(LegacyCommands, BookHooksStepTheBookAndThePopupsRefuseAnEmptyOne) {
  for (uint32_t id : {30191u, 30505u}) {  // scrolling: confirm and repeat step the book back
    auto made = std::dynamic_pointer_cast<CommandConfirmable>(Make(id));
    // The hooks take the command as an argument, so those of the made command can be tried on the
    // scripted book in its place.
    ASSERT_TRUE(made && made->repeatHook && made->confirmHook);
    ScriptedBook book;
    // One answer for each hook below, in the order of the calls: confirm, repeat, repeat key.
    book.answers = {true, false, true};
    CommandEnvironment env;
    EXPECT_TRUE(made->confirmHook(book, env));
    EXPECT_FALSE(made->repeatHook(book, env));
    EXPECT_EQ(made->repeatKeyHook(book, env), std::optional<bool>(true));
    // Three calls, three steps, all of them back through the book.
    EXPECT_EQ(book.steps, (std::vector<bool>{false, false, false}));
    // The second step found nothing and still left no text; a refusal message belongs to the
    // popups' confirmation.
    EXPECT_FALSE(env.Has("Message"));
  }
  struct Popup {
    uint32_t id;
    const char* refusal;
  };
  for (const Popup& p : {Popup{30202, "No ECNs Present."}, Popup{30207, "No ECNs Present."},
                         Popup{30514, "No MMs Present."}, Popup{30519, "No MMs Present."}}) {
    SCOPED_TRACE(p.id);
    auto made = std::dynamic_pointer_cast<CommandConfirmable>(Make(p.id));
    ASSERT_TRUE(made && made->confirmHook && made->popupKeyHook && made->repeatKeyHook);
    // Popups are stepped by keys and by the repeat key, so the plain repeat hook stays empty.
    EXPECT_FALSE(made->repeatHook);
    ScriptedBook book;
    // The first confirmation finds an entry and the second doesn't. Each has its own environment,
    // so the text written by the second can't blur the check on the first.
    book.answers = {true, false};
    CommandEnvironment found, empty;
    EXPECT_TRUE(made->confirmHook(book, found));
    EXPECT_FALSE(found.Has("Message"));
    EXPECT_FALSE(made->confirmHook(book, empty));
    // Find gives null when nothing is stored, so this guards the dereference below.
    ASSERT_TRUE(empty.Find<std::string>("Message"));
    EXPECT_EQ(*empty.Find<std::string>("Message"), p.refusal);

    // Up steps forward, Down back, other keys answer nothing and leave the book alone,
    // whatever the modifiers.
    book.steps.clear();
    book.answers = {true, true};
    // Codes 38 and 40 are Up and Down, 37 is Left and 13 is Enter. An empty optional means that
    // the key was not taken, which is something else than an answer of false.
    EXPECT_EQ(made->popupKeyHook(book, found, 38, 7), std::optional<bool>(true));
    EXPECT_EQ(made->popupKeyHook(book, found, 40, 0), std::optional<bool>(true));
    EXPECT_EQ(made->popupKeyHook(book, found, 37, 0), std::nullopt);
    EXPECT_EQ(made->popupKeyHook(book, found, 13, 1), std::nullopt);
    // Four keys but two steps: Left and Enter did not touch the book.
    EXPECT_EQ(book.steps, (std::vector<bool>{true, false}));
  }
  // The custom command's own walk finds no level 2 window here: its popup refuses.
  auto alone = std::dynamic_pointer_cast<CommandConfirmable>(Make(30204));
  CommandEnvironment env;
  // Given itself instead of a scripted book, the command uses its real StepBook. The environment
  // holds neither quotes nor a level 2 window, so the walk fails and the refusal is written.
  EXPECT_FALSE(alone->confirmHook(*alone, env));
  EXPECT_EQ(*env.Find<std::string>("Message"), "No ECNs Present.");
}

// The level 2 walk itself faked: the custom command's own StepBook takes each entry.
TEST_F(LegacyCommands, BookHooksMoveTheCustomCommandAlongTheBookWalk) {
  struct Entry {
    double price;
    std::string mmid;
  };
  // Each successful step takes the front entry away, whatever its direction, so two steps succeed
  // and the third finds the book empty.
  std::vector<Entry> book = {{10.04, "GSCO"}, {10.03, "MLCO"}};
  std::vector<bool> directions;
  nbtest::FakeCommandGroupHost groups;
  // Answers through its reference parameters. On an empty book it returns false and leaves price
  // and mmid as they were, but the direction is still noted.
  groups.stepBook = [&](GroupMemberWindow*, double& price, std::string& mmid, bool&, bool forward) {
    directions.push_back(forward);
    if (book.empty()) return false;
    price = book.front().price;
    mmid = book.front().mmid;
    book.erase(book.begin());
    return true;
  };
  GroupMemberWindow level2;
  // Builds a fresh environment for each run with what the walk needs: the manager that holds the
  // fake, a list with one quote, and the level 2 window. The groups and the window are referred to
  // by address and must outlive it.
  auto env = [&] {
    CommandEnvironment e;
    e.SetManager(&groups.Manager());  // a run of the manager with the book walk
    auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    e.Store<CommandEnvironment::QuoteListPtr>("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(1, quote));
    e.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", &level2);
    return e;
  };
  auto popup = std::dynamic_pointer_cast<CommandCustom>(Make(30516));  // "SNETPopupBuyTier"
  ASSERT_TRUE(popup);
  CommandEnvironment first = env();
  // The confirmation makes the first step, and the entry is written into the command itself: its
  // mmid becomes the route and its price, 10.04, the through value.
  EXPECT_TRUE(popup->WantsConfirmation(first));
  EXPECT_EQ(popup->Route(), "GSCO");
  EXPECT_EQ(popup->PriceBase(), 19);
  EXPECT_DOUBLE_EQ(popup->Through(), 10.04);
  // The repeat key steps once more, so the same command now carries the second entry's route.
  EXPECT_EQ(popup->RepeatKeyAnswer(first), std::optional<bool>(true));
  EXPECT_EQ(popup->Route(), "MLCO");
  // Both entries are used up, so the third step fails and this environment gets the refusal.
  CommandEnvironment drained = env();
  EXPECT_FALSE(popup->WantsConfirmation(drained));
  EXPECT_EQ(*drained.Find<std::string>("Message"), "No MMs Present.");
  // The failed step is counted too, and each of the three went back.
  EXPECT_EQ(directions, (std::vector<bool>{false, false, false}));
}

TEST_F(LegacyCommands, ThroughSizesFollowTheirTierSettingAndStopAtThePosition) {
  auto first = std::dynamic_pointer_cast<CommandTrading>(Make(30308));
  auto second = std::dynamic_pointer_cast<CommandTrading>(Make(30338));
  ASSERT_TRUE(first && second);
  for (const auto& c : {first, second}) {
    // Size kind 3 goes with a sideProvider that works out the shares. The providers are checked
    // separately below, as an empty one would throw when called.
    EXPECT_EQ(c->OpeningSize(), CommandSize(3, 1.0));
    EXPECT_EQ(c->ClosingSize(), CommandSize(3, 1.0));
    ASSERT_TRUE(c->OpeningSize().sideProvider && c->ClosingSize().sideProvider);
  }
  // Different values for the two settings, so a command that read the wrong one would show it:
  // with a tier of 100 they give 300 and 500.
  Cs().Through_Isld_Tiers.Set(3);
  Cs().Through_Isld_Adj_Tiers2.Set(5);
  struct Row {
    bool buy;
    uint32_t tier;
    int32_t position;
    uint32_t weight;
    uint32_t first, second;
  };
  // The size is tier × setting × weight, cut to the position only when the order closes it. A sell
  // against 250 long with weight 2 would be 600 and 1000, and both stop at 250. A buy against 800
  // short needs no cut, since 300 and 500 are below it. An order that adds to a position, or
  // starts from flat, is not limited.
  for (const Row& r : {Row{true, 100, 0, 1, 300, 500},      // flat: tier × setting × weight
                       Row{true, 100, -200, 1, 200, 200},   // a buy closing a short stops at it
                       Row{true, 100, -300, 1, 300, 300},   // exactly the position
                       Row{true, 100, -800, 1, 300, 500},   // short larger than the size
                       Row{false, 100, -200, 1, 300, 500},  // a sell adds to a short
                       Row{true, 100, 200, 2, 600, 1000},   // a buy adds to a long
                       Row{false, 100, 250, 2, 250, 250}}) {
    SCOPED_TRACE(std::to_string(r.position) + (r.buy ? " buy" : " sell"));
    // One command is asked through its opening size and the other through its closing size, so the
    // rule is covered for both providers.
    EXPECT_EQ(first->OpeningSize().sideProvider(r.buy, r.tier, r.position, r.weight), r.first);
    EXPECT_EQ(second->ClosingSize().sideProvider(r.buy, r.tier, r.position, r.weight), r.second);
  }
  // Read at each call.
  Cs().Through_Isld_Tiers.Set(1);
  // The setting went from 3 to 1 after the command was made, and the existing provider now gives
  // 100 × 1.
  EXPECT_EQ(first->OpeningSize().sideProvider(true, 100, 0, 1), 100u);

  // The hidden orders' closing size follows its switch at each run.
  auto hidden = std::dynamic_pointer_cast<CommandTrading>(Make(30311));
  ASSERT_TRUE(hidden && hidden->ClosingSize().ruleProvider);
  // Kind 4 goes with a ruleProvider, which returns a whole CommandSize and not a number of shares.
  EXPECT_EQ(hidden->ClosingSize().kind, 4);
  Cs().Through_Isld_OrderSizeHidden.Set(true);
  // The switch decides the kind that comes back, 1 when on and 0 when off; the amount is 1.0
  // either way.
  EXPECT_EQ(hidden->ClosingSize().ruleProvider(100, 1), CommandSize(1, 1.0));
  Cs().Through_Isld_OrderSizeHidden.Set(false);
  EXPECT_EQ(hidden->ClosingSize().ruleProvider(100, 1), CommandSize(0, 1.0));
}

// A command made for a configuration that is not the newest one (a second login made another)
// reads its own: the through sizes, the hidden size switch, the linked shaves and values.
TEST_F(LegacyCommands, CommandsReadTheConfigurationTheyWereMadeFor) {
  QVConfig later("later", true, nbtest::QuietSectionHosts());
  // The premise of the test: the commands below are made while another configuration is the
  // current one.
  ASSERT_EQ(QVConfig::current, &later);
  auto through = std::dynamic_pointer_cast<CommandTrading>(Make(30308));
  auto hidden = std::dynamic_pointer_cast<CommandTrading>(Make(30311));
  auto shaved = std::dynamic_pointer_cast<CommandTradingSimple>(Make(30304));
  auto eoi = std::dynamic_pointer_cast<CommandEOI>(Make(30208));
  ASSERT_TRUE(through && hidden && shaved && eoi);
  // Each setting gets one value here and a different one in the later configuration, so a read
  // from the wrong side changes a result: 300 would become 700, and 0.05 would become 0.09.
  Cs().Through_Isld_Tiers.Set(3);
  Cs().Through_Isld_OrderSizeHidden.Set(false);
  Cs().SoesEcnThrough.Set(0.05);
  later.CommandSettings()->Through_Isld_Tiers.Set(7);
  later.CommandSettings()->Through_Isld_OrderSizeHidden.Set(true);
  later.CommandSettings()->SoesEcnThrough.Set(0.09);
  EXPECT_EQ(through->OpeningSize().sideProvider(true, 100, 0, 1), 300u);
  EXPECT_EQ(hidden->ClosingSize().ruleProvider(100, 1), CommandSize(0, 1.0));
  // Compares addresses, not amounts: the command has to point at this configuration's own setting,
  // and an equal value in the other one would not pass.
  EXPECT_EQ(shaved->linkedShaves, (std::set<const ValueDouble*>{&Cs().Through_Isld_Adj}));
  auto clone = std::dynamic_pointer_cast<CommandEOI>(eoi->CloneAsCommand());
  // Registers the parameters on the clone; ApplyStoredParameters can then fill them from the
  // linked settings.
  clone->Parameters();
  clone->ApplyStoredParameters();
  EXPECT_EQ(clone->Through(), 0.05);

}

TEST_F(LegacyCommands, LinkedSettingsReachEveryRunWithoutANewConversion) {
  // The three differ in their links: 30208 and 30212 read different through settings, and 30313
  // has an ECN list of its own in place of the setting's.
  auto eoi = std::dynamic_pointer_cast<CommandEOI>(Make(30208));
  auto eoi2 = std::dynamic_pointer_cast<CommandEOI>(Make(30212));
  auto isld = std::dynamic_pointer_cast<CommandEOI>(Make(30313));
  ASSERT_TRUE(eoi && eoi2 && isld);
  // A run works on a clone that first takes the linked values.
  auto runValues = [](const std::shared_ptr<CommandEOI>& c) {
    auto clone = std::dynamic_pointer_cast<CommandEOI>(c->CloneAsCommand());
    clone->Parameters();  // registers them, as a run does first
    clone->ApplyStoredParameters();
    return std::make_tuple(clone->Through(), clone->Through2(), clone->Ecns());
  };
  // Set after the commands were made, so the values can reach them only through the links.
  Cs().SoesEcnThrough.Set(0.05);
  Cs().SoesThrough.Set(0.02);
  Cs().SoesEcns.Set({"ARCA"});
  Cs().SoesEcnThrough2.Set(0.07);
  EXPECT_EQ(runValues(eoi), std::make_tuple(0.05, 0.02, std::set<std::string>{"ARCA"}));
  EXPECT_EQ(std::get<0>(runValues(eoi2)), 0.07);
  // The through values follow the settings, while the list stays NSDQ although SoesEcns says
  // otherwise.
  EXPECT_EQ(runValues(isld), std::make_tuple(0.05, 0.02, std::set<std::string>{"NSDQ"}));
  // The same command objects are used again; a value copied at conversion would still give 0.05.
  Cs().SoesEcnThrough.Set(0.10);
  Cs().SoesEcns.Set({"ARCA", "EDGX"});
  EXPECT_EQ(runValues(eoi), std::make_tuple(0.10, 0.02, std::set<std::string>{"ARCA", "EDGX"}));
  EXPECT_EQ(eoi->Through(), 0.0);  // the catalogue's command itself is untouched

  // Linked shaves add the setting's value of the moment.
  auto adj = std::dynamic_pointer_cast<CommandTradingSimple>(Make(30304));
  // The neighbouring id without a link serves as the control: its shave stays at zero whatever the
  // setting holds.
  auto plain = std::dynamic_pointer_cast<CommandTradingSimple>(Make(30305));
  ASSERT_TRUE(adj && plain);
  EXPECT_EQ(adj->linkedShaves, (std::set<const ValueDouble*>{&Cs().Through_Isld_Adj}));
  EXPECT_TRUE(plain->linkedShaves.empty());
  // One amount on each side of zero, as the adjustment may also be negative.
  for (double adjust : {0.03, -0.01}) {  // each run's environment computes the shave afresh
    Cs().Through_Isld_Adj.Set(adjust);
    CommandEnvironment run, other;
    EXPECT_DOUBLE_EQ(adj->GetShave(run, "IBM"), adjust);
    EXPECT_DOUBLE_EQ(plain->GetShave(other, "IBM"), 0.0);
  }
  // The other linked ids point at other settings, again compared by address.
  EXPECT_EQ(std::dynamic_pointer_cast<CommandTradingSimple>(Make(30309))->linkedShaves,
            (std::set<const ValueDouble*>{&Cs().Through_Isld_Adj2}));
  EXPECT_EQ(std::dynamic_pointer_cast<CommandTradingSimple>(Make(30561))->linkedShaves,
            (std::set<const ValueDouble*>{&Cs().SoesThrough}));
}

TEST_F(LegacyCommands, TierSettingCommandsUseTheirPairUnderTheirModeSwitch) {
  QVConfigSettings& s = config->Settings();
  s.TS_SymbolChangeNoSave.Set(true);
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  nbtest::FakeCommandGroupHost groups;
  // Answers with the same quote for whatever group is asked, so the tier size that changes is
  // IBM's.
  groups.currentQuote = [&](const std::shared_ptr<Group>&) { return quote; };
  // Runs the command in a new environment with a group and returns IBM's tier size afterwards. A
  // command that does nothing shows up as the old value and not as an error.
  auto run = [&](const std::shared_ptr<Command>& c) {
    CommandEnvironment env;
    env.SetManager(&groups.Manager());
    env.Store<std::shared_ptr<Group>>("GROUP", std::make_shared<Group>(nbtest::TestGroups(), 3));
    c->Run(env);
    return GetTierSize("IBM");
  };
  // A known start, since the tier size is kept by symbol outside the fixture.
  Quote::SetTierSize("IBM", 100);
  auto quoteKey = Make(31403);    // TS_Use2 / TS_2 under TS_QuoteNumberSetTierSize
  auto entryKey = Make(31514);    // TS_UseAdd / TS_ADD under TS_OentryNumberSetTierSize
  EXPECT_EQ(run(quoteKey), 100);  // its use switch is off
  s.TS_Use2.Set(true);
  // With its use switch on the key applies TS_2, whose default is 200.
  EXPECT_EQ(run(quoteKey), 200);
  s.TS_2.Set(250);  // changed between two runs of the same command
  EXPECT_EQ(run(quoteKey), 250);
  s.TS_QuoteNumberSetTierSize.Set(false);
  // The new value is there to be noticed: the result stays 250 because the mode switch is off,
  // although the key's own use switch is still on.
  s.TS_2.Set(300);
  EXPECT_EQ(run(quoteKey), 250);
  // The key's own switch is not enough. Both it and the mode switch have to be on before the size
  // moves from 250 to 5000.
  s.TS_UseAdd.Set(true);
  EXPECT_EQ(run(entryKey), 250);  // the order entry switch is off by default
  s.TS_OentryNumberSetTierSize.Set(true);
  EXPECT_EQ(run(entryKey), 5000);

  // The fixture does not reset tier sizes, so the symbol is set back for the tests that follow.
  Quote::SetTierSize("IBM", -1);
}

TEST_F(LegacyCommands, FunctionCommandsFlipTheirSwitchAtEachRun) {
  config->SetupBeneficial(true);  // watchers hear of changes at each flush
  QVConfigMMBoxes& boxes = *config->MMBoxes();
  // Read and not assumed, so the test holds for either default.
  const bool start = boxes.MMB_ShowPrints.value;
  int notified = 0;
  // A reference to the shared hook itself: assigning to it installs the counter, and the saved
  // copy puts the old one back.
  auto& hook = QVConfigMMBoxes::NeighbourHooks().layoutQuoteWindows;
  auto saved = hook;
  hook = [&](bool) { ++notified; };
  auto toggle = Make(30008, 0, "EmbedPrintsToggle");
  CommandEnvironment env(config.get());
  toggle->Run(env);
  // Watchers hear of a change only here. A flush after each run is what makes the count two, one
  // for each flip.
  config->FlushChanges();
  EXPECT_EQ(boxes.MMB_ShowPrints.value, !start);
  toggle->Run(env);
  config->FlushChanges();
  // The same command object flips the switch back, so it reads the value at each run and not when
  // it is made.
  EXPECT_EQ(boxes.MMB_ShowPrints.value, start);
  EXPECT_EQ(notified, 2);
  // The counter refers to a local variable and must not stay in the shared hook.
  hook = saved;

  const bool tetris = config->Rights().UserRighstTetris.value;
  // A function command without any name works as well, in the environment that carries the
  // configuration.
  Make(30637)->Run(env);
  EXPECT_EQ(config->Rights().UserRighstTetris.value, !tetris);
}

}  // namespace
