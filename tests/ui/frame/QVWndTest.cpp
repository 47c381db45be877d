// The live-window registry and the shared key pre-translation, with real windows driven
// through the in-memory backend.
#include "ui/frame/base/QVWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::ToolWindowKeys;
using nbui::frame::WindowSlot;

using nbconfig::KeyboardMapping;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using nbcommands::Command;
namespace nb_adt = nbcommon::nb_adt;

namespace {

using plat::WindowLayerFakeBackend;

class PlainWnd : public CWnd {};

// A window kind whose CWnd comes from the caller, so two instances can share one or have none. The
// constructor sets kindTag because the registry's count and list calls ask by that tag.
class KindA : public QVWnd, public nb_adt::algebra_case<QVWnd, KindA> {
 public:
  explicit KindA(CWnd* cwnd = nullptr) : cwnd_(cwnd) { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return cwnd_; }

 private:
  CWnd* cwnd_;
};

// Owns its CWnd, which gives FindByCWnd a non-null key that no other window in the test has.
class KindB : public QVWnd, public nb_adt::algebra_case<QVWnd, KindB> {
 public:
  KindB() { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return &wnd_; }

 private:
  PlainWnd wnd_;
};

TEST(QVWndRegistryTest, CountsAndListsLiveWindowsByKind) {
  auto a1 = std::make_unique<KindA>();
  KindA a2;
  KindB b;
  // Carries the same tag as a1 and a2 but is not registered, so an expected count of 2 shows that
  // construction alone does not enter a window.
  KindA unregistered;
  QVWnd::Register(a1.get());
  QVWnd::Register(a1.get());  // a second registration changes nothing
  QVWnd::Register(&a2);
  QVWnd::Register(&b);
  // a1 and a2 both return a null CWnd, and a1 went in twice. The answer 2 therefore needs windows
  // told apart by their own address, not by their CWnd.
  EXPECT_EQ(QVWnd::CountWindowsOfKind(KindA::Tag()), 2);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(KindB::Tag()), 1);
  EXPECT_EQ(QVWnd::FindByCWnd(b.GetCWnd())->window, &b);

  std::vector<std::shared_ptr<WindowSlot>> slots;
  QVWnd::ListWindowsOfKind(KindA::Tag(), slots);
  ASSERT_EQ(slots.size(), 2u);
  // The order of the list is not assumed: the slot of a1 is picked by its window pointer. Copying
  // the shared_ptr keeps that slot readable after the window has gone.
  std::shared_ptr<WindowSlot> held = slots[0]->window == a1.get() ? slots[0] : slots[1];
  // Destroying the window has to take it out of the registry by itself; there is no separate call
  // to unregister.
  a1.reset();
  EXPECT_FALSE(held->alive);  // the slot outlives its window and says so
  EXPECT_EQ(QVWnd::CountWindowsOfKind(KindA::Tag()), 1);
  slots.clear();
  QVWnd::ListWindowsOfKind(KindA::Tag(), slots);
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0]->window, &a2);
}

TEST(QVWndRegistryTest, LaterWindowOnTheSameCWndKeepsItsEntryWhenTheEarlierGoes) {
  PlainWnd shared;
  auto first = std::make_unique<KindA>(&shared);
  KindA second(&shared);
  QVWnd::Register(first.get());
  QVWnd::Register(&second);
  EXPECT_EQ(QVWnd::FindByCWnd(&shared)->window, &second);
  // The entry for the shared CWnd now belongs to second. Removing it by CWnd alone when first is
  // destroyed would lose a live window, so ownership of the entry has to be compared.
  first.reset();
  auto slot = QVWnd::FindByCWnd(&shared);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->window, &second);
  EXPECT_TRUE(slot->alive);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(KindA::Tag()), 1);
}

// ---- key pre-translation

// The command subsystem's types are seen only through the environment's hooks: these
// stand-ins travel behind the opaque Command and KeyboardMapping pointers.
struct FakeCommand {
  std::string name;
  bool repeatable = false;
  bool isNull = false;
};

