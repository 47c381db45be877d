// The chart's orders and the saved layout's symbols on the road.
// - Two resting buys at one price (the buy key twice) lie on one line of the intraday chart:
//   a drag of that line moves one order, behind one confirmation.
// - A vertical spread on AAPL beside AAPL's intraday chart, then a resting stock buy: the
//   buy's line shows, and the bars keep most of their height (the spread's net price is no
//   line of the stock's chart and does not stretch its axis).
// - A layout saved while the montage's group (the chart's too) shows MSFT, loaded while it
//   shows IBM: the group shows MSFT again.
// Included by RoadTest.cpp inside its namespace, after ChartOrderRoadSteps.h and
// ComplexOrderRoadSteps.h.

// The rows of a shot holding the day's up or down candles (either colour at the painters'
// alpha): their span is the height the bars take.
std::pair<int, int> CandleRows(const Shot& s) {
  int first = -1, last = -1;
  for (int y = 0; y < s.height; ++y) {
    int n = 0;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      n += c == Painted(0x64E164) || c == Painted(0xFF3232);
    }
    if (n >= 2) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

TEST_F(RoadTest, OneDragOfTwoOrdersOnOneLineMovesOneOrderBehindOneConfirmation) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithChartAndBuyKey(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage, chart;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  x_.Click(chart.x + 153, chart.y + 310);  // "Intraday"

  // F3 twice over the montage: two resting buys of 100 at the same price, both acknowledged.
  const std::regex placed("CreateOrder\\((?:demo|DEMO1)\\): R +0 +[0-9]+demo +AAPL +100B +([0-9]+\\.[0-9]+)NSDQNSDQ");
  const std::regex acked("Received\\(Executor (?:demo|DEMO1)\\): .*AAPL .*SENT +100B");
  const auto count = [&](const std::regex& r) {
    const std::string logs = Logs();
    return static_cast<size_t>(std::distance(std::sregex_iterator(logs.begin(), logs.end(), r), std::sregex_iterator()));
  };
  for (size_t want = 1; want <= 2; ++want)
    for (int attempt = 0; attempt < 3 && count(placed) < want; ++attempt) {
      x_.MoveTo(montage.x + montage.width / 2, montage.y + montage.height / 2);
      x_.Key("F3");
      XDriver::PollUntil([&] { return count(placed) >= want; }, 15s);
    }
  ASSERT_EQ(count(placed), 2u) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return count(acked) >= 2; }, kDeadline)) << Logs();
  std::set<std::string> prices;
  {
    const std::string logs = Logs();
    for (std::sregex_iterator it(logs.begin(), logs.end(), placed), end; it != end; ++it) prices.insert((*it)[1]);
  }
  ASSERT_EQ(prices.size(), 1u) << "the two buys rest at one price";
  const double placedAt = std::stod(*prices.begin());

  const int paneX = chart.x + 5, paneY = chart.y + 30, paneW = 520, paneH = 150;
  const auto lineRows = [&] { return BuyLineRows(x_.Grab(paneX, paneY, paneW, paneH)); };
  std::vector<int> rows;
  ASSERT_TRUE(XDriver::PollUntil([&] { return !(rows = lineRows()).empty(); }, kDeadline)) << Logs();
  Snap("two-orders-one-line", &chart);

  // Clicked (selected: the line grows thicker), then dragged six pixels down and let go.
  const int lineX = chart.x + 200, lineY = paneY + rows.front() + static_cast<int>(rows.size()) / 2;
  const auto isQuestion = [](const std::vector<Window>& known) {
    return [known](const XWin& w) { return !Among(known, w) && w.width == 440 && w.height == 220; };
  };
  std::vector<Window> known;
  XWin question;
  bool asked = false;
  for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
    known = KnownWindows();
    x_.Click(lineX, lineY);
    std::vector<int> now;
    if (!XDriver::PollUntil([&] { return (now = lineRows()).size() > rows.size(); }, 10s)) continue;
    x_.Press(lineX + 80, lineY);
    x_.MoveTo(lineX + 80, lineY + 3);
    x_.MoveTo(lineX + 80, lineY + 6);
    XDriver::PollUntil([&] { return !(now = lineRows()).empty() && paneY + now.back() >= lineY + 4; }, 10s);
    x_.Release();
    asked = WaitForWindow(isQuestion(known), question, 15s);
  }
  ASSERT_TRUE(asked) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(question));
  Snap("one-drag-one-question", &question);
  x_.Key("Return");  // Yes
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(question); }, kDeadline));

  // One order is cancelled and replaced lower; once its replacement is at the executor no
  // second question has come and the other order was never cancelled.
  const std::regex cancelled("CancelOrder\\((?:demo|DEMO1)\\):");
  double replacedAt = 0;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        for (std::sregex_iterator it(logs.begin(), logs.end(), placed), end; it != end; ++it)
          if (std::stod((*it)[1]) != placedAt) replacedAt = std::stod((*it)[1]);
        return replacedAt != 0;
      },
      kDeadline))
      << Logs();
  EXPECT_LT(replacedAt, placedAt);
  ASSERT_TRUE(XDriver::PollUntil([&] { return count(acked) >= 3; }, kDeadline)) << Logs();
  XWin second;
  EXPECT_FALSE(WaitForWindow(isQuestion(known), second, 3s)) << "a second confirmation came up";
  EXPECT_EQ(count(cancelled), 1u) << Logs();
  EXPECT_EQ(count(placed), 3u) << Logs();
  Snap("one-order-moved", &chart);
  ASSERT_TRUE(app_.Running()) << AppErr();
}

