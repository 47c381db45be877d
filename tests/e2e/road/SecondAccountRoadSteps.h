// The trader's second account on the road: the demo trader's login names a link of DEMO1
// ("Swing") beside the trader's own, and the program logs it on over the trader's executor
// connection. The frame's account drop-down offers it; once it is chosen the ticket's order
// goes out for DEMO1 and fills there: the montage's position line shows the fill while DEMO1 is
// chosen, and blank again once the trader's own account is.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheSecondAccountChosenInTheDropDownTradesFromTheTicket) {
  XWin frame, montage, ticket;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe() << AppErr();
  // Both accounts log on; the second over its own link (2) on the trader's connection.
  const std::regex secondOn("Received\\(Executor DEMO1\\):[^\n]* DEMO1 +2 [^\n]*LOGON\\+");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), secondOn); }, kDeadline)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline));
  ASSERT_TRUE(WaitUntilStill(frame));
  const int lineX = montage.x + 80, lineW = montage.width - 140, lineH = 38;
  const int blankLine = WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH));

  // The drop-down (caption units 260 to 400 across, 64 to 80 down) opens the account menu;
  // its items are "demo - Desk" and "DEMO1 - Swing", in that order.
  const int dropX = frame.x + 262, dropY = frame.y + 64, dropW = 136, dropH = 16;
  auto choose = [&](int item) {
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      const std::vector<Window> known = KnownWindows();
      const Shot shown = x_.Grab(dropX, dropY, dropW, dropH);
      x_.Click(frame.x + 330, frame.y + 72);
      XWin menu;
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && std::abs(w.x - (frame.x + 260)) < 8; }, menu,
                         10s))
        continue;
      if (!WaitUntilStill(menu)) return false;
      Snap("account-menu", &menu);
      x_.Click(menu.x + menu.width / 2, menu.y + menu.height * (2 * item + 1) / 4);
      if (WaitForChange(dropX, dropY, dropW, dropH, shown) && XDriver::PollUntil([&] { return Gone(menu); }, 10s))
        return true;
      x_.Key("Escape");
    }
    return false;
  };
  ASSERT_TRUE(choose(1)) << x_.Describe();
  Snap("second-account-chosen", &frame);

  // A click on the ask side's first line fills the ticket; Go sends it for DEMO1.
  const Shot ticketBefore = x_.GrabWindow(ticket);
  x_.Click(montage.x + montage.width * 280 / 460, montage.y + 118);
  ASSERT_TRUE(WaitForChange(ticket.x, ticket.y, ticket.width, ticket.height, ticketBefore));
  // The order record is written as DEMO1's: the second account logs on after the trader, so
  // the connection's label is DEMO1's whichever account was ready first.
  const std::regex second("CreateOrder\\(DEMO1\\):[^\n]*DEMO1 AAPL +100B"),
      own("CreateOrder\\((?:demo|DEMO1)\\):[^\n]*demo  AAPL");
  bool sent = false;
  for (auto until = road::Clock::now() + kDeadline; !sent && road::Clock::now() < until;) {
    x_.Click(ticket.x + 333, ticket.y + 198);  // Go
    sent = XDriver::PollUntil([&] { return std::regex_search(Logs(), second); }, 10s);
  }
  ASSERT_TRUE(sent) << Logs() << AppErr();
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):[^\n]*DEMO1 AAPL +100B[^\n]*EXECUTED");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), executed); }, kDeadline)) << Logs();
  EXPECT_FALSE(std::regex_search(Logs(), own)) << "the trader's own account sent an order";
  const bool filled = XDriver::PollUntil(
      [&] { return WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH)) > blankLine + 30; }, kDeadline);
  Snap("second-account-filled");
  EXPECT_TRUE(filled) << "the position line stayed as it was";

  // The trader's own account holds none of it.
  ASSERT_TRUE(choose(0)) << x_.Describe();
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH)) <= blankLine + 10; }, kDeadline))
      << "the trader's account shows the second account's fill";
  Snap("own-account-chosen");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
