// The web windows on the road: the simulator serves its pages over https with a certificate
// of its test authority, which the program trusts through SSL_CERT_FILE as scripts/run sets it.
// "New" opens the assistant chat (its page signs in with the token the simulated configuration
// server hands out, and no token reaches a log) and the fundamentals window (after the hidden
// web login), the strategy page (signed in the same way); a shares figure typed into the short
// request form (an arrow key among the
// keys) goes to the Messages line the page reports. The program then stops in order with its web windows open.
// Included by RoadTest.cpp inside its namespace, after the fixture.

TEST_F(RoadTest, WebWindowsOpenFromNewAndShowTheSimulatorsPages) {
  const fs::path ca = root_ / "ca.pem";
  env_.push_back("SSL_CERT_FILE=" + ca.string());
  // In test mode: the pages' events are logged only for a trader with the HTML test right,
  // which the demo trader holds in test mode alone.
  StartSimAndSetInts(true, {"--tls-ca", ca.string(), "--test-mode"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(frame));
  auto served = [&](const std::string& path) { return SimOut().find("web GET " + path + " 200") != std::string::npos; };
  // The window a step opens (detached frames all go by the program's name): the new one, of
  // the frame's size where one is given (an open web window can get a new X window of its own
  // size meanwhile). A web page shows the engine's blank white surface until its first frame:
  // waited for past it.
  auto showsPage = [&](const std::vector<Window>& known, XWin& w, int width = 0, int height = 0) {
    const auto fits = [&](const XWin& x) {
      return width ? std::abs(x.width - width) <= 8 && std::abs(x.height - height) <= 8 : x.width > 300 && x.height > 60;
    };
    if (!WaitForWindow([&](const XWin& x) { return !Among(known, x) && fits(x); }, w)) return false;
    return XDriver::PollUntil(
        [&] {
          const Shot s = x_.GrabWindow(w);
          return s.width > 40 && s.height > 40 && s.At(s.width / 2, s.height / 2) != 0xFFFFFF &&
                 s.At(20, 30) != 0xFFFFFF;
        },
        kDeadline);
  };

  // New › Nimbrel AI.
  std::vector<Window> known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Nimbrel AI", [&] { return Count(Logs(), "WINDOWS: Nimbrel AI window created") > 0; }))
      << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return served("/finchat"); }, kDeadline)) << SimOut();
  // The page asks for its token; the answer goes to it, logged without the token values.
  ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "AIChatScriptEvent") > 0; }, kDeadline)) << Logs();
  EXPECT_EQ(Logs().find("access-"), std::string::npos) << "a token reached a log";
  XWin chat;
  ASSERT_TRUE(showsPage(known, chat)) << x_.Describe();
  // 920 by 530 points, with the detached frame's border and caption.
  EXPECT_NEAR(chat.width, 920, 8);
  EXPECT_NEAR(chat.height, 530 + 18, 8);
  Snap("chat", &chat);

  // New › Fundamentals: the hidden login page first, then the page.
  known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Fundamentals", [&] { return Count(Logs(), "WINDOWS: Fundamentals window created") > 0; }))
      << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return served("/tipranks/go.php") && served("/fundamentals/res.php"); }, kDeadline))
      << SimOut();
  XWin fundamentals;
  ASSERT_TRUE(showsPage(known, fundamentals)) << x_.Describe();
  Snap("fundamentals", &fundamentals);

  // New › Verolith: the strategy page signs in
  // with the simulator's token and shows the underlier's prices.
  known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Verolith", [&] { return Count(Logs(), "WINDOWS: Verolith window created") > 0; }))
      << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return served("/verolith/trade.htm"); }, kDeadline)) << SimOut();
  ASSERT_TRUE(XDriver::PollUntil([&] { return Logs().find("VerolithScriptEvent nb-trader-verolith-auth") != std::string::npos; },
                                 kDeadline))
      << Logs();
  XWin strategy;
  ASSERT_TRUE(showsPage(known, strategy)) << x_.Describe();
  Snap("strategy", &strategy);

  // New › Short Request (the last of the "Order Entry" group): a figure typed into its form.
  known = KnownWindows();
  ASSERT_TRUE(MenuItemNamed(frame, 52, "Short Request", [&] { return Count(Logs(), "WINDOWS: Short Request window created") > 0; }))
      << Logs();
  // 572 by 80 points, with the frame's border and caption.
  XWin form;
  ASSERT_TRUE(showsPage(known, form, 572 + 8, 80 + 20)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(form));
  // The shares field, then Request; typed again until the page reports it.
  bool reported = false;
  for (auto until = road::Clock::now() + kDeadline; !reported && road::Clock::now() < until;) {
    x_.Click(form.x + 240, form.y + 18 + 25);
    // The field emptied, then "17" becomes "157" with the caret moved left: within the page's
    // limit. A round that lost a key starts from an empty field again.
    x_.Key("End");
    for (int i = 0; i < 6; ++i) x_.Key("BackSpace");
    x_.Type("17");
    x_.Key("Left");
    x_.Type("5");
    x_.Key("Return");
    reported = XDriver::PollUntil([&] { return Logs().find("Short Request: located 157 AAPL") != std::string::npos; }, 15s);
  }
  Snap("short-request", &form);
  ASSERT_TRUE(reported) << Logs();
  // The report is on the main frame's message line too, no Messages window being open.
  ASSERT_TRUE(WaitUntilStill(frame));
  Snap("short-request-message-line", &frame);

  // The orderly stop with the web windows open.
  app_.Signal(SIGTERM);
  ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline));
  EXPECT_EQ(app_.Code(), 0) << AppErr();
}

