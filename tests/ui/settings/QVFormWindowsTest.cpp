// The Windows tab with test windows: the page it opens on, edits kept across window
// switches, every visited window applied on OK, Cancel asking every page, and a window
// closed while the dialog is open, also from inside one of its pages' save.
#include "ui/settings/QVFormWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/BareSession.h"
#include "tests/support/HostFrameWnd.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/SettingsDialogHooks.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::LayoutTestWnd2;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;
using nbui::frame::ToolWindowEnvironment;

using nbconfig::QVConfig;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CBitmap;
using plat::CDC;
using plat::CFont;
using plat::CRect;
using plat::CWnd;
using plat::DRAWITEMSTRUCT;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::IDCANCEL;
using plat::RECT;
using nbui::settings::InstallSettingsDialog;
using nbui::settings::OpenPath;
using nbui::settings::OpenPathItem;
using nbui::settings::OptionsDialogEnvironment;
using nbui::settings::QVFormWindowPage;
using nbui::settings::QVFormWindows;
using nbui::settings::QVFormWindowsChooser;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
using nbui::settings::RunSettingsCommand;

namespace {

constexpr UINT kJournalPageTemplate = 29413;

using WindowsHostWnd = nbtest::HostFrameWnd;

// The one record all test pages write to. It belongs to the fixture, so it is still there when a
// window or page has gone.
struct Journal {
  std::vector<std::string> lines;
};

// Notes each save and each cancel question under the page's name. The answer to the question is
// fixed at construction, and the line is written before Wait(), so it stands even if the window
// closes during the call.
class JournalPage : public SettingsPage {
 public:
  JournalPage(QVBaseWnd2& w, std::string name, Journal& journal, bool cancelOK)
      : SettingsPage(kJournalPageTemplate, w), name(std::move(name)), journal(journal), cancelOK(cancelOK) {}
  void SavePage() override {
    journal.lines.push_back("save " + name);
    Wait();
  }
  bool OKToCancel() override {
    journal.lines.push_back("cancel? " + name);
    Wait();
    return cancelOK;
  }
  // Stands for a wait in a nested message loop, where anything may happen; the page then
  // goes on with its own members.
  void Wait() {
    // Without a hook there is no wait and no "back in" line, so the plain tests see one line for
    // each call.
    if (!duringWait) return;
    duringWait();
    // Reads name and journal after the hook may have closed the page's window. This works only if
    // whoever called the page holds on to it until the call returns, which is what the test of
    // windows closed during a call relies on.
    journal.lines.push_back("back in " + name);
  }
  std::string name;
  Journal& journal;
  bool cancelOK;
  std::function<void()> duringWait;
};

class JournalWnd : public QVBaseWnd2 {
 public:
  JournalWnd(const nbui::frame::WindowContext& context, std::string tag, std::string mainPage, Journal& journal)
      : QVBaseWnd2(context), tag(std::move(tag)), mainPage(std::move(mainPage)), journal(journal) {}
  // An empty name means that the window has no default page, and the tab then opens on its first
  // one.
  std::string GetMainSettingsPage() override { return mainPage; }
  SettingsPageList CreateSettingsForm() override {
    // Each call builds new pages, which would lose edits made in the earlier ones. The count lets
    // a test show that the tab asked once and kept what it got.
    ++pageLists;
    // Only "A Second" refuses to cancel, because tag != "A" is false for that window alone; the
    // First pages and "B Second" agree.
    return {{"First", std::make_shared<JournalPage>(*this, tag + " First", journal, true)},
            {"Second", std::make_shared<JournalPage>(*this, tag + " Second", journal, tag != "A")}};
  }
  std::string tag, mainPage;
  Journal& journal;
  int pageLists = 0;
};

// Two windows, A with the default page "Second" and B with none, stand under one host frame. The
// dialog is created without a modal loop, so a test can drive it step by step and look into its
// tab.
struct WindowsTab : testing::Test {
  plat::WindowLayerFakeBackend fake;
  nbtest::BareSession session;  // the dialog's session: its debug log holds the tab's lines
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  WindowsHostWnd host;
  Journal journal;
  std::unique_ptr<JournalWnd> a, b;

