// The shared watchlists page against the simulated configuration server: lists made, copied,
// renamed and deleted by their name rules, lines added at the selection under the symbol
// limit, removed, moved with the spin and sorted between dividers, one working copy for every
// open page, and saves that send exactly what changed.
#include "config/QVConfig.h"
#include "ui/watchlist/QVFormWatchlistBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfigRights.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Win32UI.h"
#include "platform/gui/WindowInput.h"
#include "tests/support/SettingsPageFixture.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"

using nbui::watchlist::QVFormWatchlistBase;
using nbui::watchlist::UIState;
using nbui::watchlist::WatchlistEditor;
using nbui::watchlist::WatchlistEnvironment;

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::QVConfig;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
using plat::CWnd;
using nbui::controls::QVResources;

namespace {

using settingstest::SettingsPageFixture;
using Page = QVFormWatchlistBase;

// "-X" is a divider captioned X ("-" alone a blank one), anything else a symbol.
Watchlist List(const std::string& name, const std::vector<std::string>& lines) {
  Watchlist w(name);
  // A bare "-" leaves an empty caption for a blank divider. Type 0 marks a divider and 1 a symbol,
  // which Stored relies on to turn items back into this notation.
  for (const std::string& line : lines)
    w.items.push_back(line[0] == '-' ? WatchlistItem(line.substr(1), 0) : WatchlistItem(line, 1));
  return w;
}

ConfigRow Row(const Watchlist& list) { return {"Watchlists", list.name, list.ToText()}; }
// One saved list as the server receives it. A deleted list arrives in the same form with nothing
// after the last bar.
std::string Request(const Watchlist& list) { return "pages|Watchlists|" + list.name + "|" + list.ToText(); }

// Drives real page objects through window messages and reads back what their controls show. Stored
// lists and sent requests are checked separately, so a test can tell the working copy from what
// was saved.
class WatchlistsPage : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    saved_ = WatchlistEnvironment::Instance().messageBox;
    // The environment is a single shared instance, so the handler is replaced for the length of
    // one test and put back in TearDown. The lambda holds this fixture's address and must not
    // outlive it.
    WatchlistEnvironment::Instance().messageBox = [this](const std::string& text) { boxes_.push_back(text); };
  }
  void TearDown() override {
    // Pages go first, while the base fixture's host window and configuration that they were opened
    // on still exist.
    pages_.clear();
    WatchlistEnvironment::Instance().messageBox = saved_;
    plat::KeyState::Clear();
    SettingsPageFixture::TearDown();
  }
  void Start(const std::vector<Watchlist>& lists) {
    ConfigRows rows;
    for (const Watchlist& l : lists) rows.push_back(Row(l));
    LogIn(rows);
    // Takes the requests caused by the login and drops them, so the next call reports just what
    // the test itself caused.
    SettledRequests();
  }
  // A page shown as the settings book shows it.
  Page& Open() {
    // Pages are held by pointer, so a reference returned earlier stays valid when a further page
    // is opened. It ends with pages_.clear().
    pages_.push_back(std::make_unique<Page>(nullptr, QVResources::Get().GetFormLayout("QVFormWindowsWatchlist"),
                                            host_.get()));
    Page& page = *pages_.back();
    page.config = QVConfig::current;
    page.Activate(0);
    EXPECT_TRUE(page.GetSafeHwnd());
    return page;
  }

  static std::vector<std::string> Lines(Page& page) {
    std::vector<std::string> out;
    // Reads the displayed text, not the items: a blank divider comes back as " (blank) " and a
    // captioned one padded with dashes. Use Stored for the "-X" notation.
    for (int i = 0; i < page.editor->itemsList.GetCount(); ++i)
      out.push_back(plat::Win32UI::ListBoxGetText(&page.editor->itemsList, i));
    return out;
  }
  static std::vector<std::string> Names(Page& page) {
    std::vector<std::string> out;
    for (int i = 0; i < page.editor->chooser.GetCount(); ++i)
      out.push_back(plat::Win32UI::ComboGetLBText(&page.editor->chooser, i));
    return out;
  }
  static std::string Chosen(Page& page) {
    auto& c = page.editor->chooser;
    return c.GetCurSel() < 0 ? "<none>" : plat::Win32UI::ComboGetLBText(&c, c.GetCurSel());
  }
  static bool Enabled(CWnd& control) { return control.IsWindowEnabled() != FALSE; }
  // A click as the user makes it: only on an enabled button.
  static void Click(Page& page, int id) {
    CWnd* button = page.GetDlgItem(id);
    // A failed assertion here leaves Click alone, not the calling test, which runs on with the
    // click not made.
    ASSERT_TRUE(button && Enabled(*button)) << id;
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
  }
  // Replaces the whole text. The button checks depend on the page hearing of this change, since no
  // message is sent by hand here.
  static void Type(CWnd& edit, const std::string& text) { edit.SetWindowText(text.c_str()); }
  static void ChooseList(Page& page, const std::string& name) {
    auto& c = page.editor->chooser;
    // Selecting from code raises no change notice in Win32, so the message a user's choice would
    // cause is sent by hand. Without it the page would go on with the former list.
    c.SetCurSel(plat::Win32UI::ComboFindStringExact(&c, name));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::kChooser, CBN_SELCHANGE), 0);
  }
  static void ChooseType(Page& page, const std::string& label) {
    auto& c = page.editor->typeCombo;
    c.SetCurSel(plat::Win32UI::ComboFindStringExact(&c, label));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::kTypeCombo, CBN_SELCHANGE), 0);
  }
  // An index of -1 takes the selection away.
  static void SelectLine(Page& page, int index) {
    page.editor->itemsList.SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::kItems, LBN_SELCHANGE), 0);
  }
  static void AddSymbol(Page& page, const std::string& symbol) {
    Type(page.editor->symbolEdit, symbol);
    Click(page, Page::kAdd);
  }
  std::vector<std::string> Stored(const std::string& name) const {
    std::vector<std::string> out;
    const auto& lists = UIState::Watchlists(config_.get());
    // An unknown name and a stored list without lines both give an empty result, so a test for a
    // list's absence has to look at the names as well.
    if (auto it = lists.find(name); it != lists.end())
      for (const WatchlistItem& i : it->second.items) out.push_back(i.type == 0 ? "-" + i.symbol : i.symbol);
    return out;
  }

  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::string> boxes_;
  std::function<void(const std::string&)> saved_;
};

