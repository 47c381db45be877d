// The drawn yes/no and OK forms, the message box and the page mode question through the
// in-memory window backend (forms are answered from the shown hook, keys pre-translated as
// the modal loop would), and the file and folder dialogs through the layer's handler.
#include "ui/controls/YesNoDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/PageModeQuestion.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/UIStyle.h"

using plat::AfxMessageBox;
using plat::CWnd;
using plat::IDCANCEL;
using plat::IDNO;
using plat::IDOK;
using plat::IDYES;
using plat::MB_DEFBUTTON2;
using plat::MB_OKCANCEL;
using plat::MB_RETRYCANCEL;
using plat::MB_YESNO;
using plat::MessageBox;
using plat::OFN_OVERWRITEPROMPT;
using plat::RECT;
using plat::SIZE;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::controls::BrowseForFolder;
using nbui::controls::ConfirmPageModeSwitch;
using nbui::controls::FileDialog;
using nbui::controls::FormLayout;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormBackground;
using nbui::controls::NBPDMsgBox;
using nbui::controls::OKDialog;
using nbui::controls::PageModeQuestion;
using nbui::controls::PageModeYesNoDlg;
using nbui::controls::QVCheckBox;
using nbui::controls::QVForm;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbui::controls::RouteMessageBoxesToQVMessageBox;
using nbui::controls::SetFormShownHook;
using nbui::controls::YesNoDialog;
using nbui::controls::kYesNoDialogTemplate;

using nbrt::SetScreenDpiProvider;

namespace {

// Drives the forms without a user: a test either creates a form and presses keys on it directly,
// or installs a shown hook that inspects the form and presses the key that ends the modal call.
// Drawn boxes answer 1 for yes or OK and 2 for no or cancel, which the layer's message boxes turn
// into the standard ids. Hooks, handlers, style and DPI are shared state that FormTest sets up and
// resets around each test. This counter is part of it, raised by the beep handler and zeroed in
// SetUp.
int g_beeps = 0;

struct FormTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // At 96 dpi a pixel is 1/96 inch, which is what lets the tests below state positions and sizes
    // as plain pixel numbers.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    g_beeps = 0;
    plat::SetBeepHandler([](UINT) { ++g_beeps; });
  }
  // Hooks and handlers installed by the tests capture locals by reference, so they must be gone
  // before another test could trigger them. GoogleTest runs TearDown after a failed ASSERT too,
  // which is why the resets are here and not at the end of each test.
  void TearDown() override {
    SetFormShownHook(nullptr);
    plat::SetBeepHandler(nullptr);
    plat::SetFileDialogHandler(nullptr);
    ClearUIStyleSettings();
    SetScreenDpiProvider(nullptr);
  }
  // The button placement checks count on these dimensions, for example 300 - 84 - 15 for the left
  // edge of No.
  static std::shared_ptr<FormLayout> Face(int width = 300, int height = 100) {
    return MakeFormBackground(SIZE{width, height}, true, false, false);
  }
  plat::WindowLayerFakeBackend fake;
};

// Records the answer instead of closing, so that a row can press several keys.
class ProbeYesNo : public YesNoDialog {
 public:
  using YesNoDialog::YesNoDialog;
  void OnOK() override { answer = 1; }
  void OnCancel() override { answer = 2; }
  // Stays 0 as long as neither override was reached, which is how a row shows that a key did not
  // answer the form.
  int answer = 0;
};

