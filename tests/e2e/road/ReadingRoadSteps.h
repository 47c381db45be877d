// What the trader reads on the road: the montage's symbol box while a symbol is typed into it,
// a stop limit's row in the orders window and the share sizes of the complex order window's
// quote line. The typed letters stand out from the box (they once were light on light). A key
// over the montage buys 100 AAPL as a stop limit well above the market, so the order rests at
// the simulated executor; its row's price pair shows two prices, not one of them twice
// ("21.90 / 21.90", once seen). The sizes are whole shares ("1,300  x  600"), not written as
// prices with two decimals.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with an orders window, the complex order window below it and a stop
// limit key (F5): the order's two prices 3.00 and 3.50 above the bid.
fs::path ConfigWithStopLimitKey(const fs::path& folder) {
  return DemoConfigWith(folder / "config-stop-limit.txt",
                        "UserCommands|BuyStopLimit|Custom:BID:1,MM:ARCA-STOPLIMIT,PB:1,THROUGH:3.00,PB2:1,"
                        "THROUGH2:3.50,OCS:S/100,TIF:99999\n"
                        "CommandMap|7602176|BuyStopLimit\n"  // F5
                        "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n"
                        "Detached0|3|Complex Options Order Entry`20:V1:LK:1_20r_720r_920r_1170r_0_0_0_0_0_1_0\n");
}

inline int Brightness(uint32_t c) { return ((c >> 16) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114) / 1000; }

// Which pixels of a shot are ink: far in brightness from its commonest colour, its background.
std::vector<std::vector<bool>> InkOf(const Shot& s) {
  std::map<uint32_t, int> counts;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) ++counts[s.At(x, y)];
  uint32_t background = 0;
  int most = 0;
  for (const auto& [c, n] : counts)
    if (n > most) most = n, background = c;
  const int b = Brightness(background);
  std::vector<std::vector<bool>> ink(s.width, std::vector<bool>(s.height));
  for (int x = 0; x < s.width; ++x)
    for (int y = 0; y < s.height; ++y) ink[x][y] = std::abs(Brightness(s.At(x, y)) - b) > 90;
  return ink;
}

int InkCount(const Shot& s) {
  int n = 0;
  for (const auto& column : InkOf(s)) n += static_cast<int>(std::count(column.begin(), column.end(), true));
  return n;
}

// True when the ink is one text written twice about a separator ("21.90 / 21.90"): some
// stretch from the ink's start matches the stretch of the same width ending at its end, to
// within a few pixels (the two copies may fall on different sub-pixel places).
bool InkRepeatsItself(const Shot& s) {
  const auto ink = InkOf(s);
  auto inked = [&](int x) { return std::find(ink[x].begin(), ink[x].end(), true) != ink[x].end(); };
  int first = 0, last = s.width - 1;
  while (first < s.width && !inked(first)) ++first;
  while (last > first && !inked(last)) --last;
  const int span = last - first + 1;
  for (int width = span / 3; width < span / 2; ++width) {
    int differing = 0, inkPixels = 0;
    for (int dx = 0; dx < width; ++dx)
      for (int y = 0; y < s.height; ++y) {
        const bool a = ink[first + dx][y], b = ink[last - width + 1 + dx][y];
        inkPixels += a;
        differing += a != b;
      }
    if (inkPixels > 0 && differing * 20 <= inkPixels) return true;
  }
  return false;
}

// The decimal points of a line of text up to its first wide gap: marks of a column or three
// whose ink sits on the digits' base line within their lowest third (a comma reaches below it).
int DecimalPoints(const Shot& s) {
  const auto ink = InkOf(s);
  struct Mark {
    int width, top, bottom;
  };
  std::vector<Mark> marks;
  int blank = 0;
  for (int x = 0; x < s.width;) {
    auto inked = [&](int c) { return std::find(ink[c].begin(), ink[c].end(), true) != ink[c].end(); };
    if (!inked(x)) {
      ++x;
      if (++blank >= 15 && !marks.empty()) break;
      continue;
    }
    blank = 0;
    Mark m{0, s.height, -1};
    for (; x < s.width && inked(x); ++x, ++m.width)
      for (int y = 0; y < s.height; ++y)
        if (ink[x][y]) m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
    marks.push_back(m);
  }
  std::map<int, int> bottoms;
  int top = s.height;
  for (const Mark& m : marks)
    if (m.width >= 4) ++bottoms[m.bottom], top = std::min(top, m.top);
  if (bottoms.empty()) return 0;
  const auto commonest = [](const auto& a, const auto& b) { return a.second < b.second; };
  const int base = std::max_element(bottoms.begin(), bottoms.end(), commonest)->first;
  int points = 0;
  for (const Mark& m : marks)
    if (m.width <= 3 && m.bottom <= base && m.top >= base - (base - top) / 3) ++points;
  return points;
}

