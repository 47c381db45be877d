// Pop-ups over a busy program: with the market moving fast and a chart following it, every
// kind of pop-up the trader opens comes up drawn: the chart's menu and its "Style" and
// "Lines" submenus, a window's caption menu, the Keyboard page's category list, a message
// box, the laptop-mode question, newly opened tool windows and the news window's menu. Each is looked at once it is
// on the screen and still; a pop-up the program leaves black (or Qt paints in the lists' black)
// fails. Each kind opens wholly inside another of the program's windows (a chart as large as
// the screen's lower part, the montage, the settings dialog), where a screenshot read them black.
// The rounds repeat the same work a few times, so a pop-up that goes black only after others
// were opened is caught too.
// Included by RoadTest.cpp inside its namespace, after the fixture (and the chart's steps).

// The share of a picture that is not near black (any channel above 24).
double LitShare(const Shot& s) {
  if (s.width <= 0 || s.height <= 0) return 0;
  long lit = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      lit += (c >> 16) > 24 || ((c >> 8) & 0xFF) > 24 || (c & 0xFF) > 24;
    }
  return static_cast<double>(lit) / (static_cast<double>(s.width) * s.height);
}

// How a pop-up must look: a menu or list Qt draws shows the menu face behind its items (most
// of it lit); a box the program draws on its black face shows its frame and text at least.
enum class Face { kMenu, kDrawn };

