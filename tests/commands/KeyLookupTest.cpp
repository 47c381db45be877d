// The hot-key lookup on the catalogue and default maps: forced modifiers, Alt alone, the
// closeout layer, reserved keys, the closeout refusals (every other one shown), and the
// withdrawal of a key; keys through the window layer's fake backend in a window of each map kind.
#include <gtest/gtest.h>

#include <map>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "app/KeyPreTranslation.h"
#include "commands/CommandLOEMappable.h"
#include "commands/CommandManager.h"
#include "commands/CommandWMessage.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/RecordingConfigLink.h"
#include "ui/frame/base/QVWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nborders::repeat;
using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::CWnd;
using plat::GetKeyState;
using plat::MSG;
using nbcommands::Command;
using nbcommands::CommandLOEMappable;
using nbcommands::GetKeyCommandHooks;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::WindowMessageHooks;
namespace nb_adt = nbcommon::nb_adt;

using nbapp::InstallKeyPreTranslation;

namespace {

// Looks up keys against a real QVConfig while the surroundings come from fixture fields: the held
// keys, the current quote symbol and the manager's posted texts. A test binds catalogue commands
// by name, then either sends a key message through FromMessage or hands a finished key code to
// Lookup, and compares the name of the command found, with "-" for none. SetUp installs hooks that
// capture the fixture, so they have to be gone before it is. The window test works one layer
// higher: it swaps the key-state hook for the fake backend's keys and lets the commands found run
// through a manager.
class KeyLookup : public accttest::AccountFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    AccountFixture::SetUp();
    // Comes ahead of the configuration, whose key maps are made with the commands library's key
    // services.
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("keys", true, nbtest::QuietSectionHosts());
    config->SetServiceLink(&link);
    config->Init();
    // Borrowed from config, which owns the section; a result of another type would leave this null
    // and fail at the first Bind.
    section = dynamic_cast<QVConfigCommands*>(config->Commands());
    account = &Make();
    auto& hooks = GetKeyCommandHooks();
    // The hooks read the fixture's fields at each lookup, so a test changes symbol or held between
    // two presses without installing anything again.
    hooks.currentQuoteSymbol = [this] { return symbol; };
    hooks.keyDown = [this](uint32_t vk) { return held.count(vk) != 0; };
    // The refusals go to the output of the manager the lookups are handed.
    commands_.Output().post = [this](const std::string& text, int, uint32_t) { posted.push_back(text); };
    commands_.Output().log = [](const std::string&, const std::string&) {};
  }
  void TearDown() override {
    // The hooks are shared by the whole process and point into this fixture, so they go first;
    // left in place, a later lookup would read a destroyed object.
    GetKeyCommandHooks() = {};
    // Drops the configuration while the base fixture's account side is still up.
    config.reset();
    AccountFixture::TearDown();
  }

  // Message 0x100 is WM_KEYDOWN, 0x101 WM_KEYUP and 0x104 WM_SYSKEYDOWN, which Windows sends for
  // keys pressed with Alt. The message carries only the virtual key; the modifiers come from the
  // keyDown hook, that is from held.
  std::shared_ptr<Command> Press(int map, uint32_t vk, uint32_t message = 0x100) {
    MSG msg;
    msg.message = message;
    msg.wParam = vk;
    return config->GetKeyMap(static_cast<uint32_t>(map))->FromMessage(msg, account, &commands_.Manager());
  }
  std::string NameOf(const std::shared_ptr<Command>& c) { return c ? c->Name() : "-"; }
  // The first binding of a key wins, so a second Bind of the same code on the same map would leave
  // the earlier command in place.
  void Bind(int map, QVKeyStroke code, const std::string& name) {
    config->GetKeyMap(static_cast<uint32_t>(map))->Map(code, section->FindCommand(name));
  }
  // Writes the share count straight into the IBM position: above zero is long, below is short. A
  // closeout check sees it only while symbol is "IBM" too.
  void SetPosition(int32_t shares) { account->GetOrCreatePosition(accttest::EquityData("IBM"))->shares = shares; }

  // Declared ahead of config, which is given its address, so it is destroyed after it.
  nbtest::RecordingLink link;
  std::unique_ptr<QVConfig> config;
  QVConfigCommands* section = nullptr;
  Account* account = nullptr;
  std::string symbol;
  std::set<uint32_t> held;
  std::vector<std::string> posted;
};

