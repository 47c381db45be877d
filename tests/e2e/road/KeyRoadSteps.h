// The keyboard mapping tab on the road: Ctrl+0 is put on the tier-size buy through ARCA (the
// third command of "Tier Size Orders"), the dialog is closed with OK, and Ctrl+0 pressed over
// the montage buys the montage's symbol.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, AKeyMappedOnTheKeyboardTabRunsItsCommand) {
  XWin frame, montage;
  StartLoggedIn(frame, montage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  // The settings dialog from the gear beside the clock, then its "Keyboard Mapping" tab.
  const std::string places = "CONFIG DLG: Tab Places:";
  XWin dialog;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    x_.Click(frame.x + frame.width - 44, frame.y + 11);
    shown = WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog, 15s) &&
            XDriver::PollUntil([&] { return Count(Logs(), places) > 0; }, 15s);
  }
  ASSERT_TRUE(shown) << x_.Describe() << Logs();
  ASSERT_TRUE(WaitUntilStill(dialog));
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const double down = PageDown(dialog);  // more rows of tabs put the page lower
  ASSERT_TRUE(OpenKeyboardMappingTab(dialog));
  ASSERT_TRUE(WaitUntilStill(dialog));
  Snap("keyboard-tab", &dialog);
  // The key list's second row (Ctrl+0), the command list's third row, "<< Map".
  const int rowX = dialog.x + px(50), rowY = dialog.y + px(56 + down), rowW = px(170), rowH = px(17);
  x_.Click(dialog.x + px(120), dialog.y + px(64 + down));
  x_.Click(dialog.x + px(420), dialog.y + px(109 + down));
  ASSERT_TRUE(WaitUntilStill(dialog));
  const Shot row = x_.Grab(rowX, rowY, rowW, rowH);
  const std::vector<Window> known = KnownWindows();
  x_.Click(dialog.x + px(270), dialog.y + px(90 + down));
  // A key or a command mapped already is asked about first: Return answers OK.
  const bool mapped = XDriver::PollUntil(
      [&] {
        for (auto& w : x_.Windows())
          if (!Among(known, w) && w.width > 200 && w.height > 60 && w.height < 300) {
            x_.Key("Return");
            return false;
          }
        return x_.Grab(rowX, rowY, rowW, rowH).rgb != row.rgb;
      },
      kDeadline);
  Snap("keyboard-tab-mapped", &dialog);
  ASSERT_TRUE(mapped) << "the key's row stayed as it was";
  // OK, 5 units in from the bottom right corner, left of Cancel.
  x_.Click(dialog.x + dialog.width - px(5) - px(95), dialog.y + dialog.height - px(5) - px(8));
  ASSERT_TRUE(XDriver::PollUntil([&] { return Gone(dialog); }, kDeadline)) << x_.Describe();
  // Ctrl+0 over the montage (its caption takes the click).
  const std::regex ran("COMMAND Keystroke:<CTRL\\+0> [^\n]*BuyTier AAPL\r?\n");
  bool worked = false;
  for (auto until = road::Clock::now() + kDeadline; !worked && road::Clock::now() < until;) {
    x_.Click(montage.x + 40, montage.y + 5);
    x_.Key("0", {"Control_L"});
    worked = XDriver::PollUntil([&] { return std::regex_search(Logs(), ran); }, 10s);
  }
  ASSERT_TRUE(worked) << Logs();
  // A tier's worth bought through ARCA goes out.
  EXPECT_TRUE(XDriver::PollUntil(
      [&] { return std::regex_search(Logs(), std::regex("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B")); }, kDeadline))
      << Logs();
}

// A key whose command asks for confirmation opens the keyboard order popup over the montage
// instead of sending; Return in the popup sends the order.
fs::path ConfigWithConfirmedKey(const fs::path& folder) {
  // F3 (key code 0x72 in the high word): a buy of 100 at the bid through ARCA, confirmed.
  return DemoConfigWith(folder / "config-confirmed-key.txt",
                        "UserCommands|BuyBidConfirm|Custom:BID:1,MM:ARCA,PB:1,OCS:S/100,TIF:99999,C:1\n"
                        "CommandMap|7471104|BuyBidConfirm\n");
}

TEST_F(RoadTest, AConfirmedKeyOpensTheKeyboardPopupAndReturnSends) {
  StartSimAndSetInts(true, {"--config-data", ConfigWithConfirmedKey(root_).string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin montage;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(montage));
  const std::vector<Window> known = KnownWindows();
  XWin popup;
  bool shown = false;
  for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
    x_.Click(montage.x + 40, montage.y + 5);
    x_.Key("F3");
    shown = WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 150 && w.height < 200; }, popup,
                          10s);
  }
  ASSERT_TRUE(shown) << x_.Describe() << Logs();
  EXPECT_EQ(Logs().find("Order Entry Dialog not yet implemented"), std::string::npos) << Logs();
  ASSERT_TRUE(WaitUntilStill(popup));
  Snap("keyboard-popup", &popup);
  // Nothing went out before the popup was answered.
  const std::regex sent("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B");
  EXPECT_FALSE(std::regex_search(Logs(), sent)) << Logs();
  x_.Key("Return");
  EXPECT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), sent); }, kDeadline)) << Logs();
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(popup); }, kDeadline)) << x_.Describe();
}
