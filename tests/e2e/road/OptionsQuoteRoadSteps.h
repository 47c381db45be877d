// The options quote window on the road: "New" opens it in the montage's group; the simulator's
// chain of AAPL arrives, its first expiration is chosen at once (the demo's auto-fill) with
// the call nearest the underlier's price, and the window quotes that option. Its ticket takes
// the option's bid as the price (a setting of this run); BUY goes through the launcher's
// confirmation to the simulated executor, the order rests there as the window's own order
// and "X" (Cxl) cancels it. Then the demo's "Buy Ask" hot button fills the ticket at the ask
// and Enter sends it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration (with its option hot button bar) and the options ticket priced from
// the option's bid.
fs::path ConfigWithOptionBidPrice(const fs::path& folder) {
  return DemoConfigWith(folder / "config-options.txt", "OpLvl2DefaultToBid|1\n");
}

// The middle of the pixels in a part of the window (fractions of its size) that the test
// takes; false when fewer than a few are there.
bool FindPixels(const Shot& s, double left, double top, double right, double bottom,
                const std::function<bool(uint32_t r, uint32_t g, uint32_t b)>& take, int& x, int& y) {
  long sx = 0, sy = 0, n = 0;
  for (int j = static_cast<int>(top * s.height); j < static_cast<int>(bottom * s.height); ++j)
    for (int i = static_cast<int>(left * s.width); i < static_cast<int>(right * s.width); ++i) {
      const uint32_t c = s.At(i, j);
      if (take(c >> 16, (c >> 8) & 0xFF, c & 0xFF)) {
        sx += i;
        sy += j;
        ++n;
      }
    }
  if (n < 20) return false;
  x = static_cast<int>(sx / n);
  y = static_cast<int>(sy / n);
  return true;
}
bool Greenish(uint32_t r, uint32_t g, uint32_t b) { return g > 90 && r < 40 && b < 40; }
bool Reddish(uint32_t r, uint32_t g, uint32_t b) { return r > 90 && g < 40 && b < 40; }

// The ticket's rows lie in the window's lower part, above the hot button bar at its foot.
constexpr double kTicketTop = 0.6, kTicketSecondRow = 0.78, kTicketBottom = 0.88, kBarTop = 0.91;

