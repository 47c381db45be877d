// A complex order at a typed price on the road: a saved layout holds the complex order entry
// window below the demo montage, on AAPL. A 22/24 call vertical is built from its drops (the
// first expiration; buy the 22 call, sell the 24 call), a net price is typed over the legs'
// and Go is clicked while the price box is still open: the confirmation and the order the
// executor receives carry the typed price.
// Included by RoadTest.cpp inside its namespace, after the fixture.

fs::path ConfigWithComplexOrderWindow(const fs::path& folder) {
  return DemoConfigWith(folder / "config-complex-order.txt",
                        "Detached0|2|Complex Options Order Entry`20:V1:LK:1_20r_450r_920r_900r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, AComplexOrderGoesOutAtTheNetPriceTyped) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithComplexOrderWindow(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                 kDeadline))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 450 && w.width == 900; }, window))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(window));

  const auto choose = [&](const std::string& box, size_t entry) { return ChooseComplexOrderEntry(window, box, entry); };
  // The leg rows' drops: type, expiration, strike and side; strikes run from 17.00 to 27.00 a
  // dollar apart.
  struct Leg {
    size_t strikeEntry, sideEntry;  // 22.00 or 24.00; Buy or Sell
  } legs[] = {{5, 0}, {7, 1}};
  for (int i = 0; i < 2; ++i) {
    const std::string row = "Leg " + std::to_string(i + 1) + " ";
    ASSERT_TRUE(choose(row + "Type", 0)) << "type of leg " << i << "\n" << x_.Describe();  // Call
    ASSERT_TRUE(choose(row + "Expiration", 0)) << "expiration of leg " << i;              // the first
    ASSERT_TRUE(choose(row + "Strike", legs[i].strikeEntry)) << "strike of leg " << i;
    ASSERT_TRUE(choose(row + "Side", legs[i].sideEntry)) << "side of leg " << i;
  }
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("complex-order-vertical", &window);

  // 0.37 typed over the legs' net price; Go clicked with the box still open.
  int priceX = 0, priceY = 0, goX = 0, goY = 0;
  ASSERT_TRUE(ComplexOrderBox("Net Price", priceX, priceY)) << Logs();
  ASSERT_TRUE(ComplexOrderBox("Go", goX, goY)) << Logs();
  const std::vector<Window> known = KnownWindows();
  x_.Click(window.x + priceX, window.y + priceY);
  x_.Key("a", {"Control_L"});
  x_.Type("0.37");
  Snap("complex-order-price-typed", &window);
  x_.Click(window.x + goX, window.y + goY);
  XWin confirmation;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200; },
                            confirmation))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(confirmation));
  Snap("complex-order-confirmation", &confirmation);
  // Yes has the focus.
  x_.Key("Return");
  if (!XDriver::PollUntil([&] { return Gone(confirmation); }, 10s))
    x_.Click(confirmation.x + confirmation.width / 8, confirmation.y + confirmation.height - 18);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(confirmation); }, kDeadline));

  // The order's line on the wire and the executor's acknowledgement: the typed price.
  const std::regex sent("CreateOrder\\((?:demo|DEMO1)\\): C +0 +[0-9]+demo +1B +0\\.3700000000");
  EXPECT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), sent); }, kDeadline)) << Logs();
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return std::regex_search(Logs(), std::regex("Received\\(Executor (?:demo|DEMO1)\\): .*SENT +1B +0\\.3700000000")); },
      kDeadline))
      << Logs();
  Snap("complex-order-sent", &window);
  ASSERT_TRUE(app_.Running()) << AppErr();
}

