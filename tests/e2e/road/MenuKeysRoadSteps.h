// Keys and windows that close on the road. An order rests at the executor; the frame's "New"
// menu is opened and closed with Escape: the menu goes and the order stays (Escape is the key
// map's cancel-all, and it must not reach it behind the menu); Down and Return open a window
// from the menu; with no menu Escape cancels the orders. A modification ticket opened from the
// orders window's row is closed by its close box, and the order's cancel afterwards reaches its
// row with the program running on.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with an orders window and a key that buys below the bid.
fs::path ConfigWithRestingKey(const fs::path& folder) {
  return DemoConfigWith(folder / "config-menu-keys.txt",
                        "UserCommands|BuyBelow|Custom:BID:1,MM:ARCA,PB:1,THROUGH:-0.50,OCS:S/100,TIF:99999\n"
                        "CommandMap|7471104|BuyBelow\n"  // F3
                        "showCancelButtonsOrderWnd|1\n"
                        "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n");
}

// F3 over the montage until one more order at 21.74 is sent; the number sent then.
size_t RestingOrderSent(const std::function<std::string()>& logsNow, road::XDriver& x, const XWin& montage) {
  const std::regex sent("Received\\(Executor (?:demo|DEMO1)\\): +[0-9]+ .*AAPL .*SENT +100B +21\\.74");
  const auto count = [&] {
    const std::string logs = logsNow();
    return static_cast<size_t>(std::distance(std::sregex_iterator(logs.begin(), logs.end(), sent), std::sregex_iterator()));
  };
  const size_t before = count();
  for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
    x.Click(montage.x + montage.width / 2, montage.y + montage.height - 40);
    x.Key("F3");
    if (XDriver::PollUntil([&] { return count() > before; }, 10s)) break;
  }
  return count();
}

TEST_F(RoadTest, EscapeClosesTheNewMenuAndCancelsNoOrder) {
  XWin frame, montage, orders;
  StartWithMontageAndOrders(ConfigWithRestingKey(root_), montage, orders, &frame);
  if (HasFatalFailure()) return;
  ASSERT_EQ(RestingOrderSent([&] { return Logs(); }, x_, montage), 1u) << Logs() << AppErr();
  Snap("menu-keys-resting");

  // "New", then Escape: the menu closes.
  XWin menu;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    const std::vector<Window> known = KnownWindows();
    x_.Click(frame.x + 52, frame.y + 72);
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 30 && w.height < 1100; }, menu, 10s))
      continue;
    bool closed = false;
    shown = WaitUntilStill(menu, &closed);
    if (!shown && !closed) break;
  }
  ASSERT_TRUE(shown) << x_.Describe();
  Snap("menu-keys-new-open");
  x_.Key("Escape");
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(menu); }, kDeadline)) << "Escape left the menu open";
  Snap("menu-keys-new-closed");
  // A second order goes out after the Escape: by then the Escape's work is in the logs.
  ASSERT_EQ(RestingOrderSent([&] { return Logs(); }, x_, montage), 2u) << Logs();
  {
    const std::string logs = Logs();
    EXPECT_EQ(logs.find("Keystroke:<ESC>"), std::string::npos) << "Escape reached the key map behind the menu";
    EXPECT_EQ(Count(logs, "CANCELED"), 0u) << "an order was cancelled by the Escape that closed the menu";
  }

  // "New" again: Down highlights its first window type, Return opens it.
  const std::vector<Window> beforeNew = KnownWindows();
  shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    const std::vector<Window> known = KnownWindows();
    x_.Click(frame.x + 52, frame.y + 72);
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 30 && w.height < 1100; }, menu, 10s))
      continue;
    bool closed = false;
    shown = WaitUntilStill(menu, &closed);
    if (!shown && !closed) break;
  }
  ASSERT_TRUE(shown) << x_.Describe();
  x_.Key("Down");
  x_.Key("Return");
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(menu); }, kDeadline)) << "Return left the menu open";
  XWin opened;
  EXPECT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(beforeNew, w) && w.id != menu.id && w.width > 100; },
                            opened))
      << "Return in the menu opened no window " << x_.Describe();
  Snap("menu-keys-return-opened");

  // No menu: Escape over the montage is the key map's, and both orders are cancelled.
  x_.Click(montage.x + 40, montage.y + 5);
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil(
      [&] {
        const std::string logs = Logs();
        return logs.find("Keystroke:<ESC>") != std::string::npos && Count(logs, "CANCELED") >= 2;
      },
      kDeadline))
      << Logs();
  EXPECT_TRUE(app_.Running()) << AppErr();
}

