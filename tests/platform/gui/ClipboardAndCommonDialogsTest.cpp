/*
 * Checks the clipboard, the common dialogs and the shell calls against the test application, with
 * handlers standing in for the user and for the program that opens addresses. Clipboard tests
 * write data in one open session and read it back in another, or copy a window's painting as an
 * image. Dialog tests answer through a handler, except one that lets the real font dialog run and
 * inspects its widgets from a timer. Handlers and the backend are process-wide, so a test that
 * sets one clears or restores it at its end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QClipboard>
#include <QImage>
#include <cstring>

#include "platform/gui/Clipboard.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/DC.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using namespace plat;

namespace {

TEST(ClipboardTest, TextAndRegisteredFormatsRoundTrip) {
  EnsureGuiTestApp();
  const std::wstring wide = L"AAPL\t187.50\n";
  // The size counts the terminating null and is in bytes: 12 characters and the null make 13
  // wchar_t.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(h), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(h);
  const UINT layoutFormat = RegisterClipboardFormat("NimbrelWindow");
  EXPECT_EQ(RegisterClipboardFormat("NimbrelWindow"), layoutFormat);
  HGLOBAL blob = GlobalAlloc(GMEM_MOVEABLE, 3);
  // These three bytes have no terminating null, so the read further down builds its string with an
  // explicit length of 3.
  std::memcpy(GlobalLock(blob), "V1:", 3);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // one opener at a time
  EmptyClipboard();
  // As in Win32, a handle given to the clipboard belongs to it from then on, so neither h nor blob
  // is freed by the test.
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, h), nullptr);
  EXPECT_NE(SetClipboardData(layoutFormat, blob), nullptr);
  CloseClipboard();

  // Only the wide text was stored. This narrow read and the CF_TEXT checks below therefore depend
  // on the clipboard converting it.
  EXPECT_EQ(plat::GetClipboardText(), "AAPL\t187.50\n");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(layoutFormat));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(text))), "AAPL\t187.50\n");
  HANDLE back = GetClipboardData(layoutFormat);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(back))), 3), "V1:");
  CloseClipboard();
  EXPECT_EQ(GlobalLock(static_cast<HGLOBAL>(text)), nullptr);  // the clipboard freed its answers
}

// A window that paints itself red, copied to the clipboard without any Qt widget.
class RedWindow : public CWnd {
 protected:
  void OnPaint() {
    CPaintDC dc(this);
    // The fill covers the whole 30 by 20 window, so the copied picture must have that size and be
    // red at its centre, (15, 10).
    dc.FillSolidRect(0, 0, 30, 20, RGB(255, 0, 0));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RedWindow, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(ClipboardTest, WindowPictureComesFromItsOwnPainting) {
  EnsureGuiTestApp();
  plat::WindowBackend* saved = plat::CurrentBackend();
  // With no backend set there is no widget to grab, so the picture has to come from running
  // OnPaint.
  plat::SetBackend(nullptr);
  RedWindow w;
  ASSERT_TRUE(w.CreateEx(0, "Red", "", WS_POPUP, CRect(0, 0, 30, 20), nullptr, 0));
  ASSERT_TRUE(plat::CopyWindowPictureToClipboard(w));
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(30, 20));
  EXPECT_EQ(image.pixelColor(15, 10), QColor(255, 0, 0));
  w.DestroyWindow();
  plat::SetBackend(saved);
}

TEST(CommonDialogsTest, FileDialogRequestsAndAnswers) {
  EnsureGuiTestApp();
  plat::FileDialogRequest seen;
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    // The request is copied before the answer is written, so seen holds what the dialog asked for
    // and not the chosen path.
    seen = r;
    r.chosen = {"/home/trader/executions"};
  });
  // The filter string alternates label and pattern, separated by bars, and a double bar ends it:
  // four parts here give the two filters checked below.
  CFileDialog save(FALSE, "csv", "executions", OFN_OVERWRITEPROMPT, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(seen.kind, plat::FileDialogRequest::Kind::Save);
  ASSERT_EQ(seen.filters.size(), 2u);
  EXPECT_EQ(seen.filters[0].second, "*.csv");
  EXPECT_EQ(save.GetPathName(), "/home/trader/executions.csv");  // the default extension is added

  // Leaving chosen empty is how a handler cancels, and the picker must then report an empty path
  // as well.
  plat::SetFileDialogHandler([](plat::FileDialogRequest&) {});  // cancelled
  CFolderPickerDialog folder("/tmp");
  EXPECT_EQ(folder.DoModal(), IDCANCEL);
  EXPECT_EQ(folder.GetPathName(), "");
  plat::SetFileDialogHandler(nullptr);
}

TEST(CommonDialogsTest, FontDialogCarriesColourAndPointSize) {
  EnsureGuiTestApp();
  plat::SetFontDialogHandler([](plat::FontDialogRequest& r) {
    EXPECT_TRUE(r.withColor);
    EXPECT_EQ(std::wstring(r.font.lfFaceName), L"Arial");
    // A negative lfHeight is the character height in pixels, so the size follows from 16 and the
    // screen's resolution.
    r.font.lfHeight = -16;  // 12 points at 96 DPI
    r.font.lfWeight = FW_BOLD;
    r.color = RGB(0, 128, 255);
    r.accepted = true;
  });
  LOGFONTW lf;
  lf.lfHeight = -12;
  std::wcscpy(lf.lfFaceName, L"Arial");
  CFontDialog dlg(&lf);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // GetSize is in tenths of a point, hence 720 to the inch: at 96 DPI, 16 * 720 / 96 = 120, which
  // is 12 points.
  EXPECT_EQ(dlg.GetSize(), MulDiv(16, 720, CDC::ScreenLogPixels()));
  EXPECT_TRUE(dlg.IsBold());
  EXPECT_EQ(dlg.GetColor(), RGB(0, 128, 255));
  plat::SetFontDialogHandler(nullptr);
}

// The font dialog offers face, style, size and colour only: no strike-out, underline or
// writing-system choice, and its style list is labelled "Style:".
TEST(CommonDialogsTest, TheFontDialogOffersNoEffectsNorWritingSystems) {
  EnsureGuiTestApp();
  plat::SetFontDialogHandler(nullptr);
  std::vector<std::string> checks, lists, labels;
  bool seen = false;
  // Queued before DoModal, because that call does not return until the dialog closes. The timer
  // fires inside the dialog's own event loop, reads the widgets and accepts it. The captured
  // locals outlive the callback, since DoModal returns in this same scope.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    seen = dialog != nullptr;
    if (!dialog) return;
    // Only visible widgets count: a control that exists in the dialog but is hidden is not offered
    // to the user.
    for (QCheckBox* c : dialog->findChildren<QCheckBox*>())
      if (c->isVisible()) checks.push_back(c->text().toStdString());
    for (QComboBox* c : dialog->findChildren<QComboBox*>())
      if (c->isVisible()) lists.push_back(c->currentText().toStdString());
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->isVisible()) labels.push_back(l->text().toStdString());
    dialog->accept();
  });
  LOGFONTW lf;
  lf.lfHeight = -12;
  // Strike-out is switched on in the font passed in, so the final check shows that the dialog
  // drops it from its result and does not merely leave a zero alone.
  lf.lfStrikeOut = 1;
  std::wcscpy(lf.lfFaceName, L"Arial");
  CFontDialog dlg(&lf);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(checks.empty()) << checks.front();
  EXPECT_TRUE(lists.empty()) << lists.front();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Style:"), labels.end());
  LOGFONTW chosen;
  dlg.GetCurrentFont(&chosen);
  EXPECT_EQ(chosen.lfStrikeOut, 0);
}

TEST(ShellTest, OnlyWebAndMailAddressesAreOpened) {
  // Static storage lets the opener below use the list without capturing it. The list outlives a
  // single run of the test, so it is cleared first.
  static std::vector<std::string> opened;
  opened.clear();
  plat::SetAddressOpener([](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {{"https://news.example.com/story?id=7&s=MSFT", true},
               {"http://search.example.com/?q=MSFT", true},
               {"mailto:desk@example.com", true},
               {"file:///etc/passwd", false},
               {"/usr/bin/xterm", false},
               {"javascript:alert(1)", false},
               {"https://", false},
               {"", false}};
  for (const Case& c : cases) {
    // ShellExecute returns a number dressed as a handle, and a value above 32 means success.
    const auto r = reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", c.address, nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_EQ(r > 32, c.opens) << c.address;
  }
  EXPECT_EQ(opened.size(), 3u);
  plat::SetAddressOpener(nullptr);
}

// Standard cursors and the program's own (the column divider's split cursor) load by id and
// reach the backend as their shapes; an unknown id loads nothing.
TEST(ShellTest, CursorsLoadByIdWithTheirShapes) {
  const struct {
    const char* id;
    int shape;
  } cases[] = {{IDC_ARROW, Qt::ArrowCursor}, {IDC_SIZEWE, Qt::SizeHorCursor}, {IDC_NB_SPLIT, Qt::SplitHCursor}};
  for (const auto& c : cases) {
    HCURSOR cursor = LoadCursor(nullptr, c.id);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(plat::CursorShapeOf(cursor), c.shape);
  }
  EXPECT_EQ(LoadCursor(nullptr, NB_MAKEINTRESOURCE(1007)), nullptr);
}

}  // namespace
