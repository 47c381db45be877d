// The fundamentals window's record with a fake page: the listener reaches the window only
// while the window's observer lives, and outlives the record when a document holds it.
#include "ui/controls/NBFundamentalsWndImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Observer.h"
#include "ui/frame/base/ConfigEmbed.h"

using nbrt::Observer;

using nbui::frame::ConfigEmbed;

using nbui::controls::FundamentalsPageEvents;
using nbui::controls::NBFundamentalsWndImpl;
using nbui::controls::PageEventListener;
using nbrt::ObserverQueue;

namespace {

class FakeWindow : public FundamentalsPageEvents, public Observer {
 public:
  FakeWindow() : Observer(std::shared_ptr<ObserverQueue>()) {}
  void OnPageEvent(const std::string& type, const std::string& data) override { events.emplace_back(type, data); }
  std::vector<std::pair<std::string, std::string>> events;
};

// What the HTML layer does with the listener: holds it and fires "nbevent" details.
struct FakeDocument {
  std::shared_ptr<PageEventListener> listener;
  void Send(const std::string& type, const std::string& data) const { listener->Fire(type, data); }
};

TEST(NBFundamentalsWndImpl, StartsEmptyWithAListenerThatCallsTheWindow) {
  FakeWindow window;
  NBFundamentalsWndImpl record(&window, window);
  EXPECT_TRUE(record.loadedSymbol.empty());
  EXPECT_EQ(record.tab.Get(), "");
  EXPECT_FALSE(record.tab.IsNonDefault());
  EXPECT_EQ(record.layout, nullptr);
  ASSERT_NE(record.listener.pointer, nullptr);
  EXPECT_EQ(record.listener.status, 0);
  FakeDocument doc{record.listener.pointer};
  doc.Send("tab_select_ev", "Financials");
  EXPECT_EQ(window.events, (std::vector<std::pair<std::string, std::string>>{{"tab_select_ev", "Financials"}}));
}

TEST(NBFundamentalsWndImpl, EventsAfterTheObserverIsGoneCallNothingAndCopiesStayBalanced) {
  FakeDocument doc;
  std::vector<std::pair<std::string, std::string>>* seen = nullptr;
  {
    auto window = std::make_unique<FakeWindow>();
    seen = &window->events;
    {
      NBFundamentalsWndImpl record(window.get(), *window);
      doc.listener = record.listener.pointer;
      // Copies of the function come and go; the window's handle stays as it was.
      auto fn = NBFundamentalsWndImpl::MakeFunction(window.get(), *window);
      { auto copy = fn; copy("link", "a"); }
      fn("link", "b");
      EXPECT_EQ(window->events.size(), 2u);
    }
    // The record is gone; the document still holds the listener, which still works.
    doc.Send("symbol", "MSFT");
    EXPECT_EQ(window->events.size(), 3u);
    window->ReleaseState();  // the window's observer part ends
    doc.Send("symbol", "IBM");
    EXPECT_EQ(window->events.size(), 3u);
    seen = nullptr;
  }
  doc.Send("symbol", "AAPL");  // the window itself is gone: still nothing
  EXPECT_EQ(seen, nullptr);
}

// The tab is a configuration value: the window registers it under "T" in its embedded
// settings, so a selected tab travels in the settings text and comes back.
TEST(NBFundamentalsWndImpl, TheTabTravelsInTheWindowSettings) {
  FakeWindow window;
  NBFundamentalsWndImpl record(&window, window);
  ConfigEmbed embed;
  embed.AddEntry("T", &record.tab, 1);
  EXPECT_EQ(embed.FindValue("T"), &record.tab);
  EXPECT_TRUE(record.tab.Set("Financials"));
  EXPECT_FALSE(record.tab.Set("Financials"));
  const std::string saved = embed.Write();

  NBFundamentalsWndImpl restored(&window, window);
  ConfigEmbed again;
  again.AddEntry("T", &restored.tab, 1);
  again.Parse(saved);
  EXPECT_EQ(restored.tab.Get(), "Financials");
  EXPECT_EQ(restored.tab.defaultValue, "");
}

}  // namespace
