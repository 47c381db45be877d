// The road when the executor goes away: the program reaches the simulator's executor through
// a relay; once the executor has logged the trader on, the relay cuts the link and refuses
// new connections. The trader is told in a warning box, the program keeps running, and the
// box closes on Return.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheTraderIsToldWhenTheExecutorIsLost) {
  StartSim(true);
  if (HasFatalFailure()) return;
  road::TcpRelay relay;
  ASSERT_TRUE(relay.Start(std::stoi(executorPort_)));
  executorPort_ = std::to_string(relay.Port());
  SetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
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
