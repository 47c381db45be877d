// The "Gray Box" window on the fake window layer: the sample extension started, shown and
// stopped, starts waiting for the account's history, the row limit per category, closing
// while running, the rule that a layout starts only a library started by hand before, and
// the "Extension" settings page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/ui/html/HtmlTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "Business/LogSession.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/extensions/ApiHost.h"
#include "Business/extensions/ExtensionMessages.h"
#include "Business/extensions/TrustedStarts.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "Business/extensions/ApiAccount.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/NBExtension.h"
#include "platform/core/RegistryStore.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/DpiPoints.h"
#include "runtime/Strand.h"
#include "tests/Business/extensions/ExtensionTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/GiveUpWaits.h"
#include "tests/support/OneMonitor.h"
#include "tests/support/ParentWindowHost.h"
#include "tests/support/PressKey.h"
#include "tests/support/QueuePump.h"
#include "ui/extensions/GrayBoxPage.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "ui/controls/YesNoDialog.h"
#include "platform/gui/CommonDialogs.h"
#include "ui/html/HtmlText.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/grid/GridCells.h"
#include "ui/draw/DEText.h"
#include "platform/core/DataPaths.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;

using nbaccounts::Account;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbconfig::QVConfig;
using nbconfig::WindowState;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
using nbui::draw::DETextInRect;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbbusiness::LogSession;
using nbrt::AppRuntime;

using nbrt::Strand;
using nbui::extensions::GrayBoxRow;
using nbui::extensions::GrayBoxSettingsPage;
using nbui::extensions::InstallGrayBoxWnd;
using nbui::extensions::NBGrayBoxWnd;
using nbui::extensions::NBGrayBoxWndImpl;
using nbui::extensions::QVFormGrayBox;
using nbui::html::HtmlElement;
using nbui::html::QVFormWindowsHtml;
namespace HtmlText = nbui::html::HtmlText;

using nbrt::SetScreenDpiProvider;

using nbextensions::ApiAccount;
using nbextensions::ApiHost;
using nbextensions::ExtensionSettings;

