// A stop held by a question: the demo layout with an orders window placed beyond the screen,
// so that the program asks whether to move it; SIGTERM while the question is open ends the
// program, in order, within a bound (once its wait box opened inside the question's loop and
// the program never ended).
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, AStopWhileTheOffScreenQuestionIsOpenEndsTheProgramInOrder) {
  const fs::path config = DemoConfigWith(root_ / "config-offscreen.txt",
                                         "Detached0|2|Orders2`20:V1:_6000r_440r_6900r_700r_0_0_0_0_0_1_0\n");
  StartSimAndSetInts(true, {"--config-data", config.string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin frame, montage;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  // The question: a box on the screen that is none of the layout's windows.
  XWin question;
  ASSERT_TRUE(WaitForWindow(
      [&](const XWin& w) {
        return w.id != frame.id && w.id != montage.id && w.x >= 0 && w.x < kScreenWidth && w.width < 460 &&
               w.height < 220 && w.width > 150;
      },
      question))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(question)) << x_.Describe();
  Snap("offscreen-question", &question);
  app_.Signal(SIGTERM);
  // Generous: the stop itself waits for the servers' goodbyes.
  EXPECT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, 60s))
      << "the program did not end on SIGTERM while the question was open\n" << x_.Describe();
  EXPECT_EQ(app_.Code(), 0) << AppErr();
  const std::string logs = Logs();
  EXPECT_NE(logs.find("Signal SIGTERM"), std::string::npos) << logs;
  EXPECT_NE(logs.find("Shutdown Terminating"), std::string::npos) << logs;
}