// The trader's trial of a typed net price, over and over while the market moves: the price
// typed over the legs', Tab, Go at once or once the market has moved on the window, Yes on
// the confirmation; each order the executor receives carries the price typed for it, never
// the legs' from before. NB_ROAD_PRICE_TRIALS sets the trials of one run.
class ComplexOrderRoadTest : public RoadTest {
 protected:
  // The complex order window on AAPL with a 22/24 call vertical built from its leg rows'
  // drops (the first expiration; buy the 22 call, sell the 24 call).
  void StartWithAVertical(XWin& window) {
    XWin frame, montage;
    StartLoggedIn(frame, montage, false, {"--config-data", ConfigWithComplexOrderWindow(root_).string()});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Complex Options Order Entry AAPL chain ready") > 0; },
                                   kDeadline))
        << Logs();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.x == 20 && w.y == 450 && w.width == 900; }, window))
        << x_.Describe();
    const size_t legs[][2] = {{5, 0}, {7, 1}};  // strike entry (22.00, 24.00), side entry (Buy, Sell)
    for (int i = 0; i < 2; ++i) {
      const std::string row = "Leg " + std::to_string(i + 1) + " ";
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Type", 0)) << "type of leg " << i;  // Call
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Expiration", 0)) << "expiration of leg " << i;
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Strike", legs[i][0])) << "strike of leg " << i;
      ASSERT_TRUE(ChooseComplexOrderEntry(window, row + "Side", legs[i][1])) << "side of leg " << i;
    }
  }
  // The prices of the complex orders the program sent, in order.
  std::vector<std::string> SentPrices() {
    const std::string logs = Logs();
    static const std::regex sent("CreateOrder\\((?:demo|DEMO1)\\): C +0 +[0-9]+demo +1B +([0-9]+\\.[0-9]+)");
    std::vector<std::string> prices;
    for (auto it = std::sregex_iterator(logs.begin(), logs.end(), sent); it != std::sregex_iterator(); ++it)
      prices.push_back((*it)[1]);
    return prices;
  }
};

TEST_F(ComplexOrderRoadTest, ATypedNetPriceTabbedOutOfIsSentAsTypedWhileTheMarketMoves) {
  XWin window;
  StartWithAVertical(window);
  if (HasFatalFailure()) return;
  const char* asked = std::getenv("NB_ROAD_PRICE_TRIALS");
  const int trials = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 6;
  int priceX = 0, priceY = 0, goX = 0, goY = 0;
  ASSERT_TRUE(ComplexOrderBox("Net Price", priceX, priceY)) << Logs();
  ASSERT_TRUE(ComplexOrderBox("Go", goX, goY)) << Logs();
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial + 1));
    char price[16];
    std::snprintf(price, sizeof price, "0.%02d", 50 + trial % 40);
    const size_t before = SentPrices().size();
    x_.Click(window.x + priceX, window.y + priceY);
    x_.Key("a", {"Control_L"});
    x_.Type(price);
    x_.Key("Tab");
    // Go at once, or once the window has drawn the market's next move, or its third (about a
    // second of the moving market), in turn.
    for (int change = 0; change < (trial % 3 == 2 ? 3 : trial % 3); ++change) {
      const Shot before = x_.GrabWindow(window);
      XDriver::PollUntil([&] { return x_.GrabWindow(window).rgb != before.rgb; }, 10s);
    }
    const std::vector<Window> known = KnownWindows();
    x_.Click(window.x + goX, window.y + goY);
    XWin confirmation;
    ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200; },
                              confirmation))
        << x_.Describe() << Logs();
    ASSERT_TRUE(WaitUntilStill(confirmation));
    if (trial == 0) Snap("typed-price-confirmation", &confirmation);
    x_.Key("Return");  // Yes has the focus
    if (!XDriver::PollUntil([&] { return Gone(confirmation); }, 10s))
      x_.Click(confirmation.x + confirmation.width / 8, confirmation.y + confirmation.height - 18);
    ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(confirmation); }, kDeadline));
    ASSERT_TRUE(XDriver::PollUntil([&] { return SentPrices().size() > before; }, kDeadline)) << Logs();
    const std::vector<std::string> sent = SentPrices();
    EXPECT_DOUBLE_EQ(std::stod(sent.back()), std::stod(price)) << "typed " << price << ", sent " << sent.back();
  }
  ASSERT_TRUE(app_.Running()) << AppErr();
}
