// Pop-ups once the busy program has shown web pages: with the market moving fast, the news
// window and two web windows are opened (the one moved wholly inside the other, both on the web
// view's visual) and every settings page (the web ones among them) is walked; then, with the
// web windows left open, the busy rounds open every kind of pop-up again (a new web window
// too), each looked at where
// it opened, wholly inside another window, and read as a screenshot reads it too (with the web
// view's visual on the screen beside the default one).
// Included by RoadTest.cpp inside its namespace, after the pop-up steps.

class PopupsAfterWebRoadTest : public PopupRoadTest {
 protected:
  // Drags the window by its caption (left of its buttons) by dx, dy; true once it is there.
  // How far inside the chat window a web window is moved: past the snap distance (20/96 inch,
  // up to twice that at the screen's DPI), so the chat window's edges do not catch it.
  static constexpr int kInset = 44;
  bool DragBy(XWin& window, int dx, int dy) {
    const int x = window.x + dx, y = window.y + dy;
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      window = Now(window);
      if (window.x == x && window.y == y) return true;
      const int fromX = window.x + window.width / 3, fromY = window.y + 6;
      x_.Press(fromX, fromY);
      for (int step = 1; step <= 4; ++step)
        x_.MoveTo(fromX + (x - window.x) * step / 4, fromY + (y - window.y) * step / 4);
      x_.Release();
      XDriver::PollUntil(
          [&] {
            window = Now(window);
            return window.x == x && window.y == y;
          },
          10s);
    }
    return false;
  }
  void ExpectToolWindowDrawn(XWin& window, const std::string& what, const XWin* below = nullptr) {
    ExpectCaptionDrawn(window, what);
    if (HasFatalFailure()) return;
    ExpectDrawn(window, Face::kDrawn, what, below);
  }
  // A new Fundamentals web window each round: looked at where it opened, then (moved there if
  // it opened elsewhere) wholly inside the chat window, on the same visual, and closed.
  void WebWindowRound(const XWin& frame, const XWin& chatWindow) {
    const std::vector<Window> before = KnownWindows();
    // A second one is named "Fundamentals 2" and so on.
    const size_t made = Count(Logs(), " window created");
    ASSERT_TRUE(MenuItemNamed(frame, 52, "Fundamentals", [&] { return Count(Logs(), " window created") > made; }))
        << Logs();
    XWin web;
    ASSERT_TRUE(
        WaitForWindow([&](const XWin& w) { return !Among(before, w) && w.width > 200 && w.height > 150; }, web))
        << x_.Describe();
    ExpectToolWindowDrawn(web, "new-web-window");
    if (HasFatalFailure()) return;
    const XWin chat = Now(chatWindow);
    web = Now(web);
    const bool insideX = web.x >= chat.x && web.x + web.width <= chat.x + chat.width;
    const bool insideY = web.y >= chat.y && web.y + web.height <= chat.y + chat.height;
    if (!insideX || !insideY)
      ASSERT_TRUE(DragBy(web, insideX ? 0 : chat.x + kInset - web.x, insideY ? 0 : chat.y + kInset - web.y))
          << x_.Describe();
    ExpectToolWindowDrawn(web, "new-web-window-in-chat", &chat);
    if (HasFatalFailure()) return;
    web = Now(web);
    x_.Click(web.x + web.width - 12, web.y + 8);
    EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(web); }, kDeadline)) << x_.Describe();
  }
};

TEST_F(PopupsAfterWebRoadTest, PopupsAfterWebPagesAreDrawn) {
  // The big chart lies under the screen's middle and where new tool windows open.
  const fs::path config = ConfigWithChart(root_, false, kBigChartPlace);
  // The simulator's pages over https, trusted as scripts/run trusts them: the web login loads.
  const fs::path ca = root_ / "ca.pem";
  env_.push_back("SSL_CERT_FILE=" + ca.string());
  StartSimAndSetInts(false, {"--config-data", config.string(), "--market-rate", "5000", "--tls-ca", ca.string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin frame, montage, chart;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow(IsBigChart, chart)) << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();

  // The news window, then the chat and fundamentals web windows, each drawn where it opened.
  XWin news;
  OpenNew(frame, "News", [](const XWin& w) { return w.width >= 800 && w.height >= 200; }, news);
  if (HasFatalFailure()) return;
  ExpectToolWindowDrawn(news, "news-window");
  if (HasFatalFailure()) return;
  const std::vector<Window> beforeChat = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Nimbrel AI",
                            [&] { return Count(Logs(), "WINDOWS: Nimbrel AI window created") > 0; }))
      << Logs();
  XWin chat;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(beforeChat, w) && w.width > 900 && w.height > 500; },
                            chat))
      << x_.Describe();
  ExpectToolWindowDrawn(chat, "chat-window");
  if (HasFatalFailure()) return;
  const std::vector<Window> beforeWeb = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Fundamentals",
                            [&] { return Count(Logs(), "WINDOWS: Fundamentals window created") > 0; }))
      << Logs();
  XWin web;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(beforeWeb, w) && w.width > 200 && w.height > 150; },
                            web))
      << x_.Describe();
  ExpectToolWindowDrawn(web, "web-window");
  if (HasFatalFailure()) return;
  // Moved down a little, it lies wholly inside the chat window, on the same visual.
  chat = Now(chat);
  ASSERT_TRUE(DragBy(web, 0, chat.y + kInset - web.y)) << x_.Describe();
  ExpectToolWindowDrawn(web, "web-window-in-chat", &chat);
  if (HasFatalFailure()) return;

  // Every settings page, the web ones too.
  CheckSettingsDialog(frame);
  if (HasFatalFailure()) return;

  // The busy rounds again, with the web windows open: every kind, over the moving market.
  const auto busyUntil = road::Clock::now() + BusyFor();
  int round = 0;
  while (round < 2 || road::Clock::now() < busyUntil) {
    SCOPED_TRACE("after web, round " + std::to_string(++round));
    BusyRound(frame, montage, chart, news);
    if (HasFatalFailure()) return;
    WebWindowRound(frame, chat);
    if (HasFatalFailure()) return;
  }
  PrintReads(round);
  ASSERT_TRUE(app_.Running()) << AppErr();
}
