// The road when the executor goes away: the program reaches the simulator's executor through
// a relay; once the executor has logged the trader on, the relay cuts the link and refuses
// new connections. The trader is told in a warning box, the program keeps running, and the
// box closes on Return.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheTraderIsToldWhenTheExecutorIsLost) {
  road::TcpRelay relay;
  StartDemoThroughExecutorRelay(relay);
  if (HasFatalFailure()) return;
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame))
      << x_.Describe() << AppErr();
  // The executor has answered the logon through the relay.
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return relay.Accepted() > 0 && Logs().find("Received(Executor demo)") != std::string::npos; },
      kDeadline))
      << Logs() << AppErr();
  // The demo layout's montage and ticket may come up after that: they are counted among the
  // known windows below only once they are there, so that the box is the one new window.
  XWin montage, ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe();
  const std::string lost = "Warning: Connection to executor server has been lost";
  EXPECT_EQ(AppErr().find(lost), std::string::npos);
  std::vector<Window> known;
  for (auto& w : x_.Windows()) known.push_back(w.id);

  relay.Cut();
  ASSERT_TRUE(XDriver::PollUntil([&] { return AppErr().find(lost) != std::string::npos; }, kDeadline))
      << Logs() << AppErr();
  // The box is a window of its own, smaller than the frame.
  XWin box;
  ASSERT_TRUE(WaitForWindow(
      [&](const XWin& w) {
        return std::find(known.begin(), known.end(), w.id) == known.end() && w.width > 100 && w.height > 40 &&
               w.width < frame.width;
      },
      box))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(box)) << x_.Describe();
  Snap("executor-lost");
  // One box however often the program tries the executor again.
  EXPECT_EQ(Count(AppErr(), lost), 1u) << AppErr();
  EXPECT_TRUE(app_.Running()) << AppErr();
  x_.Key("Return");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(box); }, kDeadline)) << x_.Describe();
  Snap("executor-lost-closed");
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// The executor link breaks for a while: the warning box comes up and the trader leaves it
// standing. Under it the program goes on as it must: it connects again through the relay, the
// executor logs the account on again, a fill that another device of the account takes is
// booked, and the orderly stop that SIGTERM asks for takes the box down and ends the program
// with the position counted.
TEST_F(RoadTest, UnderTheLostExecutorWarningTheAccountLogsOnAgainBooksAFillAndStopsInOrder) {
  road::TcpRelay relay;
  StartDemoThroughExecutorRelay(relay);
  if (HasFatalFailure()) return;
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame))
      << x_.Describe() << AppErr();
  const std::string logon = "LOGON+";
  ASSERT_TRUE(XDriver::PollUntil([&] { return relay.Accepted() > 0 && Count(Logs(), logon) > 0; }, kDeadline))
      << Logs() << AppErr();
  XWin montage, ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe();
  const std::vector<Window> known = KnownWindows();
  const size_t logons = Count(Logs(), logon);

  relay.Drop();
  const std::string lost = "Warning: Connection to executor server has been lost";
  ASSERT_TRUE(XDriver::PollUntil([&] { return AppErr().find(lost) != std::string::npos; }, kDeadline))
      << Logs() << AppErr();
  XWin box;
  ASSERT_TRUE(WaitForWindow(
      [&](const XWin& w) { return !Among(known, w) && w.width > 100 && w.height > 40 && w.width < frame.width; },
      box))
      << x_.Describe();
  // Logged on again through the relay, the box still standing.
  ASSERT_TRUE(XDriver::PollUntil([&] { return relay.Accepted() > 1 && Count(Logs(), logon) > logons; }, kDeadline))
      << Logs() << AppErr();
  EXPECT_FALSE(Gone(box)) << x_.Describe();
  // Another device of the account buys 100 at the offer; the fill reaches the program.
  ASSERT_TRUE(sim_.Tell("order demo AAPL B 100 22.27"));
  ASSERT_TRUE(XDriver::PollUntil([&] { return SimOut().find("order entered") != std::string::npos; }, kDeadline))
      << SimOut();
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):.*AAPL +100B.*EXECUTED");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), executed); }, kDeadline)) << Logs();
  Snap("executor-back-box-standing");
  EXPECT_FALSE(Gone(box)) << x_.Describe();
  EXPECT_EQ(Count(AppErr(), lost), 1u) << AppErr();

  // The stop with the box still up: it goes, the program ends in order, the fill counted.
  app_.Signal(SIGTERM);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline)) << AppErr();
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  EXPECT_NE(Logs().find("Shutdown Terminating, orders: 0, positions: 1"), std::string::npos) << Logs();
}
