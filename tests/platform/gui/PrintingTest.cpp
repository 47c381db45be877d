// The window layer's print dialog and printer context: a handler answering the dialog, pages
// drawn into images at the chosen resolution, a PDF file, and the extended errors; the layer's
// own Qt dialogs over a tool window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Printing.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowBackend.h"

using plat::CF_EFFECTS;
using plat::CFileDialog;
using plat::CFontDialog;
using plat::CPrintDialog;
using plat::CRect;
using plat::CWnd;
using plat::CommDlgExtendedError;
using plat::IDCANCEL;
using plat::IDOK;
using plat::PDERR_NODEFAULTPRN;
using plat::PDERR_PRINTERNOTFOUND;
using plat::PD_NOPAGENUMS;
using plat::RECT;
using plat::SP_ERROR;

namespace {

namespace fs = std::filesystem;

struct PrintingTest : testing::Test {
  bool app = (plat::GuiApplication::EnsureCreated(), true);
  std::vector<plat::PrintedPage> pages;
  plat::PrintDialogRequest seen;
  ~PrintingTest() override { plat::SetPrintDialogHandler(nullptr); }

  void AnswerWith(std::function<void(plat::PrintDialogRequest&)> answer) {
    plat::SetPrintDialogHandler([this, answer](plat::PrintDialogRequest& r) {
      seen = r;
      answer(r);
    });
  }
};

class CaptionedDialog : public CPrintDialog {
 public:
  CaptionedDialog() : CPrintDialog(FALSE, PD_NOPAGENUMS) {}
  BOOL OnInitDialog() override {
    SetWindowText("Print Something");
    return TRUE;
  }
};

}  // namespace

TEST_F(PrintingTest, PagesAreDrawnIntoImagesAtTheChosenResolution) {
  AnswerWith([this](plat::PrintDialogRequest& r) {
    r.accepted = true;
    r.output = plat::PrintDialogRequest::Output::kPages;
    r.dpi = 200;
    r.pageWidthInches = 2;
    r.pageHeightInches = 1;
    r.pageDone = [this](const plat::PrintedPage& p) { pages.push_back(p); };
  });
  CaptionedDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(seen.caption, "Print Something");
  EXPECT_EQ(seen.flags, PD_NOPAGENUMS);
  EXPECT_EQ(dialog.GetPrinterDC(), nullptr);  // no PD_RETURNDC
  auto dc = dialog.CreatePrinterDC();
  ASSERT_TRUE(dc);
  EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 200);
  EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 200);
  EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 400);
  EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 200);
  // Drawing outside a page goes nowhere; each page is handed back when it ends.
  EXPECT_EQ(dc->StartPage(), SP_ERROR);
  ASSERT_GT(dc->StartDoc("Test"), 0);
  for (COLORREF colour : {COLORREF{0x0000FF}, COLORREF{0x00FF00}}) {
    ASSERT_GT(dc->StartPage(), 0);
    const RECT r{10, 10, 50, 30};
    dc->FillSolidRect(&r, colour);
    ASSERT_GT(dc->EndPage(), 0);
  }
  ASSERT_GT(dc->EndDoc(), 0);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].number, 2);
  EXPECT_EQ(pages[0].width, 400);
  EXPECT_EQ(pages[0].height, 200);
  EXPECT_EQ(pages[0].dpi, 200);
  auto pixel = [](const plat::PrintedPage& p, int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; };
  EXPECT_EQ(pixel(pages[0], 20, 20), 0xFFFF0000u);  // red (COLORREF 0x0000FF)
  EXPECT_EQ(pixel(pages[1], 20, 20), 0xFF00FF00u);
  EXPECT_EQ(pixel(pages[0], 100, 100), 0xFFFFFFFFu);
}

TEST_F(PrintingTest, APdfFileIsWritten) {
  const fs::path pdf = fs::temp_directory_path() / ("nb_printing_" + std::to_string(::getpid()) + ".pdf");
  AnswerWith([&](plat::PrintDialogRequest& r) {
    r.accepted = true;
    r.output = plat::PrintDialogRequest::Output::kPdfFile;
    r.pdfPath = pdf.string();
  });
  CPrintDialog dialog(FALSE);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  auto dc = dialog.CreatePrinterDC();
  ASSERT_TRUE(dc);
  EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
  ASSERT_GT(dc->StartDoc("Test"), 0);
  ASSERT_GT(dc->StartPage(), 0);
  dc->TextOut(100, 100, "Hello");
  dc->EndPage();
  dc->EndDoc();
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  fs::remove(pdf);
}