// The demo configuration with the complex order entry window below the montage on AAPL and
// the chart to its right.
fs::path ConfigWithChartAndComplexOrderWindow(const fs::path& folder) {
  const std::string chart = nbtest::ReadFile(ConfigWithChart(folder));
  const std::string at = "LI:0_500r_440r_1126r_765r_";
  std::string lines = chart.substr(chart.find("Detached0|2|NB Chart"));
  lines.replace(lines.find(at), at.size(), "LI:0_940r_500r_1566r_825r_");
  lines = "Detached0|3|" + lines.substr(std::string("Detached0|2|").size());
  return DemoConfigWith(folder / "config-chart-complex.txt",
                        "Detached0|2|Complex Options Order Entry`20:V1:LK:1_20r_450r_920r_900r_0_0_0_0_0_1_0\n" + lines +
                            "UserCommands|BuyBelowNsdq|Custom:BID:1,MM:NSDQ,PB:1,THROUGH:-0.10,OCS:S/100,TIF:99999\n"
                            "CommandMap|7471104|BuyBelowNsdq\n");
}

TEST_F(RoadTest, AVerticalSpreadOnTheStockLeavesTheStocksChartItsHeight) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithChartAndComplexOrderWindow(root_).string()});
  if (HasFatalFailure()) return;
  XWin chart, window;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline)) << Logs();
  x_.Click(chart.x + 153, chart.y + 310);  // "Intraday"
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                 kDeadline))
      << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 450 && w.width == 900; }, window))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(window));
  // The intraday bars' height in the price pane, once they stand still.
  const int paneX = chart.x + 5, paneY = chart.y + 30, paneW = 520, paneH = 150;
  std::pair<int, int> before{-1, -1};
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::pair<int, int> now = CandleRows(x_.Grab(paneX, paneY, paneW, paneH));
        const bool same = now == before && now.second - now.first > 20;
        before = now;
        return same;
      },
      kDeadline));
  ASSERT_GT(before.second - before.first, 20) << "the intraday bars are " << before.first << ".." << before.second;
  Snap("chart-before-spread", &chart);

  // The 22/24 call vertical (buy the 22, sell the 24, first expiration) at 0.50, sent.
  const auto choose = [&](const std::string& box, size_t entry) { return ChooseComplexOrderEntry(window, box, entry); };
  const size_t legs[2][2] = {{5, 0}, {7, 1}};
  for (int i = 0; i < 2; ++i) {
    const std::string row = "Leg " + std::to_string(i + 1) + " ";
    ASSERT_TRUE(choose(row + "Type", 0)) << x_.Describe();
    ASSERT_TRUE(choose(row + "Expiration", 0));
    ASSERT_TRUE(choose(row + "Strike", legs[i][0]));
    ASSERT_TRUE(choose(row + "Side", legs[i][1]));
  }
  int priceX = 0, priceY = 0, goX = 0, goY = 0;
  ASSERT_TRUE(ComplexOrderBox("Net Price", priceX, priceY)) << Logs();
  ASSERT_TRUE(ComplexOrderBox("Go", goX, goY)) << Logs();
  const std::vector<Window> known = KnownWindows();
  x_.Click(window.x + priceX, window.y + priceY);
  x_.Key("a", {"Control_L"});
  x_.Type("0.50");
  x_.Click(window.x + goX, window.y + goY);
  XWin confirmation;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200; },
                            confirmation))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(confirmation));
  x_.Key("Return");
  if (!XDriver::PollUntil([&] { return Gone(confirmation); }, 10s))
    x_.Click(confirmation.x + confirmation.width / 8, confirmation.y + confirmation.height - 18);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(confirmation); }, kDeadline));
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return std::regex_search(Logs(), std::regex("Received\\(Executor (?:demo|DEMO1)\\): .*SENT +1B +0\\.5")); },
      kDeadline))
      << Logs();

  // Then a resting stock buy (F3 over the montage): once its line is on the chart, the chart
  // has had the spread too. The spread is no line of AAPL's chart: the bars keep most of their height.
  const std::regex placed("CreateOrder\\((?:demo|DEMO1)\\): R +0 +[0-9]+demo +AAPL +100B +[0-9]+\\.[0-9]+NSDQNSDQ");
  for (int attempt = 0; attempt < 3 && !std::regex_search(Logs(), placed); ++attempt) {
    x_.MoveTo(montage.x + montage.width / 2, montage.y + montage.height / 2);
    x_.Key("F3");
    XDriver::PollUntil([&] { return std::regex_search(Logs(), placed); }, 15s);
  }
  ASSERT_TRUE(std::regex_search(Logs(), placed)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return !BuyLineRows(x_.Grab(paneX, paneY, paneW, paneH)).empty(); }, kDeadline))
      << Logs();
  const std::pair<int, int> after = CandleRows(x_.Grab(paneX, paneY, paneW, paneH));
  Snap("chart-after-spread", &chart);
  // (The buy, below the bars, widens the range a little; the spread's cents would squeeze them
  // into a line.)
  EXPECT_GE(after.second - after.first, (before.second - before.first) / 3)
      << "bars at rows " << after.first << ".." << after.second << ", before " << before.first << ".." << before.second;
  ASSERT_TRUE(app_.Running()) << AppErr();
}