// The stand-by list exists on the page alone until a line is added. The first save therefore sends
// nothing, and the second sends the whole list under its default name.
TEST_F(WatchlistsPage, WithoutStoredListsOneEmptyWatchlistIsShownAndStoredOnlyOnceItHasLines) {
  Start({});
  Page& page = Open();
  EXPECT_EQ(Names(page), std::vector<std::string>{"Watchlist"});
  EXPECT_EQ(Chosen(page), "Watchlist");
  EXPECT_TRUE(Lines(page).empty());
  EXPECT_EQ(page.editor->nameEdit.GetWindowTextString(), "Watchlist");
  EXPECT_FALSE(Enabled(page.editor->copyButton)) << "the name typed is the chosen one";
  EXPECT_FALSE(Enabled(page.editor->sortButton));
  EXPECT_FALSE(Enabled(page.editor->removeButton));
  page.PassValues(QVConfig::current);
  EXPECT_TRUE(SettledRequests().empty()) << "the list shown only to have one is not stored";
  EXPECT_TRUE(UIState::Watchlists(config_.get()).empty());
  AddSymbol(page, "IBM");
  page.PassValues(QVConfig::current);
  EXPECT_EQ(SettledRequests(), std::vector<std::string>{Request(List("Watchlist", {"IBM"}))});
}