// Uses the aliasing constructor of shared_ptr: the result shares ownership with the FakeCommand
// but exposes its address as a Command pointer. That pointer must go back through Of before a
// field is read.
std::shared_ptr<Command> AsCommand(const std::shared_ptr<FakeCommand>& c) {
  return std::shared_ptr<Command>(c, reinterpret_cast<Command*>(c.get()));
}
const FakeCommand& Of(const Command& c) { return reinterpret_cast<const FakeCommand&>(c); }

struct FakeKeyMap {
  std::map<uint32_t, std::shared_ptr<FakeCommand>> bindings;
  // The virtual key sits above the low 16 bits and the modifiers within them, the same layout
  // commandFor expects from KeyStrokeOf. Plain 'A' (0x41) becomes 0x410000. Binding a stroke again
  // replaces its command.
  void Bind(uint32_t vk, uint32_t mods, std::shared_ptr<FakeCommand> c) { bindings[(vk << 16) | mods] = std::move(c); }
  KeyboardMapping* AsMap() { return reinterpret_cast<KeyboardMapping*>(this); }
};

std::shared_ptr<FakeCommand> Cmd(std::string name, bool repeatable = false, bool isNull = false) {
  return std::make_shared<FakeCommand>(FakeCommand{std::move(name), repeatable, isNull});
}

// A child that records what it is typed.
class TypingField : public CWnd {
 public:
  // Filled from WM_CHAR, while keys is filled from WM_KEYDOWN, so a test can tell a character that
  // arrived from a key press that arrived.
  std::string typed;
  std::vector<UINT> keys;

 protected:
  void OnChar(UINT ch, UINT, UINT) { typed.push_back(static_cast<char>(ch)); }
  void OnKeyDown(UINT ch, UINT, UINT) { keys.push_back(ch); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TypingField, CWnd)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// A tool window whose pre-translation is the shared one.
class ToolWnd : public CWnd, public QVWnd, public nb_adt::algebra_case<QVWnd, ToolWnd> {
 public:
  ToolWnd() { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  // TRUE reports the message as handled, which keeps it from being dispatched to the focused
  // window.
  BOOL PreTranslateMessage(MSG* msg) override { return QVWnd::PreTranslateKeys(this, msg) ? TRUE : FALSE; }
};

// A control that takes every key itself.
class RawKeysField : public TypingField, public QVWnd, public nb_adt::algebra_case<QVWnd, RawKeysField> {
 public:
  RawKeysField() { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  // With this answer F2 reaches OnKeyDown although the parent's map binds it to a command.
  bool AcceptsKeyCommands() override { return false; }
};

class KeyPreTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tool.CreateEx(0, "Tool", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // The tool must exist first, being the parent. This child is not registered as a QVWnd, and
    // its id is the one layoutHasId accepts below.
    ASSERT_TRUE(field.Create("Edit", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &tool, kFieldId));
    // The class's own Create override hides the one from CWnd, so the window version has to be
    // named.
    ASSERT_TRUE(raw.CWnd::Create("Raw", "", WS_CHILD | WS_VISIBLE, CRect(10, 40, 100, 60), &tool, 600));
    QVWnd::Register(&tool);
    QVWnd::Register(&raw);
    tool.keyMapping = keys.AsMap();
    auto& env = QVWnd::Environment();
    env = KeyPreTranslationEnvironment{};
    env.commandFor = [](QVWnd*, const KeyboardMapping& map, const MSG& msg) -> std::shared_ptr<Command> {
      auto& bindings = reinterpret_cast<const FakeKeyMap&>(map).bindings;
      auto it = bindings.find(QVWnd::KeyStrokeOf(msg));
      return it == bindings.end() ? nullptr : AsCommand(it->second);
    };
    env.isNullCommand = [](const Command& c) { return Of(c).isNull; };
    env.isRepeatable = [](const Command& c) { return Of(c).repeatable; };
    // Notes a run as description, name and an optional suffix, for example "Keystroke:<F2> F2
    // member". The suffix shows that the member found by toolWindowOf was passed on.
    env.execute = [this](QVWnd&, const std::string& description, const std::shared_ptr<Command>& c,
                         Group*, GroupMember* member) { runs.push_back(description + " " + Of(*c).name + (member ? " member" : "")); };
    env.ctrlShiftState = [this] { return ctrlShift; };
    // Keeps the history as well as the state, so a repeated call with the same value would show
    // up.
    env.setCtrlShiftState = [this](bool on) {
      ctrlShift = on;
      chordChanges.push_back(on);
    };
    env.paletteVisible = [this] { return paletteVisible; };
    env.hidePalette = [this] { paletteVisible = false; };
    env.escDoesNothing = [this](QVWnd*) { return escDoesNothing; };
    env.toolWindowOf = [this](CWnd* w, ToolWindowKeys& k) {
      // Climbs from the focused window through its parents, so field and raw both resolve to the
      // tool.
      for (; w; w = w->GetParent()) {
        if (w != &tool) continue;
        // A null map leaves the search to tool.keyMapping, set above. A map given here comes
        // before that one.
        k.keyMapping = toolOwnMap ? toolOwnMap->AsMap() : nullptr;
        k.hasLayout = true;
        k.layoutHasId = [](int id) { return id == kFieldId; };
        k.layoutExtraFlag1 = extraFlag1;
        // Just a non-null mark: the execute hook tests it and does not read through it.
        k.member = reinterpret_cast<GroupMember*>(&tool);
        return true;
      }
      return false;
    };
    keys.Bind('A', 0, Cmd("A"));
    keys.Bind('A', QVWnd::kStrokeCtrl, Cmd("CtrlA"));
    keys.Bind('A', QVWnd::kStrokeShift, Cmd("ShiftA"));
    keys.Bind(VK_F2, 0, Cmd("F2"));
    keys.Bind(VK_UP, 0, Cmd("Up", true));
    keys.Bind(VK_ESCAPE, 0, Cmd("Esc"));
  }
  // The hooks capture this fixture, so they must be gone before it is destroyed.
  void TearDown() override { QVWnd::Environment() = KeyPreTranslationEnvironment{}; }

