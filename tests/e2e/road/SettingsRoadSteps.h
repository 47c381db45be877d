// An administrator's settings dialog on the road: the Admin tab is offered with the others, and
// every tab, every administration tab and every sub-tab opens with one click and shows its
// page whole (the walk of CheckSettingsDialog).
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, AnAdministratorsSettingsDialogShowsEveryPageWhole) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, true, {"--admin"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntilStill(frame));
  CheckSettingsDialog(frame);
  if (HasFatalFailure()) return;
  // The administration's tabs were among them, Features too (it once never opened).
  for (const char* tab : {"Servers", "Features", "Rights"})
    EXPECT_NE(Logs().find(std::string("CONFIG DLG: Sub-page ") + tab + " opened"), std::string::npos) << tab << Logs();
}