// Virtual-key codes, for held and wParam. They are not the modifier bits that QVKeyStroke::Of
// takes, where 1 is Shift, 2 Ctrl and 4 Alt.
constexpr uint32_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12;

}  // namespace

TEST_F(KeyLookup, MessagesBecomeCodesAndFindTheirCommands) {
  // One letter under three modifier values, each with its own command, so the name that comes back
  // tells which code was built from the message.
  Bind(1, QVKeyStroke::Of('A', 1), "CancelAll-Day");
  Bind(1, QVKeyStroke::Of('A', 2), "CancelAllBuys");
  Bind(1, QVKeyStroke::Of('A', 0), "CancelAllSells");
  // Alt pressed by itself counts as its own modifier: the code is key 0x12 with bit 4, not key
  // 0x12 with 0.
  Bind(1, QVKeyStroke::Of(kAlt, 4), "NextPage");
  auto& forced = config->Trading().ForcedModifiers;
  struct Case {
    const char* what;
    uint32_t forcedModifiers;
    std::set<uint32_t> held;
    uint32_t vk, message;
    const char* expected;
  };
  // With 1 forced, a bare A becomes Shift+A and gives CancelAll-Day. With 7 forced,
  // Ctrl+Alt+Shift+A is not a mappable key, so the forced bits are dropped and plain A gives
  // CancelAllSells. The Escape and Alt+1 rows rest on map 1's default bindings, as nothing above
  // binds them.
  const Case cases[] = {
      {"forced Shift, Shift+A mappable", 1, {}, 'A', 0x100, "CancelAll-Day"},
      {"a real modifier ignores the forced ones", 1, {kCtrl}, 'A', 0x100, "CancelAllBuys"},
      {"no forced modifier", 0, {}, 'A', 0x100, "CancelAllSells"},
      {"forced Ctrl+Alt+Shift, not mappable with A", 7, {}, 'A', 0x100, "CancelAllSells"},
      {"Alt alone as a system key", 0, {kAlt}, kAlt, 0x104, "NextPage"},
      {"Shift alone", 0, {kShift}, kShift, 0x100, "-"},
      {"Ctrl alone", 0, {kCtrl}, kCtrl, 0x104, "-"},
      {"key up", 0, {}, 'A', 0x101, "-"},
      {"Escape", 0, {}, 27, 0x100, "CancelAll-Esc"},
      {"Shift+Escape", 0, {kShift}, 27, 0x100, "CancelAll"},
      {"Alt+1 though not mappable", 0, {kAlt}, '1', 0x104, "IDM_GROUP1"},
  };
  for (const Case& c : cases) {
    forced.Set(c.forcedModifiers, false);
    // Replaced as a whole before the press, so no modifier carries over from the row above.
    held = c.held;
    EXPECT_EQ(NameOf(Press(1, c.vk, c.message)), c.expected) << c.what;
  }
}

