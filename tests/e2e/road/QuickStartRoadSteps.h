// The README's first command as a newcomer runs it: scripts/run starts the simulator and the
// workstation, which logs the demo trader in and streams the demo layout's montage; Ctrl-C
// (SIGINT to the terminal's process group) ends both in order.
// Included from RoadTest.cpp, inside its namespace, after the fixture.

TEST_F(RoadTest, TheRunScriptLogsTheDemoTraderInToTheStreamingMontageAndCtrlCEndsIt) {
  // The tree this test was built in, run as it is: scripts/run builds nothing with NB_BUILD_DIR.
  std::vector<std::string> env = env_;
  env.push_back(std::string("NB_BUILD_DIR=") + NB_BUILD_ROOT);
  ASSERT_TRUE(app_.Start({"/bin/bash", NB_SOURCE_ROOT "/scripts/run"}, env, results_ / "app.out", results_ / "app.err"));

  XWin frame, montage;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return Logs().find("WINDOWS: Quote2 window created") != std::string::npos; },
                                 kDeadline))
      << Logs() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << AppErr();
  Snap("run-script-montage");

  // Ctrl-C in the terminal: the whole foreground group gets SIGINT.
  const pid_t group = app_.Pid();
  ASSERT_EQ(::kill(-group, SIGINT), 0);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline)) << "scripts/run did not end";
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  // Nothing it started is left: the simulator ended with it.
  EXPECT_TRUE(XDriver::PollUntil([&] { return ::kill(-group, 0) != 0 && errno == ESRCH; }, kDeadline))
      << "a process of scripts/run outlived it";
  // The program took the signal as its orderly stop.
  EXPECT_NE(Logs().find("SIGINT"), std::string::npos) << Logs();
}
