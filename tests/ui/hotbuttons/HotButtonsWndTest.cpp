// The hot button bar on the fake window backend: its grid, its settings' text forms, the
// button list operations of its menu, the custom-command notices and the page names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigRights.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMessages.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;

using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::ValueAtomicVector;
using nbconfig::ValueText;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CMenu;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::hotbuttons::HotButtonsGrid;
using nbui::hotbuttons::HotButtonsHooks;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::hotbuttons::QVHotButtonsWnd;
using nbui::settings::OpenPath;
using nbui::settings::OpenPathItem;
using nbui::settings::QVOptionsDlg;

using nbrt::SetScreenDpiProvider;

namespace {

using BarHost = nbtest::HostFrameWnd;

// Sets one screen dpi for a scope. The destructor clears the provider instead of restoring an
// earlier one, so two of these must not overlap: the inner one's end would also drop the outer
// one's value.
struct Dpi {
  explicit Dpi(int dpi) {
    SetScreenDpiProvider([dpi] { return std::make_pair(dpi, dpi); });
  }
  ~Dpi() { SetScreenDpiProvider(nullptr); }
};

// The expected numbers follow from centring the block of buttons with a gap of 5 at 96 dpi. For
// 400x100 and three buttons, two columns take 2 * 185 + 5 = 375, leaving 25 and a left edge of 12;
// two rows take 2 * 28 + 5 = 61, leaving 39 and a top of 19.
TEST(HotButtonsGrid, LaysOutByClientSizeAndDpi) {
  struct Case {
    int dpi, w, h, n;
    // A block larger than the client area starts at 1 instead of a negative offset: in the 120x40
    // case three rows need 3 * 20 + 2 * 5 = 70, so top is 1. No buttons still gives a grid of one
    // cell.
    int columns, rows, width, height, left, top;
  } cases[] = {
      {96, 400, 100, 3, 2, 2, 185, 28, 12, 19},
      {96, 1000, 100, 3, 3, 1, 200, 28, 195, 36},
      {96, 400, 100, 0, 1, 1, 200, 28, 100, 36},
      // Too low for the wide rows: narrow columns, then one row when two would not fit.
      {96, 120, 40, 5, 2, 3, 50, 20, 7, 1},
      {96, 100, 30, 4, 4, 1, 50, 20, 1, 5},
      {144, 600, 150, 3, 2, 2, 277, 42, 19, 29},
      {144, 1500, 150, 3, 3, 1, 300, 42, 292, 54},
  };
  for (const Case& c : cases) {
    // Ends with each pass, so the provider is clear before the next case sets its own.
    Dpi dpi(c.dpi);
    const HotButtonsGrid g = QVHotButtonsWnd::LayoutGrid(c.w, c.h, c.n);
    const std::string at = std::to_string(c.dpi) + " dpi " + std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(g.columns, c.columns) << at;
    EXPECT_EQ(g.rows, c.rows) << at;
    EXPECT_EQ(g.width, c.width) << at;
    EXPECT_EQ(g.height, c.height) << at;
    EXPECT_EQ(g.left, c.left) << at;
    EXPECT_EQ(g.top, c.top) << at;
  }
  Dpi dpi(96);
  const HotButtonsGrid g = QVHotButtonsWnd::LayoutGrid(400, 100, 3);
  // Buttons fill row by row: with two columns, index 2 is the first one of the second row, at the
  // same left edge as index 0.
  EXPECT_EQ(g.ButtonRect(2).left, 12);
  EXPECT_EQ(g.ButtonRect(2).top, 19 + 28 + 5);
  EXPECT_EQ(g.ButtonRect(1).left, 12 + 185 + 5);
}

TEST(HotButtonsSettings, ColourListTexts) {
  // The text form is decimal numbers joined by slashes, and an empty list gives an empty text.
  ValueAtomicVector<uint32_t> list{{}};
  EXPECT_EQ(list.ToText(), "");
  list.SetText("8820355/0/16777215");
  EXPECT_EQ(list.value, (std::vector<uint32_t>{8820355, 0, 16777215}));
  EXPECT_EQ(list.ToText(), "8820355/0/16777215");
  struct Case {
    const char* text;
    std::vector<uint32_t> list;
  } cases[] = {
      {"", {}}, {"--EMPTY", {}}, {"7", {7}}, {"  12/x/7z/", {12, 0, 7, 0}}, {"1//2", {1, 0, 2}},
  };
  // Reading is lenient. In "  12/x/7z/" the blanks are skipped, x counts as 0, 7z as 7, and the
  // closing slash adds one more 0. An empty entry between two slashes is 0 as well, so positions
  // keep matching the buttons.
  for (const Case& c : cases) EXPECT_EQ(ValueText<std::vector<uint32_t>>::Read(c.text), c.list) << c.text;
  // An equal list is no change.
  list.SetText("1/2");
  // Set tells whether the value changed. Order counts, so {2, 1} after {1, 2} is a change.
  EXPECT_FALSE(list.Set({1, 2}));
  EXPECT_TRUE(list.Set({2, 1}));
}

// Fixture for one or more bars in one host window. The fake backend and the config are declared
// before the host and the bars, so they outlive both.
struct HotButtonsWndTest : testing::Test {
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  Dpi dpi{96};
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  BarHost host;
  std::vector<std::unique_ptr<QVHotButtonsWnd>> bars;

