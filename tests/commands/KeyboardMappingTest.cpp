// Key maps: first binding wins, the closeout layer and its twins, the reserved keys of map 0,
// the map record's moves, key messages and the keypad bindings of the quote settings.
#include <gtest/gtest.h>

#include "CommandsTestSupport.h"
#include "app/KeyPreTranslation.h"
#include "commands/KeyCommands.h"
#include "commands/CommandTrading.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "Business/accounts/Account.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/frame/base/QVWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;
using nbui::frame::KeyPreTranslationEnvironment;

using nbconfig::KeyboardMapping;
using nbconfig::QVKeyStroke;
using plat::MSG;
using nbapp::InstallKeyPreTranslation;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::CommandNull;
using nbcommands::CommandWMessage;
using nbcommands::GetKeyCommandHooks;
using nbcommands::MakeCommand;

using cmdtest::Trader;

namespace {
// A key map's owner whose keys run through the test's manager.
class OwnerWnd : public nbui::frame::QVWnd {
 public:
  explicit OwnerWnd(CommandManager& commands) : commands_(commands) {}
  bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
  // There is no real window behind this owner; it serves only to hand its manager to env.execute.
  plat::CWnd* GetCWnd() override { return nullptr; }
  CommandManager* KeyCommands() override { return &commands_; }

 private:
  CommandManager& commands_;
};
}  // namespace

namespace {
// Keeps name and description apart, because the maps judge a command by its description: "SB" gets
// a twin through "SOESBuyTier", and "SC" counts as a closeout through "SellCloseout".
std::shared_ptr<Command> Described(const std::string& name, const std::string& description) {
  auto c = MakeCommand<CommandCustom>(name);
  c->SetDescription(description);
  return c;
}
}  // namespace

TEST_F(Trader, FirstBindingWinsAndTierCommandsBindTheirTwin) {
  KeyboardMapping& map = *config->GetKeyMap(3);
  auto twin = MakeCommand<CommandCustom>();
  // Registered before the tier command is bound, as binding that command is what puts the twin
  // into the map.
  section->RegisterCommand("SOESBuyCloseoutFull", twin);
  auto tier = Described("SB", "SOESBuyTier");
  const QVKeyStroke f2 = QVKeyStroke::Of(0x71, 0);
  // One call makes two entries: the tier command under F2 and SOESBuyCloseoutFull under F2's
  // closeout twin.
  map.Map(f2, tier);
  // Ignored without an error. Code that wants to replace a binding has to call Unmap first.
  map.Map(f2, Trader::Custom("later"));
  EXPECT_EQ(map.Find(f2), tier);
  EXPECT_EQ(map.Find(f2.CloseoutTwin()), twin);

  KeyboardMapping& other = *config->GetKeyMap(4);
  // A description without a twin binds the plain key alone and leaves the closeout layer empty.
  other.Map(f2, Described("X", "NoSuchTier"));
  EXPECT_EQ(other.Find(f2.CloseoutTwin()), nullptr);

  // The closeout layer answers while the account's session is in closeout mode.
  nbtest::FakeAccountServices services;
  // The account reads its closeout mode from services, so the flag can be switched between lookups
  // with the same account and map.
  nbaccounts::Account account(services, nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1);
  services.closeoutMode = true;
  // A null manager is enough here, since no refusal has to be posted.
  EXPECT_EQ(map.Lookup(f2, &account, nullptr), twin);
  services.closeoutMode = false;
  EXPECT_EQ(map.Lookup(f2, &account, nullptr), tier);

  // Removes the twin along with the key; a twin left behind would still answer in closeout mode,
  // and the map would not be empty.
  map.Unmap(f2);
  EXPECT_TRUE(map.GetBindings().empty());
}