  static constexpr int kFieldId = 500;
  // Declared ahead of the windows, so the backend is in place when they are built and is destroyed
  // after them.
  WindowLayerFakeBackend fake;
  ToolWnd tool;
  TypingField field;
  RawKeysField raw;
  FakeKeyMap keys;
  FakeKeyMap* toolOwnMap = nullptr;
  std::vector<std::string> runs;
  bool ctrlShift = false;
  std::vector<bool> chordChanges;
  bool paletteVisible = false;
  bool escDoesNothing = false;
  bool extraFlag1 = false;
};

TEST_F(KeyPreTranslationTest, TypingFieldsKeepPlainTypingKeysButNotChords) {
  field.SetFocus();
  fake.KeyDown('A', u"a");
  fake.KeyUp('A');
  EXPECT_EQ(field.typed, "a");
  EXPECT_TRUE(runs.empty());

  fake.KeyDown(VK_CONTROL);
  // The control character that comes with Ctrl+A must be swallowed together with the key press, or
  // typed would grow beyond "a".
  fake.KeyDown('A', u"\x01");
  fake.KeyUp('A');
  fake.KeyUp(VK_CONTROL);
  fake.KeyDown(VK_SHIFT);
  fake.KeyDown('A', u"A");
  fake.KeyUp('A');
  EXPECT_EQ(runs, (std::vector<std::string>{"Keystroke:<CTRL+A> CtrlA member", "Keystroke:<SHIFT+A> ShiftA member"}));
  EXPECT_EQ(field.typed, "a");

  extraFlag1 = true;  // Shift-typing belongs to the field as well
  // Shift is still held from above, so this is the same stroke that ran ShiftA a moment ago; the
  // flag alone makes the difference.
  fake.KeyDown('A', u"A");
  fake.KeyUp(VK_SHIFT);
  EXPECT_EQ(field.typed, "aA");
  EXPECT_EQ(runs.size(), 2u);

  // Outside a typing field the plain key runs its command.
  tool.SetFocus();
  fake.KeyDown('A', u"a");
  EXPECT_EQ(runs.back(), "Keystroke:<A> A member");
}

TEST_F(KeyPreTranslationTest, AutoRepeatRunsOnlyRepeatableCommands) {
  tool.SetFocus();
  fake.KeyDown(VK_F2);
  // The last argument marks an auto-repeat. F2 pressed once and repeated twice gives one run,
  // while Up gives three, so four runs are expected.
  fake.KeyDown(VK_F2, {}, true);
  fake.KeyDown(VK_F2, {}, true);
  fake.KeyDown(VK_UP);
  fake.KeyDown(VK_UP, {}, true);
  fake.KeyDown(VK_UP, {}, true);
  EXPECT_EQ(runs, (std::vector<std::string>{"Keystroke:<F2> F2 member", "Keystroke:<UP> Up member",
                                                    "Keystroke:<UP> Up member", "Keystroke:<UP> Up member"}));
}

TEST_F(KeyPreTranslationTest, CtrlShiftChordIsSetOnceAndClearedByEitherRelease) {
  tool.SetFocus();
  fake.KeyDown(VK_SHIFT);
  fake.KeyDown(VK_CONTROL);
  // The chord is already set, so a repeated Ctrl press must not report it again; likewise the
  // second release below must not clear it twice. That leaves exactly true, false.
  fake.KeyDown(VK_CONTROL, {}, true);
  EXPECT_TRUE(ctrlShift);
  fake.KeyUp(VK_SHIFT);
  EXPECT_FALSE(ctrlShift);
  fake.KeyUp(VK_CONTROL);
  EXPECT_EQ(chordChanges, (std::vector<bool>{true, false}));
  EXPECT_TRUE(runs.empty());
}

TEST_F(KeyPreTranslationTest, EscapeCanBeLeftToTheWindowAndDoubleClicksHideThePalette) {
  field.SetFocus();
  escDoesNothing = true;
  fake.KeyDown(VK_ESCAPE);
  EXPECT_EQ(field.keys, (std::vector<UINT>{VK_ESCAPE}));
  EXPECT_TRUE(runs.empty());
  escDoesNothing = false;
  fake.KeyDown(VK_ESCAPE);
  EXPECT_EQ(runs.size(), 1u);

  paletteVisible = true;
  MSG dbl;
  dbl.hwnd = tool.m_hWnd;
  dbl.message = WM_LBUTTONDBLCLK;
  // Called directly, without the backend. The false result means the double-click still goes on to
  // its window after hiding the palette.
  EXPECT_FALSE(QVWnd::PreTranslateKeys(&tool, &dbl));
  EXPECT_FALSE(paletteVisible);
  paletteVisible = true;
  // 'Q' has no binding, so hiding the palette does not depend on a command being found.
  fake.KeyDown('Q', u"q");  // any key press hides it too
  EXPECT_FALSE(paletteVisible);
}

TEST_F(KeyPreTranslationTest, WindowsThatTakeTheirKeysOrBlockThemAreLeftAlone) {
  raw.SetFocus();
  fake.KeyDown(VK_F2);
  EXPECT_EQ(raw.keys, (std::vector<UINT>{VK_F2}));
  EXPECT_TRUE(runs.empty());

  FakeKeyMap blocking;
  // A null command ends the search without running anything: F2 in the outer map stays unused, and
  // the key goes on to the field.
  blocking.Bind(VK_F2, 0, Cmd("none", false, true));
  toolOwnMap = &blocking;
  field.SetFocus();
  fake.KeyDown(VK_F2);
  EXPECT_EQ(field.keys, (std::vector<UINT>{VK_F2}));
  EXPECT_TRUE(runs.empty());

  // Replaces the fixture's F2 command, so the null binding is now met in the outer map. The field
  // then holds two F2 presses, one from each half.
  keys.Bind(VK_F2, 0, Cmd("null", false, true));
  toolOwnMap = nullptr;
  fake.KeyDown(VK_F2);
  EXPECT_EQ(field.keys.size(), 2u);
  EXPECT_TRUE(runs.empty());
}

}  // namespace