  WindowsTab() {
    plat::GuiApplication::EnsureCreated();
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    // The template has to be registered before a page is created from it; JournalPage and
    // ProbePage both use this number.
    plat::RegisterDialogTemplate(kJournalPageTemplate, t);
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    // Gives the dialog a second, plain tab beside the Windows tab.
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kAbout, [](QVOptionsDlg* d) {
      return new QVTabForm(QVFormWindows::kTemplate, nullptr, d);
    });
    QVFormWindows::Register();
    a = Open("A", "Second");
    b = Open("B", "");
  }
  ~WindowsTab() override {
    // The windows go first, while the host, the session and the fake backend they were created
    // with still exist. After them the page registrations and the dialog environment are emptied
    // for the next test.
    a.reset();
    b.reset();
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kAbout, nullptr);
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kWindows, nullptr);
    OptionsDialogEnvironment::Instance() = {};
  }
  // Also called in the middle of a test to bring back a window that was closed. The tag becomes
  // the settings family and part of the name, which keeps A and B apart.
  std::unique_ptr<JournalWnd> Open(const std::string& tag, const std::string& mainPage) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->settingsFamily = tag;
    l->nameStem = "Tester " + tag;
    l->parentWindow = &host;
    auto w = std::make_unique<JournalWnd>(nbtest::TestContext(), tag, mainPage, journal);
    EXPECT_TRUE(w->Create(l));
    fake.Pump();
    return w;
  }
  std::unique_ptr<QVOptionsDlg> OpenDialog(OpenPath path) {
    auto d = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kWindows, &host, &config, &session.App());
    // The path is set before Create because the tab chooses its first window and page while the
    // dialog is being created.
    d->SetOpenPath(std::move(path));
    EXPECT_TRUE(d->Create(QVOptionsDlg::kTemplate, &host));
    return d;
  }
  // The cast to a reference throws std::bad_cast if another tab is current, so a wrong tab ends
  // the test here.
  static QVFormWindows& Tab(QVOptionsDlg& d) { return dynamic_cast<QVFormWindows&>(*d.currentPage); }
  static void Choose(QVFormWindows& tab, QVBaseWnd2* w) {
    tab.chooser.Select(w);
    // Selecting in a combo box from code sends no CBN_SELCHANGE, so the notification a user's
    // choice would cause is sent by hand.
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormWindows::kChooser, CBN_SELCHANGE), 0);
  }
  static std::string Shown(QVFormWindows& tab) {
    auto* page = dynamic_cast<QVFormWindowPage*>(tab.currentPage.get());
    // The unchecked cast holds because both windows of this fixture hand out JournalPages only.
    // The result is "" when no window page is shown.
    return page ? static_cast<JournalPage&>(*page->page).name : "";
  }
};

TEST_F(WindowsTab, OpensOnTheNamedOrDefaultPageOfTheWindow) {
  struct Row {
    const char* what;
    std::function<OpenPath(WindowsTab&)> path;
    std::string shown;
  };
  // The last row asks window A for a page it does not have. The tab falls back to the first page
  // and not to A's default "Second".
  const std::vector<Row> rows{
      {"window with a default page", [](auto& t) { return OpenPath{{OpenPathItem::Kind::Window, t.a.get()}}; },
       "A Second"},
      {"window without one", [](auto& t) { return OpenPath{{OpenPathItem::Kind::Window, t.b.get()}}; }, "B First"},
      {"named page",
       [](auto& t) {
         return OpenPath{{OpenPathItem::Kind::Window, t.b.get()}, {OpenPathItem::Kind::Page, nullptr, "Second"}};
       },
       "B Second"},
      {"a name no page has",
       [](auto& t) {
         return OpenPath{{OpenPathItem::Kind::Window, t.a.get()}, {OpenPathItem::Kind::Page, nullptr, "Nope"}};
       },
       "A First"},
  };
  for (const auto& row : rows) {
    auto d = OpenDialog(row.path(*this));
    EXPECT_EQ(Shown(Tab(*d)), row.shown) << row.what;
    // The closed chooser sits beside the sub-tabs, above the window's page, where its
    // selection can be read.
    CRect chooser, page;
    Tab(*d).chooser.GetWindowRect(&chooser);
    Tab(*d).currentPage->GetWindowRect(&page);
    // Equal values pass, since the bottom edge of a rectangle lies just outside it.
    EXPECT_LE(chooser.bottom, page.top) << row.what;
    d->DestroyWindow();
  }
}

