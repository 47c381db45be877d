// Saving and printing executions: the text file byte for byte against its golden file, the
// messages of a missing history and an unopenable path, the printed pages rendered at 300 dpi
// through the window layer's printer context against golden images, one run to a PDF file,
// and the print error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/orders/Order.h"
#include "platform/core/Clock.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Printing.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/app/AppTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/DrawnBoxRecorder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/account/ExecutionsReport.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nborders::Order;
using nborders::OrderArgs;

using plat::CDERR_DIALOGFAILURE;
using plat::CPrintDialog;
using plat::IDOK;
using plat::PDERR_NODEFAULTPRN;
using plat::RECT;
using nbui::account::QVOrdersPrintJob;
namespace executions_report = nbui::account::executions_report;

using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

using namespace executions_report;

namespace {

namespace fs = std::filesystem;

// Drives the save and print commands of an executions report from end to end, with handlers
// standing in for the file and print dialogs. ReportFixture sets up a session with one account and
// a fixed clock, and its tests fill the account's order map before running a command. Results are
// then read from the written file, the pages handed back by the print handler, or the notices
// drawn as boxes. PrintFixture adds the print side: a pinned typeface and page heights measured
// from the print job itself. The handlers and the clock are installed globally, so each is removed
// again before the object behind it is gone.
int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
  return DaysFromCivil(y, mo, d) * kTicksPerDay + ((h * 60 + mi) * 60 + s) * int64_t{10'000'000};
}

// 2024-03-07 15:04:05 Eastern.
const int64_t kNow = Utc(2024, 3, 7, 20, 4, 5);

// Binary mode keeps the "\r\n" line ends as they are on disk. A file that cannot be opened reads
// as an empty string, so callers check for that before comparing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the file dialog with a path (empty: cancelled), keeping the name it proposed and
// whether it was shown.
struct SaveAnswer {
  std::string path;
  std::string proposed;
  bool asked = false;
  SaveAnswer() {
    // The handler keeps a pointer to this object, so the object must stay where it was built until
    // the destructor takes the handler away.
    plat::SetFileDialogHandler([this](plat::FileDialogRequest& request) {
      asked = true;
      proposed = request.fileName;
      // Leaving chosen untouched is how a cancelled dialog is reported.
      if (!path.empty()) request.chosen = {path};
    });
  }
  ~SaveAnswer() { plat::SetFileDialogHandler(nullptr); }
};

// The session's selected account, TRADER1, at 2024-03-07 15:04:05 Eastern.
struct ReportFixture : apptest::AppFixture {
  // Members are initialised in the order they are declared, so the comma expression creates the
  // GUI application before the box recorder and the session below.
  bool gui = (plat::GuiApplication::EnsureCreated(), true);  // the notices are drawn boxes
  std::unique_ptr<nbbusiness::Application> session;
  // Borrowed from the session: valid from SetUp until TearDown resets the session.
  Account* account = nullptr;
  nbtest::DrawnBoxRecorder boxes;  // the notices
  SaveAnswer save;
  plat::ManualUtcClock clock{kNow};
  fs::path folder;

