// The "Window" and "Debug" pages and the chooser, with real pages in the fake backend.
#include "tests/support/TestGroups.h"
#include "ui/frame/base/WindowSettingsPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/HostFrameWnd.h"
#include "ui/frame/base/CommandKeyPageMaker.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CommandKeyPageMaker;
using nbui::frame::ConfigEmbed;
using nbui::frame::FocusCommandHooks;
using nbui::frame::GroupManager;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::LinkComboItem;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVBaseWnd2Chooser;
using nbui::frame::QVFormWindowsBase;
using nbui::frame::QVFormWindowsDebugBase;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;
using nbui::frame::ToolWindowEnvironment;
using nbui::frame::ValueEmbedId;

using nbconfig::QVConfig;
using nbconfig::ValueLong;
using nbconfig::ValueString;
using plat::BST_CHECKED;
using plat::CRect;
using plat::RECT;
using nbcommands::WindowCommand;
namespace {

using PagesHostWnd = nbtest::HostFrameWnd;

// Gives the tests a window with one entry of each kind: level 0 and level 1 decide the order of
// the debug lines, and the dollar entry holds an object id that copying has to replace. `detail`
// is what other windows' link lists show for its group.
class PageWnd : public QVBaseWnd2 {
 public:
  explicit PageWnd(const nbui::frame::WindowContext& context) : QVBaseWnd2(context) {
    AddEntry("Title", &title, 0);
    AddEntry("Extra", &extra, 1);
    AddDollarEntry("I", &object, 0);
  }
  std::string GetDetailName() override { return detail; }
  ValueString title{""};
  ValueLong extra{0};
  ValueEmbedId object;
  std::string detail;
};

// The fixture's groups come from a shared `TestGroups()`, so they are reset on both sides of a
// test; otherwise fixed numbers such as group 2 could already have members.
struct Pages : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  PagesHostWnd host;
  std::vector<std::unique_ptr<PageWnd>> windows;

  Pages() {
    plat::GuiApplication::EnsureCreated();  // dialogs measure with the application's fonts
    nbtest::TestGroups().Reset();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  ~Pages() override {
    // The windows go while the host, the configuration and the fake backend still exist, and
    // before the groups they joined are reset.
    windows.clear();
    nbtest::TestGroups().Reset();
  }
  // Returns a reference that stays good when more windows are opened: the vector may move its
  // `unique_ptr`s, but not the windows they own. Pending messages are pumped first, so the caller
  // gets a settled window.
  PageWnd& Open(const std::string& family, int linkMode, const std::string& stem = "Tester") {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->settingsFamily = family;
    l->nameStem = stem;
    l->linkMode = linkMode;
    l->parentWindow = &host;
    auto w = std::make_unique<PageWnd>(nbtest::TestContext());
    EXPECT_TRUE(w->Create(l));
    auto& ref = *w;
    windows.push_back(std::move(w));
    fake.Pump();
    return ref;
  }
};

}  // namespace

// Each link mode gets its own list from `LinkItems`, whose numbers are group numbers, while the LI
// setting holds the group minus one. The quote window is put in group 2 so that there is one named
// group to offer.
TEST_F(Pages, LinkItemsByModeAndTheLIMend) {
  auto& quote = Open("Q", 1);
  quote.detail = "Quote Window";
  quote.SetGroup(nbtest::TestGroups().GetGroup(2));
  bool enabled = true;

  auto& m1 = Open("F", 1);
  m1.SetEmbedString(20, "V1:LI:1,LK:1");  // group 2
  auto items = QVFormWindowsBase::LinkItems(m1, enabled);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(items, (std::vector<LinkComboItem>{{"Unlink", -1}, {"Link To Focus", 0}, {"0:Quote Window", 2}}));
  // Saving a choice writes the group number minus one: "Link To Focus" joins group 0,
  // "Unlink" a new group, an offered group that group.
  EXPECT_EQ(QVFormWindowsBase::LinkValueToLI(0), -1);
  EXPECT_EQ(QVFormWindowsBase::LinkValueToLI(2), 1);
  // Setting LI alone is not what the test relies on: the settings text is applied again before the
  // group is read. That text names no LI, so the value just set is the one that counts.
  m1.Base().LI.Set(QVFormWindowsBase::LinkValueToLI(0));
  m1.SetEmbedString(20, "V1:");
  EXPECT_EQ(m1.GetGroup()->GetNumber(), 0);
  m1.Base().LI.Set(QVFormWindowsBase::LinkValueToLI(-1));
  m1.SetEmbedString(20, "V1:");
  EXPECT_NE(m1.GetGroup()->GetNumber(), 2);
  EXPECT_NE(m1.GetGroup()->GetNumber(), 0);

  // Mode 3 in group 7 that no entry lists: "Unlink" stands for the window's own group.
  auto& m3 = Open("F", 3);
  // LI 6 means group 7. The first item then carries 7 instead of -1, so the entry matches the
  // group the window is already in.
  m3.SetEmbedString(20, "V1:LI:6,LK:1");
  items = QVFormWindowsBase::LinkItems(m3, enabled);
  EXPECT_EQ(items.front(), (LinkComboItem{"Unlink", 7}));

  // A ticker alert window offers no groups.
  auto& ta = Open("T", 1, "Ticker Alert");
  // Same mode as the first window, which was offered "0:Quote Window"; here that entry is left out
  // although group 2 still has its member.
  items = QVFormWindowsBase::LinkItems(ta, enabled);
  EXPECT_EQ(items, (std::vector<LinkComboItem>{{"Unlink", -1}, {"Link To Focus", 0}}));

  // Modes 0 and 5 show the window's own group and disable the combo.
  auto& m0 = Open("F", 0);
  items = QVFormWindowsBase::LinkItems(m0, enabled);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(items, (std::vector<LinkComboItem>{{"Linked To Focus", 0}}));
  // LI is 1, so the group shown is 1 + 1 = 2, under the quote window's plain name and without the
  // "0:" that an offered entry has.
  m0.Base().LI.value = 1;
  items = QVFormWindowsBase::LinkItems(m0, enabled);
  EXPECT_EQ(items, (std::vector<LinkComboItem>{{"Quote Window", 2}}));
  // Mode 4 offers only groups with symbol sources (none here).
  auto& m4 = Open("F", 4);
  items = QVFormWindowsBase::LinkItems(m4, enabled);
  EXPECT_EQ(items, (std::vector<LinkComboItem>{{"Link To Focus", 0}}));
}

