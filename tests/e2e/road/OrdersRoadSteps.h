// The orders window on the road: a saved layout holds one below the demo montage, with the
// rows' cancel buttons on. A key over the montage buys below the bid, so the order rests at
// the simulated executor and its row appears; a click selects the row and the price-step key
// replaces it a cent higher; the row's cancel button cancels the replacement.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with an orders window, two keys and the cancel buttons added.
fs::path ConfigWithOrdersWindow(const fs::path& folder) {
  return DemoConfigWith(folder / "config-orders.txt",
                        "UserCommands|BuyBelow|Custom:BID:1,MM:ARCA,PB:1,THROUGH:-0.50,OCS:S/100,TIF:99999\n"
                        "CommandMap|7471104|BuyBelow\n"                // F3
                        "CommandMap|7536640|IncrementOrderOnePenny\n"  // F4
                        "showCancelButtonsOrderWnd|1\n"
                        "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n");
}

// Bright pixels (the rows' texts) in a shot.
int BrightCount(const Shot& s) {
  int n = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      if ((c >> 16) > 150 || ((c >> 8) & 0xFF) > 150 || (c & 0xFF) > 150) ++n;
    }
  return n;
}

TEST_F(RoadTest, TheOrdersWindowShowsStepsAndCancelsARestingOrder) {
  XWin montage, orders;
  StartWithMontageAndOrders(ConfigWithOrdersWindow(root_), montage, orders);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(orders));
  // The rows' band: below the caption and the header.
  const int rowsTop = orders.y + 34, rowHeight = 14;
  const int emptyRows = BrightCount(x_.Grab(orders.x + 20, rowsTop, orders.width - 60, 3 * rowHeight));

  // F3 over the montage: 100 at the bid less 50 cents, resting at the executor.
  x_.Click(montage.x + montage.width / 2, montage.y + montage.height - 40);
  x_.Key("F3");
  const std::regex sent("Received\\(Executor (?:demo|DEMO1)\\): +([0-9]+) .*AAPL .*SENT +100B +21\\.74");
  std::string firstId;  // copied out: a match points into the log text it was found in
  std::string logs;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        logs = Logs();
        std::smatch first;
        if (!std::regex_search(logs, first, sent)) return false;
        firstId = first[1];
        return true;
      },
      kDeadline))
      << Logs() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return BrightCount(x_.Grab(orders.x + 20, rowsTop, orders.width - 60, rowHeight)) > emptyRows + 100; },
      kDeadline))
      << "no row for the order";
  Snap("orders-resting");

  // Its row selected, F4 steps it a cent: a cancel for replacement, then the new price.
  x_.Click(orders.x + 300, rowsTop + rowHeight / 2);
  x_.Key("F4");
  const std::regex stepped("source: order_row_inc");
  const std::regex replaced("Received\\(Executor (?:demo|DEMO1)\\): +([0-9]+) .*AAPL .*SENT +100B +21\\.75");
  std::smatch second;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        logs = Logs();
        return std::regex_search(logs, stepped) && std::regex_search(logs, second, replaced);
      },
      kDeadline))
      << Logs() << AppErr();
  EXPECT_NE(firstId, second[1]) << "a new order";
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        return BrightCount(x_.Grab(orders.x + 20, rowsTop + rowHeight, orders.width - 60, rowHeight)) >
               emptyRows / 3 + 100;
      },
      kDeadline))
      << "no row for the replacement";
  Snap("orders-stepped");

  // The replacement's cancel button, at the right end of its row.
  const size_t cancels = Count(Logs(), "source: order_window");
  x_.Click(orders.x + orders.width - 14, rowsTop + rowHeight + rowHeight / 2);
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        logs = Logs();
        return Count(logs, "source: order_window") > cancels && Count(logs, "CANCELED") >= 2;
      },
      kDeadline))
      << Logs() << AppErr();
  EXPECT_NE(Logs().find("Order Wnd: Cancel Row Button"), std::string::npos);
  Snap("orders-cancelled");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
