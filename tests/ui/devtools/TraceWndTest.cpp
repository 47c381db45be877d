// The trace window: the traced names and their settings, the filter modes and the hide
// switches, a restored settings text, and letting go of its connections when it closes.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "net/InternalMessages.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/Strand.h"
#include "tests/net/ServiceTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/ParentWindowHost.h"
#include "tests/support/QueuePump.h"
#include "ui/devtools/QVTraceWnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::QVWnd;
using nbui::frame::SetTraceWndCreator;

using nbconfig::QVConfig;
using plat::RECT;
using nbrt::AppRuntime;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::devtools::InstallTraceWnd;
using nbui::devtools::QVTraceWnd;
using nbui::devtools::TraceLine;
using nbui::devtools::TraceSources;

using nbrt::SetScreenDpiProvider;

namespace {

// Drives a trace window on a fake window layer with three test services sharing one strand, so no
// real connection is needed. The fixture publishes its config, DPI provider and window creator
// globally and withdraws them in its destructor. Each test opens a window, changes its traced
// names or filters through commands, settings or a restored text, then checks the names, the rows
// and each service's slot count. Pending work is pumped before slot counts are compared.
struct TraceWindow : testing::Test {
  // The comma expression creates the application and attaches the main thread before the members
  // below are built, since members initialise in declaration order. Moving this field down would
  // build the fake backend and services first.
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // Declared ahead of the services because their initialisers use it.
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  std::unique_ptr<nettest::TestService> executor = std::make_unique<nettest::TestService>("Executor", strand);
  std::unique_ptr<nettest::TestService> quote = std::make_unique<nettest::TestService>("Quote", strand);
  std::unique_ptr<nettest::TestService> news = std::make_unique<nettest::TestService>("News", strand);
  nbtest::ParentWindowHost frame;
  QVWnd& parent = frame.parent;

  TraceWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    InstallTraceWnd();
  }
  // The test's connections.
  struct Sources : TraceSources {
    // Set explicitly because the pointers handed out belong to the fixture, which has to outlive
    // the window holding this object.
    TraceWindow* test;
    explicit Sources(TraceWindow* test) : test(test) {}
    std::vector<Service*> Named(const std::string& name) const override {
      if (name == "Executor") return {test->executor.get()};
      // Two names give the same pointer here, which the tests of shared connections rely on. A
      // name outside this list gets an empty vector.
      if (name == "Quote" || name == "Scanner") return {test->quote.get()};  // no scanner server of its own
      if (name == "News") return {test->news.get()};
      return {};
    }
  };
  ~TraceWindow() override {
    // Queued work runs first, while the config, strand and services still exist; the globals are
    // cleared afterwards so none keeps pointing at this fixture.
    nbtest::PumpPending();
    SetTraceWndCreator(nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // Builds the window directly instead of through the layout's creator, so that it gets this
  // fixture's sources. The caller owns the result and hands it to Close.
  QVTraceWnd* Open() {
    auto layout = CreateLayoutForType("Trace", &config);
    EXPECT_NE(layout, nullptr);
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 600, 300};
    auto* wnd = new QVTraceWnd(nbtest::TestContext(), std::make_unique<Sources>(this));
    EXPECT_TRUE(wnd->Create(layout));
    return wnd;
  }
  static void Close(QVTraceWnd* wnd) {
    wnd->DestroyWindow();
    delete wnd;
  }
  static int Watchers(Service& s) { return s.Impl()->rawWatchers.load(); }
};

TEST_F(TraceWindow, StartsWithTheStoredNamesAndTogglesThemInTheSettings) {
  QVTraceWnd* wnd = Open();
  EXPECT_EQ(wnd->GetName(), "TRACE:Executor");
  EXPECT_EQ(wnd->FilterMode(), 1);
  EXPECT_EQ(Watchers(*executor), 1);
  // One command toggles a name: the first call adds it to the title and the stored set, the second
  // takes it out of the stored set.
  wnd->OnCommand(17001, 0);  // Quote
  EXPECT_EQ(wnd->GetName(), "TRACE:Executor,Quote");
  EXPECT_EQ(config.Test().TraceServices.value, (std::set<std::string>{"Executor", "Quote"}));
  wnd->OnCommand(17001, 0);
  EXPECT_EQ(config.Test().TraceServices.value, (std::set<std::string>{"Executor"}));
  EXPECT_EQ(Watchers(*quote), 1) << "a stop leaves the notice switch on";
  // "Scanner" stands for the quote connection too: stopping it takes the window off that
  // connection, as stopping "Quote" does.
  nbtest::PumpPending();
  // The baseline is taken with "Quote" stopped, so any rise above it comes from the two commands
  // that follow.
  const size_t unheard = quote->Set()->SlotCount();
  wnd->OnCommand(17001, 0);
  wnd->OnCommand(17011, 0);
  nbtest::PumpPending();
  EXPECT_GT(quote->Set()->SlotCount(), unheard);
  wnd->OnCommand(17011, 0);
  nbtest::PumpPending();
  EXPECT_EQ(quote->Set()->SlotCount(), unheard) << "off the quote connection";
  // "Quote" is still in the set here although its connection was dropped with "Scanner". This
  // toggle therefore removes the name; had it been gone already, the toggle would have added it
  // and raised the count.
  wnd->OnCommand(17001, 0);
  nbtest::PumpPending();
  EXPECT_EQ(quote->Set()->SlotCount(), unheard);
  // A name without a connection changes nothing; "None" empties the set even of such a name.
  wnd->OnCommand(17013, 0);  // PortfolioMargin
  EXPECT_EQ(wnd->TracedNames(), (std::set<std::string>{"Executor"}));
  // The stored set is changed behind the open window; the reopened one picks the names up from the
  // settings.
  config.Test().TraceServices.Set({"Executor", "PortfolioMargin"}, false);
  Close(wnd);
  wnd = Open();
  EXPECT_EQ(wnd->TracedNames(), (std::set<std::string>{"Executor", "PortfolioMargin"}));
  wnd->OnCommand(17000, 0);
  EXPECT_TRUE(wnd->TracedNames().empty());
  EXPECT_EQ(wnd->GetName(), "TRACE:");
  EXPECT_TRUE(config.Test().TraceServices.value.empty());
  Close(wnd);
}

// A window restored with "Quote" and "Scanner" on a set-up where both stand for the quote
// connection: a message from it is one line, not one per name.
TEST_F(TraceWindow, TwoNamesOfOneConnectionShowEachMessageOnce) {
  config.Test().TraceServices.Set({"Quote", "Scanner"}, false);
  QVTraceWnd* wnd = Open();
  EXPECT_EQ(wnd->TracedNames(), (std::set<std::string>{"Quote", "Scanner"}));
  nbtest::PumpPending();
  // Counts rows whose text matches exactly; a row that is not a TraceLine is skipped.
  auto lines = [wnd](const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < wnd->GetRowCount(); ++i)
      if (auto* line = dynamic_cast<const TraceLine*>(wnd->GetRow(i).get()); line && line->text == text) ++n;
    return n;
  };
  for (const char* text : {"QUOTE MSFT 10.5", "END"}) {
    auto m = nbnet::MakeMessage<InternalMessages::MsgMessageReceived>(quote.get(), std::string(text));
    quote->NotifyMessage(m);
  }
  // Lines arrive in order: once "END" is shown, every copy of the quote line is in.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return lines("END") > 0; }));
  EXPECT_EQ(lines("QUOTE MSFT 10.5"), 1u);
  EXPECT_EQ(lines("END"), 1u);
  Close(wnd);
}