TEST_F(RoadTest, AModificationTicketClosedByItsCloseBoxLeavesTheOrderToItsRow) {
  XWin montage, orders;
  StartWithMontageAndOrders(ConfigWithRestingKey(root_), montage, orders);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(orders));
  const int rowsTop = orders.y + 34, rowHeight = 14;
  const Shot emptyRow = x_.Grab(orders.x + 20, rowsTop, orders.width - 60, rowHeight);
  ASSERT_EQ(RestingOrderSent([&] { return Logs(); }, x_, montage), 1u) << Logs() << AppErr();
  ASSERT_TRUE(WaitForChange(orders.x + 20, rowsTop, orders.width - 60, rowHeight, emptyRow)) << "no row for the order";

  // The row's menu (right button): "Cancel", then "Modify".
  XWin ticket;
  bool opened = false;
  for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
    const std::vector<Window> known = KnownWindows();
    x_.Click(orders.x + 300, rowsTop + rowHeight / 2, 3);
    XWin menu;
    if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 30 && w.height < 800; }, menu, 10s))
      continue;
    if (bool closed = false; !WaitUntilStill(menu, &closed)) {
      if (closed) continue;
      break;
    }
    Snap("row-menu", &menu);
    const std::vector<Window> withMenu = KnownWindows();
    x_.Key("Down");
    x_.Key("Down");
    x_.Key("Return");
    opened = WaitForWindow([&](const XWin& w) { return !Among(withMenu, w) && w.width > 150 && w.height > 60; },
                           ticket, 15s);
    if (!opened && !Gone(menu)) x_.Key("Escape");
  }
  ASSERT_TRUE(opened) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(ticket));
  Snap("modification-ticket", &ticket);

  // Its close box, at the right end of its caption.
  x_.Click(ticket.x + ticket.width - 11, ticket.y + 7);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(ticket); }, kDeadline)) << "the close box left the ticket open";
  Snap("modification-ticket-closed");

  // The order changes: its row's cancel button cancels it; the row hears of it, the program
  // runs on and takes the next order.
  const size_t cancels = Count(Logs(), "CANCELED");
  x_.Click(orders.x + orders.width - 14, rowsTop + rowHeight / 2);
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "CANCELED") > cancels; }, kDeadline)) << Logs();
  EXPECT_EQ(RestingOrderSent([&] { return Logs(); }, x_, montage), 2u) << Logs() << AppErr();
  Snap("modification-after-cancel");
  EXPECT_TRUE(app_.Running()) << AppErr();
}

// The executor link breaks and its warning box stands: a hot key pressed then (F3, a buy) is
// not dropped without a word: the trader is told on the message line and in the log that no
// order was sent, and none goes out.
TEST_F(RoadTest, AHotKeyUnderTheLostExecutorBoxIsRefusedNotDropped) {
  road::TcpRelay relay;
  StartDemoThroughExecutorRelay(relay, {"--config-data", ConfigWithRestingKey(root_).string()});
  if (HasFatalFailure()) return;
  XWin frame, montage, orders;
  WaitForMontageAndOrders(montage, orders, &frame);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil(
      [&] { return relay.Accepted() > 0 && Logs().find("Received(Executor demo)") != std::string::npos; }, kDeadline))
      << Logs() << AppErr();
  const std::vector<Window> known = KnownWindows();
  relay.Cut();
  const std::string lost = "Warning: Connection to executor server has been lost";
  ASSERT_TRUE(XDriver::PollUntil([&] { return AppErr().find(lost) != std::string::npos; }, kDeadline)) << AppErr();
  XWin box;
  ASSERT_TRUE(WaitForWindow(
      [&](const XWin& w) { return !Among(known, w) && w.width > 100 && w.height > 40 && w.width < frame.width; }, box))
      << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(box)) << x_.Describe();

  const std::string refused = "ERROR: No order sent. Executor not connected.";
  bool told = false;
  for (auto until = road::Clock::now() + kDeadline; !told && road::Clock::now() < until;) {
    x_.Key("F3");
    told = XDriver::PollUntil([&] { return Logs().find(refused) != std::string::npos; }, 10s);
  }
  Snap("hot-key-under-the-box");
  EXPECT_TRUE(told) << "the key pressed under the box was dropped without a word\n" << Logs();
  EXPECT_FALSE(Gone(box)) << "the key closed the box";
  EXPECT_FALSE(std::regex_search(Logs(), std::regex("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B")))
      << "an order went out under the box";
  x_.Key("Return");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(box); }, kDeadline)) << x_.Describe();
  EXPECT_TRUE(app_.Running()) << AppErr();
}