TEST_F(Trader, MainFrameMessagesOnMapOneReserveTheirKeys) {
  KeyboardMapping& main = *config->GetKeyMap(1);
  KeyboardMapping& reserved = *config->GetKeyMap(0);
  KeyboardMapping& quote = *config->GetKeyMap(3);
  const QVKeyStroke key = QVKeyStroke::Of('Q', QVKeyStroke::kCtrl);
  main.MapLegacy('Q', QVKeyStroke::kCtrl, "ID_APP_EXIT", 57665);  // listener 1: not reserved
  EXPECT_TRUE(reserved.GetBindings().empty());
  // Frees the key, because the first binding wins and the frame command below could not take its
  // place.
  main.Unmap(key);

  // The last argument is the listener. Zero is what makes the key reserved, in contrast to the
  // listener 1 binding above.
  auto frame = CommandManager::FromLegacyCommand(config.get(), "ID_FRAME", 30001, 0);
  // Map 1 passes the binding on to map 0, which then holds the same command object, not a copy.
  main.Map(key, frame);
  // The binding is accepted and stored; it is Lookup that hides it while the key is reserved.
  quote.Map(key, Trader::Custom("quote"));
  EXPECT_EQ(reserved.Find(key), frame);
  EXPECT_EQ(quote.Lookup(key, nullptr, nullptr), nullptr) << "the key belongs to the main map";
  EXPECT_EQ(main.Lookup(key, nullptr, nullptr), frame);

  // Only an Unmap on map 1 withdraws the reservation. If map 3 could do it, unbinding a key in one
  // window kind would free it in the others.
  quote.Unmap(key);
  EXPECT_EQ(reserved.Find(key), frame) << "other maps leave map 0 alone";
  main.Unmap(key);
  EXPECT_EQ(reserved.Find(key), nullptr);
}

TEST_F(Trader, MapRecordsMoveAndTheConfigurationHoldsFourteen) {
  EXPECT_EQ(config->KeyMapCount(), 14u);
  // The valid indexes run from 0 to 13. The first one past the end gives null, and so does -1,
  // which becomes the largest uint32_t.
  EXPECT_EQ(config->GetKeyMap(14), nullptr);
  EXPECT_EQ(config->GetKeyMap(static_cast<uint32_t>(-1)), nullptr);
  // A second call must not append to the maps already made: the count stays at 14 instead of
  // growing to 28.
  config->CreateKeyMaps();
  EXPECT_EQ(config->KeyMapCount(), 14u);
  EXPECT_EQ(config->GetKeyMap(13)->Index(), 13);
  // The configuration makes every map with the commands library's key services.
  for (uint32_t i = 0; i < config->KeyMapCount(); ++i)
    EXPECT_EQ(config->GetKeyMap(i)->Services(), &nbcommands::KeyCommandServicesOfCommands()) << i;

  auto shared = Trader::Custom("shared");
  // Watches the command without owning it, so expired() tells whether a map still does.
  std::weak_ptr<Command> watch = shared;
  KeyboardMapping a(5, nullptr, nullptr);
  a.Map(QVKeyStroke::Of('A', 0), shared);
  // A second share of the same command, held by a map that outlives the moved ones.
  config->GetKeyMap(6)->Map(QVKeyStroke::Of('A', 0), shared);
  // From here only the two maps keep the command alive.
  shared.reset();
  // The move takes the whole block of bindings. The source keeps its index 5 but has no block
  // left, so only HasBlock and Index are asked of it afterwards.
  KeyboardMapping b(std::move(a));
  EXPECT_FALSE(a.HasBlock());
  EXPECT_EQ(a.Index(), 5);
  EXPECT_EQ(b.Find(QVKeyStroke::Of('A', 0)), watch.lock());
  { KeyboardMapping gone(std::move(b)); }
  // Destroying the moved map gives up one share of the command and no more; releasing it twice
  // would have freed it under map 6.
  EXPECT_FALSE(watch.expired()) << "map 6 still holds the command";
  // The flag starts false, which is why the first refusal of a new map is the one that is shown.
  EXPECT_FALSE(KeyboardMapping(2, nullptr, nullptr).RefusalShown());
}