  void SetUp() override {
    AppFixture::SetUp();
    // The clock goes in before the session is built, so that the whole session sees the fixed
    // time.
    plat::SetUtcClock(&clock);
    folder = DataFolder() / "report";
    fs::create_directories(folder);
    session = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(),
                                                        DataFolder());
    account = session->AddAccount("TRADER1", "TRADER1").get();
    session->SelectAccount(account);
    // Stands for the history having arrived; while it is false both commands stop with a notice.
    account->initialized = true;
  }
  void TearDown() override {
    // The orders were built with a pointer to the account, so they are let go while the account
    // still exists.
    account->ordersByKey.clear();
    session.reset();
    // The clock is a member of this fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    plat::SetUtcClock(nullptr);
    AppFixture::TearDown();
  }
  // Notices pile up over a test, so the tests either count on from earlier ones or call
  // boxes.Clear() first.
  std::vector<std::string> Notices() const { return boxes.Texts(); }
  // An order of the account's keyed map.
  void AddOrder(int32_t key, char side, int32_t executed, int32_t shares, const std::string& symbol, double total,
                const std::string& market, const std::string& contra, double closedPL, int64_t enterTime) {
    // The key doubles as the order id, and a key that is already in the map has its order
    // replaced.
    OrderArgs a;
    a.account = account;
    a.key = key;
    a.orderId = key;
    a.symbol = symbol;
    a.shares = shares;
    a.side = side;
    a.market = market;
    a.contra = contra;
    a.enterTime = enterTime;
    auto order = std::make_shared<Order>(a);
    order->executedShares = executed;
    // The total is split over both slots so that the average is right only if the two are added.
    // For order 3 that is 1012.345 / 100 = 10.12345, shown as 10.1235, while the first slot alone
    // would give about 7.59.
    order->executedAmount[0] = total * 0.75;
    order->executedAmount[1] = total * 0.25;
    order->closedPL[0] = closedPL;
    // Always one more than the first figure, so a report that took the wrong one would show
    // -1,233.50 in place of -1,234.50.
    order->closedPL2[0] = closedPL + 1;
    account->ordersByKey[key] = order;
  }
  // The five orders cover a plain fill, an order that must be left out, a closing loss with a
  // rounded price, a partial fill of 300 out of 500, and share counts too long for their field.
  void AddTheDay() {
    AddOrder(1, 'B', 100, 100, "IBM", 1050, "NSDQ", "ARCA", 0, Utc(2024, 3, 7, 14, 31, 5));
    AddOrder(2, 'S', 0, 200, "MSFT", 0, "NSDQ", "ARCA", 0, Utc(2024, 3, 7, 14, 32, 0));  // never filled
    AddOrder(3, 'S', 100, 100, "IBM", 1012.345, "NYSE", "EDGX", -1234.5, Utc(2024, 3, 7, 15, 0, 59));
    AddOrder(4, 'G', 300, 500, "GOOGL", 3000, "BATS", "BATS", 25, Utc(2024, 3, 7, 16, 15, 0));
    AddOrder(5, 'C', 1234567, 2000000, "A", 12345670, "ARCA", "ARCA", 0, Utc(2024, 3, 7, 19, 59, 0));
  }
};

}  // namespace

// Without a hand-picked account the report is the application's default account's, and its
// P&L mode chooses which of an order's two closed figures the file shows.
class ExecutionsOfTheApplication : public apptest::AppFixture {};

// Calls SaveExecutions directly with the application and no selected account. The order carries 25
// and 40 as its two closed figures; plMethod 0 must show the first and 1 the second.
TEST_F(ExecutionsOfTheApplication, TheDefaultAccountsPLModeChoosesTheClosedFigure) {
  auto app = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  Account& account = app->DefaultAccount();
  account.name = "TRADER9";
  account.initialized = true;
  OrderArgs a;
  a.account = &account;
  a.key = a.orderId = 1;
  a.symbol = "IBM";
  a.shares = 100;
  a.side = 'S';
  a.market = "NSDQ";
  a.contra = "ARCA";
  a.enterTime = Utc(2024, 3, 7, 14, 31, 5);
  auto order = std::make_shared<Order>(a);
  order->executedShares = 100;
  order->executedAmount[0] = 1000;
  order->closedPL[0] = 25;
  order->closedPL2[0] = 40;
  account.ordersByKey[1] = order;
  const fs::path path = DataFolder() / "executions.txt";
  SaveAnswer save;
  save.path = path.string();
  // Both passes save to the same path, so the second also shows that an existing file is replaced.
  for (const auto& [mode, shown] : {std::pair<int32_t, const char*>{0, "P&L: 25.00"}, {1, "P&L: 40.00"}}) {
    account.plMethod = mode;
    SaveExecutions(app.get());
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(shown), std::string::npos) << mode << ": " << text;
  }
  // The map and the local pointer both hold the order, and both are released before the
  // application that owns its account.
  account.ordersByKey.clear();
  order.reset();
  app.reset();
}

