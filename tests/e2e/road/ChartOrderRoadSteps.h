// A working order dragged on the road's chart: the layout's chart beside the demo montage,
// switched to its intraday bars, where the account's working orders are lines. A key over the
// montage buys 100 AAPL ten cents below the bid on NSDQ (inside the price range of the two
// days the chart shows; the market stands still, so it rests); its line is dragged down. With
// "Chart Orders" confirmations on (the default; the orders window's replace confirmation is
// off by default) the cancel/replace question opens; Yes cancels the order and the executor
// gets its replacement at the new, lower price, on NSDQ still.
// Included by RoadTest.cpp inside its namespace, after the fixture and ChartRoadSteps.h.

// The chart's layout and a key (F3) buying below the bid on NSDQ.
fs::path ConfigWithChartAndBuyKey(const fs::path& folder) {
  const fs::path path = ConfigWithChart(folder);
  std::ofstream(path, std::ios::binary | std::ios::app)
      << "UserCommands|BuyBelowNsdq|Custom:BID:1,MM:NSDQ,PB:1,THROUGH:-0.10,OCS:S/100,TIF:99999\n"
         "CommandMap|7471104|BuyBelowNsdq\n";
  return path;
}

// The rows of a shot holding an order line of the buy colour (0x64E164 as a COLORREF) across
// all of its width (a working order's line runs from the pane's left to its right; a bar of
// the day, in the same colour, is narrower), top to bottom.
std::vector<int> BuyLineRows(const Shot& s) {
  std::vector<int> rows;
  for (int y = 0; y < s.height; ++y) {
    int n = 0;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      n += g > 170 && r < 140 && b < 140;
    }
    if (n * 50 >= s.width * 49) rows.push_back(y);
  }
  return rows;
}

TEST_F(RoadTest, ADraggedChartOrderIsAskedAboutAndReplacedOnItsRouteAtTheNewPrice) {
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
  // "Intraday" below the panes: the bars of the day, over which the working orders are drawn.
  x_.Click(chart.x + 153, chart.y + 310);

  // F3 over the montage: the resting buy, to NSDQ as the command names it.
  const std::regex placed("CreateOrder\\((?:demo|DEMO1)\\): R +0 +[0-9]+demo +AAPL +100B +([0-9]+\\.[0-9]+)NSDQNSDQ");
  std::string first;
  for (int attempt = 0; attempt < 3 && first.empty(); ++attempt) {
    x_.MoveTo(montage.x + montage.width / 2, montage.y + montage.height / 2);
    x_.Key("F3");
    XDriver::PollUntil(
        [&] {
          const std::string logs = Logs();
          std::smatch m;
          if (std::regex_search(logs, m, placed)) first = m[1];
          return !first.empty();
        },
        15s);
  }
  ASSERT_FALSE(first.empty()) << Logs();
  const double placedAt = std::stod(first);
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return std::regex_search(Logs(), std::regex("Received\\(Executor (?:demo|DEMO1)\\): .*AAPL .*SENT +100B")); },
      kDeadline))
      << Logs();

  // Its line across the price pane (left of the price labels).
  const int paneX = chart.x + 5, paneY = chart.y + 30, paneW = 520, paneH = 150;
  const auto lineRows = [&] { return BuyLineRows(x_.Grab(paneX, paneY, paneW, paneH)); };
  std::vector<int> rows;
  ASSERT_TRUE(XDriver::PollUntil([&] { return !(rows = lineRows()).empty(); }, kDeadline)) << Logs();
  Snap("chart-order-line", &chart);

  // Selected with a click (the line grows thicker), then dragged six pixels down (its moved
  // copy follows the pointer) and let go: the question, as "ChartConfirm" asks.
  const int lineX = chart.x + 200, lineY = paneY + rows.front() + static_cast<int>(rows.size()) / 2;
  // What each attempt saw, for a question that never came: whether the selection showed, where
  // the pointer was when the button went down and up, and the line's rows (pane pixels).
  std::ostringstream trail;
  const auto rowsText = [&](const std::vector<int>& r) {
    return r.empty() ? std::string("none") : std::to_string(r.front()) + ".." + std::to_string(r.back());
  };
  const auto pointer = [&] {
    Window root, child;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(x_.Raw(), DefaultRootWindow(x_.Raw()), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return std::to_string(rootX) + "," + std::to_string(rootY) + ((mask & Button1Mask) ? " down" : " up");
  };
  trail << "line rows " << rowsText(rows) << " (pane top " << paneY << "), clicked at " << lineX << "," << lineY << "\n";
  XWin question;
  bool asked = false;
  for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
    const std::vector<Window> known = KnownWindows();
    x_.Click(lineX, lineY);
    std::vector<int> now;
    if (!XDriver::PollUntil([&] { return (now = lineRows()).size() > rows.size(); }, 10s)) {
      trail << "attempt " << attempt + 1 << ": selection not seen, rows " << rowsText(now) << "\n";
      Snap("chart-order-not-selected", &chart);
      continue;
    }
    trail << "attempt " << attempt + 1 << ": selected, rows " << rowsText(now);
    // Pressed away from the click, so that the press is no double click.
    x_.Press(lineX + 80, lineY);
    trail << "; pressed at " << pointer();
    x_.MoveTo(lineX + 80, lineY + 3);
    x_.MoveTo(lineX + 80, lineY + 6);
    trail << ", moved to " << pointer();
    const bool followed = XDriver::PollUntil(
        [&] {
          now = lineRows();
          return !now.empty() && paneY + now.back() >= lineY + 4;
        },
        10s);
    trail << (followed ? ", the copy followed, rows " : ", the copy did not follow, rows ") << rowsText(now);
    x_.Release();
    trail << "; released at " << pointer();
    asked = WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width == 440 && w.height == 220; },
                          question, 15s);
    trail << (asked ? ", asked" : ", no question; rows now " + rowsText(lineRows())) << "\n";
  }
  ASSERT_TRUE(asked) << trail.str() << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(question));
  Snap("chart-order-replace-question", &question);
  // Yes has the focus.
  x_.Key("Return");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(question); }, kDeadline));

  // The cancel, then the replacement: the same route and shares, a lower price, at the executor.
  EXPECT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), std::regex("CancelOrder\\((?:demo|DEMO1)\\):")); }, kDeadline))
      << Logs();
  const std::regex replaced("CreateOrder\\((?:demo|DEMO1)\\): R +0 +[0-9]+demo +AAPL +100B +([0-9]+\\.[0-9]+)NSDQNSDQ");
  double replacedAt = 0;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        for (auto it = std::sregex_iterator(logs.begin(), logs.end(), replaced); it != std::sregex_iterator(); ++it)
          replacedAt = std::stod((*it)[1]);
        return replacedAt != 0 && replacedAt != placedAt;
      },
      kDeadline))
      << Logs();
  EXPECT_LT(replacedAt, placedAt);
  char sent[64];
  std::snprintf(sent, sizeof sent, "SENT +100B +%.4f", replacedAt);
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return std::regex_search(Logs(), std::regex(std::string("Received\\(Executor (?:demo|DEMO1)\\): .*AAPL .*") + sent)); },
      kDeadline))
      << Logs();
  EXPECT_FALSE(std::regex_search(Logs(), std::regex("CreateOrder\\((?:demo|DEMO1)\\):[^\n]*SOES"))) << Logs();
  Snap("chart-order-replaced", &chart);
  ASSERT_TRUE(app_.Running()) << AppErr();
}
