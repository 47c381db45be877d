// The road on a moving market, as scripts/run starts it by default: after the login the
// montage's book changes with no input of ours, the main frame's index fields show numbers
// that move, and a buy resting at the live inside bid fills when the walk's sellers reach it.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// Runs of near-white text at least minWidth pixels wide (glyphs less than five pixels apart
// run together), from left to right.
inline int WideTextRuns(const Shot& s, int minWidth) {
  int runs = 0, start = -1, last = -10;
  for (int x = 0; x <= s.width; ++x) {
    bool text = false;
    for (int y = 0; x < s.width && y < s.height && !text; ++y) {
      const uint32_t c = s.At(x, y);
      text = (c >> 16) > 160 && ((c >> 8) & 0xFF) > 160 && (c & 0xFF) > 160;
    }
    if (text && x - last > 4) {
      if (start >= 0 && last - start + 1 >= minWidth) ++runs;
      start = x;
    }
    if (text) last = x;
    if (x == s.width && start >= 0 && last - start + 1 >= minWidth) ++runs;
  }
  return runs;
}

TEST_F(RoadTest, TheMarketMovesByItself) {
  // A lively walk, so the resting order below meets the market soon.
  StartSimAndSetInts(false, {"--market-rate", "1500"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin frame, montage, ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe();
  // The book is in: the level colours show.
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  Snap("market-montage");
  // Nothing is touched from here: the montage's book changes anyway.
  const Shot book = x_.GrabWindow(montage);
  ASSERT_TRUE(WaitForChange(montage.x, montage.y, montage.width, montage.height, book)) << "the montage stood still";
  // The strip's index fields: each draws its value on the fields' top line once it has one
  // (nothing while it waits); the four values are numbers several
  // digits wide ("38,511.72"), and they move.
  const int lineX = frame.x, lineY = frame.y + 25, lineW = std::min(frame.width, 1024), lineH = 19;
  const bool numbers = XDriver::PollUntil([&] { return WideTextRuns(x_.Grab(lineX, lineY, lineW, lineH), 30) >= 4; },
                                          kDeadline);
  Snap("market-index-numbers");
  ASSERT_TRUE(numbers) << "the index fields show no numbers";
  const Shot values = x_.Grab(lineX, lineY, lineW, lineH);
  ASSERT_TRUE(WaitForChange(lineX, lineY, lineW, lineH, values)) << "the index numbers stood still";
  Snap("market-moved");

  // A click on the bid side's first line makes a sell ticket at the live inside bid; Buy turns
  // it into a buy at that price, below the offer: sent with Go, it rests until sellers reach it.
  const Shot ticketBefore = x_.GrabWindow(ticket);
  x_.Click(montage.x + montage.width * 120 / 460, montage.y + 118);
  ASSERT_TRUE(WaitForChange(ticket.x, ticket.y, ticket.width, ticket.height, ticketBefore));
  x_.Click(ticket.x + 357, ticket.y + 51);
  Snap("resting-buy-ticket");
  const std::regex created("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +([0-9]+)B +([0-9]+\\.[0-9]+)");
  std::smatch order;
  std::string logs;
  bool went = false;
  for (auto until = road::Clock::now() + kDeadline; !went && road::Clock::now() < until;) {
    x_.Click(ticket.x + 333, ticket.y + 198);
    went = XDriver::PollUntil([&] { return std::regex_search(logs = Logs(), order, created); }, 10s);
  }
  ASSERT_TRUE(went) << Logs() << AppErr();
  const std::string shares = order[1], price = order[2];
  // Filled at its limit or better: a market that moved on before the order arrived fills it at
  // once, below the price the ticket showed.
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):[^\n]*AAPL +" + shares + "B +([0-9]+\\.[0-9]+)[^\n]*EXECUTED");
  const auto filledAtOrBelow = [&](const std::string& text) {
    for (std::sregex_iterator m(text.begin(), text.end(), executed), end; m != end; ++m)
      if (std::stod((*m)[1].str()) <= std::stod(price) + 1e-9) return true;
    return false;
  };
  const bool filled = XDriver::PollUntil([&] { return filledAtOrBelow(Logs()); }, kDeadline);
  Snap("resting-buy-filled");
  ASSERT_TRUE(filled) << "the buy of " << shares << " at " << price << " never filled\n" << Logs() << AppErr();
  EXPECT_TRUE(app_.Running()) << AppErr();
}
