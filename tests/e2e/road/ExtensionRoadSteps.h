// The extension runner on the road: a saved layout holds a "Gray Box" window for the sample
// extension in the montage's group. Start, chosen on the window, loads the sample on its own
// thread; it logs its start, is told the group's symbol (AAPL) and shows its line in the
// window; Stop unloads it. The trading variant, told the symbol, buys through its account:
// the order goes out and the extension sees it working at the simulated executor.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the runner window for the library added to the first page's layout.
fs::path ConfigWithGrayBox(const fs::path& folder, const std::string& library = NB_SAMPLE_EXTENSION) {
  // The window's text is the first '_'-separated field of its state: its own '_' are escaped.
  std::string escaped;
  for (char c : library) escaped += c == '_' ? std::string("\\5F") : std::string(1, c);
  return DemoConfigWith(folder / "config-graybox.txt", "UserRightsGrayBox|1\n"
                                                        "Detached0|2|Gray Box`20:V1:DN:" +
                                                            escaped + ",LK:1_960r_120r_1460r_420r_0_0_0_0_0_1_0\n");
}

// The road with a runner window for a library in the saved layout.
class RunnerRoad : public RoadTest {
 protected:
  // The simulator with that layout, the program logged on, the runner window shown and still.
  void StartWithRunner(const std::string& library) {
    StartSimAndSetInts(false, {"--config-data", ConfigWithGrayBox(root_, library).string()});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartDemoProgram());
    ASSERT_TRUE(WaitForWindow(
        [&](const XWin& w) { return (w.width == 500 && w.height == 300) || !Hopeless().empty(); }, runner_))
        << x_.Describe() << AppErr() << Logs();
    ASSERT_EQ(Hopeless(), "");
    ASSERT_TRUE(WaitUntilStill(runner_));
  }
  // Why the runner's lines can no longer come: the library's refusal as the log has it, or the
  // program's end. Empty while they still may.
  std::string Hopeless() {
    const std::string logs = Logs();
    if (const size_t at = logs.find("Unable to load "); at != std::string::npos) {
      const size_t newline = logs.rfind('\n', at), begin = newline == std::string::npos ? 0 : newline + 1;
      const size_t end = logs.find('\n', at);
      return logs.substr(begin, end == std::string::npos ? end : end - begin);
    }
    if (!app_.Running()) return "the program ended (" + std::to_string(app_.Code()) + "): " + AppErr();
    return {};
  }
  // Waits until the log shows the line, or fails at once with why it no longer can.
  bool UntilLogged(const std::string& line, std::chrono::seconds bound) {
    std::string hopeless;
    const bool seen = XDriver::PollUntil(
        [&] { return Logs().find(line) != std::string::npos || !(hopeless = Hopeless()).empty(); }, bound);
    const bool logged = seen && Logs().find(line) != std::string::npos;
    if (!logged && !hopeless.empty()) ADD_FAILURE() << "no \"" << line << "\": " << hopeless;
    return logged;
  }
  // Clicks at dx from the window's right end, under the caption, until the log shows the line
  // (the choice's halves: Start at the left, Stop at the right).
  bool ChooseUntilLogged(int from, int to, const std::string& line) {
    bool seen = false;
    for (int dx = from; dx >= to && !seen && Hopeless().empty(); dx -= 5) {
      x_.Click(runner_.x + runner_.width - dx, runner_.y + 23);
      seen = UntilLogged(line, 3s);
    }
    return seen;
  }
  XWin runner_;
};

TEST_F(RunnerRoad, TheRunnerWindowStartsTheSampleExtensionWhichSeesTheGroupsSymbol) {
  ASSERT_NO_FATAL_FAILURE(StartWithRunner(NB_SAMPLE_EXTENSION));
  XWin& runner = runner_;
  Snap("graybox-stopped", &runner);
  EXPECT_EQ(Logs().find("NBAPIHost sample:"), std::string::npos) << "started without being asked";
  const bool running = ChooseUntilLogged(95, 80, "sample API version 1.6.2.3 started");
  Snap("graybox-start-chosen", &runner);
  ASSERT_TRUE(running) << Logs() << AppErr();
  // The sample is told the group's symbol and logs it; its own line shows in the window.
  ASSERT_TRUE(UntilLogged("linked AAPL", kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(runner));
  Snap("graybox-started", &runner);
  // Stop: the library is unloaded.
  ASSERT_TRUE(ChooseUntilLogged(40, 25, "sample stopped")) << Logs();
  ASSERT_TRUE(WaitUntilStill(runner));
  Snap("graybox-unloaded", &runner);
}

TEST_F(RunnerRoad, TheTradingSampleBuysTheGroupsSymbolAndSeesItsOrderWork) {
  ASSERT_NO_FATAL_FAILURE(StartWithRunner(NB_SAMPLE_TRADER_EXTENSION));
  ASSERT_TRUE(ChooseUntilLogged(95, 80, "sample_trader API version 1.6.2.3 started"))
      << Logs() << AppErr();
  // Told AAPL, it buys 100 at 10.00 through its account; the executor acknowledges the order
  // and the extension's mirror shows it working.
  ASSERT_TRUE(UntilLogged("order working AAPL 100", kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(runner_));
  Snap("graybox-trader-working", &runner_);
}
