// The ticker alert window on the road: "New" › "Ticker Alert" opens the window, which starts
// the ticker alert connection; the simulator's stream of new highs and lows fills its rows.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TickerAlertsFromTheSimulatorFillTheTickerAlertWindow) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--talert-rate", "20"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  const std::vector<Window> known = KnownWindows();
  auto isTickerWindow = [&](const XWin& w) {
    return !Among(known, w) && w.width >= 300 && w.width < 400 && w.height >= 200 && w.height < 300;
  };
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Ticker Alert", [&] {
    for (auto& w : x_.Windows())
      if (isTickerWindow(w)) return true;
    return false;
  })) << x_.Describe() << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow(isTickerWindow, window)) << x_.Describe();
  // Below the header: the rows arrive as the lines do, the newest cascading in.
  const int gridX = window.x + 4, gridY = window.y + window.height / 2, gridW = window.width - 8,
            gridH = window.height / 2 - 8;
  const Shot empty = x_.Grab(gridX, gridY, gridW, gridH);
  ASSERT_TRUE(WaitForChange(gridX, gridY, gridW, gridH, empty)) << "no rows" << AppErr();
  const Shot first = x_.Grab(gridX, gridY, gridW, gridH);
  EXPECT_TRUE(WaitForChange(gridX, gridY, gridW, gridH, first)) << "the rows stood still";
  Snap("ticker-alert", &window);
}