TEST_F(Trader, KeyMessagesBecomeCodesWithForcedModifiers) {
  KeyboardMapping& map = *config->GetKeyMap(1);
  auto shiftF1 = Trader::Custom("sf1");
  auto f5 = Trader::Custom("f5");
  // Keys 0x70 and 0x74 are F1 and F5. Each is bound with a modifier only, so a bare press finds
  // nothing unless a modifier is read or forced.
  map.Map(QVKeyStroke::Of(0x70, QVKeyStroke::kShift), shiftF1);
  map.Map(QVKeyStroke::Of(0x74, QVKeyStroke::kAlt), f5);
  bool shift = false;
  // Reports Shift alone, and only while the local flag is set, so the user's real keyboard plays
  // no part.
  GetKeyCommandHooks().keyDown = [&](uint32_t vk) { return vk == 0x10 && shift; };
  MSG msg;
  msg.message = 0x100;
  msg.wParam = 0x70;
  EXPECT_EQ(map.FromMessage(msg, nullptr, nullptr), nullptr);
  shift = true;
  EXPECT_EQ(map.FromMessage(msg, nullptr, nullptr), shiftF1);
  msg.message = 0x101;
  EXPECT_EQ(map.FromMessage(msg, nullptr, nullptr), nullptr) << "key up";
  // A system key-down is a message the map accepts, so the null result comes from the lone Shift
  // and not from the message kind. The message stays 0x104 for the F5 checks below.
  msg.message = 0x104;
  msg.wParam = 0x10;
  EXPECT_EQ(map.FromMessage(msg, nullptr, nullptr), nullptr) << "Shift alone";

  // A bare F5 is read with the forced Alt only while Alt+F5 is a mappable key.
  shift = false;
  config->Trading().ForcedModifiers.Set(QVKeyStroke::kAlt);
  msg.wParam = 0x74;
  // Alt+F5 is not mappable yet, so the forced Alt is dropped and the code stays plain F5, which is
  // unbound.
  EXPECT_EQ(map.FromMessage(msg, nullptr, nullptr), nullptr);
  // With the key mappable the same message becomes F5 with Alt and finds its command; nothing else
  // has changed.
  config->AddMappableKey(0x74, QVKeyStroke::kAlt);
  EXPECT_EQ(map.FromMessage(msg, nullptr, nullptr), f5);

  nbtest::FakeCommandGroupHost groups;
  groups.groupNumbered = [](int) { return std::shared_ptr<Group>(); };
  // A local environment, not the one the windows share, so nothing has to be put back.
  KeyPreTranslationEnvironment env;
  InstallKeyPreTranslation(env);
  // The installed function has to give the same answer as a direct call of FromMessage on this
  // map.
  EXPECT_EQ(env.commandFor(nullptr, map, msg), f5);
  EXPECT_TRUE(env.isNullCommand(*CommandNull::Instance()));
  EXPECT_FALSE(env.isRepeatable(*f5));
  // The key's command runs through the owner's manager in group 0 (no group given).
  std::vector<std::string> lines;
  groups.Output().log = [&](const std::string& c, const std::string& t) { lines.push_back(c + "|" + t); };
  OwnerWnd owner(groups.Manager());
  // The null command does nothing of its own, so the line logged shows the path through the
  // owner's manager. No group is passed.
  env.execute(owner, "Keystroke:<F5>", CommandNull::Instance(), nullptr, nullptr);
  ASSERT_FALSE(lines.empty());
  // The text before the bar is the log's first argument and the rest its second, including the
  // space after the name.
  EXPECT_EQ(lines[0], "COMMAND|Keystroke:<F5> Null ");
  // The hook refers to the local shift flag and must go before it does.
  GetKeyCommandHooks().keyDown = nullptr;
}

