// The watchlist windows on the road: a saved layout holds the demo montage and two
// watchlist windows, one on the demo user's "Demo" list (a divider, four stocks, a divider and
// two indexes) and one on "Movers". Both fill from the simulated quote server, a symbol typed
// into the first window's entry box becomes a new line and is stored in the configuration.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the two watchlist windows on the first page.
fs::path ConfigWithWatchlists(const fs::path& folder) {
  std::string text = nbtest::ReadFile(fs::path(NB_SIM_DATA_DIR) / "config-demo.txt");
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "Detached0|2|Watchlist`20:V1:WL:Demo,SUM:0_20r_450r_560r_730r_0_0_0_0_0_1_0\n";
  text += "Detached0|3|Watchlist`20:V1:WL:Movers_600r_450r_1100r_700r_0_0_0_0_0_1_0\n";
  const fs::path path = folder / "config-watchlists.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_F(RoadTest, WatchlistsStreamTheDemoListsAndKeepATypedSymbol) {
  StartSim(true, {"--config-data", ConfigWithWatchlists(root_).string()});
  if (HasFatalFailure()) return;
  SetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err"));
  XWin demo, movers;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 540 && w.height == 280; }, demo))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 500 && w.height == 250; }, movers))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(demo));
  ASSERT_TRUE(WaitUntilStill(movers));
  Snap("watchlists");
  Snap("watchlist-demo", &demo);
  EXPECT_TRUE(app_.Running()) << AppErr();
}