// The steps build on each other: each name made stays taken for the later ones, and the single
// save at the end sees the net result of them all.
TEST_F(WatchlistsPage, NewCopyRenameAndDeleteFollowTheirNameRulesAndCaptions) {
  Start({List("Tech", {"IBM", "MSFT"}), List("Watchlist", {"GE"})});
  Page& page = Open();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"Tech", "Watchlist"}));
  // "Tech" comes first in the chooser, yet the list called "Watchlist" is the one opened.
  EXPECT_EQ(Chosen(page), "Watchlist");
  EXPECT_EQ(Lines(page), std::vector<std::string>{"GE"});
  page.PassValues(QVConfig::current);
  EXPECT_TRUE(SettledRequests().empty()) << "an untouched save";

  struct Caption {
    const char* typed;
    bool enabled;
    const char* copy;
    const char* rename;
  };
  // Four cases: the chosen list's own name, no name, a free name and the name of another list. The
  // first two disable both buttons, and the last changes their captions because that other list
  // would be replaced.
  const Caption captions[] = {{"Watchlist", false, "Copy", "Rename"},
                              {"", false, "Copy", "Rename"},
                              {"Other", true, "Copy", "Rename"},
                              {"Tech", true, "Overwrite", "Replace"}};
  WatchlistEditor& e = *page.editor;
  for (const Caption& c : captions) {
    Type(e.nameEdit, c.typed);
    EXPECT_EQ(Enabled(e.copyButton), c.enabled) << c.typed;
    EXPECT_EQ(Enabled(e.renameButton), c.enabled) << c.typed;
    EXPECT_EQ(e.copyButton.GetWindowTextString(), c.copy) << c.typed;
    EXPECT_EQ(e.renameButton.GetWindowTextString(), c.rename) << c.typed;
    // New stays enabled even for an empty or taken name, as it works out a free name itself.
    EXPECT_TRUE(Enabled(e.newButton));
  }

  struct Made {
    const char* typed;
    const char* name;
  };
  // A trailing number is dropped, then the lowest free one is added if the rest is taken. "Tech
  // 12" becomes "Tech", which exists, so "Tech 1"; "Tech 7" then gets "Tech 2". "Fresh 3" becomes
  // plain "Fresh", which is free. With nothing left, as for "" and "42", the base is "Watchlist".
  // The order of the rows matters.
  const Made made[] = {{"Tech 12", "Tech 1"}, {"Tech 7", "Tech 2"}, {"", "Watchlist 1"}, {"Fresh 3", "Fresh"},
                       {"42", "Watchlist 2"}};
  for (const Made& m : made) {
    Type(e.nameEdit, m.typed);
    Click(page, Page::kNew);
    EXPECT_EQ(Chosen(page), m.name) << m.typed;
    EXPECT_TRUE(Lines(page).empty());
    EXPECT_EQ(e.nameEdit.GetWindowTextString(), m.name) << "the name edit shows the chosen list";
  }

  ChooseList(page, "Tech");
  // Copying leaves "Tech" in place, as the names checked further down show, and makes the copy the
  // chosen list.
  Type(e.nameEdit, "Copied");
  Click(page, Page::kCopy);
  EXPECT_EQ(Chosen(page), "Copied");
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"IBM", "MSFT"}));
  ChooseList(page, "Watchlist");
  Type(e.nameEdit, "Copied");
  Click(page, Page::kRename);  // "Replace": the copy takes Watchlist's lines, Watchlist goes
  EXPECT_EQ(Chosen(page), "Copied");
  EXPECT_EQ(Lines(page), std::vector<std::string>{"GE"});
  ChooseList(page, "Tech 2");
  Click(page, Page::kDelete);
  for (const char* gone : {"Fresh", "Tech 1", "Watchlist 1", "Watchlist 2"}) {
    ChooseList(page, gone);
    Click(page, Page::kDelete);
  }
  // "Watchlist" is missing here because the replace used it up, so the choice falls on the first
  // name left.
  EXPECT_EQ(Names(page), (std::vector<std::string>{"Copied", "Tech"}));
  EXPECT_EQ(Chosen(page), "Copied");
  EXPECT_TRUE(Stored("Copied").empty()) << "nothing is stored before the save";

  page.PassValues(QVConfig::current);
  // "Tech" was copied from but not changed, so no request names it.
  EXPECT_EQ(SettledRequests(), (std::vector<std::string>{"pages|Watchlists|Watchlist|", Request(List("Copied", {"GE"}))}))
      << "the removed list and the new one; lists made and deleted before the save never reach the server";
  EXPECT_EQ(Stored("Copied"), std::vector<std::string>{"GE"});
  // Checked by name, because Stored would give the same empty result for a list still stored
  // without lines.
  EXPECT_EQ(UIState::Watchlists(config_.get()).count("Watchlist"), 0u);
}