namespace {

std::string SamplePath() { return exttest::SamplePath("sample"); }

using exttest::IsLoaded;

struct GrayBoxWindow : testing::Test {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::filesystem::path folder = [] {
    std::filesystem::path made = exttest::MakeLibraryFolder("nbgb");
    if (made.empty()) throw std::runtime_error("no private folder for the libraries");
    return made;
  }();
  plat::RegistryStore store{folder / "registry"};
  // The program's application: its default account is the one whose history an extension waits for.
  std::unique_ptr<Application> app =
      std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), folder / "data");
  Account& account = app->DefaultAccount();
  CWnd host;
  nbtest::ParentWindowHost::Parent parent;
  std::set<std::string> awaitedRefusals_;
  std::string refused_;  // a refusal no wait asked for
  nbtest::GiveUpWaitsWhen refusedEarlier_{[this] { return refused_; }};

  std::optional<std::string> dataDir_;
  GrayBoxWindow() {
    // The window's log folder (LP) is the data folder: logs stay inside it.
    if (const char* d = std::getenv("NB_DATA_DIR")) dataDir_ = d;
    ::setenv("NB_DATA_DIR", folder.c_str(), 1);
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    nbtest::UseOneMonitor(fake, RECT{0, 0, 1920, 1080});
    QVConfig::current = &config;
    config.Init();
    config.Rights().UserRightsGrayBox.value = true;
    account.initialized = true;
    InstallGrayBoxWnd();
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    parent.w = &host;
  }
  ~GrayBoxWindow() override {
    SetFormShownHook(nullptr);
    plat::SetFileDialogHandler(nullptr);
    nbtest::PumpPending();
    app.reset();
    EXPECT_TRUE(Application::ForgetEndedApplication());
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (dataDir_)
      ::setenv("NB_DATA_DIR", dataDir_->c_str(), 1);
    else
      ::unsetenv("NB_DATA_DIR");
  }
  // A window made from a layout whose embedded settings are the text ("DN:...,AS:1").
  NBGrayBoxWnd* Open(const std::string& dll, bool autoStart) {
    auto layout = CreateLayoutForType("Gray Box", &config);
    EXPECT_NE(layout, nullptr);
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 500, 300};
    // The libraries started by hand are remembered in the test's store, handed with the context.
    // Handed with the test's session: their extensions take its services and log.
    nbui::frame::WindowContext context = nbtest::TestContext().WithStore(store);
    auto* wnd = dynamic_cast<NBGrayBoxWnd*>(layout->creator(context));
    EXPECT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->Create(layout));
    // Its settings as a saved layout restores them.
    std::string text = "V1:LP:" + folder.string() + ",AS:" + (autoStart ? "1" : "0");
    if (!dll.empty()) text += ",DN:" + dll;
    WindowState state;
    state.settings[wnd->GetEmbedVersion()] = text;
    wnd->RestoreState(state);
    Settle();
    EXPECT_TRUE(wnd->Impl().created);
    EXPECT_EQ(wnd->Impl().dllName.value, dll);
    return wnd;
  }
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }
  static std::vector<std::string> Texts(NBGrayBoxWnd& wnd) {
    std::vector<std::string> out;
    for (const auto& [line, row] : wnd.GetShownRows())
      if (auto* r = dynamic_cast<GrayBoxRow*>(row.get())) out.push_back(r->Text());
    return out;
  }
  static bool Shows(NBGrayBoxWnd& wnd, const std::string& text) {
    for (const auto& [category, rows] : wnd.Impl().rowsByCategory)
      for (const auto& row : rows)
        if (row->Text() == text) return true;
    return false;
  }
  // A window on the sample, started by hand and running, or null (the test failed).
  NBGrayBoxWnd* OpenStarted() {
    NBGrayBoxWnd* wnd = Open(SamplePath(), false);
    wnd->Impl().startStop->Impl().onSelect(0);
    if (Until(*wnd, "sample API version 1.6.2.3 started")) return wnd;
    ADD_FAILURE() << "the sample did not start";
    wnd->DestroyWindow();
    return nullptr;
  }
  // The window's "Extension" page, made as the settings dialog makes it, once loaded.
  std::shared_ptr<GrayBoxSettingsPage> Page(NBGrayBoxWnd& wnd) {
    for (auto& [name, page] : wnd.CreateSettingsForm()) {
      auto hosted = std::dynamic_pointer_cast<GrayBoxSettingsPage>(page);
      if (name != "Extension" || !hosted || !hosted->Create(hosted->templateId, &host)) continue;
      rt_test::PumpUntil([&] {
        fake.Advance(10);
        return hosted->form && hosted->form->loaded;
      });
      return hosted->form && hosted->form->loaded ? hosted : nullptr;
    }
    return nullptr;
  }
  static HtmlElement::Ptr Input(QVFormWindowsHtml& form, const char16_t* id) { return htmltest::Input(form, id); }
  static std::string Value(QVFormWindowsHtml& form, const char16_t* id) { return htmltest::Value(form, id); }
  static void Type(QVFormWindowsHtml& form, const char16_t* id, const std::string& text) {
    htmltest::Type(form, id, text);
  }
  static bool IsRefusal(const std::string& text) {
    return text.rfind("Unable to load ", 0) == 0 || text.rfind("Not started at logon: ", 0) == 0;
  }
  // Waits until the window shows the line. A refusal to start a library that no wait of the
  // test asked for ends the wait at once, and every later wait of the test: what they wait
  // for needed the library running.
  bool Until(NBGrayBoxWnd& wnd, const std::string& text) {
    if (IsRefusal(text)) awaitedRefusals_.insert(text);
    nbtest::GiveUpWaitsWhen refused([&] {
      for (const auto& [category, rows] : wnd.Impl().rowsByCategory)
        for (const auto& row : rows)
          if (refused_.empty() && IsRefusal(row->Text()) && !awaitedRefusals_.count(row->Text())) refused_ = row->Text();
      return refused_;
    });
    return rt_test::PumpUntil([&] {
      fake.Advance(10);
      return Shows(wnd, text);
    });
  }
  // The extension's account object's locate limit of the symbol, read on the extension's own
  // thread (the object is that thread's mirror of the account); -2 when the read never ran.
  static int32_t LocateOnExtension(NBGrayBoxWndImpl& d, std::string symbol) {
    struct Read {
      std::atomic<int32_t> shares{-2};
      std::atomic<bool> done{false};
    };
    auto read = std::make_shared<Read>();
    ApiAccount* mirror = d.extension->Application()->AccountObject();
    d.extension->GetStrand()->Post([read, mirror, symbol] {
      read->shares = mirror->N_GetLocateShares(symbol.c_str());
      read->done = true;
    });
    EXPECT_TRUE(rt_test::PumpUntil([&] { return read->done.load(); }));
    return read->shares;
  }
};