TEST_F(FormTest, KeysAnswerTheYesNoForm) {
  struct Row {
    const char* name;
    std::vector<UINT> keys;
    bool defaultYes = true;
    bool entry = false;
    bool control = false;
    // The shortcut letters come from the captions and ignore their case: with "buy" and "sell", B
    // answers 1, and Y no longer means anything.
    const char* yes = "Yes";
    const char* no = "No";
    int answer = 0;
    // What PressKey returned for the last key of the row; the rows where a letter is no shortcut
    // expect FALSE.
    BOOL lastHandled = TRUE;
  };
  // In "left and right" the form starts on Yes, moves to No and back, and Enter then answers 1. In
  // "tab moves to Yes" it starts on No, so a single Tab is enough for the same answer.
  const Row rows[] = {
      {"enter", {VK_RETURN}, true, false, false, "Yes", "No", 1},
      {"enter with No current", {VK_RETURN}, false, false, false, "Yes", "No", 2},
      {"tab moves to Yes", {VK_TAB, VK_RETURN}, false, false, false, "Yes", "No", 1},
      {"left and right", {VK_LEFT, VK_RIGHT, VK_RETURN}, true, false, false, "Yes", "No", 1},
      {"right moves to No", {VK_RIGHT, VK_RETURN}, true, false, false, "Yes", "No", 2},
      {"escape", {VK_ESCAPE}, true, false, false, "Yes", "No", 2},
      {"Y", {'Y'}, false, false, false, "Yes", "No", 1},
      {"N", {'N'}, true, false, false, "Yes", "No", 2},
      {"Ctrl+Y is no shortcut", {'Y'}, true, false, true, "Yes", "No", 0, FALSE},
      {"custom captions", {'S'}, true, false, false, "Buy", "Sell", 2},
      {"custom captions B", {'B'}, false, false, false, "buy", "sell", 1},
      {"old letters mean nothing", {'Y'}, true, false, false, "Buy", "Sell", 0, FALSE},
      {"letters go to the entry", {'Y'}, true, true, false, "Yes", "No", 0, FALSE},
      {"escape with an entry", {VK_ESCAPE}, true, true, false, "Yes", "No", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string target = "Desk";
    // A non-zero value after the empty string gives the form an entry. Letters then no longer act
    // as shortcuts, so Y leaves the answer at 0, while Escape still answers 2.
    ProbeYesNo form(Face(), nullptr, row.yes, row.no, &target, "", row.entry ? 20 : 0, 10, 10);
    form.defaultYes = row.defaultYes;
    ASSERT_TRUE(form.Create(kYesNoDialogTemplate));
    // Control is held in the backend while the keys are pressed and released before the checks, so
    // that it does not leak into the next row.
    if (row.control) fake.KeyDown(VK_CONTROL);
    BOOL handled = FALSE;
    for (UINT vk : row.keys) handled = nbtest::PressKey(form, vk);
    if (row.control) fake.KeyUp(VK_CONTROL);
    EXPECT_EQ(form.answer, row.answer);
    EXPECT_EQ(handled, row.lastHandled);
    // Together these two checks require exactly one focused button, and that it is the current
    // one.
    EXPECT_EQ(form.YesButton()->focused, form.YesCurrent());
    EXPECT_NE(form.NoButton()->focused, form.YesCurrent());
    // The probe only records answers and never closes itself, so each row has to destroy its form.
    form.DestroyWindow();
  }
}

TEST_F(FormTest, AnEmptyEntryBeepsAndStaysOpenATypedOneIsTaken) {
  std::string target;
  ProbeYesNo form(Face(), nullptr, "OK", "Cancel", &target, "\\/", 30, 10, 10);
  ASSERT_TRUE(form.Create(kYesNoDialogTemplate));
  // Must stop the test on failure, because the entry is dereferenced below.
  ASSERT_NE(form.Entry(), nullptr);
  nbtest::PressKey(form, VK_RETURN);
  // The empty text is refused before OnOK is reached, so the probe records nothing and the form
  // can take another Enter.
  EXPECT_EQ(form.answer, 0);
  EXPECT_EQ(g_beeps, 1);
  form.Entry()->SetWindowText("Page 3");
  nbtest::PressKey(form, VK_RETURN);
  EXPECT_EQ(form.answer, 1);
  // The probe's OnOK stores no text, so the form must have written the entry to the target before
  // calling it.
  EXPECT_EQ(target, "Page 3");
  form.DestroyWindow();
}

TEST_F(FormTest, ButtonsArePlacedByStyleAndWidenForLongCaptions) {
  // Builds a form, copies both button rectangles and destroys it. EXPECT_TRUE is used because
  // ASSERT_TRUE returns without a value and would not compile in a lambda that returns one.
  const auto rectsOf = [&](const char* yes, const char* no) {
    ProbeYesNo form(Face(300, 100), nullptr, yes, no, nullptr, "", 0, 0, 0);
    EXPECT_TRUE(form.Create(kYesNoDialogTemplate));
    const std::pair<RECT, RECT> r{form.YesButton()->Rect(), form.NoButton()->Rect()};
    form.DestroyWindow();
    return r;
  };
  auto [yes, no] = rectsOf("Yes", "No");
  EXPECT_EQ(yes.left, 15);
  // Buttons are 84 by 20 and sit 15 pixels from the sides and 10 from the bottom, so No starts at
  // 201 and both tops are at 70.
  EXPECT_EQ(no.left, 300 - 84 - 15);
  EXPECT_EQ(yes.top, 100 - 20 - 10);
  SetUIStyle(3);
  std::tie(yes, no) = rectsOf("Yes", "No");
  // Style 3 spreads the buttons evenly: (300 - 2 * 84) / 3 = 44 pixels remain before, between and
  // after them, so No starts at 44 + 84 + 44 = 172.
  EXPECT_EQ(yes.left, 44);
  EXPECT_EQ(no.left, 172);
  EXPECT_EQ(yes.right - yes.left, 84);
  // Back to the unconfigured style, so that the width checks run under the same style as the first
  // placement.
  ClearUIStyleSettings();
  const std::string wide = "Switch every window to the new page set";
  std::tie(yes, no) = rectsOf("Yes", wide.c_str());
  const int measured = GetSharedTextRenderer().GetTextExtent(wide, QVResources::TextFontOf(GetStyleFont(14, false))).cx;
  // Guards the premise: a caption no wider than a normal button would not show any widening.
  ASSERT_GT(measured, 84);
  // Both buttons take the width of the longer caption plus 40, so the short "Yes" grows along with
  // its neighbour.
  EXPECT_EQ(yes.right - yes.left, measured + 40);
  EXPECT_EQ(no.right - no.left, measured + 40);
}

TEST_F(FormTest, OKFormCentresItsButtonAndAnswersEnter) {
  OKDialog form(Face(200, 120), nullptr);
  // Has to be installed before DoModal, which returns only once the form is answered; the Enter
  // pressed in here is that answer.
  SetFormShownHook([&](QVForm& f) {
    EXPECT_EQ(static_cast<OKDialog&>(f).OkButton()->Label(), "OK");
    EXPECT_EQ(static_cast<OKDialog&>(f).OkButton()->Rect().left, (200 - 84) / 2);
    nbtest::PressKey(f, VK_RETURN);
  });
  EXPECT_EQ(form.DoModal(), IDOK);
}

// --- message box

TEST_F(FormTest, MessageBoxCaptionsFollowTheType) {
  struct Row {
    int type;
    const char* first;
    const char* second;
    std::vector<std::string> captions;
  } rows[] = {
      {0, "", "", {"OK"}},
      {0, "Go", "", {"OK"}},  // one button always reads OK
      {1, "", "", {"OK", "Cancel"}},
      {4, "", "", {"Yes", "No"}},
      {4, "Keep", "Drop", {"Keep", "Drop"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    std::vector<std::string> seen;
    SetFormShownHook([&](QVForm& f) {
      // The cast tells the two-button form from the one-button form, which is an OKDialog and has
      // no YesButton to ask.
      if (auto* yn = dynamic_cast<YesNoDialog*>(&f)) {
        seen = {yn->YesButton()->Label(), yn->NoButton()->Label()};
      } else {
        seen = {static_cast<OKDialog&>(f).OkButton()->Label()};
      }
      nbtest::PressKey(f, VK_ESCAPE);
    });
    // Escape gives 2 for every type, even for the box whose only button is OK.
    EXPECT_EQ(QVMessageBox("Text", row.type, false, row.first, row.second), 2);
    EXPECT_EQ(seen, row.captions);
  }
}

TEST_F(FormTest, MessageBoxSizesFollowTheLines) {
  // A line counts as at least 15 pixels high, even when the font measures less.
  const int lineHeight =
      std::max<int>(15, GetSharedTextRenderer().GetTextExtent("Ag", QVResources::TextFontOf(GetStyleFont(12, true))).cy);
  NBPDMsgBox one("Short", 4, false, "", "", false);
  // Short texts are expected at fixed widths, 213 with two buttons and 114 with one, whereas the
  // long line at the end is expected at its measured width plus 94.
  EXPECT_EQ(one.width, 213);
  EXPECT_EQ(one.height, 111);
  EXPECT_EQ(one.textTop, 28);
  NBPDMsgBox notice("Hi", 0, false, "", "", false);
  EXPECT_EQ(notice.width, 114);
  NBPDMsgBox three("one\ntwo\nthree", 4, false, "", "", false);
  // The height of 111 already includes one line, so three lines add two. The text also starts
  // higher, at 22 instead of 28, and the check lines begin 12 pixels below its last line.
  EXPECT_EQ(three.height, 111 + 2 * lineHeight);
  EXPECT_EQ(three.textTop, 22);
  EXPECT_EQ(three.checkTop, 22 + 3 * lineHeight + 12);
  // A trailing line break counts as a second, empty line and makes the box one line higher.
  NBPDMsgBox trailing("one\n", 4, false, "", "", false);
  EXPECT_EQ(trailing.height, 111 + lineHeight);
  const std::string longLine(120, 'W');
  NBPDMsgBox wide(longLine, 4, false, "", "", false);
  EXPECT_EQ(wide.width,
            GetSharedTextRenderer().GetTextExtent(longLine, QVResources::TextFontOf(GetStyleFont(12, true))).cx + 94);
}

TEST_F(FormTest, MessageBoxCheckLinesWriteTheirStateBackWhateverTheAnswer) {
  // Opposite starting values, so that one click on each box flips them in both directions and a
  // value that was not written back would show.
  bool first = true, second = false;
  NBPDMsgBox box("Move the windows that are off screen?", 4, false, "", "", false);
  // The box writes through this pointer when it is answered, so the variable must stay alive until
  // DoModal has returned.
  box.AddCheckLine("Do not ask again", &first);
  box.AddCheckLine("Remember the places", &second);
  std::vector<std::string> texts;
  int height = 0;
  SetFormShownHook([&](QVForm& f) {
    // Check lines get consecutive control ids from 2001, in the order they were added.
    auto* a = dynamic_cast<QVCheckBox*>(f.GetDlgItem(2001));
    auto* b = dynamic_cast<QVCheckBox*>(f.GetDlgItem(2002));
    ASSERT_TRUE(a && b);
    texts = {a->GetWindowTextString(), b->GetWindowTextString()};
    EXPECT_TRUE(a->checked);
    EXPECT_FALSE(b->checked);
    RECT ra{}, rb{};
    a->GetWindowRect(&ra);
    b->GetWindowRect(&rb);
    EXPECT_EQ(rb.top - ra.top, 16);
    for (CWnd* w : {static_cast<CWnd*>(a), static_cast<CWnd*>(b)}) {
      // A press and a release at the same point inside the control make one click, which toggles
      // the box.
      w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
      w->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    RECT client{};
    f.GetClientRect(&client);
    height = client.bottom;
    // Answering No is the point here: the states must be written back although the question was
    // declined.
    nbtest::PressKey(f, 'N');
  });
  EXPECT_EQ(box.DoModal(), 2);
  // The form puts a space in front of the caption passed to AddCheckLine.
  EXPECT_EQ(texts, (std::vector<std::string>{" Do not ask again", " Remember the places"}));
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // Each check line adds 16 pixels to the one-line height: 111 + 32 = 143.
  EXPECT_EQ(height, 111 + 2 * 16);
}

TEST_F(FormTest, DefaultNoMessageBoxAnswersEnterWithTwo) {
  // One hook serves both calls and presses the same Enter, so only the third argument, which makes
  // No the default, can change the answer.
  SetFormShownHook([&](QVForm& f) { nbtest::PressKey(f, VK_RETURN); });
  EXPECT_EQ(QVMessageBox("Delete the page?", 4, true), 2);
  EXPECT_EQ(QVMessageBox("Delete the page?", 4, false), 1);
}

// --- page mode question

TEST_F(FormTest, PageModeQuestionAsksAboutTheOtherSetAndRemembersOnlyOnYesWithTheBoxChecked) {
  struct Row {
    bool laptop;
    const char* question;
    const char* check;
    bool uncheck;
    UINT key;
    bool switched;
    // The values passed to the callback, in order. A list also shows whether it was called at all:
    // {false} means called once with false, {} means not called.
    std::vector<bool> remembered;
  } rows[] = {
      {true, "Are you sure you want to switch to Laptop mode?", "Remember this computer as a laptop at login", false,
       'Y', true, {true}},
      {false, "Are you sure you want to switch to Non-Laptop mode?", "Remember this computer as a non-laptop at login",
       false, VK_RETURN, true, {false}},
      {true, "Are you sure you want to switch to Laptop mode?", "Remember this computer as a laptop at login", true,
       'Y', true, {}},
      {false, "Are you sure you want to switch to Non-Laptop mode?", "Remember this computer as a non-laptop at login",
       false, 'N', false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.question);
    // Used only for its texts; ConfirmPageModeSwitch below is given just the flag and shows the
    // form that the hook sees.
    PageModeQuestion q(row.laptop);
    EXPECT_EQ(q.questionText, row.question);
    EXPECT_EQ(q.checkText, row.check);
    std::string shownCheck;
    SetFormShownHook([&](QVForm& f) {
      // Casting to a reference throws std::bad_cast on another kind of form, so no null check is
      // needed.
      auto& form = dynamic_cast<PageModeYesNoDlg&>(f);
      // The question mark fills (17, 14)-(40, 40) in 1/96 inch, 23 by 26: smaller than the
      // message box's 40 by 40.
      for (const auto& e : f.Layout()->elements)
        if (dynamic_cast<nbui::draw::DEODBitmap*>(e.get())) {
          const RECT r = e->Rect(), want = nbrt::DpiRect::ToPixels(17, 14, 40, 40);
          EXPECT_TRUE(r.left == want.left && r.top == want.top && r.right == want.right && r.bottom == want.bottom)
              << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        }
      ASSERT_NE(form.checkBox, nullptr);
      // The box starts out checked, so the click in the rows with uncheck set clears it.
      EXPECT_TRUE(form.checkBox->checked);
      EXPECT_TRUE(form.checkBox->noFocusFrame);
      shownCheck = form.checkBox->GetWindowTextString();
      if (row.uncheck) {
        form.checkBox->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        form.checkBox->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
      }
      nbtest::PressKey(f, row.key);
    });
    std::vector<bool> remembered;
    // Yes with the box cleared still returns true; only the callback is skipped. With No the
    // callback is skipped even though the box stays checked.
    EXPECT_EQ(ConfirmPageModeSwitch(row.laptop, [&](bool laptop) { remembered.push_back(laptop); }), row.switched);
    EXPECT_EQ(shownCheck, row.check);
    EXPECT_EQ(remembered, row.remembered);
  }
}

TEST_F(FormTest, TheLayersMessageBoxesBecomeTheDrawnBox) {
  // Installs the drawn box as the layer's message box handler. TearDown does not reset that one,
  // so the test does it itself in its last line.
  RouteMessageBoxesToQVMessageBox();
  std::vector<std::string> captions;
  // The hook captures this by reference, so assigning it later changes the key pressed in the
  // calls that follow.
  UINT key = VK_RETURN;
  SetFormShownHook([&](QVForm& f) {
    if (auto* yn = dynamic_cast<YesNoDialog*>(&f)) captions = {yn->YesButton()->Label(), yn->NoButton()->Label()};
    else captions = {"OK only"};
    nbtest::PressKey(f, key);
  });
  EXPECT_EQ(MessageBox(nullptr, "Quit?", "", MB_YESNO), IDYES);
  EXPECT_EQ(captions, (std::vector<std::string>{"Yes", "No"}));
  // MB_DEFBUTTON2 makes the second button current, so the same Enter that gave IDYES now gives
  // IDNO.
  EXPECT_EQ(MessageBox(nullptr, "Quit?", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Send?", "", MB_OKCANCEL), IDOK);
  EXPECT_EQ(captions, (std::vector<std::string>{"OK", "Cancel"}));
  key = VK_ESCAPE;
  EXPECT_EQ(MessageBox(nullptr, "Retry?", "", MB_RETRYCANCEL), IDCANCEL);
  // The key is still Escape here, yet a box with only an OK button reports IDOK and not IDCANCEL.
  EXPECT_EQ(AfxMessageBox("Saved."), IDOK);
  EXPECT_EQ(captions, (std::vector<std::string>{"OK only"}));
  plat::SetMessageBoxHandler(nullptr);
}

// --- file and folder dialogs

TEST_F(FormTest, FileDialogAppendsTheExtensionOnlyToNamesWithoutOneAndKeepsLongPaths) {
  // 1517 characters in total, to show that a long path comes back uncut.
  const std::string longPath = "/data/" + std::string(1500, 'a') + "/trades.csv";
  struct Row {
    bool save;
    std::string chosen;
    std::string expected;
  } rows[] = {
      {true, "/home/u/report", "/home/u/report.csv"},
      {true, "/home/u/report.txt", "/home/u/report.txt"},
      {true, "/home/u/.hidden", "/home/u/.hidden.csv"},
      {false, "C:\\data\\report", "C:\\data\\report.csv"},
      {false, longPath, longPath},
  };
  for (const Row& row : rows) {
    // Cut to 40 characters so that the long path does not flood the failure output.
    SCOPED_TRACE(row.chosen.substr(0, 40));
    plat::FileDialogRequest seen;
    // Plays the user's part: filling in chosen is the pick, and leaving it empty, as the handler
    // further down does, is a cancel. The request is copied first, as the dialog made it.
    plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
      seen = r;
      r.chosen = {row.chosen};
    });
    auto d = FileDialog::Create("Trade reports", "csv", "report", "/home/u", OFN_OVERWRITEPROMPT);
    ASSERT_TRUE(d->Show(row.save));
    EXPECT_EQ(d->chosenPath, row.expected);
    EXPECT_EQ(seen.kind, row.save ? plat::FileDialogRequest::Kind::Save : plat::FileDialogRequest::Kind::Open);
    EXPECT_EQ(seen.fileName, "report");
    EXPECT_EQ(seen.initialDir, "/home/u");
    // The first filter is built from the description and the extension passed to Create, and a
    // catch-all filter follows it.
    EXPECT_EQ(seen.filters, (std::vector<std::pair<std::string, std::string>>{{"Trade reports (*.csv)", "*.csv"},
                                                                             {"All Files (*)", "*"}}));
  }
  plat::SetFileDialogHandler([](plat::FileDialogRequest&) {});  // cancelled
  auto d = FileDialog::Create("Trade reports", "csv", "", "", 0);
  // A value set beforehand shows that cancelling leaves the stored path alone and does not clear
  // it.
  d->chosenPath = "before";
  EXPECT_FALSE(d->Show(true));
  EXPECT_EQ(d->chosenPath, "before");
}

TEST_F(FormTest, BrowseForFolderGivesTheWholePathOrNothing) {
  const std::string longFolder = "/data/" + std::string(400, 'f');
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    EXPECT_EQ(r.kind, plat::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(r.title, "Choose the export folder");
    r.chosen = {longFolder};
  });
  EXPECT_EQ(BrowseForFolder("Choose the export folder"), longFolder);
  // With nothing chosen the result is an empty string, so callers can tell a cancel by testing for
  // empty.
  plat::SetFileDialogHandler([](plat::FileDialogRequest&) {});
  EXPECT_EQ(BrowseForFolder("Choose the export folder"), "");
}

}  // namespace
