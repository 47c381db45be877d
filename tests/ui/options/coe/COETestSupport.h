/*
 * Lets a test drive NBComplexOptionOrderEntryImpl by hand and read back what it did. COELogicTest
 * owns the clock, the scheduler, the configuration and a FakeHost; Make builds the object on them,
 * LoadChain feeds it quote messages made from MakeOption records, and ChooseLeg fills a row
 * through menu commands. What the object asks of its window ends up in FakeHost as counters and
 * lists. Work put off to the scheduler is run through Settle or Advance, so call one of them
 * before reading its result. The clock, the current configuration and the saved spreads are
 * process-wide, so only one fixture may be alive at a time.
 */
#pragma once
// The complex order entry's logic object on the fake window layer, the observer scheduler on
// a hand-driven clock, a configuration of its own and a small window host that records what
// the logic object asks of its window; a chain of options built in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/HandDrivenScheduler.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/WindowService.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"
#include "tests/support/FakeConfigHosts.h"

namespace coetest {

// Requests such as applying, refreshing and closing are only counted, not carried out. Questions
// are answered from plain fields that a test sets beforehand, for example answerOk, modifying,
// ctrl and spreadName.
class FakeHost : public nbui::options::COEWindowHost {
 public:
  nbui::draw::WindowService service{nullptr, nullptr, nullptr};
  nbui::draw::WindowService* ElementService() override { return &service; }
  void ScheduleApply() override { ++applies; }
  void RefreshNow() override { ++refreshes; }
  void ApplyAndRepaint() override { ++repaints; }
  void InvalidateStatus() override { ++statusRepaints; }
  // Only the symbols are recorded. The ratios reach nothing but the loader, and without one no
  // legs are loaded, so a test that needs them must set it.
  void LoadLegs(const std::vector<std::string>& symbols, const std::vector<int32_t>& ratios) override {
    loaded.push_back(symbols);
    if (loader) loader(symbols, ratios);
  }
  std::string GroupSymbol() override { return groupSymbol; }
  // The new symbol becomes the next answer of GroupSymbol. Setting the same symbol again is
  // recorded too, so groupChanges counts calls and not differences.
  void SetGroupSymbol(const std::string& s) override {
    groupSymbol = s;
    groupChanges.push_back(s);
  }
  bool IsModifying() override { return modifying; }
  void CloseOnCurrentPage() override { ++closes; }
  // Packs both numbers into one: row 2 with mark 1 is recorded as 21. This stays unambiguous while
  // which is between 0 and 9.
  void ClickPriceMark(int row, int which) override { clicks.push_back(row * 10 + which); }
  // Keeps the type alone, so the message need not outlive the call; a null message is recorded as
  // 0.
  void RepostGroupMessage(const nbrt::Message* m) override { reposted.push_back(m ? m->type : 0); }
  std::string AskSpreadName() override { return spreadName; }
  // Declines unless the test has set answerOk, and keeps the text so that the wording can be
  // checked.
  bool AskOkCancel(const std::string& text) override {
    questions.push_back(text);
    return answerOk;
  }
  bool CtrlDown() override { return ctrl; }
  void Beep() override { ++beeps; }
  // Starts no timer and drops the interval; a test sees only which ids were asked for.
  void SetWindowTimer(uint32_t id, uint32_t ms) override { timers.push_back(id); }
  bool DiagramShown() override { return true; }
  void PostOptionWindowMessage(const std::string& text) override { messageLines.push_back(text); }
  plat::RECT ClientRect() override { return plat::RECT{0, 0, 400, 500}; }
  std::pair<int, int> DiagramBand() override { return {300, 480}; }
  // The rectangle is ignored. Holding the shared pointers keeps the last diagram data alive for
  // checks after the call.
  void UpdateDiagData(plat::RECT, std::shared_ptr<const nbui::options::PLVisualParams> v, std::shared_ptr<const nboptions::OptionProfitLoss> pl,
                      double price) override {
    lastVisual = v;
    lastProfitLoss = pl;
    lastPrice = price;
    ++diagramUpdates;
  }