class PopupRoadTest : public RoadTest {
 protected:
// The pop-up, once still, is looked at on the screen (a black first read is read again, and
// fails when it stays black over 2 s) and kept; then read as a
// trader's screenshot reads it (the xwd tool groups windows by colormap, so one wholly inside
// another can read black there alone). With below, it must lie wholly inside that window.
void ExpectDrawn(XWin& popup, Face face, const std::string& what, const XWin* below = nullptr) {
  ASSERT_TRUE(WaitUntilStill(popup)) << what;
  if (below) {
    const XWin under = Now(*below);
    ASSERT_TRUE(popup.x >= under.x && popup.y >= under.y && popup.x + popup.width <= under.x + under.width &&
                popup.y + popup.height <= under.y + under.height)
        << what << " is not wholly inside the window below: " << x_.Describe();
  }
  const std::string holder = Holder(popup);
  if (!holder.empty()) inside_[what] = holder;
  const double least = face == Face::kMenu ? 0.5 : 0.02;
  const double lit = ReadUntilLit(what + ", on screen", least, [&] { return LitShare(x_.GrabWindow(popup)); });
  Snap("popup-" + what, &popup);
  EXPECT_GT(lit, least) << what << " is black: " << lit << " of it lit";
  if (!screenshotReads_) return;
  ASSERT_EQ(::access("/usr/bin/xwd", X_OK), 0) << "the xwd screenshot tool (x11-apps) is needed";
  Shot xwd;
  const double shot =
      ReadUntilLit(what + ", as a screenshot", least, [&] { return LitShare(xwd = x_.XwdRead(popup)); });
  ++reads_;
  if (!holder.empty()) ++readsInside_;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d-", ++shots_);
  xwd.SavePpm(results_ / (prefix + ("xwd-" + what) + ".ppm"));
  EXPECT_GT(shot, least) << what << ", read as a screenshot" << (holder.empty() ? "" : " (inside " + holder + ")")
                         << ", is black: " << shot << " of it lit";
}
// Each kind's screenshot reads, and those whose first read was black.
struct KindReads {
  int reads = 0, blackFirst = 0;
  std::chrono::milliseconds longest{0};
};
std::map<std::string, KindReads> kinds_;
// A read black for longer than a repaint takes is the fault itself, not a frame caught mid-paint.
static constexpr std::chrono::milliseconds kBlackAtMost{2000};
// Reads the kind until it shows lit (above least) and gives its last share. The first read
// counts: a black one is read again until lit (10 s at most), said in one line, and fails when
// it stayed black longer than kBlackAtMost.
double ReadUntilLit(const std::string& kind, double least, const std::function<double()>& read) {
  const auto start = road::Clock::now();
  const double first = read();
  double lit = first;
  KindReads& reads = kinds_[kind];
  ++reads.reads;
  if (first > least) return lit;
  XDriver::PollUntil([&] { return (lit = read()) > least; }, 10s);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(road::Clock::now() - start);
  ++reads.blackFirst;
  reads.longest = std::max(reads.longest, waited);
  std::printf("%s retried: %lld ms until %s; the first read %.3f lit\n", kind.c_str(),
              static_cast<long long>(waited.count()), lit > least ? "lit" : "given up", first);
  EXPECT_LE(waited, kBlackAtMost) << kind << " stayed black for " << waited.count() << " ms (first read " << first
                                  << " lit)";
  return lit;
}
// A tool window's caption, once the window is still, read by the same rule.
void ExpectCaptionDrawn(XWin& window, const std::string& what) {
  ASSERT_TRUE(WaitUntilStill(window)) << what;
  EXPECT_GT(ReadUntilLit(what + ", its caption", 0.5, [&] { return CaptionDrawn(x_.GrabWindow(window)) ? 1.0 : 0.0; }),
            0.5)
      << what << " never drew its caption";
}
int reads_ = 0, readsInside_ = 0;
bool screenshotReads_ = true;
std::map<std::string, std::string> inside_;  // kind: the window it lay inside

// Another of the program's windows that holds the pop-up wholly ("": none), named by its
// title and its size.
std::string Holder(const XWin& popup) {
  for (const XWin& w : x_.Windows()) {
    if (w.id == popup.id || w.width <= popup.width || w.height <= popup.height) continue;
    if (popup.x >= w.x && popup.y >= w.y && popup.x + popup.width <= w.x + w.width &&
        popup.y + popup.height <= w.y + w.height)
      return (w.name.empty() ? "" : w.name + " ") + std::to_string(w.width) + "x" + std::to_string(w.height);
  }
  return "";
}
// What the reads came to, for a long run's record, per kind; and the rule on first reads: a
// kind whose first screenshot read is black in more than one of ten of its reads (one allowed
// in a short run) fails. A read that meets a repaint can catch a frame unlit now and then; the
// fault reads black every time, or for seconds.
void PrintReads(int rounds) {
  std::string kinds;
  for (const auto& [kind, holder] : inside_) kinds += " " + kind + " (in " + holder + ")";
  std::printf("busy rounds %d, screenshot reads %d (%d inside another window); inside:%s\n", rounds, reads_,
              readsInside_, kinds.c_str());
  for (const auto& [kind, r] : kinds_) {
    std::printf("  %s: %d reads, %d black at first (longest %lld ms)\n", kind.c_str(), r.reads, r.blackFirst,
                static_cast<long long>(r.longest.count()));
    EXPECT_LE(r.blackFirst, std::max(1, r.reads / 10))
        << kind << ": " << r.blackFirst << " of " << r.reads << " screenshot reads black at first";
  }
}

// A chart the busy program follows, so large that the screen's middle, where message boxes
// open, and the place a new tool window opens lie inside it.
static constexpr const char* kBigChartPlace = "60r_440r_1560r_1180r";
static bool IsBigChart(const XWin& w) { return w.width == 1500 && w.height == 740; }

// How long the busy rounds go on: NB_ROAD_BUSY_MINUTES repeats them over the moving market for
// that long, before web pages and after (unset: the few rounds a run of the road makes).
static road::Clock::duration BusyFor() {
  const char* minutes = std::getenv("NB_ROAD_BUSY_MINUTES");
  if (!minutes || !*minutes) return {};
  return std::chrono::duration_cast<road::Clock::duration>(std::chrono::duration<double>(std::atof(minutes) * 60));
}

// A pop-up lying wholly inside another window, read at one moment three ways: the server's
// copy of it, the root over its rectangle and the screen memory, and then by the screenshot
// tool. Each shows it drawn, and the screen memory (what the screen shows) is what the root
// read gives, but for the pointer.
void ExpectDrawnInside(XWin& popup, const XWin& below, Face face, const std::string& what) {
  ASSERT_TRUE(WaitUntilStill(popup)) << what;
  ASSERT_TRUE(popup.x >= below.x && popup.y >= below.y && popup.x + popup.width <= below.x + below.width &&
              popup.y + popup.height <= below.y + below.height)
      << what << " is not wholly inside the window below: " << x_.Describe();
  const double least = face == Face::kMenu ? 0.5 : 0.02;
  XDriver::PollUntil([&] { return LitShare(x_.GrabWindow(popup)) > least; }, kDeadline);
  const XDriver::Reads reads = x_.ReadAtOneMoment(popup, screenFile_);
  // The screenshot tool's picture too (it cannot read under the grab): what a trader's
  // screenshot shows.
  ASSERT_EQ(::access("/usr/bin/xwd", X_OK), 0) << "the xwd screenshot tool (x11-apps) is needed";
  const Shot xwd = x_.XwdRead(popup);
  const std::pair<const char*, const Shot*> named[] = {
      {"window", &reads.window}, {"root", &reads.root}, {"screen", &reads.screen}, {"xwd", &xwd}};
  for (const auto& [read, shot] : named) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shots_);
    shot->SavePpm(results_ / (prefix + ("inside-" + what + "-") + read + ".ppm"));
    EXPECT_GT(LitShare(*shot), least) << what << ", the " << read << " read, is black: " << LitShare(*shot) << " of it lit";
  }
  ASSERT_EQ(reads.screen.width, reads.root.width) << what;
  ASSERT_EQ(reads.screen.height, reads.root.height) << what;
  long differs = 0;
  for (int y = 0; y < reads.root.height; ++y)
    for (int x = 0; x < reads.root.width; ++x) differs += reads.screen.At(x, y) != reads.root.At(x, y);
  // The pointer's picture is in the screen memory alone: at most a cursor's worth of pixels.
  EXPECT_LE(differs, 32 * 32) << what << ": the screen shows other pixels than the root read gives";
}