TEST_F(ReportFixture, TheFileMatchesItsGoldenByteForByte) {
  AddTheDay();
  const fs::path path = folder / "out.txt";
  save.path = path.string();
  ASSERT_TRUE(RunCommand(kCmdSaveExecutions, nullptr, session.get()));
  // The name is made of the account and the Eastern date of the fixed clock.
  EXPECT_EQ(save.proposed, "TRADER1_03-07-2024.txt");
  EXPECT_TRUE(Notices().empty());
  const std::string golden = ReadFile(fs::path(NB_ACCOUNT_GOLDEN_DIR) / "executions.txt");
  // A missing golden file reads as empty and would match an empty report, so it has to fail here.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadFile(path), golden);
  // Pieces the golden pins down, spelt out.
  const std::string text = ReadFile(path);
  // The first record follows the header after one blank line, and its 14:31:05 UTC is written as
  // 09:31:05 Eastern.
  EXPECT_NE(text.find("Time: 15:04:05\r\n\r\n09:31:05 BOUGHT"), std::string::npos);
  EXPECT_NE(text.find("  100/100 IBM   at       10.1235 TO   NYSE EDGX  P&L: -1,234.50"), std::string::npos);
  // A shares text longer than its field is written whole.
  EXPECT_NE(text.find("BOUGHT1,234,567/2,000,000 A     at"), std::string::npos);
  // With fills the file ends on its last record without a line break; the report without fills
  // does end in one.
  EXPECT_NE(text.back(), '\n');
}

TEST_F(ReportFixture, AnAccountWithoutFillsWritesTheHeaderAndAnEmptyLine) {
  EXPECT_EQ(FileText("TRADER1", kNow, LinesOf(*account, 0)),
            "Trader: TRADER1\r\nDate: Mar 07, 2024\r\nTime: 15:04:05\r\n");
  struct Case {
    double price;
    const char* text;
  } prices[] = {{10.5, "10.50"}, {10.12345, "10.1235"}, {7, "7.00"}, {0.125, "0.125"}};
  // Prices keep at least two decimals and at most four, right-aligned in 14 places after "at":
  // "10.50" gets nine blanks and "10.1235" seven. The six letters of XYZABC outgrow the symbol
  // column, which pads IBM and A to five, and are still written whole with one blank after them.
  for (const Case& c : prices) {
    Line line;
    line.averagePrice = c.price;
    line.symbol = "XYZABC";
    EXPECT_NE(RecordText(line).find("XYZABC at" + std::string(14 - std::strlen(c.text), ' ') + c.text),
              std::string::npos)
        << RecordText(line);
  }
}

TEST_F(ReportFixture, MissingHistoryAndAnUnopenablePathAreTold) {
  account->initialized = false;
  RunCommand(kCmdSaveExecutions, nullptr, session.get());
  RunCommand(kCmdPrintExecutions, nullptr, session.get());
  // The check for the history comes before the dialog, so the user is not asked for a name that
  // would not be used.
  EXPECT_FALSE(save.asked);
  ASSERT_EQ(Notices().size(), 2u);
  EXPECT_EQ(Notices()[0], "Save Executions:\nHistorical Executions are not received yet");
  EXPECT_EQ(Notices()[1], "Print Executions:\nHistorical Executions are not received yet");

  account->initialized = true;
  // The parent folder does not exist, so opening the file for writing fails after the dialog has
  // been answered.
  const std::string bad = (folder / "no such folder" / "x.txt").string();
  save.path = bad;
  RunCommand(kCmdSaveExecutions, nullptr, session.get());
  ASSERT_EQ(Notices().size(), 3u);
  EXPECT_EQ(Notices()[2], "Save Executions:\nCannot open file " + bad);
  // A cancelled dialog writes nothing and says nothing.
  save.path.clear();
  RunCommand(kCmdSaveExecutions, nullptr, session.get());
  EXPECT_EQ(Notices().size(), 3u);
  // RunCommand returns false for an id that is not one of its own commands, and true for the save
  // command tested above.
  EXPECT_FALSE(RunCommand(30000, nullptr, session.get()));
}

