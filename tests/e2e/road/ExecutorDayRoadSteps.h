// The road when the executor starts its day again: the program reaches the simulator's
// executor through a relay; after a fill of the first day the relay is turned to a second
// simulator, whose executor begins a new day (its sequences from the start, its order numbers
// afresh) and sends a share more than its first order asked. The account logs on again and
// is told the server's day was reset (the link's loss in a box the trader closes); the new day's fill is booked, not refused as a repeat;
// the share beyond the order is refused with an error line; the orderly stop counts one
// position and nothing working.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, AnExecutorsNewDayIsBookedAndAShareBeyondItsOrderRefused) {
  road::TcpRelay relay;
  StartDemoThroughExecutorRelay(relay);
  if (HasFatalFailure()) return;
  XWin montage, ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();

  const std::regex sent("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B");
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):.*AAPL +100B +[0-9.]+.*EXECUTED");
  const auto count = [&](const std::regex& line) {
    const std::string logs = Logs();
    return static_cast<long>(std::distance(std::sregex_iterator(logs.begin(), logs.end(), line), std::sregex_iterator()));
  };
  // Go pressed until the day's order goes out (the ticket keeps its price and size).
  const auto buy = [&](long orders) {
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      x_.Click(ticket.x + 333, ticket.y + 198);
      if (XDriver::PollUntil([&] { return count(sent) >= orders; }, 10s)) return true;
    }
    return false;
  };

  // The first day: the ticket's buy of 100 AAPL at the offer fills.
  ASSERT_TRUE(ClickUntilChanged(ticket, montage.x + montage.width * 280 / 460, montage.y + 118));
  ASSERT_TRUE(buy(1)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return count(executed) == 1; }, kDeadline)) << Logs() << AppErr();

  // The second simulator: the demo executor's accounts and liquidity, its first fill a share over.
  const fs::path data = root_ / "executor-new-day.txt";
  std::ofstream(data, std::ios::binary) << nbtest::ReadFile(fs::path(NB_SIM_DATA_DIR) / "executor-demo.txt")
                                        << "\nfault overfill\n";
  RoadProcess newDay;
  ASSERT_TRUE(newDay.Start({NB_SIM, "--config-port", "0", "--executor-port", "0", "--still", "--executor-data",
                            data.string()},
                           env_, results_ / "sim2.out", results_ / "sim2.err"));
  std::string port;
  const std::regex executorLine("(^|\n)executor ([0-9]+)\n");
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string out = nbtest::ReadFile(results_ / "sim2.out");
        std::smatch m;
        if (!std::regex_search(out, m, executorLine)) return false;
        port = m[2];
        return true;
      },
      kDeadline))
      << nbtest::ReadFile(results_ / "sim2.err");
  const int accepted = relay.Accepted();
  const size_t logons = Count(Logs(), "LOGON+");
  const std::vector<Window> known = KnownWindows();
  relay.Redirect(std::stoi(port));
  // The link's loss is told in a box of its own; the trader closes it with Return.
  const std::string lost = "Warning: Connection to executor server has been lost";
  ASSERT_TRUE(XDriver::PollUntil([&] { return AppErr().find(lost) != std::string::npos; }, kDeadline))
      << Logs() << AppErr();
  XWin box;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 100 && w.height > 40; }, box))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(box)) << x_.Describe();
  x_.Key("Return");
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(box); }, kDeadline)) << x_.Describe();

  // Logged on to the new day (the box closed above, the link's logon counted again).
  ASSERT_TRUE(XDriver::PollUntil([&] { return relay.Accepted() > accepted && Count(Logs(), "LOGON+") > logons; },
                                 kDeadline))
      << Logs() << AppErr();

  // The new day's buy: its fill is booked, not refused as a repeat of the day before; the
  // share beyond the order is refused.
  ASSERT_TRUE(buy(2)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return count(executed) == 2; }, kDeadline)) << Logs() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return Logs().find("ERROR. Execution refused, it fills more than its order.") != std::string::npos; },
      kDeadline))
      << Logs();
  EXPECT_EQ(Count(Logs(), "Duplicate execution"), 0u) << Logs();
  EXPECT_EQ(Count(Logs(), "OUTOFSEQUENCE"), 0u) << Logs();
  // The account closed the day before it and said so.
  EXPECT_NE(Logs().find("Executor day restarted"), std::string::npos) << Logs();
  Snap("executor-new-day");

  // The orderly stop: the two days' fills one position, nothing working.
  app_.Signal(SIGTERM);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline)) << AppErr();
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  EXPECT_NE(Logs().find("Shutdown Terminating, orders: 0, positions: 1"), std::string::npos) << Logs();
  newDay.Signal(SIGTERM);
  XDriver::PollUntil([&] { return !newDay.Running(); }, 20s);
  newDay.Kill();
}