// Opens a pop-up by the action until a new window that matches comes up (an action the busy
// program missed is made again); the window is kept in popup.
// Escape takes back what a missed action opened instead (unless the window below would take
// it as its own).
bool OpenPopup(const std::function<void()>& act, const std::function<bool(const XWin&)>& matches, XWin& popup,
               bool escapeOnMiss = true) {
  for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
    const std::vector<Window> known = KnownWindows();
    act();
    if (WaitForWindow([&](const XWin& w) { return !Among(known, w) && matches(w); }, popup, 10s)) return true;
    if (escapeOnMiss) x_.Key("Escape");
  }
  return false;
}

// Help › Help Manual's message box (the manual cannot be opened here; Return closes it) and
// the laptop-mode question (No, by Escape, leaves the pages as they are), each looked at (with
// below, each wholly inside that window).
void ExpectHelpBoxAndLaptopQuestionDrawn(const XWin& frame, const XWin* below = nullptr) {
  const std::vector<Window> beforeBox = KnownWindows();
  const auto isBox = [&](const XWin& w) { return !Among(beforeBox, w) && w.width > 300 && w.height > 60; };
  ASSERT_TRUE(MenuItemNamed(frame, 227, "Help Manual", [&] {
    for (auto& w : x_.Windows())
      if (isBox(w)) return true;
    return false;
  })) << x_.Describe();
  XWin box;
  ASSERT_TRUE(WaitForWindow(isBox, box));
  ExpectDrawn(box, Face::kDrawn, "message-box", below);
  if (HasFatalFailure()) return;
  x_.Key("Return");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(box); }, kDeadline));

  // The laptop-mode question; No (Escape) leaves the pages as they are.
  const std::vector<Window> beforeQuestion = KnownWindows();
  const auto isQuestion = [&](const XWin& w) {
    return !Among(beforeQuestion, w) && w.width > 300 && w.height > 60 && w.height < 250;
  };
  ASSERT_TRUE(MenuItemNamed(frame, 18, "Switch to Laptop Mode", [&] {
    for (auto& w : x_.Windows())
      if (isQuestion(w)) return true;
    return false;
  })) << x_.Describe();
  XWin question;
  ASSERT_TRUE(WaitForWindow(isQuestion, question));
  ExpectDrawn(question, Face::kDrawn, "laptop-question", below);
  if (HasFatalFailure()) return;
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(question); }, kDeadline));
}

// A tool window's caption is drawn: the strip a few pixels below its top is mostly one colour
// that is not black. One never painted shows what lay beneath it, or black; a web window's
// first paint may take a moment, so it is waited for.
static bool CaptionDrawn(const Shot& s) {
  if (s.height < 8 || s.width < 40) return false;
  std::map<uint32_t, int> colours;
  for (int x = 0; x < s.width; ++x) ++colours[s.At(x, 6)];
  int most = 0;
  for (const auto& [colour, n] : colours)
    if (colour != 0) most = std::max(most, n);
  return most >= s.width / 2;
}