TEST_F(KeyLookup, CloseoutLayerReservedKeysAndRefusals) {
  const QVKeyStroke f2 = QVKeyStroke::Of(0x71, 0), f3 = QVKeyStroke::Of(0x72, 0), f4 = QVKeyStroke::Of(0x73, 0);
  // F2 gets an ordinary buy that has a closeout twin; F3 and F4 get closeouts themselves, one for
  // each side, which the refusals below need.
  Bind(3, f2, "SOESBuyFull");
  Bind(3, f3, "SOESSellCloseout");
  Bind(3, f4, "SOESBuyCloseout");
  KeyboardMapping& quote = *config->GetKeyMap(3);
  auto& disable = config->Trading().UserRightsDisableCloseouts;

  // The closeout layer wins before every check, with or without a position.
  disable.Set(true, false);
  symbol = "IBM";
  // Only the mode differs between the two lookups. No key is bound in between, so the twin was
  // already in the map next to F2's own command.
  accountServices.closeoutMode = true;
  EXPECT_EQ(NameOf(quote.Lookup(f2, account, &commands_.Manager())), "SOESBuyCloseoutFull");
  accountServices.closeoutMode = false;
  EXPECT_EQ(NameOf(quote.Lookup(f2, account, &commands_.Manager())), "SOESBuyFull") << "not a closeout";
  EXPECT_TRUE(posted.empty());

  // Flat: every other refusal is shown; none returns the command.
  struct Step {
    int32_t shares;
    QVKeyStroke key;
    const char* expected;
    const char* shown;  // null: nothing posted
  };
  // The rows form one sequence and can't be reordered, because the map remembers whether its last
  // refusal was shown. Refusals one, three and five post a text, two, four and six stay silent,
  // whatever their key or reason. The two allowed closeouts in between don't advance the
  // alternation, so the final row is the sixth refusal and silent. A buy closeout conflicts with a
  // long position, a sell closeout with a short one.
  const Step steps[] = {
      {0, f3, "-", KeyboardMapping::kNoPositionText},
      {0, f3, "-", nullptr},
      {0, f4, "-", KeyboardMapping::kNoPositionText},
      {100, f4, "-", nullptr},
      {100, f4, "-", KeyboardMapping::kSideConflictText},
      {100, f3, "SOESSellCloseout", nullptr},
      {-100, f4, "SOESBuyCloseout", nullptr},
      {-100, f3, "-", nullptr},
  };
  for (const Step& s : steps) {
    SetPosition(s.shares);
    // Emptied for each row, so the comparison sees the text of this lookup alone.
    posted.clear();
    EXPECT_EQ(NameOf(quote.Lookup(s.key, account, &commands_.Manager())), s.expected) << s.shares << " " << s.key.code;
    EXPECT_EQ(posted, s.shown ? std::vector<std::string>{s.shown} : std::vector<std::string>{});
  }
  // Without a current quote window nothing is refused; nor with closeouts allowed.
  SetPosition(0);
  // IBM is flat and closeouts are still restricted, the state in which F3 was refused above; the
  // empty symbol alone lets it through.
  symbol.clear();
  EXPECT_EQ(NameOf(quote.Lookup(f3, account, &commands_.Manager())), "SOESSellCloseout");
  symbol = "IBM";
  // The symbol is back, so here it is the right alone that makes the difference.
  disable.Set(false, false);
  EXPECT_EQ(NameOf(quote.Lookup(f3, account, &commands_.Manager())), "SOESSellCloseout");
  // Restores the refusing state, flat and restricted, so the list-order-entry command passes
  // because of its kind and not because the check is off.
  disable.Set(true, false);
  // A list-order-entry command is never refused.
  auto typed = MakeCommand<CommandLOEMappable>("LOE:CloseoutSell");
  quote.Map(QVKeyStroke::Of(0x74, 0), typed);
  EXPECT_EQ(quote.Lookup(QVKeyStroke::Of(0x74, 0), account, &commands_.Manager()), typed);

  // A key that map 1 gives a listener-0 command is reserved against the other maps.
  const QVKeyStroke ctrlG = QVKeyStroke::Of('G', 2);
  // Found as usual while map 1 has nothing on Ctrl+G; the same lookup is repeated after the next
  // binding.
  Bind(3, ctrlG, "CancelAll");
  EXPECT_EQ(NameOf(quote.Lookup(ctrlG, account, &commands_.Manager())), "CancelAll");
  // Map 3 keeps its CancelAll entry. Its Lookup now answers nothing because map 1's binding also
  // put the key into map 0, and map 1 itself is not held back by that entry.
  Bind(1, ctrlG, "NextGroup");
  EXPECT_EQ(NameOf(quote.Lookup(ctrlG, account, &commands_.Manager())), "-");
  EXPECT_EQ(NameOf(config->GetKeyMap(1)->Lookup(ctrlG, account, &commands_.Manager())), "NextGroup");
}

