// The road on a moving market, as scripts/run starts it by default: after the login the
// montage's book changes with no input of ours, and so does the main frame's index strip.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, TheMarketMovesByItself) {
  StartSim(false);
  if (HasFatalFailure()) return;
  SetInts();
  if (HasFatalFailure()) return;
  // The demo login on the command line, as scripts/run gives it: the program logs in at once.
  ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err"));
  XWin frame, montage;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe();
  // The book is in: the level colours show.
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        Shot s = x_.GrabWindow(montage);
        return ColourCount(s, 0xFFFF00) > 200 && ColourCount(s, 0x00FF00) > 200;
      },
      kDeadline))
      << Logs();
  Snap("market-montage");
  // Nothing is touched from here: the montage's book and the frame's strip change anyway.
  const Shot book = x_.GrabWindow(montage);
  ASSERT_TRUE(WaitForChange(montage.x, montage.y, montage.width, montage.height, book)) << "the montage stood still";
  const Shot strip = x_.GrabWindow(frame);
  ASSERT_TRUE(WaitForChange(frame.x, frame.y, frame.width, frame.height, strip)) << "the frame stood still";
  Snap("market-moved");
  EXPECT_TRUE(app_.Running()) << AppErr();
}
