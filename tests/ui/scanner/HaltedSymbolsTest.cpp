// The halted symbols window against the simulated quote server over loopback: each column
// load asks for the market status; halts and resumes fill and change the lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "platform/gui/GuiApplication.h"
#include "sim/QuoteWire.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/ParentWindowHost.h"
#include "ui/grid/CellData.h"
#include "ui/scanner/NBHaltedSymbols.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::SetLayoutTypeMaker;

using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
using nbquotes::ServiceQuote;
using nbui::scanner::InstallHaltedSymbolsWnd;
using nbui::scanner::LayoutHaltedSymbols;
using nbui::scanner::NBHaltedSymbols;
namespace halted = nbui::scanner::halted;

namespace nb_adt = nbcommon::nb_adt;

namespace {

// Puts a halted symbols window between a local quote server and a real quote service. SetUp
// connects quote_, Open builds the window from its layout, and a test then sends wire messages and
// pumps until the lines show the expected result.
class HaltedSymbols : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config_;
    config_.Quotes()->HaltedCode.value = {{"T1", "News Pending"}};
    quote_ = Connect("Quote", server_);
    // The lambda reads quote_ when it is called, so the window gets whichever service the member
    // holds at that moment.
    marketData_.quoteService = [this] { return quote_; };
    host_.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0);
    parent_.w = &host_;
  }
  void TearDown() override {
    // The fixture owns the window through a raw pointer. The window is destroyed before it is
    // deleted, and both happen while the configuration and the server are still there.
    if (wnd_) {
      wnd_->DestroyWindow();
      delete wnd_;
    }
    nettest::PumpPending();
    QVConfig::current = nullptr;
    ServiceQuoteFixture::TearDown();
  }
  NBHaltedSymbols& Open() {
    auto layout = CreateLayoutForType("Halted Symbols", &config_);
    EXPECT_TRUE(layout && nb_adt::is<LayoutHaltedSymbols>(*layout));
    layout->parentWindow = &parent_;
    layout->rect = RECT{0, 0, 310, 300};
    // The static_cast is unchecked and relies on the layout type tested above.
    wnd_ = static_cast<NBHaltedSymbols*>(layout->creator(context_));
    EXPECT_TRUE(wnd_->Create(layout));
    return *wnd_;
  }
  // Symbol and reason of every line, in arrival order.
  std::vector<std::pair<std::string, std::string>> Lines() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : wnd_->Rows()) out.emplace_back(row->symbol, row->GetCell(halted::COL_REASON)->GetText());
    return out;
  }

  nbtest::ParentWindowHost::Parent parent_;
  CWnd host_;
  QVConfig config_{"trader", true, nbtest::QuietSectionHosts()};
  std::shared_ptr<ServiceQuote> quote_;
  // The session's host, handing the window the test's quote service.
  nbtest::FakeMarketDataHost marketData_;
  nbtest::TestWindowContext context_{&config_, marketData_};
  NBHaltedSymbols* wnd_ = nullptr;
};

TEST_F(HaltedSymbols, HaltsAndResumesFillTheLinesInPlace) {
  // Has to run before Open, which finds the layout maker by the name "Halted Symbols". The last
  // line of the test clears that entry, so later tests don't find it.
  InstallHaltedSymbolsWnd();
  NBHaltedSymbols& w = Open();
  // Joining the market status asks for it, and so does every column load.
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("VD") == 2; }));
  w.LoadColumns();
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("VD") == 3; }));

  // Symbols are compared with their case, so "IBM" and "ibm" get separate lines; with GE that
  // makes three.
  server_.Send(nbsim::quote::Halted("IBM", "  T1 \r\n", "09:45:00"));
  server_.Send(nbsim::quote::Halted("ibm", " \r\n", "09:46:00"));
  server_.Send(nbsim::quote::Halted("GE", "LUDP", "09:47:00"));
  ASSERT_TRUE(nettest::PumpUntil([&] { return w.Rows().size() == 3; }));
  // The halt for IBM and the resume for GE change lines already shown. The resume for MSFT has
  // none to change and adds one, giving 3 + 1 = 4.
  server_.Send(nbsim::quote::Halted("IBM", "T2", "10:00:00"));
  server_.Send(nbsim::quote::Resumed("GE", "10:05:00"));
  server_.Send(nbsim::quote::Resumed("MSFT", "10:06:00"));
  ASSERT_TRUE(nettest::PumpUntil([&] { return w.Rows().size() == 4; }));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Lines()[0].second == "T2"; }));
  // "T2" has no entry in HaltedCode, so the code itself is the text shown. Changed lines keep
  // their place in arrival order.
  EXPECT_EQ(Lines(), (std::vector<std::pair<std::string, std::string>>{
                         {"IBM", "T2"}, {"ibm", "No Reason Provided"}, {"GE", "RESUMED"}, {"MSFT", "RESUMED"}}));
  SetLayoutTypeMaker("Halted Symbols", nullptr);
}

TEST(HaltedReason, CodesBlanksAndTexts) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  config.Quotes()->HaltedCode.value = {{"T1", "News Pending"}};
  // White space is cut from both ends first, then the rest is looked up: "  T1 \r\n" becomes "T1"
  // and shows "News Pending". Nothing left gives the fixed text, and an unlisted code such as "T5"
  // is shown as it stands.
  const std::pair<const char*, const char*> cases[] = {
      {"  T1 \r\n", "News Pending"}, {" \t\r\n", "No Reason Provided"}, {"", "No Reason Provided"},
      {" T5 ", "T5"},               {"RESUMED", "RESUMED"}};
  for (const auto& [reason, shown] : cases) EXPECT_EQ(halted::ReasonText(&config, reason), shown) << reason;
  EXPECT_EQ(halted::ReasonText(nullptr, "  T1 "), "T1") << "no configuration: no codes";
}

}  // namespace