// One busy round: every kind of pop-up opened, each wholly inside another window, looked at
// and read as a screenshot, then closed: the chart's menu with its "Lines" and "Style"
// submenus, the montage's caption menu, a message box and the laptop-mode question, newly
// opened Hot Buttons and Books, the Keyboard page's category list and the news window's menu.
void BusyRound(const XWin& frame, const XWin& montage, const XWin& chart, const XWin& news) {
  // The chart's menu, then its submenus: the pointer on an item with a submenu opens it.
  // Opened on the chart's top rows, a quarter in (or right of that where no window lies over
  // it), they hang down inside the chart.
  XWin menu;
  int atX = 0, atY = 0;
  ASSERT_TRUE(OpenPoint(chart, 500, 160, atX, atY)) << "no free place on the chart: " << x_.Describe();
  ASSERT_TRUE(OpenPopup([&] { x_.Click(atX, atY, 3); },
                        [](const XWin& w) { return w.height > 400; }, menu))
      << x_.Describe();
  ExpectDrawn(menu, Face::kMenu, "chart-menu", &chart);
  if (HasFatalFailure()) return;
  // "Lines" and "Style" open submenus when the pointer rests on them: their rows lie about
  // 188 and 300 pixels below the menu's top (looked for a row either side too).
  int submenus = 0;
  for (int row : {188, 300}) {
    for (int y : {row, row - 11, row + 11}) {
      const std::vector<Window> known = KnownWindows();
      x_.MoveTo(menu.x + menu.width / 3, menu.y + y);
      XWin sub;
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height < menu.height; }, sub, 3s))
        continue;
      ++submenus;
      ExpectDrawn(sub, Face::kMenu, "chart-submenu-" + std::to_string(row), &chart);
      if (HasFatalFailure()) return;
      break;
    }
  }
  EXPECT_EQ(submenus, 2) << "the chart's menu opened no Lines and Style submenus";
  x_.Key("Escape");
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(menu); }, kDeadline));

  // The montage's caption menu.
  XWin caption;
  // Near the caption's left end it hangs down inside the montage.
  ASSERT_TRUE(OpenPopup([&] { x_.Click(montage.x + 40, montage.y + 8, 3); },
                        [](const XWin& w) { return w.height > 150 && w.width > 100; }, caption))
      << x_.Describe();
  ExpectDrawn(caption, Face::kMenu, "caption-menu", &montage);
  if (HasFatalFailure()) return;
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(caption); }, kDeadline));

  // A message box and the laptop-mode question, in the screen's middle over the chart.
  ExpectHelpBoxAndLaptopQuestionDrawn(frame, &chart);
  if (HasFatalFailure()) return;

  // A newly opened tool window, looked at where it opened (not moved, inside the chart), then
  // closed.
  XWin hot;
  const size_t made = Count(Logs(), " window created");
  OpenNew(frame, "Hot Buttons",
          [&](const XWin& w) {
            return Count(Logs(), " window created") > made && w.width > 150 && w.height > 60 && w.height < 600;
          },
          hot);
  if (HasFatalFailure()) return;
  ExpectCaptionDrawn(hot, "new-window");
  if (HasFatalFailure()) return;
  ExpectDrawn(hot, Face::kDrawn, "new-window", &chart);
  if (HasFatalFailure()) return;
  x_.Click(hot.x + hot.width - 12, hot.y + 8);
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(hot); }, kDeadline)) << x_.Describe();

  // A new Books window, where it opened (inside the montage).
  XWin books;
  const size_t booksMade = Count(Logs(), " window created");
  OpenNew(frame, "Books",
          [&](const XWin& w) { return Count(Logs(), " window created") > booksMade && w.width > 250 && w.height > 150; },
          books);
  if (HasFatalFailure()) return;
  ExpectCaptionDrawn(books, "books");
  if (HasFatalFailure()) return;
  ExpectDrawn(books, Face::kDrawn, "books", &montage);
  if (HasFatalFailure()) return;
  x_.Click(books.x + books.width - 12, books.y + 8);
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(books); }, kDeadline)) << x_.Describe();

  // The Keyboard page's category list, in the settings dialog from the gear.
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
  ASSERT_TRUE(OpenKeyboardMappingTab(dialog));
  ASSERT_TRUE(WaitUntilStill(dialog));
  const double unit = dialog.width / 780.0;
  const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
  const double down = PageDown(dialog);
  XWin list;
  // The category selector lies right of the key list's top, over the command list.
  ASSERT_TRUE(OpenPopup([&] { x_.Click(dialog.x + px(420), dialog.y + px(44 + down)); },
                        [&](const XWin& w) { return w.width > 100 && w.height > 40 && w.id != dialog.id; }, list,
                        false))
      << x_.Describe();
  ExpectDrawn(list, Face::kMenu, "category-list", &dialog);
  if (HasFatalFailure()) return;
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(list); }, kDeadline));
  CancelDialog(dialog);

  // The news window's menu, from a right click on its top rows where no other window lies over
  // them: it hangs down inside the news window.
  const XWin newsNow = Now(news);
  XWin newsMenu;
  ASSERT_TRUE(OpenPoint(newsNow, 250, 40, atX, atY)) << "no free place on the news window: " << x_.Describe();
  ASSERT_TRUE(OpenPopup([&] { x_.Click(atX, atY, 3); },
                        [&](const XWin& w) { return w.height > 60 && w.width > 80 && w.id != newsNow.id; }, newsMenu))
      << x_.Describe();
  ExpectDrawn(newsMenu, Face::kMenu, "news-menu", &newsNow);
  if (HasFatalFailure()) return;
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(newsMenu); }, kDeadline));
}

