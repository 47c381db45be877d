// Linked outside windows and symbol translation rules: the stored texts, the live table of
// 16 windows through a recording implementation of the outside-window layer.
#include "tests/support/TestGroups.h"
#include "ui/settings/QVFormLinkingGeneral.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/ExternalWindowTable.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/OutsideSymbolLink.h"
#include "tests/ui/settings/LinkingTestSupport.h"
#include "ui/settings/EditRuleDlg.h"
#include "ui/settings/QVWindowCaptureDlg.h"
#include "ui/frame/groups/LinkedWindowFinder.h"
#include "config/LinkedAppWindows.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ExternalWindowTable;
using nbui::frame::GroupManager;
using nbui::frame::InstallLinkedWindowFinder;
using nbui::frame::OutsideSymbolLink;

using nbconfig::BuildProcessNameMap;
using nbconfig::InstallLinkedAppWindowHooks;
using nbconfig::LinkTranslationRules;
using nbconfig::QVConfig;
using plat::IDCANCEL;
using plat::IDOK;
using nbui::settings::EditRuleDlg;
using nbui::settings::QVFormLinkingGeneral;
using nbui::settings::QVWindowCaptureDlg;

namespace {

using RecordingWindows = linktest::AliveWindows;

// A rule reads from&to, and rules are separated by '%'. The list keeps its written order, while
// index holds the order in which rules are tried: longest from text first, equal lengths as
// listed, closed by -1.
TEST(LinkTranslationRules, LongestFromFirstThenListOrderOneRuleOnly) {
  struct Case {
    const char* rules;
    const char* symbol;
    const char* expected;
  };
  // In ZAB the longer AB wins over A and gives ZX; AQ has no AB, so A applies and gives BQ. BC
  // becomes 1C and not 12, since one rule is applied per symbol, and AA becomes BA, since one
  // occurrence is replaced. An empty from text matches at the front, so IBM becomes .IBM, but any
  // longer match comes before it.
  for (const Case& c : {Case{"A&B%AB&X", "ZAB", "ZX"}, Case{"A&B%AB&X", "AQ", "BQ"}, Case{"B&1%C&2", "BC", "1C"},
                        Case{"LONGER&X", "LON", "LON"}, Case{"&.%A&B", "IBM", ".IBM"}, Case{"A&B%&.", "AA", "BA"},
                        Case{"", "IBM", "IBM"}, Case{"BRK.B&BRK/B", "BRK.B", "BRK/B"}}) {
    auto rules = LinkTranslationRules::Parse(c.rules);
    EXPECT_EQ(rules.Translate(c.symbol), c.expected) << c.rules << " " << c.symbol;
    // The end mark is there even without rules: empty text gives an index of just -1, one longer
    // than the empty rule list.
    EXPECT_EQ(rules.index.back(), -1);
    EXPECT_EQ(rules.index.size(), rules.rules.size() + 1);
  }
  // The from lengths are 1, 2 and 1, so rule 1 is tried first, then 0 and 2 in list order.
  EXPECT_EQ(LinkTranslationRules::Parse("A&B%AB&X%C&D").index, (std::vector<int32_t>{1, 0, 2, -1}));
}

// The window table is one instance for the whole process, so it is emptied before and after each
// test to keep links from leaking into the next one.
struct LinkingTest : testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  RecordingWindows windows;
  ExternalWindowTable& table = ExternalWindowTable::Instance();
  int beeps = 0;

  LinkingTest() {
    plat::InterProcessWindows::Install(&windows);
    table.Clear();
    table.beep = [this] { ++beeps; };
  }
  // The destructor body runs before the members are destroyed, so the window layer is uninstalled
  // while the recorder it points to still exists.
  ~LinkingTest() override {
    table.Clear();
    plat::InterProcessWindows::Install(nullptr);
  }
  // A reference to the stored text itself, which lets a test clear it as well as read it.
  std::string& Stored() { return config.MMBoxes()->SavedGLinks.value; }
};

TEST_F(LinkingTest, AddedLinksAreStoredAndMatchedToLiveWindows) {
  QVFormLinkingGeneral page(&config);
  page.Load();
  ASSERT_TRUE(page.AddLink(linktest::TerminalWindow(1, "XTERM")));
  ASSERT_TRUE(page.AddLink(linktest::TerminalWindow(2, "XTERM")));
  ASSERT_TRUE(page.AddLink(linktest::TerminalWindow(3, "A&B/C")));
  // '&' separates the fields of a link and '/' the links, so both are replaced by '_' in a program
  // name: A&B/C is stored as A_B_C.
  EXPECT_EQ(Stored(), "XTERM&XTerm&1_2_301_202_&/XTERM&XTerm&1_2_301_202_&/A_B_C&XTerm&1_2_301_202_&");
  windows.alive = {2, 3};
  QVFormLinkingGeneral again(&config);
  again.Load();
  // Only the first entry of a name is matched to a live window of that name.
  EXPECT_EQ(again.Lines(), (std::vector<std::string>{"XTERM", "XTERM (inactive)", "A_B_C"}));
  // The table still holds windows 1, 2 and 3 in slots 0, 1 and 2. Window 1 is no longer alive, so
  // the first XTERM entry goes to window 2 in slot 1.
  EXPECT_EQ(again.entries[0].slot, 1);
  EXPECT_EQ(again.entries[2].slot, 2);
}