TEST_F(RoadTest, OptionsQuoteWindowQuotesTheChainsCallAndTradesIt) {
  // A market that hardly moves: the simulator fills an option order once the book reaches it,
  // and the buy at the bid below is to rest until it is cancelled.
  StartSimAndSetInts(false, {"--config-data", ConfigWithOptionBidPrice(root_).string(), "--market-rate", "1"});
  if (HasFatalFailure()) return;
  XWin frame, window;
  OpenOptionsQuoteWindow(frame, window);
  if (HasFatalFailure()) return;
  // The chain's call nearest the montage's AAPL is quoted.
  const std::regex quoting("Option Level 2.*quoting (!AAPL/[0-9]{6}C[0-9.]+)");
  std::string option;
  ASSERT_TRUE(WaitForLogged(quoting, option)) << Logs();
  Snap("options-quote", &window);

  // The greeks line shows each figure under its own name: "Vol:" the volatility the
  // simulator prices AAPL's options with, "D:" the call's delta, well inside 0 to 1.
  std::smatch priced;
  const std::string simOut = SimOut();
  ASSERT_TRUE(std::regex_search(simOut, priced, std::regex("(^|\n)volatility AAPL ([0-9]+\\.[0-9]+)\n"))) << simOut;
  char volatility[16];
  std::snprintf(volatility, sizeof volatility, "%.2f", std::stod(priced[2].str()));
  const std::string literal = std::regex_replace(option, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  std::string delta;
  ASSERT_TRUE(WaitForLogged(std::regex("Option Level 2.*greeks " + literal + " D: (-?[0-9]+\\.[0-9]+) G: [^\n]* Vol: " +
                                       std::regex_replace(volatility, std::regex("[.]"), "\\.") + "(\r?\n|$)"),
                            delta))
      << "no greeks line with the volatility " << volatility << "\n" << Logs();
  Snap("options-greeks", &window);
  EXPECT_GT(std::stod(delta), 0.05) << "D: " << delta;
  EXPECT_LT(std::stod(delta), 0.95) << "D: " << delta;

  // The ticket takes the option's bid as its price.
  std::string price;
  const std::regex pricedLine("Option Level 2 ticket price ([0-9]+\\.[0-9]+)");
  ASSERT_TRUE(WaitForLogged(pricedLine, price)) << Logs();
  // BUY: the green button on the ticket's right, once the window has painted the priced
  // ticket (the log line comes before the frame that shows it).
  int bx = 0, by = 0;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return FindPixels(x_.GrabWindow(window), 0.55, kTicketTop, 0.9, kTicketBottom, Greenish, bx, by); },
      kDeadline));
  Snap("options-priced", &window);
  const std::vector<Window> before = KnownWindows();
  x_.Click(window.x + bx, window.y + by);
  // The launcher confirms the option order; Return sends it.
  XWin confirm;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.width > 150; }, confirm))
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(confirm));
  Snap("options-confirm", &confirm);
  x_.Key("Return");
  // The executor's line carries the symbol's first six characters.
  auto sent = [&](const std::string& at) {
    return std::regex("Received\\(Executor (?:demo|DEMO1)\\): .*!AAPL/ .*SENT +1B +" +
                      std::regex_replace(at, std::regex("[.]"), "\\.") + "0*\\b");
  };
  const std::regex sentLine = sent(price);
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        return std::regex_search(logs, sentLine);
      },
      kDeadline))
      << Logs();
  // Cxl: the red "X" right of BUY once the order is open, in the ticket's second row (the
  // prints list above it has red prices of its own).
  int cx = 0, cy = 0;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return FindPixels(x_.GrabWindow(window), 0.6, kTicketSecondRow, 1.0, kTicketBottom, Reddish, cx, cy); },
      kDeadline));
  Snap("options-own-order", &window);
  const size_t canceled = Count(Logs(), "CANCELED");
  x_.Click(window.x + cx, window.y + cy);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "CANCELED") > canceled; }, kDeadline)) << Logs();
  Snap("options-canceled", &window);

  // The "Buy Ask" hot button (the bar's left one) fills the ticket at the ask; Enter sends
  // the side it chose.
  int hx = 0, hy = 0;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return FindPixels(x_.GrabWindow(window), 0.0, kBarTop, 0.5, 1.0, Greenish, hx, hy); }, kDeadline));
  const size_t pricedLines = Count(Logs(), "Option Level 2 ticket price");
  x_.Click(window.x + hx, window.y + hy);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "Option Level 2 ticket price") > pricedLines; }, kDeadline))
      << Logs();
  const std::string logs = Logs();
  std::string ask;
  for (std::sregex_iterator it(logs.begin(), logs.end(), pricedLine), end; it != end; ++it) ask = (*it)[1];
  Snap("options-hot-button", &window);
  const std::vector<Window> beforeHot = KnownWindows();
  // The key goes where the keyboard focus is: the click's focus change is the program's, so
  // it may reach the server after a key sent at once.
  const bool focused = XDriver::PollUntil([&] { return x_.FocusedTop() == window.id; }, 10s);
  x_.Key("Return");
  XWin hotConfirm;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(beforeHot, w) && w.width > 150; }, hotConfirm))
      << "the options window " << (focused ? "had" : "did not have") << " the focus (" << x_.FocusedTop() << ", the window "
      << window.id << ")\n"
      << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(hotConfirm));
  x_.Key("Return");
  const std::regex hotSent = sent(ask);
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string now = Logs();
        return std::regex_search(now, hotSent);
      },
      kDeadline))
      << Logs();
  Snap("options-hot-button-sent", &window);
}