TEST_F(GrayBoxWindow, StartRunsTheSampleShowsItsLinesAndStopUnloadsIt) {
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  EXPECT_EQ(d.GetState(), 0);
  EXPECT_EQ(d.title->text, "sample");
  EXPECT_FALSE(d.viewLog->enabled);  // never enabled
  d.startStop->Impl().onSelect(0);   // "Start", as a click reports it
  ASSERT_TRUE(Until(*wnd, "sample API version 1.6.2.3 started"));
  EXPECT_TRUE(Shows(*wnd, "sample says hello"));
  EXPECT_EQ(d.GetState(), 1);
  EXPECT_TRUE(IsLoaded(SamplePath()));
  // Start again while running changes nothing; Stop unloads, and the state follows the unload.
  d.startStop->Impl().onSelect(0);
  d.startStop->Impl().onSelect(1);
  EXPECT_EQ(d.GetState(), 1);  // until the unload is told
  d.startStop->Impl().onSelect(0);  // still unloading: nothing starts
  ASSERT_TRUE(Until(*wnd, "sample stopped"));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !d.started; }));
  EXPECT_EQ(d.GetState(), 0);
  EXPECT_FALSE(IsLoaded(SamplePath()));
  Settle();
  const std::vector<std::string> texts = Texts(*wnd);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Starting sample"), 1);
  wnd->DestroyWindow();
}

TEST_F(GrayBoxWindow, AStartWaitsForTheAccountsHistory) {
  account.initialized = false;
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  d.startStop->Impl().onSelect(0);
  EXPECT_TRUE(d.startPending);
  EXPECT_FALSE(d.extension);
  account.initialized = true;
  account.NotifyObservers(AccountMessages::MsgAccountHistoryReceived::Make());
  ASSERT_TRUE(Until(*wnd, "sample API version 1.6.2.3 started"));
  EXPECT_FALSE(d.startPending);
  // Closing the window while it runs stops the extension; the unload ends without it.
  wnd->DestroyWindow();
  ASSERT_TRUE(rt_test::PumpUntil([] { return !IsLoaded(SamplePath()); }));
  EXPECT_FALSE(ApiHost::Instance().HasExtension("sample"));
}

TEST_F(GrayBoxWindow, ALayoutStartsOnlyALibraryStartedByHandBeforeAndUnchanged) {
  std::string copy = (folder / "layout.so").string();
  std::filesystem::copy_file(SamplePath(), copy);
  NBGrayBoxWnd* first = Open(copy, true);
  ASSERT_TRUE(Until(*first, "Not started at logon: " + copy +
                                ": it was never started by hand on this machine. Choose Start to run it."));
  EXPECT_FALSE(first->Impl().extension);
  EXPECT_EQ(first->Impl().GetState(), 0);
  first->Impl().startStop->Impl().onSelect(0);  // by hand: remembered
  ASSERT_TRUE(Until(*first, "layout API version 1.6.2.3 started"));
  first->Impl().startStop->Impl().onSelect(1);
  ASSERT_TRUE(Until(*first, "layout stopped"));
  first->DestroyWindow();
  Settle();

  NBGrayBoxWnd* again = Open(copy, true);  // the next logon
  ASSERT_TRUE(Until(*again, "layout API version 1.6.2.3 started"));
  again->DestroyWindow();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !IsLoaded(copy); }));

  std::ofstream(copy, std::ios::app) << "changed";  // the file changed since
  NBGrayBoxWnd* changed = Open(copy, true);
  EXPECT_TRUE(Until(*changed, "Not started at logon: " + copy +
                                  ": the file changed since it was last started by hand. Choose Start to run it."));
  EXPECT_FALSE(changed->Impl().extension);
  changed->DestroyWindow();
}