TEST_F(Trader, KeypadTierKeysFollowTheSwitchAndLeaveOtherBindings) {
  KeyboardMapping& map = *config->GetKeyMap(1);
  auto mine = Trader::Custom("MINE");
  // Code 99 is 3 on the keypad. The tier command can take it only if this binding is removed
  // first, as a second Map alone would be ignored.
  map.Map(QVKeyStroke::Of(99, 0), Trader::Custom("other"));
  // Code 98 is 2 on the keypad, taken this time in the stored table. Left there, the entry would
  // claim the key again when the tables are rebuilt.
  section->CommandMap.Set({{QVKeyStroke::Of(98, 0), "Smart1"}}, true);
  config->ApplyTierSizeKeys();  // on by default
  auto add = map.Find(QVKeyStroke::Of(107, 0));
  ASSERT_TRUE(add);
  EXPECT_EQ(add->Name(), "IDM_TIERSIZEADD");
  // Codes 96 to 105 are the keypad digits, so the digit in the name is the code less 96: 105 gives
  // IDM_TIERSIZE9 and 99 gives IDM_TIERSIZE3. The operators have codes of their own.
  for (const auto& [key, name] : {std::pair{96u, "IDM_TIERSIZE0"}, {105u, "IDM_TIERSIZE9"}, {106u, "IDM_TIERSIZEMULTIPLY"},
                                  {109u, "IDM_TIERSIZESUBTRACT"}, {111u, "IDM_TIERSIZEDIVIDE"}}) {
    auto bound = map.Find(QVKeyStroke::Of(key, 0));
    ASSERT_TRUE(bound) << key;
    EXPECT_EQ(bound->Name(), name) << key;
  }
  auto separator = map.Find(QVKeyStroke::Of(108, 0));
  // Either no binding or a command whose name does not begin with the prefix will do; rfind with
  // position 0 tests just the start of the name.
  EXPECT_TRUE(!separator || separator->Name().rfind("IDM_TIERSIZE", 0) != 0) << "the numpad separator is no tier key";
  EXPECT_EQ(map.Find(QVKeyStroke::Of(99, 0))->Name(), "IDM_TIERSIZE3") << "unmapped first";
  EXPECT_TRUE(section->CommandMap.value.empty()) << "withdrawn from the stored key table too";

  // Puts a foreign command on a key that the tier sizes had taken, to see whether switching them
  // off respects it.
  map.Unmap(QVKeyStroke::Of(99, 0));
  map.Map(QVKeyStroke::Of(99, 0), mine);
  config->Settings().TS_QuoteNumberSetTierSize.Set(false);
  // With the switch off the call takes its own keys back, such as 96, but looks at what is bound:
  // key 99 carries another command by now and keeps it.
  config->ApplyTierSizeKeys();
  EXPECT_EQ(map.Find(QVKeyStroke::Of(96, 0)), nullptr);
  EXPECT_EQ(map.Find(QVKeyStroke::Of(99, 0)), mine);

  config->ApplyFiveKey();
  // This is the 5 of the main row, character code 53, on map 3; the keypad's 5 is 101 and belongs
  // to the tier keys on map 1.
  auto five = config->GetKeyMap(3)->Find(QVKeyStroke::Of('5', 0));
  ASSERT_TRUE(five);
  // The cast to a reference throws if the command is of another class, so a wrong type fails the
  // test as well as a wrong number.
  EXPECT_EQ(dynamic_cast<CommandWMessage&>(*five).MessageId(), 30163);
}