TEST_F(WindowsTab, EditsStayAcrossSwitchesAndOKAppliesEveryVisitedWindow) {
  auto d = OpenDialog({{OpenPathItem::Kind::Window, a.get()}});
  auto& tab = Tab(*d);
  EXPECT_EQ(tab.chooser.GetCount(), 2);
  // A copy of the list of page pointers. Comparing it later shows that the same page objects are
  // in use, not equal-looking new ones.
  auto firstOfA = tab.windows[a.get()]->pageObjects;
  Choose(tab, b.get());
  EXPECT_EQ(Shown(tab), "B First");
  Choose(tab, a.get());
  Choose(tab, a.get());  // already shown: nothing
  EXPECT_EQ(tab.windows[a.get()]->pageObjects, firstOfA) << "the same pages, with their edits";
  EXPECT_EQ(a->pageLists, 1);
  EXPECT_EQ(Shown(tab), "A Second") << "the sub-page shown last for the window";
  const std::vector<std::string> logLines = session.DebugLines();
  // The three lines are the opening on A, the switch to B and the switch back to A. Choosing A
  // once more adds none.
  EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                          [](const std::string& l) {
                            return l.rfind("CONFIG WINDOWS: ", 0) == 0 && l.ends_with(" window selected");
                          }),
            3);
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  // The first two saves come from leaving A and then B; OK adds the save of the page being shown.
  // B's page is not saved again, yet both windows are armed to apply.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"save A Second", "save B First", "save A Second"}));
  EXPECT_TRUE(a->Impl().applyArmed);
  EXPECT_TRUE(b->Impl().applyArmed);
  d->DestroyWindow();
}

TEST_F(WindowsTab, CancelAsksEveryPageOfEveryVisitedWindow) {
  auto d = OpenDialog({{OpenPathItem::Kind::Window, a.get()}});
  auto& tab = Tab(*d);
  Choose(tab, b.get());
  // Removes the "save A Second" line that the switch to B wrote.
  journal.lines.clear();
  // "A Second" refuses, so the answer is false. All four pages are still asked, also "A First" and
  // "B Second", which were not shown, so one refusal does not cut the round short.
  EXPECT_FALSE(tab.OKToCancel());
  std::sort(journal.lines.begin(), journal.lines.end());  // windows in map order
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"cancel? A First", "cancel? A Second", "cancel? B First",
                                                     "cancel? B Second"}));
  d->DestroyWindow();
}

TEST_F(WindowsTab, AWindowClosedWhileTheDialogRunsIsDroppedUnsavedAndNeverCalled) {
  auto d = OpenDialog({{OpenPathItem::Kind::Window, a.get()}});
  auto& tab = Tab(*d);
  Choose(tab, b.get());
  Choose(tab, a.get());
  journal.lines.clear();
  // Serves only as the key to look up in the map. It is not dereferenced after the window is
  // destroyed.
  JournalWnd* gone = a.get();
  a.reset();  // closed while the dialog is open, its page shown
  fake.Pump();
  EXPECT_EQ(tab.windows.count(gone), 0u);
  EXPECT_EQ(tab.chooser.GetCount(), 1);
  EXPECT_EQ(Shown(tab), "B First") << "the remaining window is shown";
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  // The record was cleared after the switches, so this one line is from OK. Nothing is saved for
  // A, though its page was the one shown when the window closed.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"save B First"}));
  EXPECT_TRUE(b->Impl().applyArmed);
  d->DestroyWindow();
}

