// The key mapping pages on the window layer: map and unmap with their questions, the key
// filters and Sort, the category steps, the save into the key maps (and nothing sent before
// it), the hand-over from "Map Key Now", the order entry choices, and the order pop-up's
// twin on its own map.
#include "ui/settings/QVFormKeyboardMapping2.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdlib>

#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/WinMessages.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/support/RecordingConfigLink.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/SettingsDialogHooks.h"
#include "ui/settings/WindowCommandKeyPage.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRow;
using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;

using plat::CFont;
using plat::CRect;
using plat::CWnd;
using plat::LOGFONTA;
using nbui::controls::QVCheckBox;
using nbcommands::CommandCustom;
using nbcommands::CommandWrapper;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

using nbui::settings::CommandListBox;
using nbui::settings::FormMouseStyleKeyboardMapping;
using nbui::settings::KeyMappingModel;
using nbui::settings::KeyMappingPage;
using nbui::settings::QVFormKeyboardMapping2;
using nbui::settings::QVFormWindowsCommandKeyboard;
using nbui::settings::QVOptionsDlg;

using nbrt::SetScreenDpiProvider;

namespace {

// The Windows virtual-key codes of F2 and F3, which the pages show as '<F2>' and '<F3>' in their
// questions.
constexpr uint32_t kF2 = 113, kF3 = 114;
QVKeyStroke Key(uint32_t vk, uint32_t mods = 0) { return QVKeyStroke::Of(vk, mods); }

// Every test starts from the same state: S100 on F2, B100 on F3, C1 without a key, and category 9
// displayed. The two mapped keys are what makes a remap collide, so changing them changes the
// number of questions the tests expect.
struct KeyPages : testing::Test {
  nbtest::TestCommandManager commands_;
  nbtest::RecordingLink link;
  std::unique_ptr<QVConfig> config;
  QVConfigCommands* section = nullptr;
  // Taken while the members are initialised, before the constructor body replaces the current
  // configuration, so that the destructor can put it back.
  QVConfig* saved = QVConfig::current;
  nbtest::PageHostWnd host{nullptr};  // hands the pages made on it the trader's configuration
  // The settings dialog the main key page is made by, handing it the trader's configuration.
  std::unique_ptr<QVOptionsDlg> dialog;
  // The questions in the order they were put. Replies are taken from the front of answers, and
  // once that list is empty the reply is yes.
  std::vector<std::string> asked;
  std::vector<bool> answers;