TEST_F(Pages, WindowPageShowsTheCurrentGroupAndSavesTheMend) {
  auto& quote = Open("Q", 1);
  quote.detail = "Quote Window";
  quote.SetGroup(nbtest::TestGroups().GetGroup(2));
  auto& w = Open("F", 1);
  w.SetEmbedString(20, "V1:LI:1,LK:1");
  // Two other windows start as defaults, one in the same family and one outside it, to show how
  // far saving a new default reaches.
  auto& sibling = Open("F", 1);
  sibling.Base().DEF.value = true;
  auto& stranger = Open("G", 1);
  stranger.Base().DEF.value = true;

  QVFormWindowsBase page(w);
  ASSERT_TRUE(page.Create(QVFormWindowsBase::kTemplate, &host));
  // The three are "Unlink", "Link To Focus" and the quote window's group.
  EXPECT_EQ(page.linkCombo.GetCount(), 3);
  EXPECT_EQ(page.linkCombo.GetCurSel(), -1);  // the items, no current selection
  page.SavePage();  // nothing chosen: the link stays
  EXPECT_EQ(w.Base().LI.value, 1);
  // The chooser leaves out the page's own window and those of other families, so only the sibling
  // can be a source for copying.
  EXPECT_EQ(page.chooser.Windows(), std::vector<QVBaseWnd2*>{&sibling});
  EXPECT_TRUE(page.copyButton.IsWindowEnabled());
  // The quote window, though of another family, was opened first with the same stem, so this one
  // gets the number 2.
  EXPECT_EQ(page.nameEdit.GetWindowTextString(), "Tester 2");
  // The closed combo boxes are as high as the name edit, not as their dropped lists.
  CRect edit, link, chooser;
  page.nameEdit.GetWindowRect(&edit);
  page.linkCombo.GetWindowRect(&link);
  page.chooser.GetWindowRect(&chooser);
  EXPECT_EQ(link.Height(), edit.Height());
  EXPECT_EQ(chooser.Height(), edit.Height());

  // The name is filtered as it is edited: "!" and "@" are dropped, while letters, digits and the
  // space stay.
  page.nameEdit.SetWindowText("My Quotes!@2");
  page.OnNameChange();
  EXPECT_EQ(page.nameEdit.GetWindowTextString(), "My Quotes2");
  // The argument is a position in the list, not a group. Item 1 carries group 0, which is saved as
  // LI 0 - 1 = -1.
  page.linkCombo.SetCurSel(1);  // "Link To Focus"
  page.defaultCheck.SetCheck(BST_CHECKED);
  page.SavePage();
  EXPECT_EQ(w.Base().Name.value, "My Quotes2");
  EXPECT_EQ(w.Base().LI.value, -1);
  EXPECT_TRUE(w.Base().DEF.value);
  EXPECT_FALSE(sibling.Base().DEF.value);  // one default per family
  EXPECT_TRUE(stranger.Base().DEF.value);  // other families keep theirs
  page.OnDefault();
  EXPECT_EQ(page.nameEdit.GetWindowTextString(), "Tester 2");
  page.DestroyWindow();
}