// A stored legacy binding of a configuration's map makes its command for that configuration,
// though a newer one (a second login's) is the current one.
TEST_F(Trader, LegacyBindingsReadTheirMapsConfiguration) {
  // Constructing it moves QVConfig::current away from the fixture's configuration; the next line
  // makes sure of that, as the test would prove nothing otherwise.
  nbconfig::QVConfig later("later", true, nbtest::QuietSectionHosts());
  ASSERT_NE(nbconfig::QVConfig::current, config.get());
  // The settings differ so that the result names its source: a tier of 100 gives 300 through this
  // configuration and 700 through the later one.
  config->CommandSettings()->Through_Isld_Tiers.Set(3);
  later.CommandSettings()->Through_Isld_Tiers.Set(7);
  const QVKeyStroke ctrlT = QVKeyStroke::Of('T', QVKeyStroke::kCtrl);
  config->GetKeyMap(1)->MapLegacy('T', QVKeyStroke::kCtrl, "ThroughBuy", 30308);
  auto bound = std::dynamic_pointer_cast<nbcommands::CommandTrading>(config->GetKeyMap(1)->Find(ctrlT));
  // The cast gives null for an unbound key or another class, and an empty provider would throw
  // when called, so both are checked first.
  ASSERT_TRUE(bound && bound->OpeningSize().sideProvider);
  EXPECT_EQ(bound->OpeningSize().sideProvider(true, 100, 0, 1), 300u);  // 100 × its 3 tiers
}

// The maps of a configuration that is not the current one read their own configuration: its
// map 0, its forced modifiers and its closeout right.
TEST_F(Trader, AnotherConfigurationsMapsReadThatConfiguration) {
  nbconfig::QVConfig other("other", false, nbtest::QuietSectionHosts());
  // The maps of this configuration are made by an explicit call before any of them is fetched.
  other.CreateKeyMaps();
  ASSERT_EQ(other.KeyMapCount(), 14u);
  KeyboardMapping& main = *other.GetKeyMap(1);
  KeyboardMapping& quote = *other.GetKeyMap(3);

  const QVKeyStroke ctrlQ = QVKeyStroke::Of('Q', QVKeyStroke::kCtrl);
  // The command is made for the same configuration as the map it goes into.
  auto frame = CommandManager::FromLegacyCommand(&other, "ID_FRAME", 30001, 0);
  main.Map(ctrlQ, frame);
  // Stored in map 3, yet hidden from its Lookup by the entry in this configuration's own map 0.
  quote.Map(ctrlQ, Trader::Custom("quote"));
  EXPECT_EQ(other.GetKeyMap(0)->Find(ctrlQ), frame) << "reserved in its own map 0";
  EXPECT_EQ(config->GetKeyMap(0)->Find(ctrlQ), nullptr) << "not in the current configuration's";
  EXPECT_EQ(quote.Lookup(ctrlQ, nullptr, nullptr), nullptr);

  auto f5 = Trader::Custom("f5");
  main.Map(QVKeyStroke::Of(0x74, QVKeyStroke::kAlt), f5);
  // Both the forced modifier and the mappable key are set on this configuration alone. If either
  // were read from the current one, F5 would stay bare and find nothing.
  other.Trading().ForcedModifiers.Set(QVKeyStroke::kAlt);
  other.AddMappableKey(0x74, QVKeyStroke::kAlt);
  MSG msg;
  msg.message = 0x100;
  msg.wParam = 0x74;
  EXPECT_EQ(main.FromMessage(msg, nullptr, nullptr), f5) << "its forced Alt";

  auto closeout = Described("SC", "SellCloseout");
  const QVKeyStroke f7 = QVKeyStroke::Of(0x76, 0);
  quote.Map(f7, closeout);
  // A closeout is refused only with a current quote window, so the symbol must not be empty.
  GetKeyCommandHooks().currentQuoteSymbol = [] { return std::string("AAA"); };
  // Passes with no account and no position, because the right is not restricted yet.
  EXPECT_EQ(quote.Lookup(f7, nullptr, nullptr), closeout);
  // Restricts this configuration only. With a null account there is no position to close, which
  // counts as flat.
  other.Trading().UserRightsDisableCloseouts.Set(true);
  EXPECT_EQ(quote.Lookup(f7, nullptr, nullptr), nullptr) << "no position: its restricted closeout is refused";
  // Hooks are shared between tests, so the one set here is taken out again.
  GetKeyCommandHooks().currentQuoteSymbol = nullptr;
}