// Two lists are used: "Big" sits one symbol under the limit of 100, and "Mixed" has a divider in
// the middle for the sorting and moving.
TEST_F(WatchlistsPage, LinesAreAddedAtTheSelectionUnderTheLimitAndMovedSortedAndRemoved) {
  std::vector<std::string> many;
  // Gives S100 to S198, so the "S100" added below is a duplicate.
  for (int i = 0; i < 99; ++i) many.push_back("S" + std::to_string(100 + i));
  Start({List("Big", many), List("Mixed", {"MSFT", "AAPL", "-", "ZZZ", "AA"})});
  // The limit depends on this right, which is set before the page opens.
  QVConfig::current->Rights().ApplyMaxLimits.value = true;
  Page& page = Open();
  WatchlistEditor& e = *page.editor;
  EXPECT_EQ(Chosen(page), "Big") << "the first name when none is called Watchlist";

  // 99 symbols: a symbol already in the list is refused and not counted, so one more fits.
  AddSymbol(page, "S100");
  AddSymbol(page, "T1");
  EXPECT_EQ(Lines(page).size(), 100u);
  EXPECT_TRUE(boxes_.empty());
  AddSymbol(page, "T2");
  EXPECT_EQ(boxes_, std::vector<std::string>{"This Watchlist already contains\r\nthe maximum number of symbols."});
  EXPECT_EQ(Lines(page).size(), 100u);
  EXPECT_EQ(e.symbolEdit.GetWindowTextString(), "") << "the refused symbol is cleared";
  ChooseType(page, "Divider");
  EXPECT_TRUE(Enabled(e.addButton)) << "a divider needs no text";
  Click(page, Page::kAdd);
  // 100 symbols and one divider make 101 lines; the divider does not count towards the limit.
  EXPECT_EQ(Lines(page).size(), 101u) << "dividers are still added";
  EXPECT_EQ(Lines(page).back(), " (blank) ");

  ChooseList(page, "Mixed");
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"MSFT", "AAPL", " (blank) ", "ZZZ", "AA"}));
  Click(page, Page::kSort);
  // Each run between dividers is sorted by itself and the divider keeps its index 2, so "AA" does
  // not move above "MSFT".
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"AAPL", "MSFT", " (blank) ", "AA", "ZZZ"}));

  // Added before the selected line; the selection stays at its index and shows the new line.
  SelectLine(page, 3);
  EXPECT_EQ(e.symbolEdit.GetWindowTextString(), "AA");
  // The spin counts from the bottom: with 5 lines, index 3 is at 5 - 1 - 3 = 1, and the top line
  // would be at 4.
  EXPECT_EQ(e.spin.GetPos32(), 1);
  ChooseType(page, "Divider");
  Type(e.symbolEdit, "BANKS");
  Click(page, Page::kAdd);
  ASSERT_EQ(Lines(page).size(), 6u);
  // The 5 letters are filled up with 57 dashes to 62 characters for display. The stored caption
  // stays "BANKS", as the check after the save shows.
  EXPECT_EQ(Lines(page)[3], "BANKS" + std::string(57, '-'));
  EXPECT_EQ(e.itemsList.GetCurSel(), 3);

  // The spin's up arrow moves the selected line one place up; at the top it stays.
  SelectLine(page, 1);
  e.spin.Step(1);
  EXPECT_EQ(Lines(page)[0], "MSFT");
  EXPECT_EQ(e.itemsList.GetCurSel(), 0);
  e.spin.Step(1);
  EXPECT_EQ(Lines(page)[0], "MSFT");
  // The first step down restores "AAPL", "MSFT"; the second takes "MSFT" past the blank divider
  // into the next group. Moving is not bound to a group as sorting is.
  e.spin.Step(-1);
  e.spin.Step(-1);
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"AAPL", " (blank) ", "MSFT", "BANKS" + std::string(57, '-'),
                                                   "AA", "ZZZ"}));

  // Enter and Insert in the symbol edit add; with Shift held Enter does not.
  SelectLine(page, -1);
  ChooseType(page, "Symbol");
  struct Key {
    UINT vk;
    bool shift;
    const char* symbol;
    bool added;
  };
  const Key keys[] = {{VK_RETURN, false, "QQQ", true}, {VK_RETURN, true, "SPY", false}, {VK_INSERT, false, "DIA", true}};
  for (const Key& k : keys) {
    // The key goes to the symbol edit itself. "SPY", refused with Shift held, stays typed there
    // until the next Type replaces it.
    e.symbolEdit.SetFocus();
    Type(e.symbolEdit, k.symbol);
    plat::KeyInput key;
    key.vk = k.vk;
    key.shift = k.shift;
    plat::WindowInput::Key(&e.symbolEdit, key);
    const auto lines = Lines(page);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), k.symbol) != lines.end(), k.added) << k.symbol;
  }

  SelectLine(page, 0);
  Click(page, Page::kRemove);
  EXPECT_EQ(Lines(page).front(), " (blank) ");
  // Still the five lines from the login, though the page by now shows seven.
  EXPECT_EQ(Stored("Mixed").size(), 5u) << "nothing is stored before the save";
  page.PassValues(QVConfig::current);
  EXPECT_EQ(Stored("Mixed"), (std::vector<std::string>{"-", "MSFT", "-BANKS", "AA", "ZZZ", "QQQ", "DIA"}));
  // The 99 symbols from the login and "T1". The refused "S100" and "T2" and the blank divider are
  // not in the count.
  EXPECT_EQ(UIState::Watchlists(config_.get()).at("Big").symbolCount, 100u);
}

// The working copy belongs to the open pages together: edits pass between them without a save, and
// are lost if the last page closes without one.
TEST_F(WatchlistsPage, OpenPagesShareOneWorkingCopyUntilTheLastCloses) {
  Start({List("A", {"IBM"})});
  Page& first = Open();
  AddSymbol(first, "GE");
  Page& second = Open();
  EXPECT_EQ(Lines(second), (std::vector<std::string>{"GE", "IBM"})) << "the first page's unsaved line";
  Type(second.editor->nameEdit, "B");
  Click(second, Page::kNew);
  // The other page's new list appears in this chooser after a refresh.
  first.RefreshPage(QVConfig::current);
  EXPECT_EQ(Names(first), (std::vector<std::string>{"A", "B"}));
  // Closes both pages with no PassValues call, which discards "GE" and list "B". The references
  // first and second must not be used from here on.
  pages_.clear();
  Page& fresh = Open();
  EXPECT_EQ(Names(fresh), std::vector<std::string>{"A"}) << "a new copy from the stored lists";
  EXPECT_EQ(Lines(fresh), std::vector<std::string>{"IBM"});
}

}  // namespace