TEST_F(TraceWindow, FiltersAndHideSwitches) {
  QVTraceWnd* wnd = Open();
  struct Case {
    UINT mode;
    const char* filter;
    size_t shown;  // of "BUY 100" sent, "ACK BUY" received
  };
  // With "B", mode 18001 passes only "BUY 100", which starts with it, while 18002 also passes "ACK
  // BUY", which contains it. Mode 18000 ignores the filter, and an empty filter passes both lines.
  for (const Case& c : {Case{18001, "B", 1}, {18002, "B", 2}, {18000, "B", 2}, {18001, "", 2}, {18002, "Z", 0}}) {
    wnd->Clear();
    wnd->OnCommand(c.mode, 0);
    wnd->FilterEdit().SetWindowText(c.filter);
    wnd->AddTraceLine("Executor", true, "BUY 100");
    wnd->AddTraceLine("Executor", false, "ACK BUY");
    EXPECT_EQ(wnd->GetRowCount(), c.shown) << c.mode << " " << c.filter;
  }
  // The last case left mode 18002 selected, and this is its stored form.
  EXPECT_EQ(config.Test().TraceFilterCond.value, "contains");
  wnd->Clear();
  // The "Z" left by the last case would keep out both lines below.
  wnd->FilterEdit().SetWindowText("");
  wnd->OnCommand(18003, 0);  // To: hides what the program sends
  wnd->AddTraceLine("Executor", true, "BUY 100");
  wnd->AddTraceLine("Executor", false, "ACK BUY");
  ASSERT_EQ(wnd->GetRowCount(), 1u);
  auto* line = dynamic_cast<const TraceLine*>(wnd->GetRow(0).get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->CellText(2), "<-");
  EXPECT_EQ(line->CellText(0), "Executor");
  EXPECT_EQ(line->CellText(1).size(), 8u);
  // The row already shown stays, so a count of one means the new line was refused.
  wnd->OnCommand(18004, 0);  // From as well: nothing passes
  wnd->AddTraceLine("Executor", false, "ACK BUY");
  EXPECT_EQ(wnd->GetRowCount(), 1u);
  Close(wnd);
  wnd = Open();
  EXPECT_FALSE(wnd->HideSent());  // not remembered
  Close(wnd);
}

TEST_F(TraceWindow, ARestoredTextTracesItsNamesAndAClosedWindowLetsGo) {
  nbtest::PumpPending();
  std::map<Service*, size_t> before;
  for (auto* s : {executor.get(), quote.get(), news.get()}) before[s] = s->Set()->SlotCount();
  QVTraceWnd* wnd = Open();
  const std::string saved = wnd->GetEmbedString(0);
  EXPECT_EQ(saved.substr(saved.find('&')), "&Executor&");
  // Keeps the text before the first '&' and swaps only the names after it. Restoring adds to what
  // is already traced: "Executor" stays beside "News" and "Quote".
  wnd->SetEmbedString(0, saved.substr(0, saved.find('&')) + "&News,Quote&");
  EXPECT_EQ(wnd->TracedNames(), (std::set<std::string>{"Executor", "News", "Quote"}));
  // A message from a traced connection becomes a line under its name.
  auto m = std::make_unique<InternalMessages::MsgMessageReceived>(news.get(), "HEADLINE");
  // Handed straight to the window, so the row is there without pumping; the test keeps ownership
  // of the message.
  wnd->HandleMessage(m.get());
  ASSERT_EQ(wnd->GetRowCount(), 1u);
  EXPECT_EQ(dynamic_cast<const TraceLine*>(wnd->GetRow(0).get())->service, "News");
  EXPECT_EQ(Watchers(*news), 1);
  nbtest::PumpPending();
  EXPECT_GT(news->Set()->SlotCount(), before[news.get()]);
  Close(wnd);
  nbtest::PumpPending();
  // Each service is held to its own baseline from before the window opened, so one leftover slot
  // on any of the three fails.
  for (auto* s : {executor.get(), quote.get(), news.get()}) {
    EXPECT_GT(Watchers(*s), 0) << s->ServiceName() << ": closing leaves the notice switch on";
    EXPECT_EQ(s->Set()->SlotCount(), before[s]) << s->ServiceName();
  }
}

}  // namespace