// A write that fails (a full disk) is told, and the file saved before stays as it was.
TEST_F(ReportFixture, AFailedWriteIsToldAndKeepsTheEarlierFile) {
  const fs::path path = folder / "day.txt";
  save.path = path.string();
  // The first save has no orders and leaves a short file of headers, which is the content that
  // must survive.
  RunCommand(kCmdSaveExecutions, nullptr, session.get());
  const std::string before = ReadFile(path);
  ASSERT_FALSE(before.empty());
  // 390 orders, one record each, go far beyond the 4096 bytes allowed below.
  for (int32_t key = 10; key < 400; ++key)
    AddOrder(key, 'B', 100, 100, "IBM", 1050, "NSDQ", "ARCA", 0, Utc(2024, 3, 7, 14, 31, 5));
  {
    // The limit is confined to this block, so it is over before the results are examined.
    FileSizeLimit full(4096);
    RunCommand(kCmdSaveExecutions, nullptr, session.get());
  }
  EXPECT_EQ(ReadFile(path), before);
  ASSERT_EQ(Notices().size(), 1u);
  // Only the start is compared, as the text after the line break gives the cause and may vary by
  // system.
  EXPECT_EQ(Notices()[0].rfind("Save Executions:\nCannot write file " + path.string() + "\n", 0), 0u) << Notices()[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
}

namespace {

struct PrintFixture : ReportFixture {
  // Filled by the pageDone callback, one entry for each finished page, in printing order.
  std::vector<plat::PrintedPage> pages;
  std::string caption;
  DWORD flags = 0;

  // The print handlers capture the fixture, so they are removed before it goes.
  ~PrintFixture() override { plat::SetPrintDialogHandler(nullptr); }

  // Pins the face the report prints in; false (skipped) without it.
  static bool PinCourier() {
    // Runs once per process and keeps its answer, since the font and its substitution are
    // registered for the whole application.
    static const bool pinned = [] {
      const char* file = "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf";
      if (!fs::exists(file)) return false;
      const int id = QFontDatabase::addApplicationFont(file);
      if (id < 0) return false;
      // Text asked for in Courier New is drawn in the loaded face, which keeps line heights and
      // golden images from depending on the fonts of the machine.
      QFont::insertSubstitution("Courier New", QFontDatabase::applicationFontFamilies(id).at(0));
      return true;
    }();
    return pinned;
  }
  void AnswerWithPages(double heightInches) {
    plat::SetPrintDialogHandler([this, heightInches](plat::PrintDialogRequest& r) {
      caption = r.caption;
      flags = r.flags;
      r.accepted = true;
      // Asks for rendered pages in memory, so no printer is needed. At 300 dpi a width of 8.5
      // inches makes 2550 pixels.
      r.output = plat::PrintDialogRequest::Output::kPages;
      r.dpi = 300;
      r.pageWidthInches = 8.5;
      r.pageHeightInches = heightInches;
      r.pageDone = [this](const plat::PrintedPage& p) { pages.push_back(p); };
    });
  }
  // The page height at 300 dpi whose table holds exactly `lines` lines.
  double HeightForLines(int lines) {
    // Measures by running BeginPrinting on a job without lines, which works out the header and
    // line heights for this face and resolution. The typeface must be pinned before this is
    // called. The page list is shared with the real run, whose expected count relies on the probe
    // adding no page.
    AnswerWithPages(11);
    CPrintDialog dialog(FALSE);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    auto dc = dialog.CreatePrinterDC();
    QVOrdersPrintJob probe("TRADER1", {}, kNow);
    probe.BeginPrinting(*dc, RECT{}, 300, 300);
    probe.EndPrinting(*dc);
    // The sum has to follow the job's own page layout: 150 pixels, half an inch at 300 dpi, twice,
    // then the header, the inset and the wanted lines. Dividing by 300 turns it into the inches
    // the dialog takes.
    const int height = 150 + 150 + probe.headerHeight + probe.insetY + lines * probe.lineHeight;
    return height / 300.0;
  }
};

PngImage Image(const plat::PrintedPage& page) {
  PngImage image;
  image.width = page.width;
  image.height = page.height;
  image.pixels = page.pixels;
  return image;
}

}  // namespace

TEST_F(PrintFixture, APageOfFortyLinesPrintsThirtySevenRowsAndTheNextOneIsContinued) {
  NB_NEED(PinCourier(), "the fixed-pitch test face (fonts-liberation) is missing");
  // 40 printed orders and a few without fills, which take no line.
  for (int i = 0; i < 44; ++i) {
    // Leaves out i = 5, 16, 27 and 38, so 40 of the 44 orders are printed: 37 on the first page
    // and 3 on the second. The enter times run past minute 59, which Utc carries over, so 14:73
    // becomes 15:13.
    const bool filled = i % 11 != 5;
    AddOrder(100 + i, i % 2 ? 'S' : 'B', filled ? 100 + i : 0, 100 + i, i % 3 ? "IBM" : "GOOGL", (100 + i) * 10.5,
             "NSDQ", "ARCA", i % 4 ? 0 : -1234.5 + i, Utc(2024, 3, 7, 14, 30 + i, 0));
  }
  const double height = HeightForLines(40);
  // HeightForLines has installed its own 11-inch answer, so the measured height must be set after
  // it.
  AnswerWithPages(height);
  RunCommand(kCmdPrintExecutions, nullptr, session.get());
  EXPECT_TRUE(Notices().empty()) << (Notices().empty() ? "" : Notices()[0]);
  EXPECT_EQ(caption, "Print NimBrel Executions");
  EXPECT_EQ(flags, 1310732u);
  // Stops here on a wrong count, because the checks below index the pages.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].dpi, 300);
  EXPECT_EQ(pages[0].width, 2550);
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string name = "executions_page" + std::to_string(i + 1);
    // The images are compared within a tolerance, and an empty text means they match.
    const std::string diff = CompareWithGolden(name, Image(pages[i]), nbtest::kWindowShotTolerance);
    EXPECT_TRUE(diff.empty()) << diff;
  }
}