class WebFirstLookRoadTest : public RoadTest {
 protected:
  // The looks of a new web window from its first to the one that shows its page (see below).
  void LooksFromFirstToPage(const std::function<bool(const XWin&)>& isNew, const std::string& name) {
    // The caption strip a few pixels below the top is mostly one colour that is not black; the
    // page shows where the engine's blank white surface gave way.
    const auto captionDrawn = [](const Shot& s) {
      std::map<uint32_t, int> colours;
      for (int x = 0; x < s.width; ++x) ++colours[s.At(x, 6)];
      int most = 0;
      for (const auto& [colour, n] : colours)
        if (colour != 0) most = std::max(most, n);
      return most >= s.width / 2;
    };
    const auto pageShown = [](const Shot& s) {
      return s.At(s.width / 2, s.height / 2) != 0xFFFFFF && s.At(20, 30) != 0xFFFFFF;
    };
    std::vector<Window> ids;
    int looks = 0, drawnAt = -1, undrawnAfter = -1;
    bool shown = false;
    for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until; ::poll(nullptr, 0, 5)) {
      for (const XWin& w : x_.Windows()) {
        if (!isNew(w)) continue;
        if (std::find(ids.begin(), ids.end(), w.id) == ids.end()) ids.push_back(w.id);
        const Shot s = x_.GrabWindow(w);
        if (s.width < 40 || s.height < 40) continue;
        const bool drawn = captionDrawn(s);
        if (drawn && drawnAt < 0) drawnAt = looks;
        if (!drawn && drawnAt >= 0 && undrawnAfter < 0) {
          undrawnAfter = looks;
          Snap("web-window-undrawn-" + name, &w);
        }
        if (looks == 0) Snap("web-window-first-look-" + name, &w);
        ++looks;
        shown = drawn && pageShown(s);
        if (shown) Snap("web-window-page-" + name, &w);
        break;
      }
    }
    ASSERT_TRUE(shown) << x_.Describe() << WebLines();
    EXPECT_EQ(ids.size(), 1u) << "the window was made anew after it showed";
    EXPECT_LT(undrawnAfter, 0) << "drawn at look " << drawnAt << ", undrawn again at look " << undrawnAfter;
  }
};

// A web window paints its frame and background as it comes up, before its page arrives: the
// window first shown is the one that shows the page (a web view put into a window already
// shown made the window layer make it anew, after a few tenths of a second of what lay beneath
// it and black), and once drawn it is never undrawn again. A page window and a browser window.
TEST_F(WebFirstLookRoadTest, AWebWindowIsDrawnFromItsFirstLookToItsPage) {
  const fs::path ca = root_ / "ca.pem";
  env_.push_back("SSL_CERT_FILE=" + ca.string());
  StartSimAndSetInts(true, {"--tls-ca", ca.string()});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin frame;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  ASSERT_TRUE(WaitUntilStill(frame));
  for (const std::string item : {"Fundamentals", "Nimbrel AI"}) {
    SCOPED_TRACE(item);
    const std::vector<Window> known = KnownWindows();
    const auto isNew = [&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 150; };
    ASSERT_TRUE(MenuItemNamed(frame, 52, item, [&] {
      for (auto& w : x_.Windows())
        if (isNew(w)) return true;
      return false;
    })) << Logs();
    LooksFromFirstToPage(isNew, item);
    if (HasFatalFailure()) return;
  }
}