// Layout › "Save Layout As ..." with the montage's group (the chart's too) on MSFT, IBM typed
// into the montage, then Layout › "Load Saved Layout" of the file: the group is on MSFT again,
// as after a restart.
TEST_F(RoadTest, ALoadedLayoutBringsBackTheSymbolsItWasSavedWith) {
  XWin frame, montage, chart;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithChart(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  // The symbol the montage's group (group 1) changed to last, by its trace.
  const auto groupSymbol = [&] {
    const std::string logs = Logs(), mark = "GROUP 1: Symbol changing: ";
    const size_t at = logs.rfind(mark);
    if (at == std::string::npos) return std::string();
    const size_t arrow = logs.find("->", at), end = logs.find_first_of("\r\n", at);
    return arrow == std::string::npos || arrow > end ? std::string() : logs.substr(arrow + 2, end - arrow - 2);
  };
  // A symbol typed into the montage; a window that is still settling may miss the keys, then
  // the entry is typed again.
  const auto typeIntoMontage = [&](const std::string& symbol) {
    bool entered = false;
    for (auto until = road::Clock::now() + kDeadline; !entered && road::Clock::now() < until;) {
      x_.Click(montage.x + montage.width / 2, montage.y + 8);
      x_.Type(symbol);
      x_.Key("Return");
      entered = XDriver::PollUntil([&] { return groupSymbol() == symbol; }, 15s);
      if (!entered) x_.Key("Escape");
    }
    return entered;
  };
  ASSERT_TRUE(typeIntoMontage("MSFT")) << Logs();
  Snap("layout-saved-on-msft", &chart);

  const fs::path file = root_ / "home" / "msft.nbc";
  const auto throughDialog = [&](int itemY, const std::string& title) {
    ASSERT_TRUE(MenuItem(frame, 134, itemY, [&] {
      for (auto& w : x_.Windows())
        if (w.name == title) return true;
      return false;
    })) << x_.Describe();
    XWin dialog;
    ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return w.name == title; }, dialog));
    ASSERT_TRUE(WaitUntilStill(dialog));
    x_.Type(file.string());
    x_.Key("Return");
  };
  throughDialog(27, "Save As");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return nbtest::ReadFile(file).find("GR_Symbols") != std::string::npos; }, kDeadline))
      << nbtest::ReadFile(file);

  ASSERT_TRUE(typeIntoMontage("IBM")) << Logs();
  const size_t shown = Count(Logs(), "Layout Displaying Page 0");
  throughDialog(9, "Open");
  if (HasFatalFailure()) return;
  // The frame is rebuilt from the file and shows its first page: the chart and the montage are
  // made again, their group on MSFT.
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Layout Displaying Page 0") > shown; }, kDeadline))
      << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage)) << x_.Describe();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline));
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart)) << x_.Describe();
  EXPECT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline));
  Snap("layout-loaded-montage", &montage);
  Snap("layout-loaded-chart", &chart);
  EXPECT_EQ(groupSymbol(), "MSFT") << Logs();
  ASSERT_TRUE(app_.Running()) << AppErr();
}