TEST_F(PrintFixture, PrintsToAPdfFile) {
  NB_NEED(PinCourier(), "the fixed-pitch test face (fonts-liberation) is missing");
  AddTheDay();
  const fs::path pdf = folder / "executions.pdf";
  plat::SetPrintDialogHandler([&](plat::PrintDialogRequest& r) {
    r.accepted = true;
    r.output = plat::PrintDialogRequest::Output::kPdfFile;
    r.pdfPath = pdf.string();
  });
  RunCommand(kCmdPrintExecutions, nullptr, session.get());
  EXPECT_TRUE(Notices().empty()) << (Notices().empty() ? "" : Notices()[0]);
  const std::string bytes = ReadFile(pdf);
  // The PDF is checked only for its signature and a plausible size; its look is covered by the
  // page images.
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

TEST_F(PrintFixture, FailuresAreToldWithTheirTexts) {
  AddTheDay();
  struct Case {
    DWORD dialogFailure;
    plat::PrintDialogRequest::Output output;
    const char* printer;
    const char* notice;
  } cases[] = {
      {PDERR_NODEFAULTPRN, {}, "", "Print Error:\nA default printer does not exist."},
      {0x4242, {}, "", "Print Error:\nUnknown Error"},
      {0, plat::PrintDialogRequest::Output::kPrinter, "No Such Printer Here",
       "Printer is not set up\nThe [devices] section of the WIN.INI file did not contain an entry for the requested "
       "printer."},
  };
  // The first two cases fail in the dialog itself, and the failure must win although accepted is
  // also set. In the third the dialog succeeds and the named printer cannot be found. Each must
  // give exactly one notice, so the boxes are cleared on every pass.
  for (const Case& c : cases) {
    boxes.Clear();
    plat::SetPrintDialogHandler([&](plat::PrintDialogRequest& r) {
      r.failure = c.dialogFailure;
      r.accepted = true;
      r.output = c.output;
      r.printerName = c.printer;
    });
    RunCommand(kCmdPrintExecutions, nullptr, session.get());
    ASSERT_EQ(Notices().size(), 1u) << c.notice;
    EXPECT_EQ(Notices()[0], c.notice);
  }
  // Cancelling says nothing.
  boxes.Clear();
  plat::SetPrintDialogHandler([](plat::PrintDialogRequest& r) { r.accepted = false; });
  RunCommand(kCmdPrintExecutions, nullptr, session.get());
  EXPECT_TRUE(Notices().empty());
  // Code 0 means no error and has no text, while a code without an entry, such as 0x4242 above,
  // gives "Unknown Error".
  EXPECT_EQ(ExtendedErrorText(0), "");
  EXPECT_EQ(ExtendedErrorText(CDERR_DIALOGFAILURE), "The dialog box could not be created.");
}

TEST_F(PrintFixture, APageWithNoRoomForARowEndsTheDocument) {
  AddTheDay();
  // 1.2 inches are 360 pixels, and the two allowances of 150 leave 60 for the header and the rows.
  // The job must stop after one page, as starting further pages for the same row would never end.
  AnswerWithPages(1.2);
  RunCommand(kCmdPrintExecutions, nullptr, session.get());
  EXPECT_EQ(pages.size(), 1u);
}
