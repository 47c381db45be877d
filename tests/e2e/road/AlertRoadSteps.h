// Personal alerts on the road: the montage's "Add Alert" opens the dialog on AAPL's last price,
// its OK arrow sets the alert (Return in it does too), prints through the price fire it: its popup shows, and the
// Alerts window opened from "New" lists it in its alert colour.
// Included by RoadTest.cpp inside its namespace, after the fixture.

// The demo configuration with the popups' origin in an empty part of the screen.
fs::path ConfigWithAlertOrigin(const fs::path& folder) {
  return DemoConfigWith(folder / "config-alerts.txt", "AlertDlgLeftOrigin|900\nAlertDlgTopOrigin|700\n");
}

TEST_F(RoadTest, AnAlertSetFromTheMontageFiresWithItsPopupAndIsListed) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false, {"--market-rate", "1500", "--config-data", ConfigWithAlertOrigin(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(montage), 0xFFFF00) > 200; }, kDeadline))
      << "no book";
  // The montage's menu (a right click on its book), "Add Alert" first; the dialog opens.
  std::vector<Window> known = KnownWindows();
  auto isDialog = [&](const XWin& w) { return !Among(known, w) && w.width > 150 && w.width < 200 && w.height > 200; };
  const auto openDialog = [&](XWin& dialog) {
    bool opened = false;
    for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
      const std::vector<Window> before = KnownWindows();
      x_.Click(montage.x + montage.width / 2, montage.y + 200, 3);
      XWin menu;
      if (!WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.height > 30 && w.height < 800; }, menu, 10s))
        continue;
      if (bool closed = false; !WaitUntilStill(menu, &closed)) {
        if (closed) continue;
        break;
      }
      Snap("montage-menu", &menu);
      x_.Click(menu.x + menu.width / 2, menu.y + 10);
      opened = WaitForWindow(isDialog, dialog, 15s);
      if (!opened) x_.Key("Escape");
    }
    return opened;
  };
  XWin dialog;
  ASSERT_TRUE(openDialog(dialog)) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("add-alert-dialog", &dialog);
  known = KnownWindows();
  // OK: the arrow at the dialog's top right (150, 5, 20 by 20 of its 177 units), beside the cross.
  const double unit = dialog.width / 177.0;
  x_.Click(dialog.x + static_cast<int>(std::lround(160 * unit)), dialog.y + static_cast<int>(std::lround(15 * unit)));
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(dialog); }, kDeadline)) << "the dialog stayed";
  // The market moves through the price: the popup (260 points wide, blinking) appears. The
  // walk may have left the price for good, so the tape prints far above it and then far below:
  // the alert waits on one side or the other and one of the two crosses it. Until the alert's
  // own quote is in the pair may come too soon, so it is printed again until the popup shows.
  XWin popup;
  const auto isPopup = [&](const XWin& w) { return !Among(known, w) && w.width == 260 && w.height < 150; };
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    ASSERT_TRUE(sim_.Tell("print AAPL 40.00 100"));
    ASSERT_TRUE(sim_.Tell("print AAPL 10.00 100"));
    shown = WaitForWindow(isPopup, popup, 5s);
  }
  ASSERT_TRUE(shown) << x_.Describe() << Logs();
  EXPECT_TRUE(XDriver::PollUntil([&] { return SimOut().find("print done") != std::string::npos; }, kDeadline))
      << SimOut();
  EXPECT_EQ(popup.x, 900) << "at the stored origin";
  EXPECT_EQ(popup.y, 700);
  Snap("alert-popup", &popup);
  // The dialog again: a note typed (letters go to the note box), then Return presses OK; it
  // does not stay in the note.
  known = KnownWindows();
  XWin again;
  ASSERT_TRUE(openDialog(again)) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(again));
  x_.Type("NOTE");
  x_.Key("Return");
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(again); }, kDeadline)) << "Return left the dialog open";
  // "New" › "Alerts": the fired alert's row in yellow.
  known = KnownWindows();
  auto isAlerts = [&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 150; };
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Alerts", [&] {
    for (auto& w : x_.Windows())
      if (isAlerts(w)) return true;
    return false;
  })) << x_.Describe();
  XWin alertsWindow;
  ASSERT_TRUE(WaitForWindow(isAlerts, alertsWindow));
  ASSERT_TRUE(WaitUntilStill(alertsWindow));
  Snap("alerts-window", &alertsWindow);
  const Shot s = x_.GrabWindow(alertsWindow);
  int yellowish = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      yellowish += (c >> 16) > 180 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) < 100;
    }
  EXPECT_GT(yellowish, 30) << "no fired row in the alert's colour";
}
