// What a trader sees of a setting in a control, a window's lines or a page reads the
// configuration the owner holds (the settings page holder's, the window's), whichever
// configuration the process-wide pointer names; handed none, it reads none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "commands/Command.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/PressKey.h"
#include "tests/support/TestWindowContext.h"
#include "ui/browser/BrowserWndHandler.h"
#include "ui/browser/HeadlessBrowser.h"
#include "ui/browser/HeadlessWebPages.h"
#include "ui/controls/NBEditInput.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/scanner/NBHaltedSymbols.h"
#include "ui/settings/CommandListBox.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbui::controls::EditWithOnChar;
using nbui::controls::LayoutNBEditInput;
using nbui::controls::NBEditInput;

namespace {

// Tries controls, a window, a list and a browser page on a holder that is handed configuration A
// and then null, while the process-wide pointer names B throughout. Readers of a text answer with
// the letter found in it; readers of a switch answer "A" when it is on. HaltedWindow passes the
// holder's configuration on to the window it makes, so the cases using it test a window's own
// configuration rather than the holder's. The window type and the web pages are installed in
// SetUp, before a case asks for them.
struct HandedConfigurationReaders : testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::GuiApplication::EnsureCreated();
    nbrt::SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    Mark(handed, "A");
    Mark(other, "B");
    // A switch has no room for a letter, so these two are turned on in A alone; a reader that went
    // to B would miss the "A" expected in the first round.
    handed.Trading().SpaceToTab.value = true;  // only the handed one turns Space into Tab
    handed.Rights().UserRightsHtmlTestWnd.value = true;  // only the handed one offers the engine's commands
    QVConfig::current = &other;
    nbui::scanner::InstallHaltedSymbolsWnd();
    nbui::browser::HeadlessWebPages::Install();
    ASSERT_TRUE(holder.CWnd::Create(nullptr, "pages", WS_POPUP | WS_VISIBLE, plat::RECT{0, 0, 1000, 700}, nullptr, 0));
  }
  void TearDown() override {
    holder.DestroyWindow();
    nbui::browser::HeadlessWebPages::Reset();
    // The maker is registered by name outside the fixture, so it is cleared here or it would stay
    // for later tests in the process.
    nbui::frame::SetLayoutTypeMaker("Halted Symbols", nullptr);
    QVConfig::current = nullptr;
    nbrt::SetScreenDpiProvider(nullptr);
  }
  // What each configuration holds that no other does, named by its letter.
  static void Mark(QVConfig& config, const std::string& letter) {
    // Both configurations use the same code T1 with different reasons, "A halt" and "B halt", so
    // the text shown tells which one was read.
    config.Quotes()->HaltedCode.value = {{"T1", letter + " halt"}};
    config.Layout()->UserCustomPageNames.Set(letter + "Desk^Homepage", true);
    config.Layout()->userPageNamesChanged();
  }
  static std::string Letter(const std::string& text, const std::string& suffix) {
    // Compares the whole text: "A halt" with the suffix " halt" gives "A", while a text without a
    // mark, such as a bare code, gives "".
    if (text == "A" + suffix) return "A";
    if (text == "B" + suffix) return "B";
    return "";
  }
  // A symbol box on the window; "A" when Space moved on as Tab does.
  static std::string SpaceToTabOn(nbui::frame::QVWnd& parent) {
    int tabs = 0;
    // The comma expression raises the count first and then returns true.
    EditWithOnChar box(NBEditInput::kAllowed, "", "", [&] { return ++tabs, true; }, {}, {}, {}, {}, {}, {});
    auto layout = std::make_shared<LayoutNBEditInput>(100, &parent, 20);
    layout->rect = plat::RECT{0, 0, 120, 20};
    // "no box" equals neither expected answer, so a failed creation fails both rounds instead of
    // passing for the "" of the null round. The "no window" and "no list" answers below work the
    // same way.
    if (!box.Create(layout)) return "no box";
    box.symbolEntry = true;
    nbtest::PressKey(box, VK_SPACE);
    box.DestroyWindow();
    return tabs == 1 ? "A" : "";
  }
  // The halted symbols window made with the holder's configuration, on the holder.
  std::unique_ptr<nbui::scanner::NBHaltedSymbols> HaltedWindow() {
    // The configuration goes in twice, to the layout here and to the window through its context
    // below; in the second round both get null.
    auto layout = nbui::frame::CreateLayoutForType("Halted Symbols", holder.config.Get());
    if (!layout) return nullptr;
    layout->parentWindow = &holder;
    layout->rect = plat::RECT{0, 0, 310, 300};
    nbui::frame::WindowContext context = nbtest::TestContext().WithConfig(holder.config);
    // The cast is not checked at run time, so it holds only while this layout type creates this
    // window class. The unique_ptr owns the window at once, so it is freed if Create fails.
    std::unique_ptr<nbui::scanner::NBHaltedSymbols> w(static_cast<nbui::scanner::NBHaltedSymbols*>(layout->creator(context)));
    if (!w || !w->Create(layout)) return std::unique_ptr<nbui::scanner::NBHaltedSymbols>();
    return w;
  }

  plat::WindowLayerFakeBackend fake;
  // Declared before the holder and so destroyed after it, which keeps the configuration it points
  // at alive.
  QVConfig handed{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig other{"other", true, nbtest::QuietSectionHosts()};
  nbtest::PageHostWnd holder{nullptr};
};