TEST_F(LinkingTest, RemovingMovesTheLaterLinksUpAndRenumbersTheirSlots) {
  QVFormLinkingGeneral page(&config);
  page.Load();
  for (uint64_t id : {1, 2, 3}) ASSERT_TRUE(page.AddLink(linktest::TerminalWindow(id, "P" + std::to_string(id))));
  windows.alive = {1, 2, 3};
  // With three links the valid positions are 0 to 2; the values just outside are refused and
  // change nothing.
  EXPECT_FALSE(page.RemoveLink(3));
  EXPECT_FALSE(page.RemoveLink(-1));
  ASSERT_TRUE(page.RemoveLink(0));
  EXPECT_EQ(Stored(), "P2&XTerm&1_2_301_202_&/P3&XTerm&1_2_301_202_&");
  ASSERT_EQ(table.Count(), 2);
  // Slots are positions in the table. Removing P1 moves P2 from slot 1 to 0 and P3 from 2 to 1,
  // and entries that kept the old numbers would point at the wrong window.
  EXPECT_EQ(page.entries[0].slot, 0);
  EXPECT_EQ(page.entries[1].slot, 1);
  EXPECT_EQ(table.At(page.entries[1].slot).programName, "P3");
  ASSERT_TRUE(page.RemoveLink(1));
  EXPECT_EQ(table.At(0).programName, "P2");
  EXPECT_EQ(page.Lines(), std::vector<std::string>{"P2"});
}

TEST_F(LinkingTest, TheSeventeenthWindowIsRefusedWithABeep) {
  QVFormLinkingGeneral page(&config);
  for (uint64_t id = 1; id <= 16; ++id) ASSERT_TRUE(page.AddLink(linktest::TerminalWindow(id, "P")));
  // A copy, not a reference, so the comparison after the refused add can show a change.
  const std::string stored = Stored();
  EXPECT_FALSE(page.AddLink(linktest::TerminalWindow(17, "P")));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(page.entries.size(), 16u);
  EXPECT_EQ(Stored(), stored);
}

TEST_F(LinkingTest, AddALinkTakesOnlyAWindowPickedAndSelected) {
  struct Case {
    INT_PTR result;
    bool picks;
    bool added;
  };
  for (const Case& c : {Case{IDOK, true, true}, Case{IDCANCEL, true, false}, Case{IDOK, false, false}}) {
    // The table and the stored text outlive the page, so both are emptied for each case.
    table.Clear();
    Stored().clear();
    QVFormLinkingGeneral page(&config);
    // Plays the user's part: it puts the picked window in windowOut and returns the dialog's
    // result. A link needs both, so OK without a pick adds nothing, and neither does Cancel after
    // one.
    page.runCapture = [&c](QVWindowCaptureDlg& dlg) -> INT_PTR {
      EXPECT_NE(dlg.windowOut, nullptr);
      if (c.picks && dlg.windowOut) *dlg.windowOut = linktest::TerminalWindow(5, "GEDIT");
      return c.result;
    };
    EXPECT_EQ(page.AddLinkFromCapture(), c.added) << c.result << " " << c.picks;
    EXPECT_EQ(page.entries.size(), c.added ? 1u : 0u);
    EXPECT_EQ(table.Count(), c.added ? 1 : 0);
    EXPECT_EQ(Stored(), c.added ? "GEDIT&XTerm&1_2_301_202_&" : "");
  }
}

TEST_F(LinkingTest, EditRulesReportsWhetherTheEditorWasConfirmed) {
  QVFormLinkingGeneral page(&config);
  config.Settings().LinkXlateRuleA.value = "A&B%AB&X";
  EXPECT_EQ(page.RuleLines(), (std::vector<std::string>{"A&B", "AB&X"}));
  for (INT_PTR result : {IDOK, IDCANCEL}) {
    // The editor is replaced by its bare result, so this checks the returned value and not any
    // change to the rules.
    page.runRuleEditor = [result](EditRuleDlg&) { return result; };
    EXPECT_EQ(page.EditRules(), result == IDOK);
  }
}