// Each row makes a different call into "A First", which closes window A from inside that call. The
// page must finish the call, the tab must move on to B, and nothing may reach A's other page.
TEST_F(WindowsTab, AWindowClosedDuringOneOfItsPagesSaveOrAnswerIsDroppedAndItsPagesOutliveTheirCalls) {
  struct Row {
    const char* what;
    std::function<void(QVOptionsDlg&, QVFormWindows&)> act;
    std::vector<std::string> journal;
  };
  const std::vector<Row> rows{
      {"OK", [](QVOptionsDlg& d, QVFormWindows&) { d.SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0); },
       {"back in A First", "save A First"}},
      {"another sub-tab", [](QVOptionsDlg&, QVFormWindows& tab) { EXPECT_FALSE(tab.SelectTab(1)); },
       {"back in A First", "save A First"}},
      {"Cancel", [](QVOptionsDlg&, QVFormWindows& tab) { EXPECT_TRUE(tab.OKToCancel()); },
       {"back in A First", "cancel? A First", "cancel? B First", "cancel? B Second"}},
  };
  for (const auto& row : rows) {
    // The row before has closed A, so a new one is opened for this row.
    if (!a) a = Open("A", "Second");
    auto d = OpenDialog({{OpenPathItem::Kind::Window, a.get()}});
    auto& tab = Tab(*d);
    Choose(tab, b.get());
    Choose(tab, a.get());
    tab.SelectTab(0);  // both of A's pages shown, A First the current one
    ASSERT_EQ(Shown(tab), "A First") << row.what;
    // Element 0 is A's "First" page. The tab wraps each settings page in a QVFormWindowPage, hence
    // the two casts.
    auto& first = static_cast<JournalPage&>(*static_cast<QVFormWindowPage&>(*tab.windows[a.get()]->pageObjects[0]).page);
    first.duringWait = [this] { a.reset(); };
    // The switches above have saved pages too; from here on the record holds what the row's action
    // causes.
    journal.lines.clear();
    // The OK row arms B, and without this reset the rows after it would find the flag still set.
    b->Impl().applyArmed = false;
    row.act(*d, tab);
    std::sort(journal.lines.begin(), journal.lines.end());  // Cancel asks the windows in map order
    EXPECT_EQ(journal.lines, row.journal) << row.what << ": A Second is never called once its window went";
    EXPECT_EQ(a, nullptr) << row.what;
    EXPECT_EQ(tab.windows.size(), 1u) << row.what;
    // The action may have closed the dialog, and then there is no tab left to look at. The same
    // check guards DestroyWindow below.
    if (d->GetSafeHwnd()) EXPECT_EQ(Shown(tab), "B First") << row.what;
    // B is armed by OK alone; changing the sub-tab or asking about Cancel must leave it as it was.
    EXPECT_EQ(b->Impl().applyArmed, std::string(row.what) == "OK") << row.what;
    if (d->GetSafeHwnd()) d->DestroyWindow();
    fake.Pump();
  }
}

TEST_F(WindowsTab, TheTabIsOfferedOnlyWhileASettingsWindowIsOpen) {
  // The answer depends on the open windows and needs no configuration, so nullptr is enough here.
  // The fixture's A and B are the two windows that count.
  EXPECT_TRUE(QVOptionsDlg::IsTabAvailable(QVOptionsDlg::kWindows, nullptr));
  a.reset();
  b.reset();
  EXPECT_FALSE(QVOptionsDlg::IsTabAvailable(QVOptionsDlg::kWindows, nullptr));
}

// Stands for a tab's page: notes what it was opened with and closes the dialog.
struct ProbePage : QVTabForm {
  ProbePage(QVOptionsDlg* d, UINT tab, std::vector<std::pair<UINT, OpenPath>>& seen)
      : QVTabForm(kJournalPageTemplate, nullptr, d), dialog(d), tab(tab), seen(seen) {}
  void InitValues(QVConfig*) override {
    seen.emplace_back(tab, openPath);
    // Posted and not sent, so that the dialog finishes opening before it is told to cancel. This
    // lets a test run the real dialog call and get control back without a user.
    dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
  }
  QVOptionsDlg* dialog;
  UINT tab;
  std::vector<std::pair<UINT, OpenPath>>& seen;
};