// Start without a library set says so in the window and selects nothing; Stop says nothing.
TEST_F(GrayBoxWindow, StartWithoutALibrarySaysSoInTheWindow) {
  NBGrayBoxWnd* wnd = Open("", false);
  const std::string said = "No DLL Name set: choose one on the Extension page of this window's settings.";
  wnd->Impl().startStop->Impl().onSelect(1);
  Settle();
  EXPECT_FALSE(Shows(*wnd, said));
  wnd->Impl().startStop->Impl().onSelect(0);
  EXPECT_TRUE(Until(*wnd, said));
  EXPECT_EQ(wnd->Impl().startStop->Impl().selected, -1);
  EXPECT_EQ(wnd->Impl().GetState(), 2);
  EXPECT_FALSE(wnd->Impl().extension);
  wnd->DestroyWindow();
}

// A library refused for where it lies says why in the window, and nothing runs.
TEST_F(GrayBoxWindow, ARefusedLibrarySaysWhyInTheWindow) {
  const std::filesystem::path world = folder / "world";
  std::filesystem::create_directories(world);
  ::chmod(world.c_str(), 0777);
  const std::string library = (world / "placed.so").string();
  std::filesystem::copy_file(SamplePath(), library);
  NBGrayBoxWnd* wnd = Open(library, false);
  wnd->Impl().startStop->Impl().onSelect(0);
  EXPECT_TRUE(Until(*wnd, "Unable to load " + library + " : in a folder writable by other users: " + world.string()));
  EXPECT_FALSE(wnd->Impl().extension);
  EXPECT_EQ(wnd->Impl().GetState(), 0);
  EXPECT_FALSE(IsLoaded(library));
  wnd->DestroyWindow();
}

// The bytes checked (and remembered for later logons) are the bytes loaded: a library renamed
// over the path while the load waits its 0.2 s is not the one that runs.
TEST_F(GrayBoxWindow, ALibraryRenamedOverTheStartedOneDoesNotRun) {
  const std::string library = (folder / "swapped.so").string(), other = (folder / "other.so").string();
  std::filesystem::copy_file(SamplePath(), library);
  std::filesystem::copy_file(exttest::SamplePath("sample_v16"), other);
  NBGrayBoxWnd* wnd = Open(library, false);
  wnd->Impl().startStop->Impl().onSelect(0);
  ASSERT_EQ(::rename(other.c_str(), library.c_str()), 0);
  ASSERT_TRUE(Until(*wnd, "swapped API version 1.6.2.3 started"));
  EXPECT_FALSE(Shows(*wnd, "swapped API version 1.6.0.9 started"));
  wnd->Impl().startStop->Impl().onSelect(1);
  ASSERT_TRUE(Until(*wnd, "swapped stopped"));
  wnd->DestroyWindow();
  Settle();
  // What was remembered is the library that ran, not the one now at the path.
  NBGrayBoxWnd* again = Open(library, true);
  EXPECT_TRUE(Until(*again, "Not started at logon: " + library +
                                ": the file changed since it was last started by hand. Choose Start to run it."));
  again->DestroyWindow();
}

