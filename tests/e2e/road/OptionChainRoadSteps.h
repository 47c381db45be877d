// The option chain on the road: "New" opens it in the montage's group; the simulator's chain
// of AAPL arrives and the window shows the strikes about AAPL's price with their quotes.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, OptionChainShowsTheSimulatorsChainAboutTheUnderlier) {
  StartSim(false);
  if (HasFatalFailure()) return;
  SetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err"));
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();

  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Option Chain",
                            [&] { return Count(Logs(), "WINDOWS: Option Chain window created") > 0; }))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 500 && w.height > 150; }, window))
      << x_.Describe();
  // Six strikes about AAPL's price in the nearest expiration (the window's defaults).
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Option Chain AAPL shows 6 strikes") > 0; }, kDeadline))
      << Logs();
  ASSERT_TRUE(WaitUntilStill(window));
  Snap("option-chain", &window);
}