TEST_F(KeyLookup, UnmapKeyWithdrawsTheKeyEverywhere) {
  const QVKeyStroke ctrlG = QVKeyStroke::Of('G', 2);
  // The stored table holds names by key; RebuildKeyTables turns them into bindings in the maps.
  // Ctrl+H is the control entry that has to survive the withdrawal of Ctrl+G.
  section->CommandMap.Set({{ctrlG, "NextGroup"}, {QVKeyStroke::Of('H', 2), "CancelAll"}}, true);
  section->RebuildKeyTables();
  // Both maps must hold the key first, or the later checks for its absence would pass without
  // proving anything.
  ASSERT_EQ(NameOf(config->GetKeyMap(1)->Find(ctrlG)), "NextGroup");
  ASSERT_TRUE(config->GetKeyMap(0)->Find(ctrlG));
  // Takes the virtual key and the modifier bits apart, not a QVKeyStroke, and clears the stored
  // table, the mappable keys and the maps in one call.
  config->UnmapKey('G', 2);
  EXPECT_EQ(config->MappableKeys().count(ctrlG), 0u);
  EXPECT_FALSE(config->GetKeyMap(1)->Find(ctrlG));
  EXPECT_FALSE(config->GetKeyMap(0)->Find(ctrlG));
  EXPECT_EQ(section->CommandMap.value.size(), 1u);
  EXPECT_EQ(section->CommandMap.value.count(QVKeyStroke::Of('H', 2)), 1u);
}