TEST_F(HandedConfigurationReaders, EachReadsTheConfigurationItsOwnerHoldsAndNoneWhenHandedNone) {
  struct Case {
    const char* reader;
    std::function<std::string(HandedConfigurationReaders&)> read;
  };
  const Case cases[] = {
      {"Space as Tab in a settings page's symbol box", [](HandedConfigurationReaders& f) { return SpaceToTabOn(f.holder); }},
      {"Space as Tab in a window's symbol box",
       [](HandedConfigurationReaders& f) {
         auto w = f.HaltedWindow();
         if (!w) return std::string("no window");
         const std::string read = SpaceToTabOn(*w);
         // The symbol box was a child of this window and is already destroyed inside SpaceToTabOn,
         // so the window goes last.
         w->DestroyWindow();
         return read;
       }},
      {"halted symbols' reasons",
       [](HandedConfigurationReaders& f) {
         auto w = f.HaltedWindow();
         if (!w) return std::string("no window");
         w->AddOrUpdateRow("IBM", 0, "T1");
         // The row was added with code T1, which Mark gave a reason in each configuration; the
         // text is copied out before the window and its rows go.
         const std::string text = w->Rows().at(0)->GetCell(nbui::scanner::halted::COL_REASON)->GetText();
         w->DestroyWindow();
         return Letter(text, " halt");
       }},
      {"command list page names",
       [](HandedConfigurationReaders& f) {
         nbui::settings::CommandListBox list(false, 0, false);
         if (!list.Create(WS_CHILD | plat::LBS_OWNERDRAWFIXED, plat::CRect(0, 0, 300, 300), &f.holder, 100))
           return std::string("no list");
         list.useDisplayTexts = true;
         // Mark stored "ADesk^Homepage", so the command "Homepage" reads "ADesk" with A's names
         // and Letter takes "Desk" off to leave "A".
         const std::string text =
             list.EntryText(nbcommands::CommandWrapper("Home", "Homepage", 7, 1, nullptr));
         list.DestroyWindow();
         return Letter(text, "Desk");
       }},
      {"browser engine commands",
       [](HandedConfigurationReaders& f) {
         auto browser = nbui::browser::CreateBrowserWindow(f.holder, plat::RECT{0, 0, 100, 100}, "https://a.example.test/",
                                                           nullptr);
         // The page is found as the newest one, so this must directly follow the creation; another
         // browser made in between would be read instead.
         auto* page = nbui::browser::HeadlessBrowserPage::Newest();
         return std::string(page && page->options.engineCommands ? "A" : "");
       }},
  };
  for (QVConfig* config : {&handed, static_cast<QVConfig*>(nullptr)}) {
    // Set before the cases run, since each of them reaches the configuration through the holder at
    // the moment it makes its control or window.
    holder.config = config;
    for (const Case& c : cases)
      EXPECT_EQ(c.read(*this), config ? "A" : "") << c.reader << (config ? ", handed one" : ", handed none");
  }
}

}  // namespace