TEST_F(GrayBoxWindow, EachCategoryKeepsAtMost550Rows) {
  NBGrayBoxWnd* wnd = Open("", false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  EXPECT_EQ(d.GetState(), 2);
  d.AddRow(1, "Other", "kept", 0x1000018);
  for (int i = 1; i <= 551; ++i) d.AddRow(i, "Extension", "line " + std::to_string(i), 0x1000018);
  Settle();
  EXPECT_EQ(d.rowsByCategory["Extension"].size(), 501u);
  EXPECT_EQ(d.rowsByCategory["Extension"].front()->Text(), "line 51");
  EXPECT_EQ(d.rowsByCategory["Other"].size(), 1u);
  EXPECT_EQ(Texts(*wnd).size(), 502u);
  wnd->DestroyWindow();
}

// The page shows the window's settings unescaped, an empty log folder as the default text (in
// any letter case stored as empty again), stores edits escaped, and Cancel puts back all three.
TEST_F(GrayBoxWindow, TheExtensionPageEditsTheThreeSettingsAndCancelPutsThemBack) {
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  EXPECT_EQ(wnd->GetMainSettingsPage(), "Extension") << "its settings open on this page, not on the columns";
  NBGrayBoxWndImpl& d = wnd->Impl();
  const std::string dllAtOpen = d.dllName.value, folderAtOpen = d.logPath.value;
  auto page = Page(*wnd);
  ASSERT_TRUE(page);
  QVFormGrayBox& form = *page->form;
  EXPECT_EQ(Value(form, u"dll_name"), SamplePath());
  EXPECT_EQ(Value(form, u"log_path"), folder.string());
  EXPECT_EQ(form.control.Document()->ActiveElement(), nullptr);
  fake.Advance(QVFormGrayBox::kFocusDelay / 10'000);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return form.control.Document()->ActiveElement() == Input(form, u"dll_name"); }));

  Type(form, u"log_path", "%localappdata%\\NIMBREL");
  EXPECT_EQ(d.logPath.value, "");
  form.LoadHtml();
  EXPECT_EQ(Value(form, u"log_path"), "%LOCALAPPDATA%\\Nimbrel");
  EXPECT_EQ(d.GetLogFolder(), plat::UserDataFolder().string());
  Type(form, u"dll_name", "/opt/ext/a:b,c.so");
  EXPECT_EQ(d.dllName.value, "/opt/ext/a\\3Ab\\2Cc.so");
  EXPECT_EQ(d.GetDllPath(), "/opt/ext/a:b,c.so");
  Input(form, u"auto_start")->SetChecked(true);
  form.control.Document()->Fire(Input(form, u"auto_start"), "propertychange");
  EXPECT_TRUE(d.autoStart.value);

  EXPECT_TRUE(page->OKToCancel());
  EXPECT_EQ(d.dllName.value, dllAtOpen);
  EXPECT_EQ(d.logPath.value, folderAtOpen);
  EXPECT_FALSE(d.autoStart.value);
  wnd->DestroyWindow();
}

// Browsing for a library or a folder while the extension runs: the same choice in other
// letters asks nothing; another asks to stop the library by its path, No keeps both the page and the extension,
// Yes stops it and the page never starts the new one.
TEST_F(GrayBoxWindow, ReplacingARunningExtensionsLibraryOrFolderAsksFirst) {
  const struct {
    const char16_t* button;
    const char16_t* input;
    bool otherCase;  // the current text in other letters
    bool yes;
    bool asked, stops;
    bool typed = false;  // the library first browsed to in other letters: the page's text, not "DN"
  } cases[] = {
      {u"browse_dll", u"dll_name", true, false, false, false},
      {u"browse_dll", u"dll_name", false, false, true, false},
      {u"browse_dll", u"dll_name", false, true, true, true},
      {u"browse_dll", u"dll_name", false, false, true, false, true},
      {u"browse_path", u"log_path", true, false, false, false},
      {u"browse_path", u"log_path", false, true, true, true},
      {u"browse_path", u"log_path", false, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(HtmlText::WideToUtf8(c.button) + (c.otherCase ? " other case" : c.yes ? " yes" : " no") +
                 (c.typed ? " typed" : ""));
    NBGrayBoxWnd* wnd = OpenStarted();
    ASSERT_NE(wnd, nullptr);
    NBGrayBoxWndImpl& d = wnd->Impl();
    auto page = Page(*wnd);
    ASSERT_TRUE(page);
    QVFormGrayBox& form = *page->form;
    std::string typed = SamplePath();
    std::transform(typed.begin(), typed.end(), typed.begin(), ::toupper);
    if (c.typed) {
      plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) { r.chosen = {typed}; });
      form.control.Document()->Click(Input(form, u"browse_dll"));
      ASSERT_EQ(Value(form, u"dll_name"), typed);
      ASSERT_EQ(d.GetDllPath(), SamplePath()) << "set without a save";
    }
    const std::string before = Value(form, c.input);
    // The library question names the page's text; the folder one the window's library.
    const std::string named = c.typed && c.button == std::u16string_view(u"browse_dll") ? typed : SamplePath();
    std::string chosen = c.otherCase ? before : folder.string() + "/other.so";
    if (c.otherCase) std::transform(chosen.begin(), chosen.end(), chosen.begin(), ::toupper);
    plat::FileDialogRequest seen;
    plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
      seen = r;
      r.chosen = {chosen};
    });
    std::vector<std::string> questions;
    SetFormShownHook([&](QVForm& f) {
      for (const auto& e : f.Layout()->elements)
        if (auto* t = dynamic_cast<DETextInRect*>(e.get())) questions.push_back(t->text);
      nbtest::PressKey(f, c.yes ? 'Y' : VK_ESCAPE);
    });
    form.control.Document()->Click(Input(form, c.button));
    EXPECT_EQ(questions, c.asked ? std::vector<std::string>{"Stop " + named + "?"} : std::vector<std::string>{});
    EXPECT_EQ(Value(form, c.input), c.asked && !c.yes ? before : chosen);
    if (c.button == std::u16string_view(u"browse_dll")) {
      EXPECT_EQ(seen.fileName, std::filesystem::path(c.typed ? typed : SamplePath()).filename().string());
      EXPECT_EQ(seen.initialDir, std::filesystem::path(c.typed ? typed : SamplePath()).parent_path().string());
    } else {
      EXPECT_EQ(seen.kind, plat::FileDialogRequest::Kind::Folder);
      EXPECT_EQ(seen.title, "Select Log File Folder");
    }
    if (c.stops) {
      ASSERT_TRUE(Until(*wnd, "sample stopped"));
      ASSERT_TRUE(rt_test::PumpUntil([&] { return !d.started; }));
      EXPECT_FALSE(IsLoaded(SamplePath()));
    } else {
      EXPECT_EQ(d.GetState(), 1);
    }
    SetFormShownHook(nullptr);
    page.reset();
    wnd->DestroyWindow();
    ASSERT_TRUE(rt_test::PumpUntil([] { return !IsLoaded(SamplePath()); }));
    Settle();
  }
}

