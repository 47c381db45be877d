// A sell the short sale queue holds, on the road. The demo trader holds the rights of short
// sale management and its queued orders. A key over the montage buys 100 AAPL at the offer,
// which fills; a second key sells 100 well above the market, which rests at the executor; a
// third sells 100 at the bid. That sell comes first in the position's sells and takes its 100
// shares, so the sells then count 200 against a long 100: the account holds it in the
// position's sell queue. The orders window shows its row (order id 0: the executor has not
// keyed it yet), and the message line says why.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the rights, an orders window and the three keys.
fs::path ConfigWithShortSaleQueue(const fs::path& folder) {
  return DemoConfigWith(folder / "config-short-sale-queue.txt",
                        "UserRightsShortSaleManagement|1\n"
                        "UserRightsSSMQueuedOrders|1\n"
                        "UserCommands|BuyAtAsk|Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/100,TIF:90\n"
                        "UserCommands|SellAbove|Custom:BID:0,MM:ARCA,PB:2,THROUGH:-0.50,CCS:S/100,OCS:S/100,"
                        "TIF:99999\n"
                        "UserCommands|SellAtBid|Custom:BID:0,MM:ARCA,PB:1,THROUGH:0.00,CCS:S/100,OCS:S/100,"
                        "TIF:99999\n"
                        "CommandMap|7667712|BuyAtAsk\n"   // F6
                        "CommandMap|7733248|SellAbove\n"  // F7
                        "CommandMap|7798784|SellAtBid\n"  // F8
                        "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n");
}

TEST_F(RoadTest, ASellTheShortSaleQueueHoldsShowsItsRowAndSaysWhy) {
  XWin frame, montage, orders;
  StartWithMontageAndOrders(ConfigWithShortSaleQueue(root_), montage, orders, &frame);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(orders));
  const auto matches = [&](const std::regex& line) {
    const std::string logs = Logs();
    return static_cast<size_t>(std::distance(std::sregex_iterator(logs.begin(), logs.end(), line), std::sregex_iterator()));
  };
  // A key over the montage, pressed again until the logs hold one more line of what it makes.
  const auto press = [&](const std::string& key, const std::regex& made) {
    const size_t before = matches(made);
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      x_.Click(montage.x + montage.width / 2, montage.y + montage.height - 40);
      x_.Key(key);
      if (XDriver::PollUntil([&] { return matches(made) > before; }, 10s)) return true;
    }
    return false;
  };

  ASSERT_TRUE(press("F6", std::regex("Received\\(Executor (?:demo|DEMO1)\\):[^\n]*AAPL +100B[^\n]*EXECUTED")))
      << Logs() << AppErr();
  ASSERT_TRUE(press("F7", std::regex("Received\\(Executor (?:demo|DEMO1)\\):[^\n]*AAPL[^\n]* SENT +100S")))
      << Logs() << AppErr();
  ASSERT_TRUE(WaitUntilStill(orders));
  // The list's rows below the header: the held sell adds one.
  const int listX = orders.x + 4, listY = orders.y + 30, listW = orders.width - 8, listH = 60;
  const Shot rowsBefore = x_.Grab(listX, listY, listW, listH);
  // The frame's message line, right of the menus and the account box.
  const int lineX = frame.x + 420, lineY = frame.y + 62, lineW = frame.width - 440, lineH = 20;
  const Shot lineBefore = x_.Grab(lineX, lineY, lineW, lineH);
  const auto yellowInk = [&] {
    const Shot line = x_.Grab(lineX, lineY, lineW, lineH);
    int n = 0;
    for (int y = 0; y < line.height; ++y)
      for (int x = 0; x < line.width; ++x) {
        const uint32_t c = line.At(x, y);
        n += ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) < 100;
      }
    return n;
  };
  ASSERT_TRUE(press("F8", std::regex("SSMQueue[^\n]* added to [^\n]*queue"))) << Logs() << AppErr();
  EXPECT_TRUE(WaitForChange(lineX, lineY, lineW, lineH, lineBefore)) << "the message line says nothing of the sell";
  // "SSM Queued: Sell 100 AAPL waits in the sell queue until the position allows it", in the
  // message line's yellow: some hundreds of letter pixels.
  EXPECT_TRUE(XDriver::PollUntil([&] { return yellowInk() > 300; }, kDeadline)) << yellowInk();
  Snap("short-sale-queue-told");
  EXPECT_TRUE(WaitForChange(listX, listY, listW, listH, rowsBefore)) << "the held sell has no row";
  ASSERT_TRUE(WaitUntilStill(orders));
  Snap("short-sale-queue-row", &orders);
  // Held: nothing of it reached the executor.
  EXPECT_EQ(matches(std::regex("Received\\(Executor (?:demo|DEMO1)\\):[^\n]*AAPL[^\n]* SENT +100S")), 1u) << Logs();
  EXPECT_TRUE(app_.Running()) << AppErr();
}
