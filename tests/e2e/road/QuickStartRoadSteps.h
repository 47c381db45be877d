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

  // The simulator it started: a process of this test's data folder running nimbrel-sim.
  auto simulators = [&] {
    std::vector<pid_t> found;
    const std::string mark = "NB_DATA_DIR=" + (root_ / "data").string();
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code linkError;
      const fs::path exe = fs::read_symlink(e.path() / "exe", linkError);
      if (linkError || exe.filename() != "nimbrel-sim") continue;
      std::string environ = nbtest::ReadFile(e.path() / "environ");
      std::replace(environ.begin(), environ.end(), '\0', '\n');
      if (("\n" + environ).find("\n" + mark + "\n") != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
  };
  ASSERT_EQ(simulators().size(), 1u);

  // Ctrl-C in the terminal: the whole foreground group gets SIGINT.
  const pid_t group = app_.Pid();
  ASSERT_EQ(::kill(-group, SIGINT), 0);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline)) << "scripts/run did not end";
  const std::string logs = Logs();
  // The workstation took the signal as its orderly stop and logged out of a simulator that was
  // still there.
  EXPECT_NE(logs.find("Signal SIGINT"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("no configuration connection at logout"), std::string::npos) << logs;
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  // Nothing it started is left: the simulator ended with it.
  EXPECT_TRUE(XDriver::PollUntil([&] { return simulators().empty(); }, kDeadline)) << "the simulator outlived scripts/run";
}