  KeyPages() {
    rt_test::AttachMain();
    EnsureGuiTestApp();
    // A fixed 96 dots per inch keeps pixel sizes independent of the screen the test runs on; the
    // font test below relies on it.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    RegisterCommandsLibrary();
    auto& hooks = QVConfigCommands::Hooks();
    // Do-nothing hooks, so setting commands and maps here goes through no other hot key code. The
    // destructor resets them.
    hooks.removeHotKey = [] {};
    hooks.setHotKey = [](void*, unsigned, int, int, int, unsigned) {};
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    config->SetServiceLink(&link);
    section = dynamic_cast<QVConfigCommands*>(config->Commands());
    config->Init();
    QVConfig::current = config.get();
    section->UserCommands.Set({{"B100", MakeCommand<CommandCustom>("B100")},
                               {"S100", MakeCommand<CommandCustom>("S100")},
                               {"C1", MakeCommand<CommandCustom>("C1")}},
                              true);
    section->CommandMap.Set({{Key(kF2), "S100"}, {Key(kF3), "B100"}}, true);
    config->Settings().CommandCategoryDisplayed.Set(9, true);
    // The sets above may have queued work. It runs here and its traffic is thrown away, so Sent()
    // counts from zero in each test.
    nbtest::PumpPending();
    link.Clear();
    host.config = config.get();
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 600), nullptr, 0);
    // Comes last because it takes both the host window and the finished configuration.
    dialog = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kKeyboard, &host, config.get(), nullptr);
  }
  // Users go before what they use: the dialog first, then its host window. The current pointer is
  // put back before the configuration is destroyed, so it never points at a dead object.
  ~KeyPages() override {
    dialog.reset();
    host.DestroyWindow();
    QVConfig::current = saved;
    config.reset();
    QVConfigCommands::Hooks() = {};
    SetScreenDpiProvider(nullptr);
  }

  // Parent and confirm are set before Activate creates the window, so a question raised at any
  // later point is recorded. An ASSERT in a helper leaves only the helper; the calling test runs
  // on.
  void Open(KeyMappingPage& page) {
    page.parent = &host;
    page.confirm = [this](const std::string& q) {
      asked.push_back(q);
      const bool yes = answers.empty() || answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return yes;
    };
    page.Activate(1);
    ASSERT_TRUE(page.GetSafeHwnd());
  }
  // Returns the position of the first match, or -1 when no entry matches. Callers that select by
  // the result check it first.
  static int IndexOf(CommandListBox& list, const std::function<bool(const CommandWrapper&)>& match) {
    for (int i = 0; i < list.GetCount(); ++i)
      if (match(*list.GetEntry(i))) return i;
    return -1;
  }
  // Setting a list box selection from code does not raise LBN_SELCHANGE by itself, so the
  // notification is handed to the page as a user's click would bring it. Without it the page would
  // not hear of the new key.
  static void SelectKey(KeyMappingPage& page, QVKeyStroke k) {
    const int i = IndexOf(page.keyList, [&](const CommandWrapper& e) { return e.key == k; });
    ASSERT_GE(i, 0) << k.ToBracketText();
    page.keyList.SetCurSel(i);
    page.OnCommand(MAKEWPARAM(KeyMappingPage::kKeyList, LBN_SELCHANGE), 0);
  }
  static void SelectCommand(KeyMappingPage& page, const std::string& name) {
    const int i = IndexOf(page.commandList, [&](const CommandWrapper& e) { return e.name == name; });
    ASSERT_GE(i, 0) << name;
    page.commandList.SetCurSel(i);
    page.OnCommand(MAKEWPARAM(KeyMappingPage::kCommandList, LBN_SELCHANGE), 0);
  }
  // The box is flipped before the notification, because a real check box already has its new state
  // when BN_CLICKED arrives.
  static void Click(KeyMappingPage& page, QVCheckBox& box, int id) {
    box.checked = !box.checked;
    page.OnCommand(MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static bool Listed(KeyMappingPage& page, QVKeyStroke k) {
    return IndexOf(page.keyList, [&](const CommandWrapper& e) { return e.key == k; }) >= 0;
  }
  static bool Enabled(CWnd& w) { return (w.GetStyle() & WS_DISABLED) == 0; }
  // Counts rows, not transmissions: a map of three keys sent once gives 3. The empty check must
  // come before row[0] is read.
  size_t Sent(const std::string& key) const {
    size_t n = 0;
    for (const auto& row : link.updates)
      if (!row.empty() && row[0] == key) ++n;
    return n;
  }
};

// Putting B100 on F2 collides twice: the command already sits on F3, and the key already holds
// S100. The command's question comes first, the key's second.
TEST_F(KeyPages, MapAsksBothQuestionsInOrderAndCancelAtEitherChangesNothing) {
  QVFormKeyboardMapping2 page(dialog.get());
  Open(page);
  EXPECT_EQ(page.model.current, 9);
  const std::string first = "Map Command:\nCommand B100 is mapped to key '<F3>'\nAre you sure you want to remap it to '<F2>'?";
  const std::string second = "Map Command:\nKey <F2> is mapped to Command 'S100'\nAre you sure you want to remap it to Command 'B100'";
  const KeyMappingModel::KeyMap before = page.model.working;
  // The confirmed case has to stay last. The refused ones leave the working map as it was, so the
  // next round meets the same two collisions; after {true, true} they are gone.
  struct Case {
    std::vector<bool> answers;
    size_t asked;
    bool mapped;
  } cases[] = {{{false}, 1, false}, {{true, false}, 2, false}, {{true, true}, 2, true}};
  for (const Case& c : cases) {
    asked.clear();
    answers = c.answers;
    SelectKey(page, Key(kF2));
    SelectCommand(page, "B100");
    EXPECT_TRUE(Enabled(page.mapButton));
    EXPECT_TRUE(Enabled(page.unmapButton));
    page.OnCommand(MAKEWPARAM(KeyMappingPage::kMap, BN_CLICKED), 0);
    // An ASSERT rather than an EXPECT, since the lines below index into asked.
    ASSERT_EQ(asked.size(), c.asked);
    EXPECT_EQ(asked[0], first);
    if (c.asked > 1) EXPECT_EQ(asked[1], second);
    if (!c.mapped) EXPECT_EQ(page.model.working, before);
  }
  EXPECT_EQ(page.model.working, (KeyMappingModel::KeyMap{{Key(kF2), "B100"}})) << "the command left its old key";
  // F3 remains in the key list after losing its command; only its command name becomes empty.
  const int f3 = IndexOf(page.keyList, [](const CommandWrapper& e) { return e.key == Key(kF3); });
  EXPECT_TRUE(page.keyList.GetEntry(f3)->name.empty());

  // Onto the key it already has: nothing about other keys, only the key's own question.
  asked.clear();
  SelectKey(page, Key(kF2));
  SelectCommand(page, "B100");
  page.OnCommand(MAKEWPARAM(KeyMappingPage::kMap, BN_CLICKED), 0);
  ASSERT_EQ(asked.size(), 1u);
  // rfind with position 0 is a starts-with test, so just the opening of the question is fixed here
  // and not its wording after the key.
  EXPECT_EQ(asked[0].rfind("Map Command:\nKey <F2>", 0), 0u);
  EXPECT_EQ(page.model.working, (KeyMappingModel::KeyMap{{Key(kF2), "B100"}}));

  // The last case used up both of its answers, so a question asked from here on is answered yes.
  SelectKey(page, Key(kF2));
  page.OnCommand(MAKEWPARAM(KeyMappingPage::kUnmap, BN_CLICKED), 0);
  EXPECT_TRUE(page.model.working.empty());
  // Selected again so the buttons are worked out afresh: a key without a command leaves nothing to
  // unmap.
  SelectKey(page, Key(kF2));
  EXPECT_FALSE(Enabled(page.unmapButton));
  EXPECT_EQ(Sent("CommandMap"), 0u) << "edits stay on the page until it is saved";
  page.DestroyWindow();
}

TEST_F(KeyPages, FiltersSortAndCategorySteps) {
  QVFormKeyboardMapping2 page(dialog.get());
  Open(page);
  const QVKeyStroke ctrlShiftF2 = Key(kF2, QVKeyStroke::kShift | QVKeyStroke::kCtrl);
  // Shows that the key can be mapped at all; its absence from the list below is then the work of
  // the filter.
  ASSERT_TRUE(config->MappableKeys().count(ctrlShiftF2));
  EXPECT_FALSE(Listed(page, ctrlShiftF2)) << "Multiple is off";
  EXPECT_TRUE(Listed(page, Key(kF2, QVKeyStroke::kCtrl)));
  Click(page, page.multipleBox, QVFormKeyboardMapping2::kMultiple);
  EXPECT_TRUE(Listed(page, ctrlShiftF2));
  // The Ctrl box starts on, so this click turns it off. It hides both the single and the combined
  // Ctrl keys, although Multiple is still on.
  Click(page, page.ctrlBox, QVFormKeyboardMapping2::kCtrl);
  EXPECT_FALSE(Listed(page, Key(kF2, QVKeyStroke::kCtrl)));
  EXPECT_FALSE(Listed(page, ctrlShiftF2));

  // Sort only re-sorts: by command order, the mapped keys' commands before the unmapped (-1).
  const int count = page.keyList.GetCount();
  Click(page, page.sortBox, KeyMappingPage::kSort);
  EXPECT_EQ(page.keyList.GetCount(), count);
  EXPECT_EQ(page.keyList.sortOrder, CommandListBox::kByOrder);
  EXPECT_FALSE(page.keyList.GetEntry(0)->name.empty());
  EXPECT_TRUE(page.keyList.GetEntry(count - 1)->name.empty());

  // Ctrl+Up on the first category goes to the last, Ctrl+Down back.
  page.model.current = 7;
  // Category 7 is first in the order and 2 is last, at selector index 8, so nine categories are
  // offered here. The step wraps at both ends, and the selector has to move along with the model.
  EXPECT_TRUE(page.HandleKey(VK_UP, true));
  EXPECT_EQ(page.model.current, 2);
  EXPECT_EQ(page.categorySelector.GetCurSel(), 8);
  EXPECT_TRUE(page.HandleKey(VK_DOWN, true));
  EXPECT_EQ(page.model.current, 7);
  // A plain key jumps to the first key of that key in the list.
  EXPECT_TRUE(page.HandleKey(kF3, false));
  // Compares the virtual key alone, so a listed F3 with modifiers would also satisfy it.
  EXPECT_EQ(page.keyList.GetSelectedEntry()->key.VirtualKey(), kF3);
  page.DestroyWindow();

  // Set before the second page is constructed. That page is never opened: its category order is
  // already filled by the constructor, with a tenth entry that a step back from the first category
  // reaches.
  config->Test().TestMode.Set(true, true);
  QVFormKeyboardMapping2 testing(dialog.get());
  ASSERT_EQ(testing.model.order.size(), 10u);
  testing.model.current = 7;
  EXPECT_EQ(testing.model.StepCategory(-1), 10) << "\"Testing/Deprecated\" only in test mode";
}

TEST_F(KeyPages, EnhancedCommandsAreListedOnlyWithEnhancedKeysAndNeverOnThePopupPage) {
  // The catalogue's marked tier orders (wide sizes, starred or pegged routes) are the enhanced ones.
  config->Settings().CommandCategoryDisplayed.Set(7, true);
  std::string enhanced, plain;
  // The conditional picks which string is assigned, so each ends up with the last name of its
  // kind. Any name of the kind serves.
  for (const auto& e : section->ListCommands(7)) (e->registrationFlag ? enhanced : plain) = e->name;
  // With an empty name the "not listed" checks below would pass without testing anything, so the
  // catalogue must supply both kinds.
  ASSERT_FALSE(enhanced.empty());
  ASSERT_FALSE(plain.empty());
  const auto listed = [](KeyMappingPage& page, const std::string& name) {
    return IndexOf(page.commandList, [&](const CommandWrapper& e) { return e.name == name; }) >= 0;
  };
  QVFormKeyboardMapping2 page(dialog.get());
  Open(page);
  ASSERT_EQ(page.model.current, 7);
  EXPECT_TRUE(listed(page, plain));
  EXPECT_FALSE(listed(page, enhanced)) << "Enhanced Keys starts off";
  Click(page, page.enhancedBox, QVFormKeyboardMapping2::kEnhanced);
  EXPECT_TRUE(listed(page, enhanced));
  EXPECT_TRUE(listed(page, plain));
  Click(page, page.enhancedBox, QVFormKeyboardMapping2::kEnhanced);
  EXPECT_FALSE(listed(page, enhanced));
  page.DestroyWindow();

  // This page has no click on an enhanced box here; the same category opens on it, and the plain
  // command shows that the list was filled.
  FormMouseStyleKeyboardMapping popup(nullptr, &host);
  Open(popup);
  ASSERT_EQ(popup.model.current, 7);
  EXPECT_TRUE(listed(popup, plain));
  EXPECT_FALSE(listed(popup, enhanced));
  popup.DestroyWindow();
}

TEST_F(KeyPages, SaveStoresTheMapRebuildsTheKeyMapAndLeavesSpaceAlone) {
  KeyboardMapping* global = config->GetKeyMap(1);
  ASSERT_NE(global, nullptr);
  // Kept to compare identity later: finding the very same entry means it was not rebuilt, which
  // equal contents alone would not show.
  const auto spaceBefore = global->Find(Key(VK_SPACE));
  {
    QVFormKeyboardMapping2 page(dialog.get());
    Open(page);
    SelectKey(page, Key(kF2, QVKeyStroke::kCtrl));
    SelectCommand(page, "C1");
    page.OnCommand(MAKEWPARAM(KeyMappingPage::kMap, BN_CLICKED), 0);
    EXPECT_EQ(Sent("CommandMap"), 0u);
    // Leaves only what the save itself sends in the link.
    link.Clear();
    // Leaving the page is what saves it; destroying the window comes separately afterwards.
    page.Deactivate();
    // The map goes out once, whole.
    std::vector<ConfigRow> rows;
    for (const auto& row : link.updates)
      if (row[0] == "CommandMap") rows.push_back(row);
    // Rows follow the order of the map's keys, by virtual key and then modifiers: F2, Ctrl+F2, F3.
    // The two mappings that were not edited are sent again with the new one.
    EXPECT_EQ(rows, (std::vector<ConfigRow>{{"CommandMap", Key(kF2).ToText(), "S100"},
                                            {"CommandMap", Key(kF2, QVKeyStroke::kCtrl).ToText(), "C1"},
                                            {"CommandMap", Key(kF3).ToText(), "B100"}}));
    page.DestroyWindow();
  }
  EXPECT_EQ(section->CommandMap.Get().at(Key(kF2, QVKeyStroke::kCtrl)), "C1");
  // The stored map has the new key as soon as the page is left, but the live key map catches up
  // through the message queue, so the test pumps until it appears. The ASSERT also protects the
  // dereference in the next line.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return global->Find(Key(kF2, QVKeyStroke::kCtrl)) != nullptr; })) << "the main key map follows the stored map";
  EXPECT_EQ(global->Find(Key(kF2, QVKeyStroke::kCtrl))->Name(), "C1");
  EXPECT_EQ(global->Find(Key(VK_SPACE)), spaceBefore) << "Space as Tab unchanged: the live maps stay";

  // Reopened, the page shows the saved map.
  QVFormKeyboardMapping2 again(dialog.get());
  Open(again);
  EXPECT_EQ(again.model.working.at(Key(kF2, QVKeyStroke::kCtrl)), "C1");
  again.DestroyWindow();
}

TEST_F(KeyPages, MapKeyNowHandsItsCommandToCustomCommands) {
  // Category 7 is the remembered one, so opening on 9 below can only come from the waiting
  // command.
  config->Settings().CommandCategoryDisplayed.Set(7, true);
  dialog->commandsWaitingForKey = {section->UserCommands.Get().at("S100")};
  QVFormKeyboardMapping2 page(dialog.get());
  Open(page);
  EXPECT_EQ(page.model.current, 9);
  ASSERT_NE(page.commandList.GetSelectedEntry(), nullptr);
  EXPECT_EQ(page.commandList.GetSelectedEntry()->name, "S100");
  // The hand-over is taken once: opening the page empties the dialog's list.
  EXPECT_TRUE(dialog->commandsWaitingForKey.empty());
  page.DestroyWindow();
}

TEST_F(KeyPages, OrderEntryChoicesWithoutTheLargePopupRight) {
  config->Rights().UserRightsOrderEntryWindow.Set(true, true);
  config->Rights().OrderEntryDialog.Set(false, true);
  // Style 2 with the order entry dialog switched off opens with the populate box checked.
  config->Settings().OrderEntryPopupStyle.Set(2, true);
  QVFormKeyboardMapping2 page(dialog.get());
  Open(page);
  EXPECT_EQ(page.smallPopupBox.GetWindowTextString(), "Popup");
  EXPECT_FALSE(page.largePopupBox.IsWindowVisible());
  EXPECT_TRUE(page.populateBox.checked);
  // Checked by hand before the click is reported. The page then clears populate itself, which
  // keeps the two choices exclusive.
  page.smallPopupBox.checked = true;
  page.OnCommand(MAKEWPARAM(QVFormKeyboardMapping2::kSmallPopup, BN_CLICKED), 0);
  EXPECT_FALSE(page.populateBox.checked);
  page.Deactivate();
  // Saving the popup choice changes two values together: OrderEntryDialog goes from false to true
  // and the style from 2 to 1.
  EXPECT_TRUE(config->Rights().OrderEntryDialog.Get());
  EXPECT_EQ(config->Settings().OrderEntryPopupStyle.Get(), 1);
  page.DestroyWindow();
}

TEST_F(KeyPages, PopupPageMapsBareLettersAndDigitsOnItsOwnMap) {
  FormMouseStyleKeyboardMapping page(nullptr, &host);
  Open(page);
  // 26 letters and 10 digits make 36 keys, listed without any Ctrl, Alt or Shift variants.
  EXPECT_EQ(page.keyList.GetCount(), 36);
  for (int i = 0; i < page.keyList.GetCount(); ++i) EXPECT_EQ(page.keyList.GetEntry(i)->key.Modifiers(), 0u);
  // B100 sits on F3 of the main map: this map neither asks about it nor removes it.
  SelectKey(page, Key('A'));
  SelectCommand(page, "B100");
  page.OnCommand(MAKEWPARAM(KeyMappingPage::kMap, BN_CLICKED), 0);
  EXPECT_TRUE(asked.empty());
  page.Deactivate();
  // The edit lands in PopupCommandMap, and B100 keeps F3 in the main map. One command may
  // therefore have a key in both.
  EXPECT_EQ(section->PopupCommandMap.Get(), (KeyMappingModel::KeyMap{{Key('A'), "B100"}}));
  EXPECT_EQ(section->CommandMap.Get().at(Key(kF3)), "B100");
  // Seven categories: Ctrl+Up on the first is the seventh.
  page.model.current = 7;
  EXPECT_TRUE(page.HandleKey(VK_UP, true));
  EXPECT_EQ(page.model.current, 11);
  EXPECT_TRUE(page.HandleKey(VK_DOWN, true));
  EXPECT_EQ(page.model.current, 7);
  page.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(KeyPages, WindowCommandKeyPageStatusAndRemapping) {
  // The command lives among the window access commands and not the user commands, and has no key
  // yet.
  section->WindowAccessCmds.Set({{"FocusWnd2", MakeCommand<CommandCustom>("FocusWnd2")}}, true);
  QVFormWindowsCommandKeyboard page(&host, "FocusWnd2");
  page.confirm = [this](const std::string& q) {
    asked.push_back(q);
    return true;
  };
  page.Activate(0);
  ASSERT_TRUE(page.GetSafeHwnd());
  EXPECT_EQ(page.statusText, "Command Not Mapped");
  // The button stays off until a key is chosen; JumpToKey below makes that choice.
  EXPECT_FALSE(page.selectKeyButton.IsWindowEnabled());
  ASSERT_TRUE(page.JumpToKey(kF3));
  EXPECT_TRUE(page.selectKeyButton.IsWindowEnabled());
  // F3 holds B100: the key's question only.
  page.OnCommand(MAKEWPARAM(QVFormWindowsCommandKeyboard::kSelectKey, BN_CLICKED), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "Map Command:\nKey <F3> is mapped to Command 'B100'\nAre you sure you want to remap it to Command 'FocusWnd2'");
  EXPECT_EQ(page.statusText, "Command Mapped to <F3>");
  EXPECT_EQ(page.status.GetWindowTextString(), "Command Mapped to <F3>");
  // Onto F2: the command leaves F3 after the first question.
  asked.clear();
  ASSERT_TRUE(page.JumpToKey(kF2));
  // A double-click on a key does the same as the Select Key button. Two questions follow, because
  // FocusWnd2 now sits on F3 and F2 still holds S100.
  page.OnCommand(MAKEWPARAM(QVFormWindowsCommandKeyboard::kKeyList, LBN_DBLCLK), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Map Command:\nCommand FocusWnd2 is mapped to key '<F3>'\nAre you sure you want to remap it to '<F2>'?");
  EXPECT_EQ(page.statusText, "Command Mapped to <F2>");
  // Both starting mappings are gone: B100 lost F3 in the first remap, and S100 lost F2 in the
  // second.
  EXPECT_EQ(page.model.working, (KeyMappingModel::KeyMap{{Key(kF2), "FocusWnd2"}}));
  EXPECT_EQ(Sent("CommandMap"), 0u);
  // The working map reaches the configuration here and not earlier; until then nothing was sent.
  page.PassValues(config.get());
  EXPECT_EQ(section->CommandMap.Get(), (KeyMappingModel::KeyMap{{Key(kF2), "FocusWnd2"}}));
  page.DestroyWindow();
}

TEST_F(KeyPages, TheWindowKeyPageStatusLineIsArialTwelvePointsInItsBox) {
  QVFormWindowsCommandKeyboard page(&host, "FocusWnd1");
  page.Activate(0);
  ASSERT_TRUE(page.status.GetSafeHwnd());
  CFont* font = page.status.GetFont();
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  font->GetLogFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // 12 points * 96 / 72 gives 16 pixels. The sign of lfHeight only tells character height from
  // cell height, so the absolute value is compared.
  EXPECT_EQ(std::abs(lf.lfHeight), 16) << "12 points at 96 dots per inch";
  CRect r;
  page.status.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 320);
  EXPECT_EQ(r.Height(), 25);
  EXPECT_EQ(page.status.GetWindowTextString(), "Command Not Mapped");
  page.DestroyWindow();
}

}  // namespace