TEST_F(PrintingTest, FailuresLeaveTheirExtendedError) {
  // Cancelled: no error.
  AnswerWith([](plat::PrintDialogRequest& r) { r.accepted = false; });
  CPrintDialog cancelled(FALSE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The dialog fails.
  AnswerWith([](plat::PrintDialogRequest& r) { r.failure = PDERR_NODEFAULTPRN; });
  CPrintDialog failed(FALSE);
  EXPECT_EQ(failed.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
  // A printer that does not exist.
  AnswerWith([](plat::PrintDialogRequest& r) {
    r.accepted = true;
    r.output = plat::PrintDialogRequest::Output::kPrinter;
    r.printerName = "No Such Printer";
  });
  CPrintDialog missing(FALSE);
  ASSERT_EQ(missing.DoModal(), IDOK);
  EXPECT_FALSE(missing.CreatePrinterDC());
  EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
  // A PDF choice without a file.
  AnswerWith([](plat::PrintDialogRequest& r) {
    r.accepted = true;
    r.output = plat::PrintDialogRequest::Output::kPdfFile;
  });
  CPrintDialog nameless(FALSE);
  ASSERT_EQ(nameless.DoModal(), IDOK);
  EXPECT_FALSE(nameless.CreatePrinterDC());
}

namespace {

// The layer's own Qt dialogs opened over a tool window inside its frame, the frame active (as
// the print command over the executions window opens its dialog): the dialog is a window of
// its own that takes input while the frame is disabled for the loop, and the program's stop
// ends it, also when the frame has gone meanwhile.
TEST(NativeDialogTest, ADialogOverAToolWindowTakesInputAndTheStopEndsIt) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  struct Kind {
    const char* name;
    std::function<INT_PTR(CWnd* parent)> open;
  } kinds[] = {
      {"print", [](CWnd* parent) { return CPrintDialog(FALSE, PD_NOPAGENUMS, parent).DoModal(); }},
      {"font", [](CWnd* parent) { return CFontDialog(nullptr, CF_EFFECTS, nullptr, parent).DoModal(); }},
      {"file", [](CWnd* parent) { return CFileDialog(TRUE, "txt", nullptr, 0, "Text|*.txt||", parent).DoModal(); }},
  };
  for (const Kind& kind : kinds)
    for (bool frameGoes : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (frameGoes ? ", the frame goes" : ""));
      auto frame = std::make_unique<CWnd>();
      ASSERT_TRUE(frame->CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
      CWnd tool;
      ASSERT_TRUE(tool.CreateEx(0, "Tool", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame.get(), 0));
      QWidget* frameWidget = plat::QtWindowBackend::WidgetOf(*frame);
      ASSERT_TRUE(frameWidget);
      frame->SetActiveWindow();
      QApplication::setActiveWindow(frameWidget);
      bool seen = false, enabled = false, insideFrame = true;
      auto stillOpen = std::make_shared<bool>(false), looked = std::make_shared<bool>(false);
      QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        seen = dialog != nullptr;
        enabled = dialog && dialog->isEnabled();
        insideFrame = dialog && frameWidget->isAncestorOf(dialog);
        if (frameGoes) {
          tool.DestroyWindow();
          frame->DestroyWindow();
          frame.reset();
        }
        plat::EndModalDialogs();
        // A dialog the stop did not end is closed here, so that the test goes on.
        QTimer::singleShot(0, [open = QPointer<QWidget>(dialog), stillOpen, looked] {
          *stillOpen = open && open->isVisible();
          if (auto* d = qobject_cast<QDialog*>(open.data()); d && *stillOpen) d->reject();
          *looked = true;
        });
      });
      EXPECT_EQ(kind.open(&tool), IDCANCEL);
      while (!*looked) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      EXPECT_TRUE(seen);
      EXPECT_TRUE(enabled) << "the dialog is greyed with its frame";
      EXPECT_FALSE(insideFrame);
      EXPECT_FALSE(*stillOpen) << "the stop left the dialog open";
      if (frame) {
        EXPECT_TRUE(frame->IsWindowEnabled());
        tool.DestroyWindow();
        frame->DestroyWindow();
      }
    }
  plat::SetBackend(saved);
}

}  // namespace