  HotButtonsWndTest() {
    nbtest::TestGroups().Reset();
    InstallHotButtonsWnd();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1200, 800}, nullptr, 0);
  }
  // The bars close while the host and the config still exist; the pump then runs what they left in
  // the queue before the members go.
  ~HotButtonsWndTest() override {
    bars.clear();
    HotButtonsHooks::Instance() = HotButtonsHooks{};
    SetLayoutTypeMaker("HotButtons", nullptr);
    SetLayoutTypeMaker("Shortcuts", nullptr);
    nbtest::PumpPending();
    nbtest::TestGroups().Reset();
  }

  // Makes a bar of the given layout type, 400x100 in size. A settings text is parsed before
  // Create, so the window starts with it.
  QVHotButtonsWnd& Open(const std::string& type = "HotButtons", const std::string& settings = {}) {
    auto l = CreateLayoutForType(type, &config);
    EXPECT_NE(l, nullptr);
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 400, 100};
    auto* bar = dynamic_cast<QVHotButtonsWnd*>(l->creator(nbtest::TestContext()));
    EXPECT_NE(bar, nullptr);
    // The fixture owns the bar. The list holds pointers, so a reference returned earlier stays
    // valid when another Open makes the list grow.
    bars.emplace_back(bar);
    if (!settings.empty()) bar->Parse(settings);
    EXPECT_TRUE(bar->Create(l));
    fake.Pump();
    return *bar;
  }
  // Sets the four lists side by side and applies them at once. Labels and colours may be shorter
  // than the names, which some tests use on purpose; font colours are set to 0 for each name.
  static void Fill(QVHotButtonsWnd& bar, std::vector<std::string> names, std::vector<std::string> labels,
                   std::vector<uint32_t> colours) {
    // The count must be taken before names is moved from.
    std::vector<uint32_t> text(names.size(), 0);
    bar.CN.Set(std::move(names));
    bar.DN.Set(std::move(labels));
    bar.COLORS.Set(std::move(colours));
    bar.FONTCOLORS.Set(std::move(text));
    bar.UpdateWnd();
  }
};