  int applies = 0, refreshes = 0, repaints = 0, statusRepaints = 0, closes = 0, beeps = 0, diagramUpdates = 0;
  std::string groupSymbol, spreadName;
  std::vector<std::string> groupChanges, questions, messageLines;
  std::vector<std::vector<std::string>> loaded;
  std::vector<int> clicks;
  std::vector<uint32_t> reposted, timers;
  bool modifying = false, answerOk = false, ctrl = false;
  std::function<void(const std::vector<std::string>&, const std::vector<int32_t>&)> loader;
  std::shared_ptr<const nbui::options::PLVisualParams> lastVisual;
  std::shared_ptr<const nboptions::OptionProfitLoss> lastProfitLoss;
  double lastPrice = 0;
};

// An option of the chain: its information and a symbol record.
inline std::shared_ptr<const nborders::OptionInfo> MakeOption(const std::string& underlier, const std::string& root, int y, int m,
                                                    int d, char cp, double strike, int32_t shares = 100,
                                                    double multiplier = 100) {
  auto r = std::make_shared<nborders::RootInfo>();
  r->root = root;
  r->underlying = underlier;
  r->contractSize = shares;
  r->premiumMultiplier = multiplier;
  auto o = std::make_shared<nborders::OptionInfo>();
  o->root = r;
  o->underlierSymbol = underlier;
  o->expiry = nbsecmaster::MarketMidnight(y, m, d);
  o->strike = strike;
  o->putCall = cp;
  // For root XYZ, 15 January 2027, a call and strike 50 the symbol is "!XYZ/270115C50"; strike
  // 52.5 ends in C52.5. %g keeps six significant digits, so two longer strikes could end up with
  // the same symbol.
  char buf[64];
  std::snprintf(buf, sizeof buf, "!%s/%02d%02d%02d%c%g", root.c_str(), y % 100, m, d, cp, strike);
  o->symbol = buf;
  return o;
}

struct COELogicTest : testing::Test {
  // As the first member declared here it is initialised before the window layer, the scheduler and
  // the configuration below.
  bool attached = rt_test::AttachMain() != nullptr;
  plat::WindowLayerFakeBackend fake;
  // A fixed starting moment, so expirations that MakeOption builds with the same MarketMidnight
  // are equally far away on every run.
  plat::ManualUtcClock clock{nbsecmaster::MarketMidnight(2026, 12, 19) + 15 * 36000000000LL};
  nbtest::HandDrivenScheduler scheduler;
  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  FakeHost host;
  nbtest::FakeMarketDataHost marketData;
  std::unique_ptr<nbui::options::NBComplexOptionOrderEntryImpl> impl;

  COELogicTest() {
    plat::GuiApplication::EnsureCreated();
    plat::SetUtcClock(&clock);
    scheduler.Install();
    nbconfig::QVConfig::current = &config;
    // The lists differ on purpose of the checks: CITI takes both kinds of order, SMRT only plain
    // options, and SMRT alone is listed for GTC.
    config.Trading().OptionMarkets.value = "CITI,SMRT,BOX";
    config.Trading().ComplexOptionMarkets.value = "CITI,ISE";
    config.Trading().GTCOrderMarketOptions.value = "SMRT";
    nbui::options::coentry::SavedSpreadRecords().clear();
  }
  ~COELogicTest() override {
    // The object goes first, while its host, scheduler and clock still work. Settle then runs what
    // is still queued before the scheduler is uninstalled and the clock, a member of this fixture,
    // is withdrawn.
    impl.reset();
    Settle();
    scheduler.Uninstall();
    plat::SetUtcClock(nullptr);
    nbconfig::QVConfig::current = nullptr;
    nbui::options::coentry::SavedSpreadRecords().clear();
    nbui::options::coentry::SavedSpreadClock() = nullptr;
  }
  // No object exists until this is called, and LoadChain and ChooseLeg use it unchecked. On a
  // second call the new object is built before the old one is destroyed.
  nbui::options::NBComplexOptionOrderEntryImpl& Make() {
    impl = std::make_unique<nbui::options::NBComplexOptionOrderEntryImpl>(&host, marketData, &config);
    return *impl;
  }
  void Settle() { scheduler.Settle(fake); }
  void Advance(int64_t ticks) { scheduler.Advance(clock, ticks, fake); }

  // Gives the object a loaded chain for `underlier` without a quote server: the underlier as
  // the group's symbol, then a chain answer and one information answer per option.
  void LoadChain(const std::string& underlier, const std::vector<std::shared_ptr<const nborders::OptionInfo>>& options) {
    // Assigned directly, so this step adds nothing to groupChanges, and done first so that the
    // group already has the symbol when the object is told of it.
    host.groupSymbol = underlier;
    impl->SetUnderlier(underlier, true);
    nbquotes::QuoteMessages::MsgRspOptionChain chain;
    chain.text = underlier;
    for (const auto& o : options) chain.options.push_back(o->symbol);
    impl->HandleMessage(&chain);
    for (const auto& o : options) {
      nbquotes::QuoteMessages::MsgRspOptionInfo info;
      info.text = o->symbol;
      info.optionInfo = o;
      impl->HandleMessage(&info);
    }
    // Comes last, since the first row's lists can offer only options whose information has
    // arrived.
    impl->FillLegLists(0);
  }
  // Chooses the entry row's call or put, expiration and strike by caption.
  void ChooseLeg(int row, char cp, std::string expiration, std::string strike) {
    nbui::options::NBComplexOptionOrderEntryImpl& o = *impl;
    o.FillLegLists(row);
    // The command number carries the choice: base, plus 1000 per row, plus the entry. A put in row
    // 2 is 502002, and the third strike of row 1 is 701002. The order is type, expiration, strike,
    // because each loop searches the list as the earlier choice left it. A caption that is not in
    // the list sends no command and raises no failure here.
    o.OnMenuCommand(cp == 'C' ? "Call" : "Put", row * 1000 + (cp == 'C' ? 500001 : 500002));
    for (size_t i = 0; i < o.expirationTexts.size(); ++i)
      if (o.expirationTexts[i] == expiration) o.OnMenuCommand(expiration, 600000 + 1000 * row + static_cast<int>(i));
    for (size_t i = 0; i < o.strikeTexts.size(); ++i)
      if (o.strikeTexts[i] == strike) o.OnMenuCommand(strike, 700000 + 1000 * row + static_cast<int>(i));
  }
};

}  // namespace coetest