// OK with another library typed in while the extension runs stops it and starts nothing.
// The window opens its extension's log file (the extension's name, then the trader's) once a
// start accepted the library, the file the extension's application object then takes over;
// an accept that keeps the library keeps the file, one with another library lets it go.
TEST_F(GrayBoxWindow, TheLogFileIsOpenedWhenTheLibraryIsAcceptedAndLetGoWithIt) {
  LogSession& session = app->GetLogSession();
  session.SetUserName("trader");
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  EXPECT_FALSE(d.logFile) << "not before a start accepted the library";
  d.startStop->Impl().onSelect(0);
  ASSERT_TRUE(Until(*wnd, "sample API version 1.6.2.3 started"));
  ASSERT_TRUE(d.logFile);
  EXPECT_EQ(d.logFile->Path(), folder / "sampletrader.log");
  EXPECT_EQ(session.GetLogFile("sampletrader", folder / "sampletrader.log"), d.logFile) << "one file, taken over";
  session.Drain();
  EXPECT_TRUE(std::filesystem::exists(folder / "sampletrader.log"));
  auto page = Page(*wnd);
  ASSERT_TRUE(page);
  std::filesystem::create_directories(folder / "logs");
  std::filesystem::create_directories(folder / "kept");
  Type(*page->form, u"log_path", (folder / "kept").string());
  page->SavePage();
  ASSERT_TRUE(d.logFile);
  EXPECT_EQ(d.logFile->Path(), folder / "sampletrader.log") << "the same library keeps its file";
  Type(*page->form, u"dll_name", (folder / "other.so").string());
  Type(*page->form, u"log_path", (folder / "logs").string());
  page->SavePage();
  EXPECT_FALSE(d.logFile) << "the new library is not accepted yet";
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !d.started; }));
  session.Drain();
  EXPECT_FALSE(std::filesystem::exists(folder / "logs" / "othertrader.log"));
  page.reset();
  wnd->DestroyWindow();
  // A window without a library opens none: the trader's name alone names the program's log.
  NBGrayBoxWnd* empty = Open("", false);
  EXPECT_FALSE(empty->Impl().logFile);
  empty->DestroyWindow();
  session.Drain();
  EXPECT_FALSE(std::filesystem::exists(folder / "trader.log"));
}

