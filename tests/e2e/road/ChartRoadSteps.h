// The chart on the road: a saved layout holds a chart beside the demo montage, in its group;
// it draws the simulator's daily bars of AAPL in the style's up and down colours and follows
// the moving market. A chart opened from "New" draws too once a symbol is typed into it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with a chart added to the first page's layout.
fs::path ConfigWithChart(const fs::path& folder) {
  std::string text = nbtest::ReadFile(fs::path(NB_SIM_DATA_DIR) / "config-demo.txt");
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "Detached0|2|NB Chart`20:V1:LI:0_500r_440r_1126r_765r_0_0_0_0_0_1_0\n";
  const fs::path path = folder / "config-chart.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_F(RoadTest, AChartDrawsTheSimulatorsBarsAndFollowsItsTrades) {
  StartSim(false, {"--config-data", ConfigWithChart(root_).string()});
  if (HasFatalFailure()) return;
  SetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err"));
  XWin chart;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 626 && w.height == 325; }, chart))
      << x_.Describe() << AppErr();
  // Up and down candles of the day bars (0x64E164 and 0x3232FF as COLORREFs).
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        Shot s = x_.GrabWindow(chart);
        return ColourCount(s, 0x64E164) > 300 && ColourCount(s, 0xFF3232) > 300;
      },
      kDeadline))
      << Logs();
  Snap("chart-from-layout", &chart);
  // The history came from the chart server: its login, then the request of the montage's symbol.
  EXPECT_NE(Logs().find("HistChart"), std::string::npos) << Logs();
  // The newest bar follows the market: the right end of the price pane changes.
  const int x = chart.x + chart.width - 130, y = chart.y + 30, w = 60, h = 180;
  const Shot before = x_.Grab(x, y, w, h);
  EXPECT_TRUE(WaitForChange(x, y, w, h, before)) << "the newest bar stood still";
  Snap("chart-following", &chart);
}
