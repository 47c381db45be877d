// The account window on the road: "New" › "Account Summary" opens the columned account window
// with the preset lines for the demo account, its buying power among them; a working order
// moves the remaining buying power.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheAccountSummaryOpensFromNewWithTheBuyingPower) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  const std::vector<Window> known = KnownWindows();
  // Not the demo montage (it may come up after the frame's first still picture, and at another
  // size before the layout's: it is known by its name as well) nor the long "New" menu, still
  // shown for a moment after its item is clicked.
  auto isAccountWindow = [&](const XWin& w) {
    return !Among(known, w) && w.width >= 150 && w.height > 150 && w.height < 600 &&
           !(w.width == 460 && w.height == 300) && w.name.rfind("Quote", 0) != 0;
  };
  const std::string created = "WINDOWS: Account Summary window created";
  const size_t opened = Count(Logs(), created);
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Account Summary", [&] { return Count(Logs(), created) > opened; }))
      << x_.Describe() << Logs();
  XWin account;
  ASSERT_TRUE(WaitForWindow(isAccountWindow, account)) << x_.Describe();
  // The demo montage, activated late under load, can come up over it: a click on its caption
  // brings the account window to the front.
  x_.Click(account.x + 30, account.y + 6);
  ASSERT_TRUE(WaitUntilStill(account));
  Snap("account-summary", &account);
  // The value column (right of the middle) carries white figures: the buying power among them.
  const int valueX = account.x + account.width / 2 + 10, valueW = account.width / 2 - 30;
  const int valueY = account.y + 40, valueH = account.height - 60;
  // The figures come with the account's day, which may follow the window's first still picture.
  EXPECT_TRUE(XDriver::PollUntil([&] { return WhiteCount(x_.Grab(valueX, valueY, valueW, valueH)) > 300; }, kDeadline))
      << "no figures";
  // The demo ticket's buy at the bid goes out and works: the pending orders and the buying
  // power in use (so the remaining buying power) move.
  XWin ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket)) << x_.Describe();
  const Shot before = x_.Grab(valueX, valueY, valueW, valueH);
  const long orders = DemoTicketBuys(ticket);
  ASSERT_GT(orders, 0) << Logs() << AppErr();
  EXPECT_EQ(orders, 1);
  EXPECT_TRUE(WaitForChange(valueX, valueY, valueW, valueH, before)) << "the figures stayed as they were";
  ASSERT_TRUE(WaitUntilStill(account));
  Snap("account-summary-order-working", &account);
  // No figure is cut at the list's right edge: the figures end a few pixels before it, so the
  // three pixels just inside it hold no text ("1,000,000.00 - 2,224.0" ran into them).
  EXPECT_EQ(WhiteCount(x_.Grab(account.x + account.width - 8, valueY, 3, valueH)), 0) << "a figure cut at the edge";
}
