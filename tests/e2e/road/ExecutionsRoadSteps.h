// The executions windows on the road: a saved layout holds the demo montage, a hot button
// bar and two executions windows below them, one in the "Basic" view and one ("Requirements")
// in the "Strategy" view. Before any fill both lists are empty; a click on the bar's button
// buys at the offer, the simulated executor fills it, and both windows show it: the fill as a
// line of the basic view, the new lot as a leg of the buying-power model.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the bar and the two executions windows on the first page.
fs::path ConfigWithExecutionsWindows(const fs::path& folder) {
  return DemoConfigWith(folder / "config-executions.txt",
                        "Detached0|2|HotButtons`20:V1:LI:0,CN:ARCABuyFull,DN:Buy ARCA,COLORS:16711680,FONTCOLORS:16777215"
                        "_960r_120r_1260r_220r_0_0_0_0_0_1_0\n"
                        "Detached0|3|Executions`20:V1:WM:0_20r_450r_740r_750r_0_0_0_0_0_1_0\n"
                        "Detached0|4|Requirements`20:V1:WM:2_760r_450r_1480r_750r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, TheExecutionsWindowsShowTheDaysFillAndItsLeg) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithExecutionsWindows(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage, bar, basic, strategy;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 300 && w.height == 100; }, bar))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 720 && w.height == 300 && w.x < 400; }, basic))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 720 && w.height == 300 && w.x > 400; }, strategy))
      << x_.Describe() << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(basic));
  ASSERT_TRUE(WaitUntilStill(strategy));
  Snap("executions-before");
  // The lists: their first lines, under the caption, the top bar and the header.
  const int listTop = 40, listHeight = 60;
  const Shot basicBefore = x_.Grab(basic.x, basic.y + listTop, basic.width, listHeight);
  const Shot strategyBefore = x_.Grab(strategy.x, strategy.y + listTop, strategy.width, listHeight);
  int x = 0, y = 0;
  ASSERT_TRUE(XDriver::PollUntil([&] { return FindBlueFace(x_.GrabWindow(bar), x, y); }, kDeadline))
      << "no button on the bar";
  x_.Click(bar.x + x, bar.y + y);
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):.*AAPL +100B +22\\.26.*EXECUTED");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), executed); }, kDeadline))
      << Logs() << AppErr();
  // The fill's line, and the lot's leg once the model has taken it (50 ms later).
  EXPECT_TRUE(WaitForChange(basic.x, basic.y + listTop, basic.width, listHeight, basicBefore))
      << "the basic view shows no line";
  EXPECT_TRUE(WaitForChange(strategy.x, strategy.y + listTop, strategy.width, listHeight, strategyBefore))
      << "the strategy view shows no leg";
  ASSERT_TRUE(WaitUntilStill(basic));
  ASSERT_TRUE(WaitUntilStill(strategy));
  Snap("executions-basic", &basic);
  Snap("executions-strategy", &strategy);
  Snap("executions-after");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