// A point on the window's top rows (from 40 to lowest pixels down, from a quarter of its width
// rightwards) with room for a pop-up that wide to its right, where no window above it lies (a
// click there reaches the window).
bool OpenPoint(const XWin& window, int width, int lowest, int& x, int& y) {
  const std::vector<XWin> all = x_.Windows();
  const XWin now = Now(window);
  for (int dy = 40; dy <= lowest; dy += 10)
    for (int dx = now.width / 4; dx + width <= now.width - 10; dx += 20) {
      bool covered = false;
      for (const XWin& w : all) {
        if (w.id == now.id) break;
        covered = covered || w.Contains(now.x + dx, now.y + dy);
      }
      if (!covered) {
        x = now.x + dx;
        y = now.y + dy;
        return true;
      }
    }
  return false;
}
};

TEST_F(PopupRoadTest, PopupsOverABusyProgramAreDrawn) {
  const fs::path config = ConfigWithChart(root_, false, kBigChartPlace);
  StartSimAndSetInts(false, {"--config-data", config.string(), "--market-rate", "5000"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartDemoProgram());
  XWin frame, montage, chart;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitForWindow(IsBigChart, chart)) << x_.Describe() << AppErr();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsCandles(x_.GrabWindow(chart)); }, kDeadline)) << Logs();
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  // The news window, whose menu each round opens too.
  XWin news;
  OpenNew(frame, "News", [](const XWin& w) { return w.width >= 800 && w.height >= 200; }, news);
  if (HasFatalFailure()) return;
  Snap("busy-program");

  const auto busyUntil = road::Clock::now() + BusyFor();
  int round = 0;
  while (round < 3 || road::Clock::now() < busyUntil) {
    SCOPED_TRACE("round " + std::to_string(++round));
    BusyRound(frame, montage, chart, news);
    if (HasFatalFailure()) return;
  }

  PrintReads(round);
  ASSERT_TRUE(app_.Running()) << AppErr();
}

// Pop-ups lying wholly inside another window: a newly opened Books window over the montage
// (where it opens) and the montage's caption menu, each drawn in every read of the screen.
TEST_F(PopupRoadTest, PopupsWhollyInsideAnotherWindowAreDrawn) {
  XWin frame, montage;
  StartLoggedIn(frame, montage, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  ASSERT_TRUE(WaitUntilStill(montage));

  // The caption menu, opened near the caption's left end: it hangs down inside the montage.
  XWin caption;
  ASSERT_TRUE(OpenPopup([&] { x_.Click(montage.x + 40, montage.y + 8, 3); },
                        [](const XWin& w) { return w.height > 150 && w.width > 100; }, caption))
      << x_.Describe();
  ExpectDrawnInside(caption, montage, Face::kMenu, "caption-menu");
  if (HasFatalFailure()) return;
  x_.Key("Escape");
  EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(caption); }, kDeadline));

  XWin books;
  OpenNew(frame, "Books", [](const XWin& w) { return w.width > 250 && w.height > 150; }, books);
  if (HasFatalFailure()) return;
  ExpectDrawnInside(books, montage, Face::kDrawn, "books");
  ASSERT_TRUE(app_.Running()) << AppErr();
}