namespace {
class KeyWnd : public CWnd, public QVWnd, public nb_adt::algebra_case<QVWnd, KeyWnd> {
 public:
  // Sets the tag that algebra_case supplies for this class. The manager is kept by reference and
  // has to outlive the window.
  explicit KeyWnd(nbcommands::CommandManager& commands) : commands_(commands) { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  nbcommands::CommandManager* KeyCommands() override { return &commands_; }

 private:
  nbcommands::CommandManager& commands_;
};
}  // namespace

// A key event in a test window of each map kind runs its command once through the manager; a
// held key repeats only a repeatable command; browser keys reach the window.
TEST_F(KeyLookup, KeysInWindowsOfEachMapKindRunTheirCommands) {
  // Stands before every window of the test, so they are created on the fake and destroyed before
  // it.
  plat::WindowLayerFakeBackend fake;
  auto& env = QVWnd::Environment();
  // The environment is shared by all windows, so it starts from defaults before the real key
  // functions are installed.
  env = KeyPreTranslationEnvironment{};
  nbtest::FakeCommandGroupHost groups;
  groups.groupNumbered = [](int) { return std::shared_ptr<Group>(); };
  InstallKeyPreTranslation(env);
  // Takes the place of the fixture's hook on held. GetKeyState gives a negative value while a key
  // is down, because the high bit is set.
  GetKeyCommandHooks().keyDown = [](uint32_t vk) { return GetKeyState(static_cast<int>(vk)) < 0; };
  std::vector<std::string> runs;
  std::vector<uint32_t> frameMessages;
  // Captures a local vector by reference, which is why the hooks are reset at the end of the test.
  WindowMessageHooks::Instance().sendToMainFrame = [&](uint32_t id) {
    frameMessages.push_back(id);
    return true;
  };
  // Every run is recorded, then made through the command manager.
  auto execute = env.execute;
  env.execute = [&](QVWnd& owner, const std::string& source, const std::shared_ptr<Command>& c, Group* g,
                    GroupMember* m) {
    runs.push_back(source + " " + c->Name());
    execute(owner, source, c, g, m);
  };
  // The one key stored by this test; the other rows rest on the maps' default bindings.
  section->CommandMap.Set({{QVKeyStroke::Of(0x71, 0), "Tier+100"}}, true);
  section->RebuildKeyTables();

  struct Case {
    int map;
    uint32_t vk;
    bool shift, repeat;
    const char* trace;  // null: the key reaches the window
  };
  // A row with a trace expects the key to be consumed and run once, a null trace expects no run
  // and the key left to the window. Escape and Up are each tried fresh and held, since the same
  // repeat flag must stop the first and let the second run again.
  const Case cases[] = {
      {1, 27, false, false, "Keystroke:<ESC> CancelAll-Esc"},
      {1, 27, true, false, "Keystroke:<SHIFT+ESC> CancelAll"},
      {1, 27, false, true, nullptr},  // a held Escape does not repeat
      {3, 13, false, false, "Keystroke:<ENTER> IDM_STOCKENTER"},
      {4, 32, false, false, "Keystroke:<Space> IDM_STOCKENTER"},
      {6, 38, false, false, "Keystroke:<UP> ID_LINE_UP"},
      {6, 38, false, true, "Keystroke:<UP> ID_LINE_UP"},  // list navigation repeats
      {7, 13, false, false, "Keystroke:<ENTER> VK_RETURN"},
      {8, 192, true, false, "Keystroke:<SHIFT+~> CancelAll-ForStock"},
      {12, 13, false, false, "Keystroke:<ENTER> IDM_STOCKENTER"},
      {13, 38, false, false, nullptr},  // the null command leaves the key to the page
      {13, 100, false, false, nullptr},
      {1, 0x71, false, false, "Keystroke:<F2> Tier+100"},
      {1, 0x71, false, true, nullptr},
  };
  for (const Case& c : cases) {
    // A new window for each row, given its map by hand, so the map number is what sets one window
    // apart from the next.
    KeyWnd wnd(groups.Manager());
    ASSERT_TRUE(wnd.CreateEx(0, "Keys", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 50), nullptr, 0));
    QVWnd::Register(&wnd);
    wnd.keyMapping = config->GetKeyMap(static_cast<uint32_t>(c.map));
    plat::KeyState::SetDown(VK_SHIFT, c.shift);
    MSG msg;
    msg.hwnd = wnd.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = c.vk;
    // Bit 30 of lParam tells that the key was already down before this message, which is how
    // Windows marks an automatic repeat.
    msg.lParam = c.repeat ? (1 << 30) : 0;
    runs.clear();
    const bool consumed = QVWnd::PreTranslateKeys(&wnd, &msg);
    // Let go before the checks, since a failing ASSERT leaves the test and would leave Shift down
    // for whatever runs next.
    plat::KeyState::Clear();
    EXPECT_EQ(consumed, c.trace != nullptr) << "map " << c.map << " key " << c.vk;
    if (c.trace) {
      ASSERT_EQ(runs.size(), 1u) << c.trace;
      // Compares only as many characters as the row gives, so text after them in the record is
      // ignored.
      EXPECT_EQ(runs[0].substr(0, std::string(c.trace).size()), c.trace);
    } else {
      // The streamed part is evaluated only when the check fails, so front() is not called on an
      // empty vector.
      EXPECT_TRUE(runs.empty()) << runs.front();
    }
  }

  // Alt+1 sends group 1's message to the main frame.
  frameMessages.clear();
  KeyWnd frame(groups.Manager());
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 50), nullptr, 0));
  QVWnd::Register(&frame);
  frame.keyMapping = config->GetKeyMap(1);
  // Windows sends a key pressed with Alt as WM_SYSKEYDOWN, so the key state and the message kind
  // are set to match.
  plat::KeyState::SetDown(VK_MENU, true);
  MSG alt1;
  alt1.hwnd = frame.GetSafeHwnd();
  alt1.message = WM_SYSKEYDOWN;
  alt1.wParam = '1';
  alt1.lParam = 0;
  EXPECT_TRUE(QVWnd::PreTranslateKeys(&frame, &alt1));
  plat::KeyState::Clear();
  // Comparing the whole vector also shows that the message went out once.
  EXPECT_EQ(frameMessages, std::vector<uint32_t>{30011});

  // Drops the lambdas that refer to this test's locals; TearDown clears the key hooks.
  env = KeyPreTranslationEnvironment{};
  WindowMessageHooks::Instance() = {};
}