TEST_F(HotButtonsWndTest, BothTypesMakeTheBarAndItsButtonsFollowTheSettings) {
  for (const char* type : {"HotButtons", "Shortcuts"}) {
    auto l = CreateLayoutForType(type, &config);
    ASSERT_NE(l, nullptr) << type;
    EXPECT_EQ(l->linkMode, 4) << type;
  }
  QVHotButtonsWnd& bar = Open("Shortcuts");
  // Three commands but two labels: the missing label is applied as an empty text.
  Fill(bar, {"Buy100", "Sell100", "Page3"}, {"Buy", "Sell"}, {0x102030, 0x405060, 0x708090});
  ASSERT_EQ(bar.buttons.size(), 3u);
  EXPECT_EQ(bar.appliedLabels, (std::vector<std::string>{"Buy", "Sell", ""}));
  EXPECT_EQ(bar.buttons[0]->Label(), "Buy");
  // At 96 dpi the grid for three buttons is two by two, so the second button starts at 202 and the
  // third wraps to the next row at top 52.
  EXPECT_EQ(bar.buttons[1]->Rect().left, 12 + 185 + 5);
  EXPECT_EQ(bar.buttons[1]->pictureColour, 0x405060u);
  EXPECT_EQ(bar.buttons[2]->Rect().top, 19 + 28 + 5);
  EXPECT_EQ(bar.buttons[0]->service, static_cast<nbui::draw::WindowService*>(&bar));
  // The first button covers 12 to 197 across and 19 to 47 down, so (20, 25) hits it and (5, 5)
  // falls in the margin.
  EXPECT_EQ(bar.HitButton(POINT{20, 25}), 0);
  EXPECT_EQ(bar.HitButton(POINT{5, 5}), -1);

  // Fewer buttons: the extra elements stay, detached.
  Fill(bar, {"Buy100"}, {"Buy"}, {0x102030});
  // The size of this list is therefore not the number of buttons shown; a detached element is
  // known by its null service.
  EXPECT_EQ(bar.buttons.size(), 3u);
  EXPECT_EQ(bar.buttons[1]->service, nullptr);
  EXPECT_EQ(bar.grid.columns, 1);

  // The settings travel with the layout: a bar restored from the text shows the same.
  Fill(bar, {"Buy100", "Page3"}, {"Buy", "Opening"}, {1, 2});
  bar.POP.Set(true);
  const std::string saved = bar.Write();
  // The text was written by a "Shortcuts" bar and is read by a "HotButtons" one: both types share
  // the same settings form.
  QVHotButtonsWnd& restored = Open("HotButtons", saved);
  restored.UpdateWnd();
  EXPECT_EQ(restored.appliedNames, (std::vector<std::string>{"Buy100", "Page3"}));
  EXPECT_EQ(restored.COLORS.value, (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(restored.POP.value);
  EXPECT_EQ(restored.buttons[1]->Label(), "Opening");
}

TEST_F(HotButtonsWndTest, RemoveKeepsTheOtherButtonsColours) {
  QVHotButtonsWnd& bar = Open();
  Fill(bar, {"A", "B", "C"}, {"a", "b", "c"}, {11, 22, 33});
  // Set after Fill, which writes zeros. Distinct values show which entry was removed.
  bar.FONTCOLORS.Set({1, 2, 3});
  bar.BuildButtonMenu(*std::make_unique<CMenu>(), POINT{0, 0});  // off the buttons: no index
  EXPECT_EQ(bar.menuIndex, -1);
  // The command still counts as handled when no button is chosen; it just removes nothing.
  EXPECT_TRUE(bar.OnMenuCommand(QVHotButtonsWnd::kCmdRemove));
  EXPECT_EQ(bar.CN.value.size(), 3u);

  CMenu menu;
  menu.CreatePopupMenu();
  const RECT middle = bar.grid.ButtonRect(1);
  // The point lies 3 pixels inside button 1. Building the menu records that index for the command
  // that follows.
  bar.BuildButtonMenu(menu, POINT{middle.left + 3, middle.top + 3});
  EXPECT_EQ(bar.menuIndex, 1);
  EXPECT_EQ(menu.GetMenuItemID(0), QVHotButtonsWnd::kCmdRemove);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u) << "no Edit Custom for a command that is not the user's";
  EXPECT_TRUE(bar.OnMenuCommand(QVHotButtonsWnd::kCmdRemove));
  // Cleared after use, so a repeated Remove cannot take the button that moved into the same place.
  EXPECT_EQ(bar.menuIndex, -1);
  // The four lists are matched by position, so entry 1 has to leave each of them. Dropping it from
  // the names alone would give C the colour 22 of the removed B.
  EXPECT_EQ(bar.CN.value, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(bar.DN.value, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(bar.COLORS.value, (std::vector<uint32_t>{11, 33}));
  EXPECT_EQ(bar.FONTCOLORS.value, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(bar.buttons[1]->pictureColour, 33u);
  // A stale index does nothing.
  bar.menuIndex = 5;
  // Index 5 is past the two remaining buttons, so the range has to be checked before erasing.
  EXPECT_TRUE(bar.OnMenuCommand(QVHotButtonsWnd::kCmdRemove));
  EXPECT_EQ(bar.CN.value.size(), 2u);
}

// The settings dialog opens on its Windows tab with the path to the bar's page; the test
// cancels it once it is up.
TEST_F(HotButtonsWndTest, MenuOpensTheButtonsPageOnItsCategory) {
  plat::GuiApplication::EnsureCreated();  // the dialog's fonts
  plat::SetBackend(&fake);
  QVHotButtonsWnd& bar = Open();
  nbui::settings::QVFormWindows::Register();
  std::vector<std::pair<UINT, OpenPath>> opened;
  // Posted before each command: the dialog's loop runs it once the dialog is up.
  auto answer = [&] {
    // The captured references stay valid because the task runs in the dialog's own loop, inside
    // OnMenuCommand.
    plat::PostToMessageLoop([&] {
      QVOptionsDlg* dialog = QVOptionsDlg::OpenDialog();
      // Nothing is recorded without a dialog, and the size check after the command then fails.
      if (!dialog) return;
      // The tab and the path are copied before EndDialog, as the dialog and its page are not there
      // to ask once the command returns.
      opened.emplace_back(dialog->initialTab, dialog->currentPage ? dialog->currentPage->openPath : OpenPath());
      dialog->EndDialog(plat::IDCANCEL);
    });
  };
  struct Restore {
    // Takes the registered page out again when the test ends, also when an ASSERT leaves it early.
    ~Restore() { QVOptionsDlg::RegisterPage(QVOptionsDlg::kWindows, nullptr); }
  } restore;
  struct Case {
    UINT command;
    // The last step of the path, a command category. Null means that the path ends at the
    // "Buttons" page, as for rearranging.
    const char* word;
  } cases[] = {{QVHotButtonsWnd::kCmdAddOrders, "ORDERS"},
               {QVHotButtonsWnd::kCmdAddCancels, "CANCELS"},
               {QVHotButtonsWnd::kCmdAddFunctions, "FUNCTIONS"},
               {QVHotButtonsWnd::kCmdAddPages, "PAGES"},
               {QVHotButtonsWnd::kCmdRearrange, nullptr}};
  for (const Case& c : cases) {
    opened.clear();
    // Has to come before the command, which does not return until the dialog is closed.
    answer();
    EXPECT_TRUE(bar.OnMenuCommand(c.command));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, QVOptionsDlg::kWindows);
    const OpenPath& path = opened[0].second;
    // Two steps, the window and the page, plus the category if there is one. The check also guards
    // the indexing below.
    ASSERT_EQ(path.size(), c.word ? 3u : 2u);
    EXPECT_EQ(path[0].kind, OpenPathItem::Kind::Window);
    EXPECT_EQ(path[0].window, static_cast<CWnd*>(&bar));
    EXPECT_EQ(path[1].page, "Buttons");
    if (c.word) {
      EXPECT_EQ(path[2].page, c.word);
    }
  }
  // An id the bar does not know is reported as not handled.
  EXPECT_FALSE(bar.OnMenuCommand(12345));
}

TEST_F(HotButtonsWndTest, CustomCommandRenamesAndDeletions) {
  QVHotButtonsWnd& bar = Open();
  // Lists of different lengths: four commands, three labels, two colours. The message should also
  // bring them to one length.
  Fill(bar, {"Old", "Old", "Gone", "Keep"}, {"Old", "Mine", "Gone"}, {1, 2});
  QVConfigMessages::CustomCommandsChanged change;
  // "Gone" is listed both here and among the renames. Being listed here wins: its button stays
  // under the old name and does not become "Back".
  change.first = {"Gone"};
  change.renamed = {{"Old", "New"}, {"Gone", "Back"}};
  bar.HandleMessage(&change);
  EXPECT_EQ(bar.CN.value, (std::vector<std::string>{"New", "New", "Gone", "Keep"}));
  // A label equal to the old command name follows the rename, while "Mine", a text of the user's
  // own, is kept. The fourth button had no label and gets an empty one.
  EXPECT_EQ(bar.DN.value, (std::vector<std::string>{"New", "Mine", "Gone", ""}));
  // The two missing colours are filled with the colour of a new button.
  EXPECT_EQ(bar.COLORS.value, (std::vector<uint32_t>{1, 2, QVHotButtonsWnd::kNewButtonColour,
                                                     QVHotButtonsWnd::kNewButtonColour}));
  EXPECT_EQ(bar.FONTCOLORS.value, (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(bar.buttons[0]->Label(), "New");
}

// A command that notes the rights' pop-up choice while it runs.
class NotesTheDialogChoice : public nbcommands::Command {
 public:
  NotesTheDialogChoice() : Command("NOTES") {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Notes"; }
  nbcommands::ExecutedPtr DoExecute(nbcommands::CommandEnvironment&) override {
    // Read at the moment the command runs, which is the one time the bar's choice is in force.
    seen->push_back(QVConfig::current->Rights().OrderEntryDialog.value);
    return nullptr;
  }
  // Shared, so a copy of the command still writes to the list that the test reads.
  std::shared_ptr<std::vector<bool>> seen = std::make_shared<std::vector<bool>>();
};

// A click runs its command with "OrderEntryDialog" set to the bar's "POP" and puts the rights
// value back afterwards.
TEST_F(HotButtonsWndTest, AClickRunsWithTheBarsPopupChoiceAndPutsTheRightsValueBack) {
  nbtest::TestCommandManager manager;
  nbcommands::RegisterCommandsLibrary();
  // A config of its own, made after the commands library is registered, since the test needs its
  // commands section.
  QVConfig withCommands{"trader2", true, nbtest::QuietSectionHosts()};
  auto* commands = nbcommands::CommandsSectionOf(&withCommands);
  ASSERT_NE(commands, nullptr);
  auto notes = std::make_shared<NotesTheDialogChoice>();
  notes->Init();
  commands->UserCommands.Set({{"NOTES", notes}}, false);
  auto& dialog = withCommands.Rights().OrderEntryDialog;
  // Starts at false, so the pass with true shows the value both changed for the run and put back.
  dialog.Set(false, false);
  QVHotButtonsWnd& bar = Open();
  Fill(bar, {"NOTES"}, {"Notes"}, {1});
  for (bool pop : {true, false}) {
    bar.POP.Set(pop);
    notes->seen->clear();
    bar.ClickButton(0);
    // A list with one element: the click ran the command once and with the bar's choice.
    EXPECT_EQ(*notes->seen, std::vector<bool>{pop}) << pop;
    EXPECT_FALSE(dialog.value) << pop;
  }
  // The local config and command manager end before the fixture's destructor would close the bars,
  // so the bar goes here while they still exist.
  bars.clear();
}

TEST_F(HotButtonsWndTest, PageNamesBothWaysBetweenTwoBars) {
  QVHotButtonsWnd& first = Open();
  QVHotButtonsWnd& second = Open();
  Fill(first, {"Page3", "Homepage", "Buy"}, {"Opening", "Homepage", "Buy"}, {1, 2, 3});
  Fill(second, {"Buy", "Page3"}, {"Buy", "Page 3"}, {1, 2});
  // Carries the labels of page buttons into the layout's page names. "Page3" is labelled
  // "Opening", so that page is renamed; "Buy" is no page and adds nothing.
  first.SyncPageNamesFromLabels();
  QVConfigLayout& layout = *config.Layout();
  // Pairs of long and short names joined by ^, the home page first and then pages 1 to 9. The
  // fourth pair, once Page 3^Page3, now has the new name in both places.
  EXPECT_EQ(layout.UserCustomPageNames.value,
            "Homepage^Homepage^Page 1^Page1^Page 2^Page2^Opening^Opening^Page 4^Page4^Page 5^Page5^Page 6^Page6^"
            "Page 7^Page7^Page 8^Page8^Page 9^Page9");
  // The second bar learns of the change through the queue, so the test pumps until its label
  // follows. The size is tested first to keep the index in range.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return second.DN.value.size() == 2 && second.DN.value[1] == "Opening"; }));
  // The maps stay keyed by the built-in names, long in one and short in the other, so a renamed
  // page is still found.
  EXPECT_EQ(layout.PageNames().at("Page 3"), "Opening");
  EXPECT_EQ(layout.ShortPageNames().at("Page3"), "Opening");
  EXPECT_EQ(second.DN.value[0], "Buy");
  EXPECT_EQ(second.buttons[1]->Label(), "Opening");
  // The digit after "Page" gives the index of the pair, so "Page3" is the fourth. Without a digit
  // the answer is -1, which keeps a name like "Pages" from being taken for a page.
  EXPECT_EQ(QVHotButtonsWnd::PagePair("Page0"), 0);
  EXPECT_EQ(QVHotButtonsWnd::PagePair("Pages"), -1);
}

}  // namespace