TEST_F(Pages, CopySettingsGivesNewIdentitiesAndKeepsTheName) {
  std::vector<std::pair<int32_t, int32_t>> copies;
  ConfigEmbed::ClearCopyHandlers();
  // The handler records the old and new object ids, which is how data kept per window id can
  // follow a copy. It captures a local by reference, so it must be cleared before the test
  // returns.
  ConfigEmbed::AddCopyHandler([&](QVConfig*, int32_t from, int32_t to) { copies.emplace_back(from, to); });
  ConfigEmbed::ClearIds();
  auto& from = Open("F", 0);
  // A different stem makes the name check below meaningful: with equal names a copied name could
  // go unnoticed.
  auto& to = Open("F", 0, "Other");
  from.title.value = "copied";
  from.extra.value = 9;
  from.object.id = ConfigEmbed::AllocateId();
  to.object.id = ConfigEmbed::AllocateId();
  const int32_t before = to.object.id;
  QVFormWindowsBase::CopySettings(from, to);
  EXPECT_EQ(to.title.value, "copied");
  EXPECT_EQ(to.extra.value, 9);
  // The target gets a fresh id, neither its former one nor the source's, so the two windows never
  // share an object.
  EXPECT_NE(to.object.id, before);
  EXPECT_EQ(copies, (std::vector<std::pair<int32_t, int32_t>>{{from.object.id, to.object.id}}));
  EXPECT_EQ(to.Base().Name.value, "Other");
  ConfigEmbed::ClearCopyHandlers();
}

TEST_F(Pages, DebugLinesAndChooserOrder) {
  auto& w = Open("F", 0);
  w.title.value = "t";
  w.object.id = 71;
  // Parsing leaves entries the text doesn't name untouched, so the title and id set above survive.
  // The unknown key is kept and listed last with a "?".
  w.Parse("V1:Zed:1");
  const auto lines = QVFormWindowsDebugBase::Lines(w);
  EXPECT_EQ(lines.front(), "Title:t");  // level 0 first, then level 1, then the base settings
  EXPECT_EQ(lines[1], "Extra:0");
  // Ids are written in base 36 and end in "#": 71 = 1 * 36 + 35, hence "1Z#".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "$I:1Z#"), lines.end());
  EXPECT_EQ(lines.back(), "?Zed:1");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Name:Tester"), lines.end());

  auto& b = Open("B", 0);
  auto& a = Open("A", 0);
  // `a` was opened after `b` and still sorts first, so the order is not that of opening. A null
  // window sorts before a real one, and the reverse comparison must be false.
  EXPECT_TRUE(QVBaseWnd2Chooser::Less(&a, &b));
  EXPECT_TRUE(QVBaseWnd2Chooser::Less(nullptr, &a));
  EXPECT_FALSE(QVBaseWnd2Chooser::Less(&a, nullptr));
}

TEST_F(Pages, PagesOfAWindow) {
  auto& w = Open("F", 1);
  auto pages = w.CreateSettingsForm();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].first, "Window");
  // The configuration's test switch adds the "Debug" page after "Window".
  config.Test().TestMode.value = true;
  pages = w.CreateSettingsForm();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].first, "Debug");
  config.Test().TestMode.value = false;
  // The settings command reaches the dialog with the window's pages.
  std::vector<std::string> shown;
  // The replacement dialog only notes the page names. It captures `shown` by reference and sits in
  // a shared instance, so it is removed at the end.
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList& list, const std::string&) {
    for (const auto& [name, page] : list) shown.push_back(name);
  };
  w.SendMessage(WM_COMMAND, QVBaseWnd::kCmdSettings);
  EXPECT_EQ(shown, std::vector<std::string>{"Window"});
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
}

namespace {

TEST_F(Pages, FocusKeyPageComesFirstForTheWindowsCommand) {
  struct FakeCommand {
    std::string name;
  };
  std::vector<std::shared_ptr<FakeCommand>> made;
  auto& hooks = FocusCommandHooks::Instance();
  hooks.newName = [](nbconfig::QVConfig*) { return std::string("FocusWnd4"); };
  hooks.make = [&](nbconfig::QVConfig*, const std::string& name, std::function<void()>) {
    made.push_back(std::make_shared<FakeCommand>(FakeCommand{name}));
    // The aliasing constructor shares ownership with the entry in `made`, so the fake lives on for
    // a window that still holds it after `made` is gone, and is deleted as the type it was created
    // with.
    return std::shared_ptr<WindowCommand>(made.back(), reinterpret_cast<WindowCommand*>(made.back().get()));
  };
  std::vector<std::string> askedFor;
  CommandKeyPageMaker() = [&](QVBaseWnd2& window, const std::string& command) -> std::shared_ptr<SettingsPage> {
    askedFor.push_back(command);
    return std::make_shared<SettingsPage>(QVFormWindowsBase::kTemplate, window);
  };
  auto& w = Open("F", 1);
  EXPECT_EQ(w.CreateSettingsForm().size(), 1u);  // no focus command: no key page
  w.CreateFocusCommand();
  auto pages = w.CreateSettingsForm();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, "FocusWnd Key");
  EXPECT_EQ(pages[1].first, "Window");
  // The maker is asked once, with the full command name, while the page title drops the number.
  // The first call, made before a command existed, didn't ask at all.
  EXPECT_EQ(askedFor, std::vector<std::string>{"FocusWnd4"});
  // Without a key page maker the book has no key page.
  CommandKeyPageMaker() = nullptr;
  pages = w.CreateSettingsForm();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].first, "Window");
  // The hooks are shared and capture `made` by reference, so they are emptied before it goes out
  // of scope.
  hooks = {};
}

}  // namespace