TEST_F(RoadTest, TheSymbolBoxAStopLimitsRowAndShareSizesReadAsTheyShould) {
  // A moving market: the simulator serves the option chain only then.
  XWin montage, orders;
  StartWithMontageAndOrders(ConfigWithStopLimitKey(root_), montage, orders, nullptr, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(orders));

  // The symbol box, below the caption at the montage's left: "MS" typed into it stands out
  // from the box.
  const int boxX = montage.x + 28, boxY = montage.y + 20, boxW = 92, boxH = 15;
  bool typed = false;
  for (auto until = road::Clock::now() + kDeadline; !typed && road::Clock::now() < until;) {
    const Shot before = x_.Grab(boxX, boxY, boxW, boxH);
    x_.Click(montage.x + montage.width / 2, montage.y + 8);
    x_.Type("MS");
    typed = XDriver::PollUntil([&] { return x_.Grab(boxX, boxY, boxW, boxH).rgb != before.rgb; }, 10s);
    if (!typed) x_.Key("Escape");
  }
  ASSERT_TRUE(typed) << "the symbol box did not open";
  ASSERT_TRUE(WaitUntilStill(montage));
  Snap("symbol-box-typed", &montage);
  // Two letters' strokes, some 60 pixels, far from the box's colour; the cursor alone is 13.
  EXPECT_GT(InkCount(x_.Grab(boxX, boxY, boxW, boxH)), 35) << "the letters typed do not stand out from the symbol box";
  x_.Key("Escape");

  // F5 over the montage: the stop limit, resting at the executor.
  x_.Click(montage.x + montage.width / 2, montage.y + montage.height - 40);
  x_.Key("F5");
  const std::regex sent("Received\\(Executor (?:demo|DEMO1)\\): +[0-9]+ .*AAPL .*SENT +100B");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), sent); }, kDeadline)) << Logs() << AppErr();
  // Its row's price pair, under the "Exec/Order Price" header.
  const int cellX = orders.x + 300, cellY = orders.y + 34, cellW = 112, cellH = 13;
  ASSERT_TRUE(XDriver::PollUntil([&] { return InkCount(x_.Grab(cellX, cellY, cellW, cellH)) > 60; }, kDeadline))
      << "no row for the stop limit";
  ASSERT_TRUE(WaitUntilStill(orders));
  Snap("stop-limit-row", &orders);
  EXPECT_FALSE(InkRepeatsItself(x_.Grab(cellX, cellY, cellW, cellH))) << "the row shows one price twice";

  // The complex order window's quote line, once AAPL's chain is in: the bid and ask sizes
  // after the change, the volume after a wider gap.
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                 kDeadline))
      << Logs();
  XWin complex;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 720 && w.width == 900; }, complex))
      << x_.Describe();
  const int sizesX = complex.x + 370, sizesY = complex.y + 16, sizesW = 130, sizesH = 22;
  ASSERT_TRUE(XDriver::PollUntil([&] { return InkCount(x_.Grab(sizesX, sizesY, sizesW, sizesH)) > 100; }, kDeadline))
      << "no sizes on the quote line";
  ASSERT_TRUE(WaitUntilStill(complex));
  Snap("complex-sizes", &complex);
  EXPECT_EQ(DecimalPoints(x_.Grab(sizesX, sizesY, sizesW, sizesH)), 0) << "share sizes written with decimals";
  EXPECT_TRUE(app_.Running()) << AppErr();
}