// The log folder comes with the configuration, a server's row: a folder outside the data
// folder gives the data folder, and a library that is refused opens no log at all.
TEST_F(GrayBoxWindow, ExtensionLogsStayInTheDataFolderAndOpenOnlyForAnAcceptedLibrary) {
  LogSession& session = app->GetLogSession();
  session.SetUserName("trader");
  const std::filesystem::path outside = folder.parent_path() / (folder.filename().string() + "-outside");
  std::filesystem::create_directories(folder / "logs");
  const struct {
    const char* name;
    std::string logPath;
    std::filesystem::path used;
  } cases[] = {
      {"outside", outside.string(), folder},
      {"the root", "/", folder},
      {"climbing out", (folder / "logs" / ".." / ".." / "elsewhere").string(), folder},
      {"relative", "logs", folder},
      {"below", (folder / "logs").string(), folder / "logs"},
      {"the data folder", folder.string(), folder},
  };
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d.logPath.value = c.logPath;
    EXPECT_EQ(d.GetLogFolder(), c.used.string());
  }
  d.logPath.value = outside.string();
  d.startStop->Impl().onSelect(0);
  ASSERT_TRUE(Until(*wnd, "sample API version 1.6.2.3 started"));
  ASSERT_TRUE(d.logFile);
  EXPECT_EQ(d.logFile->Path(), folder / "sampletrader.log");
  EXPECT_FALSE(std::filesystem::exists(outside));
  wnd->DestroyWindow();

  const std::filesystem::path world = folder / "world";
  std::filesystem::create_directories(world);
  ::chmod(world.c_str(), 0777);
  const std::string library = (world / "placed.so").string();
  std::filesystem::copy_file(SamplePath(), library);
  NBGrayBoxWnd* refused = Open(library, false);
  refused->Impl().startStop->Impl().onSelect(0);
  EXPECT_TRUE(Until(*refused, "Unable to load " + library + " : in a folder writable by other users: " + world.string()));
  EXPECT_FALSE(refused->Impl().logFile);
  refused->DestroyWindow();
  session.Drain();
  EXPECT_FALSE(std::filesystem::exists(folder / "placedtrader.log"));
}

TEST_F(GrayBoxWindow, SavingAnotherLibraryStopsTheRunningExtension) {
  NBGrayBoxWnd* wnd = OpenStarted();
  ASSERT_NE(wnd, nullptr);
  NBGrayBoxWndImpl& d = wnd->Impl();
  auto page = Page(*wnd);
  ASSERT_TRUE(page);
  Type(*page->form, u"dll_name", SamplePath());  // the same library keeps it running
  page->SavePage();
  EXPECT_EQ(d.GetState(), 1);
  Type(*page->form, u"dll_name", (folder / "other.so").string());
  page->SavePage();
  ASSERT_TRUE(Until(*wnd, "sample stopped"));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !d.started; }));
  EXPECT_EQ(d.GetState(), 0);
  EXPECT_FALSE(d.extension);
  page.reset();
  wnd->DestroyWindow();
}

// The account's short limits go to the extension's account object once it has started (all
// of them, the extension not told), then each change as it comes (told): a new or changed
// limit, and -1 for a symbol whose limit went.
TEST_F(GrayBoxWindow, ShortLimitsReachTheExtensionsAccountAtTheStartAndOnEachChange) {
  auto& limits = config.Trading().ShortPositionSizeLimit;
  limits.Set({{"AAA", 100}, {"BBB", 200}}, false);
  NBGrayBoxWnd* wnd = OpenStarted();
  ASSERT_NE(wnd, nullptr);
  NBGrayBoxWndImpl& d = wnd->Impl();
  ASSERT_NE(d.extension->Application()->AccountObject(), nullptr);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return LocateOnExtension(d, "BBB") == 200; }));
  EXPECT_EQ(LocateOnExtension(d, "AAA"), 100);
  const SampleCounters* c = exttest::CountersOf(SamplePath());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->locateChanges, 0);

  limits.Set({{"AAA", 100}, {"BBB", 250}, {"CCC", 5}}, true);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return c->locateChanges == 2; }));
  EXPECT_EQ(LocateOnExtension(d, "BBB"), 250);
  EXPECT_EQ(LocateOnExtension(d, "CCC"), 5);
  limits.Set({{"AAA", 100}, {"CCC", 5}}, true);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return c->locateChanges == 3; }));
  EXPECT_EQ(c->lastLocate, -1);
  EXPECT_EQ(LocateOnExtension(d, "BBB"), -1);
  wnd->DestroyWindow();
  ASSERT_TRUE(rt_test::PumpUntil([] { return !IsLoaded(SamplePath()); }));
}

}  // namespace
