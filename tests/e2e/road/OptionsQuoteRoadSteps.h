// The options quote window on the road: "New" opens it in the montage's group; the simulator's
// chain of AAPL arrives, its first expiration is chosen at once (the demo's auto-fill) with
// the call nearest the underlier's price, and the window quotes that option. Its ticket takes
// the option's bid as the price (a setting of this run); BUY goes through the launcher's
// confirmation to the simulated executor, the order rests there as the window's own order
// and "X" (Cxl) cancels it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the options ticket priced from the option's bid, without the
// hot button bar (the ticket's buttons are clicked at the window's foot).
fs::path ConfigWithOptionBidPrice(const fs::path& folder) {
  std::istringstream demo(nbtest::ReadFile(fs::path(NB_SIM_DATA_DIR) / "config-demo.txt"));
  std::string text;
  for (std::string line; std::getline(demo, line);)
    if (line.rfind("OpLvl2HotBtn", 0) != 0) text += line + '\n';
  text += "OpLvl2DefaultToBid|1\n";
  const fs::path path = folder / "config-options.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_F(RoadTest, OptionsQuoteWindowQuotesTheChainsCallAndTradesIt) {
  StartSim(false, {"--config-data", ConfigWithOptionBidPrice(root_).string()});
  if (HasFatalFailure()) return;
  SetInts();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err"));
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();

  const std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Option Level 2",
                            [&] { return Count(Logs(), "WINDOWS: Option Level 2 window created") > 0; }))
      << Logs();
  XWin window;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200; }, window))
      << x_.Describe();
  // The chain's call nearest the montage's AAPL is quoted.
  const std::regex quoting("Option Level 2.*quoting (!AAPL/[0-9]{6}C[0-9.]+)");
  std::smatch found;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        return std::regex_search(logs, found, quoting);
      },
      kDeadline))
      << Logs();
  const std::string option = found[1];
  Snap("options-quote", &window);

  // The ticket takes the option's bid as its price.
  std::smatch priced;
  const std::regex pricedLine("Option Level 2 ticket price ([0-9]+\\.[0-9]+)");
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        return std::regex_search(logs, priced, pricedLine);
      },
      kDeadline))
      << Logs();
  const std::string price = priced[1];
  Snap("options-priced", &window);
  // BUY on the ticket's second row.
  const int bottom = window.y + window.height;
  const std::vector<Window> before = KnownWindows();
  x_.Click(window.x + 232, bottom - 22);
  // The launcher confirms the option order; Return sends it.
  XWin confirm;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.width > 150; }, confirm))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(confirm));
  Snap("options-confirm", &confirm);
  x_.Key("Return");
  // The executor's line carries the symbol's first six characters.
  const std::regex sentLine("Received\\(Executor demo\\): .*!AAPL/ .*SENT +1B +" +
                            std::regex_replace(price, std::regex("[.]"), "\\.") + "0*\\b");
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        return std::regex_search(logs, sentLine);
      },
      kDeadline))
      << Logs();
  Snap("options-own-order", &window);
  // Cxl cancels the resting order.
  const size_t canceled = Count(Logs(), "CANCELED");
  x_.Click(window.x + 352, bottom - 52);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "CANCELED") > canceled; }, kDeadline)) << Logs();
  Snap("options-canceled", &window);
}