TEST_F(LinkingTest, WithoutAnOutsideWindowLayerLinksAreInactiveAndCannotBeAdded) {
  QVFormLinkingGeneral page(&config);
  ASSERT_TRUE(page.AddLink(linktest::TerminalWindow(1, "P")));
  // The link was stored while the layer was present. The table is not cleared, yet without a layer
  // the reloaded link shows as inactive.
  plat::InterProcessWindows::Install(nullptr);
  QVFormLinkingGeneral again(&config);
  again.Load();
  EXPECT_EQ(again.Lines(), std::vector<std::string>{"P (inactive)"});
  std::string reason;
  EXPECT_FALSE(QVFormLinkingGeneral::CanAddLinks(&reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace

namespace {

// Records what would be typed; only live windows with a matching identity get it.
class TypingWindows : public RecordingWindows {
 public:
  bool TypeText(const plat::OutsideWindow& w, const std::string& text) override {
    // A window that can no longer be refreshed gets no text and leaves no record, so the typed
    // list holds live windows only.
    if (!Refresh(w)) return false;
    typed.emplace_back(w.id, text);
    return true;
  }
  std::vector<std::pair<uint64_t, std::string>> typed;
};

struct OutsideLinkTest : testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  TypingWindows windows;
  ExternalWindowTable& table = ExternalWindowTable::Instance();

  OutsideLinkTest() {
    rt_test::AttachMain();
    // The groups are shared between tests, so symbols and members left from an earlier one are
    // dropped here and again in the destructor.
    nbtest::TestGroups().Reset();
    plat::InterProcessWindows::Install(&windows);
    table.Clear();
    // The second window stays registered after it is closed, so leaving it out has to happen when
    // typing and not through the table.
    for (uint64_t id : {1, 2, 3}) table.RegisterExternalWindow(linktest::TerminalWindow(id, "P"));
    windows.alive = {1, 3};  // the second was closed
    config.Settings().LinkXlateRuleA.Set("ABC&X%AB&Y", true);
    config.Linking()->General_Enable.Set(true, true);
    config.Linking()->General_Group.Set(4, true);
    config.Rights().TradeDeskDelay.Set(0u, true);
  }
  ~OutsideLinkTest() override {
    table.Clear();
    plat::InterProcessWindows::Install(nullptr);
    nbtest::TestGroups().Reset();
  }
};

TEST_F(OutsideLinkTest, GroupSymbolsAreTranslatedAndTypedIntoLiveWindowsOnly) {
  OutsideSymbolLink link(&config, nbtest::TestGroups());
  // Reads the enable flag and the group number, and joins group 4 as a member; symbols set on that
  // group then reach the link.
  link.UpdateOutsideLink();
  ASSERT_NE(link.Member(), nullptr);
  auto g4 = nbtest::TestGroups().GetGroup(4);
  EXPECT_EQ(link.Member()->GetGroup(), g4);
  g4->SetSymbol("ABCD", 0, "", nullptr);
  // Typing goes through the message queue. Waiting for both windows before the next symbol keeps
  // the two symbols in a fixed order: ABCD becomes XD by the longer rule ABC, and MSFT matches no
  // rule and is typed unchanged.
  nbtest::PumpUntil([&] { return windows.typed.size() >= 2; });
  g4->SetSymbol("MSFT", 0, "", nullptr);
  nbtest::PumpUntil([&] { return windows.typed.size() >= 4; });
  EXPECT_EQ(windows.typed, (std::vector<std::pair<uint64_t, std::string>>{{1, "XD"}, {3, "XD"}, {1, "MSFT"}, {3, "MSFT"}}));
  // Switched off: the member goes and nothing more is typed.
  config.Linking()->General_Enable.Set(false, true);
  link.UpdateOutsideLink();
  EXPECT_EQ(link.Member(), nullptr);
  g4->SetSymbol("DELL", 0, "", nullptr);
  // There is no event to wait for when nothing should happen, so the pending messages are run and
  // the count must still be 4.
  nbtest::PumpPending();
  EXPECT_EQ(windows.typed.size(), 4u);
}

TEST_F(LinkingTest, StartupSearchRegistersTheStoredProgramsWindow) {
  const std::string proc = testing::TempDir() + "nb-linked-proc";
  // A folder left by an interrupted run would add process names of its own.
  std::filesystem::remove_all(proc);
  std::filesystem::create_directories(proc + "/101");
  // Laid out like Linux's /proc, where a process's comm file holds its name and a line end. The
  // temporary stream closes at the end of this statement, so the text is on disk before the folder
  // is read.
  std::ofstream(proc + "/101/comm") << "xterm\n";
  BuildProcessNameMap(proc);
  InstallLinkedWindowFinder();
  // The window carries no program name, so XTERM can only come from process 101 in the map; the
  // lower-case xterm there still matches the stored name.
  plat::OutsideWindow w = linktest::TerminalWindow(1, "");  // pid 101, 300 x 200
  windows.listed = {w};
  // Both entries name the same program and size, but the class Other fits no listed window, so one
  // window is registered.
  QVConfig::FindStoredLinkedWindows("XTERM&XTerm&0_0_300_200_&/XTERM&Other&0_0_300_200_&");
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.At(0).programName, "XTERM");
  EXPECT_EQ(table.At(0).id, 1u);
  // The hooks and the process names are shared by the whole test program, so both are emptied for
  // the tests that follow.
  InstallLinkedAppWindowHooks({});
  std::filesystem::remove_all(proc);
  BuildProcessNameMap(proc);  // empty again
}

}  // namespace
