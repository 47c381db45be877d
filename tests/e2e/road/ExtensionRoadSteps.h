// The extension runner on the road: a saved layout holds a "Gray Box" window for the sample
// extension in the montage's group. Start, chosen on the window, loads the sample on its own
// thread; it logs its start, is told the group's symbol (AAPL) and shows its line in the
// window; Stop unloads it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the runner window added to the first page's layout.
fs::path ConfigWithGrayBox(const fs::path& folder) {
  std::string text = nbtest::ReadFile(fs::path(NB_SIM_DATA_DIR) / "config-demo.txt");
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "UserRightsGrayBox|1\n";
  text += std::string("Detached0|2|Gray Box`20:V1:DN:") + NB_SAMPLE_EXTENSION + ",LK:1_960r_120r_1460r_420r_0_0_0_0_0_1_0\n";
  const fs::path path = folder / "config-graybox.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_F(RoadTest, TheRunnerWindowStartsTheSampleExtensionWhichSeesTheGroupsSymbol) {
  StartSim(false, {"--config-data", ConfigWithGrayBox(root_).string()});
  if (HasFatalFailure()) return;
  SetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err"));
  XWin runner;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 500 && w.height == 300; }, runner))
      << x_.Describe() << AppErr() << Logs();
  ASSERT_TRUE(WaitUntilStill(runner));
  Snap("graybox-stopped", &runner);
  EXPECT_EQ(Logs().find("NBAPIHost sample:"), std::string::npos) << "started without being asked";
  // "Start" is the left half of the choice at the header's right end, under the caption.
  const std::string started = "sample API version 1.6.2.3 started";
  bool running = false;
  for (int dx = 95; dx >= 80 && !running; dx -= 5) {
    x_.Click(runner.x + runner.width - dx, runner.y + 23);
    running = XDriver::PollUntil([&] { return Logs().find(started) != std::string::npos; }, 3s);
  }
  Snap("graybox-start-chosen", &runner);
  ASSERT_TRUE(running) << Logs() << AppErr();
  // The sample is told the group's symbol and logs it; its own line shows in the window.
  ASSERT_TRUE(XDriver::PollUntil([&] { return Logs().find("linked AAPL") != std::string::npos; }, kDeadline))
      << Logs();
  ASSERT_TRUE(WaitUntilStill(runner));
  Snap("graybox-started", &runner);
  // Stop, the right half: the library is unloaded.
  bool stopped = false;
  for (int dx = 40; dx >= 25 && !stopped; dx -= 5) {
    x_.Click(runner.x + runner.width - dx, runner.y + 23);
    stopped = XDriver::PollUntil([&] { return Logs().find("sample stopped") != std::string::npos; }, 3s);
  }
  ASSERT_TRUE(stopped) << Logs();
  ASSERT_TRUE(WaitUntilStill(runner));
  Snap("graybox-unloaded", &runner);
}
