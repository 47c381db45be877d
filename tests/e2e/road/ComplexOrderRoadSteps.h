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
