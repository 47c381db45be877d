// A restart keeps what the trader had: an order filled before the program quits shows, once it
// has started again, the same time in the orders window and in the executions window (the
// day comes back from the configuration server's replay with the executor's times), and the
// demo montage comes back on its symbol.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with an orders window and an executions window below the montage.
fs::path ConfigWithOrdersAndExecutions(const fs::path& folder) {
  return DemoConfigWith(folder / "config-restart.txt",
                        "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n"
                        "Detached0|3|Executions`20:V1:_20r_720r_920r_980r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, ARestartKeepsTheMontagesSymbolAndTheTimesOfTheDaysOrders) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithOrdersAndExecutions(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  // The windows of the layout: the orders window above the executions window, both 900 wide.
  XWin montage, ticket, orders, executions;
  auto findWindows = [&] {
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
        << x_.Describe() << AppErr();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
        << x_.Describe();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260 && w.y < 600; }, orders))
        << x_.Describe();
    ASSERT_TRUE(
        WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260 && w.y >= 600; }, executions))
        << x_.Describe();
  };
  findWindows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();

  // A click on the ask side's first line fills the ticket; Go sends it and it fills.
  ASSERT_TRUE(ClickUntilChanged(ticket, montage.x + montage.width * 280 / 460, montage.y + 118));
  x_.Click(ticket.x + 333, ticket.y + 198);
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):.*AAPL +100B +[0-9.]+.*EXECUTED");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), executed); }, kDeadline))
      << Logs() << AppErr();

  // The time cells of the first row of each window: the orders window's first column, the
  // executions window's first column below its account line and header.
  const auto ordersTime = [&] { return x_.Grab(orders.x + 26, orders.y + 34, 86, 13); };
  const auto executionsTime = [&] { return x_.Grab(executions.x + 5, executions.y + 57, 67, 13); };
  const auto written = [](const Shot& s) { return WhiteCount(s) + BrightCount(s) > 40; };
  ASSERT_TRUE(XDriver::PollUntil([&] { return written(ordersTime()) && written(executionsTime()); }, kDeadline))
      << "no row with a time";
  ASSERT_TRUE(WaitUntilStill(orders));
  ASSERT_TRUE(WaitUntilStill(executions));
  Snap("restart-before");
  // The fill's row is drawn alike before and after (the order's row is the selected one before
  // only, on another background): its time cell is compared as it is.
  const Shot fillTimeBefore = executionsTime();
  // The frame's clock moves on before the stop, so that the start is in a later second than
  // the fill (a fill given the start's time shows another time).
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  const Shot clock = x_.Grab(frame.x + 900, frame.y + 2, 80, 18);
  ASSERT_TRUE(WaitForChange(frame.x + 900, frame.y + 2, 80, 18, clock)) << "the clock stands";

  // The orderly stop, then a start that logs in at once.
  app_.Signal(SIGTERM);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline));
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app2.out", results_ / "app2.err"));
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return nbtest::ReadFile(results_ / "app2.out").find("Logged in as demo") != std::string::npos; },
      kDeadline))
      << nbtest::ReadFile(results_ / "app2.err");
  findWindows();
  if (HasFatalFailure()) return;
  // The montage is back on its symbol: it streams the book again.
  const bool streams = XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline);
  Snap("restart-montage");
  EXPECT_TRUE(streams) << "the montage came back without its symbol";
  ASSERT_TRUE(XDriver::PollUntil([&] { return written(executionsTime()); }, kDeadline)) << "no fill after the restart";
  ASSERT_TRUE(WaitUntilStill(orders));
  ASSERT_TRUE(WaitUntilStill(executions));
  Snap("restart-after");
  EXPECT_TRUE(written(ordersTime())) << "the order lost its time";
  EXPECT_EQ(executionsTime().rgb, fillTimeBefore.rgb) << "the fill's time changed";
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// A stop that comes within the program's first second, while the configuration server is slow
// to answer the logout: the login's layout snapshot falls due while the program waits for the
// answer, after the windows were closed. The next start still brings every window back.
TEST_F(RoadTest, AStopWhileTheServerIsSlowToAnswerKeepsTheLayoutsWindows) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithOrdersAndExecutions(root_).string()});
  if (HasFatalFailure()) return;
  const auto layoutShown = [&](const char* when) {
    XWin orders, executions;
    EXPECT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260 && w.y < 600; }, orders))
        << when << ": " << x_.Describe();
    EXPECT_TRUE(
        WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260 && w.y >= 600; }, executions))
        << when << ": " << x_.Describe();
  };
  const fs::path snapshot = root_ / "data" / "demo.lli";
  ASSERT_TRUE(StartDemoProgram());
  layoutShown("the first start");
  if (HasFailure()) return;
  // The server holds its answers until the snapshot is written.
  sim_.Signal(SIGSTOP);
  const bool stopFirst = !fs::exists(snapshot);
  app_.Signal(SIGTERM);
  const bool written = XDriver::PollUntil([&] { return fs::exists(snapshot); }, kDeadline);
  sim_.Signal(SIGCONT);
  ASSERT_TRUE(written) << "no login snapshot";
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline));
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  if (!stopFirst) GTEST_SKIP() << "the snapshot was written before the stop";
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app2.out", results_ / "app2.err"));
  layoutShown("the start after the stop");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