TEST_F(WindowsTab, SettingsCommandsOfAWindowAndOfTheMainFrameOpenTheDialogOnTheirTab) {
  InstallSettingsDialog();
  std::vector<std::pair<UINT, OpenPath>> seen;
  // Replaces the pages the fixture registered for these two tabs. The fixture's destructor
  // unregisters both afterwards.
  for (UINT tab : {QVOptionsDlg::kAbout, QVOptionsDlg::kWindows})
    QVOptionsDlg::RegisterPage(tab, [&seen, tab](QVOptionsDlg* d) { return new ProbePage(d, tab, seen); });

  // The call comes back once the probe page has closed the dialog, so the record can be read on
  // the next line.
  b->SendMessage(WM_COMMAND, QVBaseWnd::kCmdSettings, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, QVOptionsDlg::kWindows);
  ASSERT_EQ(seen[0].second.size(), 1u);
  EXPECT_EQ(seen[0].second[0].window, b.get());

  b->OpenSettingsDialog("Second");  // a window naming one of its pages
  ASSERT_EQ(seen.size(), 2u);
  // A named page adds a second entry behind the window's own, the same shape as the paths in the
  // opening test.
  ASSERT_EQ(seen[1].second.size(), 2u);
  EXPECT_EQ(seen[1].second[1].page, "Second");

  EXPECT_TRUE(RunSettingsCommand(QVOptionsDlg::kAbout, &host, &config, nullptr));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].first, QVOptionsDlg::kAbout);
  EXPECT_FALSE(RunSettingsCommand(QVOptionsDlg::kQuotes, &host, &config, nullptr)) << "never offered";
  EXPECT_FALSE(RunSettingsCommand(12345, &host, &config, nullptr));
  // The two refused commands opened no dialog, so the count stays at 3.
  EXPECT_EQ(seen.size(), 3u);

  // Takes out the process-wide hooks, so that a settings command in a later test does not open
  // this dialog.
  ToolWindowEnvironment::Instance().openSettings = nullptr;
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
}

}  // namespace

// The window list draws each name as it is: the "&" of "Time & Sales" is a letter, not the mark
// of the next one (drawn as a mark it vanished and underlined the blank: "Time _Sales").
TEST(WindowsChooser, NamesAreDrawnWithTheirAmpersands) {
  plat::GuiApplication::EnsureCreated();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  QVFormWindowsChooser chooser;
  ASSERT_TRUE(chooser.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(0, 0, 200, 120),
                             &parent, 1));
  chooser.AddString("Time & Sales");
  CFont font;
  font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
  // Paints on a fresh bitmap with the same size and font each time, so two results differ only
  // through what was painted. copy() detaches the pixels from the bitmap, which ends with this
  // call.
  const auto draw = [&](const std::function<void(CDC&)>& paint) {
    CBitmap bitmap;
    bitmap.CreatePixels(160, 20);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.SelectObject(&font);
    paint(dc);
    return bitmap.Data().image.copy();
  };
  const QImage drawn = draw([&](CDC& dc) {
    // The fields left at zero include the item state, so the row is drawn neither selected nor
    // focused.
    DRAWITEMSTRUCT dis{};
    dis.itemID = 0;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = RECT{0, 0, 160, 20};
    chooser.DrawItem(&dis);
  });
  // The expected picture: black on white, 2 pixels in from the left, with DT_NOPREFIX so that the
  // "&" is drawn as a letter. The comparison covers every pixel.
  const QImage plain = draw([&](CDC& dc) {
    dc.FillSolidRect(0, 0, 160, 20, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    RECT r{2, 0, 160, 20};
    dc.DrawText("Time & Sales", &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  });
  EXPECT_TRUE(drawn == plain);
  chooser.DestroyWindow();
  parent.DestroyWindow();
}
