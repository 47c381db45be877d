/*
 * Turns an account's executed orders into a text file or a printed table. RunCommand picks the
 * path; both first check that the account is initialized, then turn its orders with fills into
 * lines through LinesOf. Saving formats the lines with FileText and replaces the target file in
 * one piece. Printing hands them to a QVOrdersPrintJob, whose base class runs the dialog and the
 * page loop and calls BeginPrinting, then PrintPage until it reports the last page, then
 * EndPrinting. The row position, font and measures stay in the job's members between those calls,
 * so their order matters.
 */
#include "ui/account/ExecutionsReport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Order.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/gui/DC.h"
#include "platform/gui/WinThread.h"
#include "runtime/NumberText.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/grid/NumberText.h"

using nbaccounts::Account;
using nborders::IsBuySide;
using nborders::Order;

using nbui::grid::NumberText;
using plat::AfxGetMainWnd;
using plat::CDC;
using plat::CDERR_DIALOGFAILURE;
using plat::CDERR_FINDRESFAILURE;
using plat::CDERR_INITIALIZATION;
using plat::CDERR_LOADRESFAILURE;
using plat::CDERR_LOADSTRFAILURE;
using plat::CDERR_LOCKRESFAILURE;
using plat::CDERR_MEMALLOCFAILURE;
using plat::CDERR_MEMLOCKFAILURE;
using plat::CDERR_NOHINSTANCE;
using plat::CDERR_NOHOOK;
using plat::CDERR_NOTEMPLATE;
using plat::CDERR_REGISTERMSGFAIL;
using plat::CDERR_STRUCTSIZE;
using plat::CPrintDialog;
using plat::CPrinterDC;
using plat::CWnd;
using plat::CommDlgExtendedError;
using plat::IDOK;
using plat::PDERR_CREATEICFAILURE;
using plat::PDERR_DEFAULTDIFFERENT;
using plat::PDERR_DNDMMISMATCH;
using plat::PDERR_GETDEVMODEFAIL;
using plat::PDERR_INITFAILURE;
using plat::PDERR_LOADDRVFAILURE;
using plat::PDERR_NODEFAULTPRN;
using plat::PDERR_NODEVICES;
using plat::PDERR_PARSEFAILURE;
using plat::PDERR_PRINTERNOTFOUND;
using plat::PDERR_RETDEFFAILURE;
using plat::PDERR_SETUPFAILURE;
using plat::RECT;
using nbui::controls::FileDialog;
using nbui::controls::QVMessageBox;
using nbbusiness::Application;

namespace nbui::account {

using nbrt::DateTimeParts;
using nbrt::FormatIntegerText;
using nbrt::MarketTimeZone;
using nbrt::NumberBuffer;
using nbrt::SignMode;

namespace executions_report {

namespace {
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLineEnd = "\r\n";
// Open dialog flags: hide read-only, keep the current folder, the path must exist, no
// overwrite prompt.
constexpr int kSaveDialogFlags = 2060;
// No page numbers, no selection, no print-to-file box, copies and collation by the device.
constexpr DWORD kPrintDialogFlags = 1310732;
constexpr COLORREF kShade = 0xDCDCDC;  // RGB(220, 220, 220)

// The ticks are UTC; the report's dates and times pass through here, so the file and the print
// both show market time.
DateTimeParts Eastern(int64_t ticks) { return DateTimeParts::FromUtc(ticks, MarketTimeZone()); }

std::string Whole(int64_t v) {
  NumberBuffer buffer;
  return std::string(FormatIntegerText(buffer, v, true, SignMode::kMinusOnly));
}

std::string SharesText(const Line& line) { return Whole(line.executedShares) + "/" + Whole(line.orderShares); }

// Pads on the left and never cuts: "100/100" in a width of 13 gets six spaces, while a longer text
// is returned as it is.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

Account* DefaultReportAccount(Application* app) {
  if (!app) return nullptr;
  return app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
}

void Notice(const std::string& text) { QVMessageBox(text, 0); }

int32_t PLMode(Application* app) {
  return app ? app->DefaultAccount().plMethod : 0;
}

std::string ErrorOr(const std::string& heading) {
  const std::string text = ExtendedErrorText(CommDlgExtendedError());
  return heading + "\n" + (text.empty() ? heading : text);
}
}  // namespace

Line LineOf(const Order& order, int32_t plMode) {
  Line line;
  line.enterTime = order.enterTime;
  line.buy = IsBuySide(order.side);
  line.executedShares = order.executedShares;
  line.orderShares = order.shares;
  line.symbol = order.symbol;
  // The two executed amounts are added and the sign of the result is dropped, so -2,500 and 0 over
  // 100 shares give 25. An order with no fills gets 0 rather than a division by zero.
  line.averagePrice = order.executedShares == 0
                          ? 0
                          : std::abs((order.executedAmount[0] + order.executedAmount[1]) / order.executedShares);
  line.market = order.market;
  line.contra = order.contra;
  line.closedPL = (plMode != 0 ? order.closedPL2 : order.closedPL)[0];
  return line;
}

std::vector<Line> LinesOf(const Account& account, int32_t plMode) {
  std::vector<Line> lines;
  // One line per order, not per fill, in the container's own order. Null entries and orders with
  // nothing executed are left out.
  for (const auto& [key, order] : account.ordersByKey)
    if (order && order->executedShares != 0) lines.push_back(LineOf(*order, plMode));
  return lines;
}

std::string EasternTime(int64_t ticks) {
  const DateTimeParts p = Eastern(ticks);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", p.time.hours, p.time.minutes, p.time.seconds);
  return buf;
}

std::string EasternDate(int64_t ticks) {
  const DateTimeParts p = Eastern(ticks);
  char buf[32];
  // The month counts from 1 and the table from 0: January gives (1 + 11) % 12 = 0 and December 23
  // % 12 = 11. The remainder also keeps a month of 0 inside the table.
  std::snprintf(buf, sizeof buf, "%s %02u, %d", kMonths[(p.month + 11) % 12], p.day, p.year);
  return buf;
}

// Dashes part the date because Windows file names cannot hold slashes: month 3 and day 7 give
// "_03-07-" followed by the year, after the account's name.
std::string ProposedFileName(const std::string& accountName, int64_t nowTicks) {
  const DateTimeParts p = Eastern(nowTicks);
  char buf[32];
  std::snprintf(buf, sizeof buf, "_%02u-%02u-%d.txt", p.month, p.day, p.year);
  return accountName + buf;
}

std::string RecordText(const Line& line) {
  // The two trailing spaces of "SOLD" here, and of "TO" below, match the widths of "BOUGHT" and
  // "FROM", so the columns after them line up in a fixed-width font.
  std::string out = EasternTime(line.enterTime) + " " + (line.buy ? "BOUGHT" : "SOLD  ");
  // Mend: a shares text longer than its field is written whole rather than cut, which
  // read as another number.
  out += RightAligned(SharesText(line), 13);
  out += " ";
  // Symbols are padded to five characters; a longer one stays whole and pushes the rest of its
  // line to the right.
  out += line.symbol.size() < 5 ? line.symbol + std::string(5 - line.symbol.size(), ' ') : line.symbol;
  out += " at";
  out += RightAligned(NumberText(line.averagePrice, 2, 4, false), 14);
  out += std::string(" ") + (line.buy ? "FROM" : "TO  ") + " " + line.market + " " + line.contra;
  if (line.closedPL != 0) out += "  P&L: " + NumberText(line.closedPL, 2, 2, true);
  return out;
}

// The heading lines end with a line end, but each record starts with one. That leaves an empty
// line between the heading and the first record, and no line end after the last record.
std::string FileText(const std::string& accountName, int64_t nowTicks, const std::vector<Line>& lines) {
  std::string out = "Trader: " + accountName + kLineEnd;
  out += "Date: " + EasternDate(nowTicks) + kLineEnd;
  out += "Time: " + EasternTime(nowTicks) + kLineEnd;
  for (const Line& line : lines) out += kLineEnd + RecordText(line);
  return out;
}

// Callers rely on the empty text for code 0, which the common dialogs report after a plain cancel,
// to stay silent. An unlisted code still gives "Unknown Error", so a real failure is not taken for
// a cancel.
std::string ExtendedErrorText(DWORD code) {
  switch (code) {
    case 0: return {};
    case PDERR_SETUPFAILURE: return "The PrintDlg function failed to load the required resources.";
    case PDERR_PARSEFAILURE:
      return "The PrintDlg function failed to parse the strings in the [devices] section of the WIN.INI file.";
    case PDERR_RETDEFFAILURE:
      return "The PD_RETURNDEFAULT flag was specified in the Flags member of the PRINTDLG structure, but the "
             "hDevMode or hDevNames member was not NULL.";
    case PDERR_LOADDRVFAILURE: return "The PrintDlg function failed to load the device driver for the specified printer.";
    case PDERR_GETDEVMODEFAIL: return "The printer driver failed to initialize a DEVMODE structure.";
    case PDERR_INITFAILURE:
      return "The PrintDlg function failed during initialization, and there is no more specific extended error "
             "code to describe the failure.";
    case PDERR_NODEVICES: return "No printer drivers were found.";
    case PDERR_NODEFAULTPRN: return "A default printer does not exist.";
    case PDERR_DNDMMISMATCH: return "The data in the DEVMODE and DEVNAMES structures describes two different printers.";
    case PDERR_CREATEICFAILURE: return "The PrintDlg function failed when it attempted to create an information context.";
    case PDERR_PRINTERNOTFOUND:
      return "The [devices] section of the WIN.INI file did not contain an entry for the requested printer.";
    case PDERR_DEFAULTDIFFERENT:
      return "You called the PrintDlg function with the DN_DEFAULTPRN flag, but the printer described by the other "
             "structure members did not match the current default printer.";
    case CDERR_STRUCTSIZE:
      return "The lStructSize member of the initialization structure for the corresponding common dialog box is "
             "invalid.";
    case CDERR_INITIALIZATION: return "The common dialog box function failed during initialization.";
    case CDERR_NOTEMPLATE:
      return "The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the "
             "corresponding common dialog box, but you failed to provide a corresponding template.";
    case CDERR_NOHINSTANCE:
      return "The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the "
             "corresponding common dialog box, but you failed to provide a corresponding instance handle.";
    case CDERR_LOADSTRFAILURE: return "The common dialog box function failed to load a specified string.";
    case CDERR_FINDRESFAILURE: return "The common dialog box function failed to find a specified resource.";
    case CDERR_LOADRESFAILURE: return "The common dialog box function failed to load a specified resource.";
    case CDERR_LOCKRESFAILURE: return "The common dialog box function failed to lock a specified resource.";
    case CDERR_MEMALLOCFAILURE:
      return "The common dialog box function was unable to allocate memory for internal structures.";
    case CDERR_MEMLOCKFAILURE:
      return "The common dialog box function was unable to lock the memory associated with a handle.";
    case CDERR_NOHOOK:
      return "The ENABLEHOOK flag was set in the Flags member of the initialization structure for the "
             "corresponding common dialog box, but you failed to provide a pointer to a corresponding hook "
             "procedure.";
    case CDERR_REGISTERMSGFAIL:
      return "The RegisterWindowMessage function returned an error code when it was called by the common dialog "
             "box function.";
    case CDERR_DIALOGFAILURE: return "The dialog box could not be created.";
    default: return "Unknown Error";
  }
}

void SaveExecutions(Application* session) {
  Account* account = DefaultReportAccount(session);
  if (!account) return;
  if (!account->initialized) {
    Notice("Save Executions:\nHistorical Executions are not received yet");
    return;
  }
  // One clock reading serves both the proposed name and the heading, so their dates agree even
  // across midnight.
  const int64_t now = plat::UtcNowTicks();
  const std::string proposed = ProposedFileName(account->name, now);
  auto dialog = FileDialog::Create("Execution Text File", "txt", proposed, "", kSaveDialogFlags);
  if (!dialog->Show(true)) return;
  const std::string path = dialog->chosenPath;
  // Mend: replaced whole, so a full disk or a crash leaves the earlier file as it was, and the
  // trader is told when the new one did not reach the disk.
  std::error_code ec;
  // A bare file name has an empty parent path, so the current folder is tested instead. The test
  // comes before the write to give a missing folder its own message; the error_code overload makes
  // a failed test read as false instead of throwing.
  const std::filesystem::path target(path), folder = target.parent_path().empty() ? "." : target.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) {
    Notice("Save Executions:\nCannot open file " + path);
    return;
  }
  std::string error;
  if (!plat::WriteFileAtomically(target, FileText(account->name, now, LinesOf(*account, PLMode(session))), &error))
    Notice("Save Executions:\nCannot write file " + path + "\n" + error);
}

void PrintExecutions(CWnd* parent, Application* session) {
  Account* account = DefaultReportAccount(session);
  if (!account) return;
  if (!account->initialized) {
    Notice("Print Executions:\nHistorical Executions are not received yet");
    return;
  }
  // The lines are gathered before the dialog opens, so fills that arrive while the trader picks a
  // printer are not in the print.
  QVOrdersPrintJob job(account->name, LinesOf(*account, PLMode(session)), plat::UtcNowTicks());
  job.Print(parent ? parent : AfxGetMainWnd());
}

// True means the id was one of the two commands, even if the trader cancelled or an error was
// shown; false leaves the id to the caller.
bool RunCommand(uint32_t id, CWnd* parent, Application* session) {
  if (id == kCmdSaveExecutions) {
    SaveExecutions(session);
    return true;
  }
  if (id == kCmdPrintExecutions) {
    PrintExecutions(parent, session);
    return true;
  }
  return false;
}

}  // namespace executions_report

using namespace executions_report;

// ---- the print job framework -------------------------------------------------------------------

BOOL QVPrintDialog::OnInitDialog() {
  if (!title_.empty()) SetWindowText(title_);
  return CPrintDialog::OnInitDialog();
}

void QVPrintJob::Print(CWnd* parent) {
  QVPrintDialog dialog(DialogTitle(), kPrintDialogFlags, parent);
  if (dialog.DoModal() != IDOK) {
    // A dialog that failed (rather than being cancelled) says why.
    const std::string text = ExtendedErrorText(CommDlgExtendedError());
    if (!text.empty()) Notice("Print Error:\n" + text);
    return;
  }
  std::unique_ptr<CPrinterDC> made;
  CPrinterDC* dc = dialog.GetPrinterDC();
  if (!dc) {
    const std::string text = ExtendedErrorText(CommDlgExtendedError());
    if (!text.empty()) Notice("Print Error:\n" + text);
    // The dialog can be accepted and still give no DC. The extended error, if there is one, is
    // told first, then a DC is created through the dialog; the print is given up only if that
    // fails too. `made` keeps the new DC alive until PrintOn returns.
    made = dialog.CreatePrinterDC();
    dc = made.get();
    if (!dc) {
      Notice(ErrorOr("Printer is not set up"));
      return;
    }
  }
  PrintOn(*dc);
}

void QVPrintJob::PrintOn(CPrinterDC& dc) {
  if (dc.StartDoc(DocumentName()) <= 0) {
    Notice(ErrorOr("Printer wouldn't initalize"));
    return;
  }
  const int x = dc.GetDeviceCaps(LOGPIXELSX), y = dc.GetDeviceCaps(LOGPIXELSY);
  // Margins are in inches, turned to pixels by the device's dots per inch: 0.5 at 600 dpi is 300.
  // The right and bottom ones are taken off the printable size, so the rectangle holds edges, not
  // a width and height.
  const RECT page{static_cast<LONG>(LeftMargin() * x), static_cast<LONG>(TopMargin() * y),
                  static_cast<LONG>(dc.GetDeviceCaps(HORZRES) - static_cast<int>(RightMargin() * x)),
                  static_cast<LONG>(dc.GetDeviceCaps(VERTRES) - static_cast<int>(BottomMargin() * y))};
  BeginPrinting(dc, page, x, y);
  for (int number = 1;; ++number) {
    if (dc.StartPage() <= 0) {
      Notice(ErrorOr("Could not start page"));
      dc.AbortDoc();
      return;
    }
    // The page is ended before the loop stops, so the last page is finished like the others.
    // PrintPage must return true at some point, as otherwise only a failed StartPage stops the
    // loop.
    const bool last = PrintPage(dc, page, number, x, y);
    dc.EndPage();
    if (last) break;
  }
  EndPrinting(dc);
  dc.EndDoc();
}

// ---- the executions table ----------------------------------------------------------------------

namespace {
// The captions are drawn with prefix handling on, where "&&" prints as one "&"; the body cells
// turn it off, so an ampersand in a symbol or contra prints as it is.
constexpr const char* kCaptions[8] = {"Time", "Action", "Shares", "Stock", "Price", "Market", "Contra", "P&&L"};

void Rule(CDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

void Cell(CDC& dc, const std::string& text, RECT r, int insetX, UINT align) {
  r.left += insetX;
  r.right -= insetX;
  dc.DrawText(text, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
}  // namespace

QVOrdersPrintJob::QVOrdersPrintJob(std::string accountName, std::vector<Line> lines, int64_t nowTicks)
    : title_(std::move(accountName)), lines_(std::move(lines)), now_(nowTicks) {}

void QVOrdersPrintJob::BeginPrinting(CDC& dc, const RECT&, int dpiX, int dpiY) {
  // Nine points at 72 to the inch: 600 dpi gives 75 pixels. The negative sign asks for character
  // height rather than cell height.
  const int height = -static_cast<int>(std::lround(9.0 * dpiY / 72.0));
  font_.CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                   DEFAULT_PITCH | FF_DONTCARE, L"Courier New");
  // The font must be selected before the measuring below, since GetTextExtent uses the DC's
  // current font. The earlier font is kept for EndPrinting.
  replaced_ = dc.SelectObject(&font_);
  dc.SetBkMode(TRANSPARENT);
  // Kept because FillSolidRect changes the DC's background colour; PrintPage puts it back after
  // the bands.
  background_ = dc.GetBkColor();
  insetY = dpiY / 20;
  insetX = dpiX / 20;
  lineHeight = insetY + dc.GetTextExtent("Gg").cy;
  headerHeight = lineHeight + 2 * insetY;
  auto width = [&](const char* sample) { return static_cast<int32_t>(dc.GetTextExtent(sample).cx); };
  const char* samples[8] = {"00:00:00", "Action", "00,000/00,000", "WWWWW", "000 000/000", nullptr, nullptr,
                            "0,000,000.00"};
  // A column is as wide as its sample plus an inset on both sides. Market and Contra have no
  // sample here and are set just below, to the wider of five Ws and their caption. Longer text in
  // a row does not widen its column.
  for (int i = 0; i < 8; ++i) widths[i] = 2 * insetX + (samples[i] ? width(samples[i]) : 0);
  widths[5] = 2 * insetX + std::max(width("WWWWW"), width("Market"));
  widths[6] = 2 * insetX + std::max(width("WWWWW"), width("Contra"));
}

// Draws one page starting at the member `next` and moves it forward, so pages must be printed in
// sequence; true means this was the last.
bool QVOrdersPrintJob::PrintPage(CDC& dc, const RECT& page, int number, int, int) {
  // Guards the division by lineHeight below.
  if (lineHeight < 1) return true;
  const int left = page.left;
  int tableWidth = 0;
  for (int w : widths) tableWidth += w;
  const int right = left + tableWidth;

  // Three title lines.
  const std::string titles[3] = {"Trader: " + title_, "Executions",
                                 EasternDate(now_) + " " + EasternTime(now_) + (number > 1 ? " (continued)" : "")};
  for (int i = 0; i < 3; ++i) {
    RECT r{left, page.top + i * lineHeight, page.right, page.top + (i + 1) * lineHeight};
    dc.DrawText(titles[i], &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Whole lines that fit beside the header and a spare inset; three of them go to the titles. A
  // height of 6,000 with a line of 100, a header of 160 and an inset of 30 gives 58 lines and so
  // 55 rows.
  const int lines = (page.bottom - page.top - headerHeight - insetY) / lineHeight;
  const int rows = lines - 3;
  // A page with no room for a row prints its titles and ends the document (it would never
  // get further).
  if (rows < 1) return true;
  const int headerTop = page.top + 3 * lineHeight;
  // The header box ends one inset above the body, so the rule drawn later at bodyTop makes a
  // double line under the captions.
  const int headerBottom = headerTop + headerHeight - insetY;
  const int bodyTop = headerTop + headerHeight;
  const int tableBottom = bodyTop + rows * lineHeight;
  Rule(dc, left, headerTop, right, headerTop);
  Rule(dc, left, headerBottom, right, headerBottom);

  // Shaded bands, then the row rules over them (a band would cover its upper neighbour's).
  for (int i = 0; i < rows; i += 2) {
    const RECT band{left, bodyTop + i * lineHeight, right, bodyTop + (i + 1) * lineHeight};
    dc.FillSolidRect(&band, kShade);
  }
  for (int i = 1; i <= rows; ++i) Rule(dc, left, bodyTop + i * lineHeight, right, bodyTop + i * lineHeight);
  dc.SetBkColor(background_);

  // The header row and the column rules.
  Rule(dc, left, headerTop, left, tableBottom);
  // x walks the columns by the same widths as the body rows below, which keeps captions, rules and
  // texts in line. The rules run to tableBottom, so a page with few lines still shows the full
  // grid.
  int x = left;
  for (int c = 0; c < 8; ++c) {
    RECT r{x, headerTop, x + widths[c], headerBottom};
    dc.DrawText(kCaptions[c], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    x += widths[c];
    Rule(dc, x, headerTop, x, tableBottom);
  }
  Rule(dc, left, bodyTop, right, bodyTop);

  // The rows (only printed lines count against the page).
  for (int row = 0; row < rows && next < lines_.size(); ++row, ++next) {
    const Line& line = lines_[next];
    const std::string texts[8] = {EasternTime(line.enterTime),
                                  line.buy ? "BOT" : "SLD",
                                  Whole(line.executedShares) + "/" + Whole(line.orderShares),
                                  line.symbol,
                                  NumberText(line.averagePrice, 3, 3, false),
                                  line.market,
                                  line.contra,
                                  line.closedPL != 0 ? NumberText(line.closedPL, 2, 2, true) : std::string()};
    const UINT align[8] = {DT_LEFT, DT_CENTER, DT_CENTER, DT_CENTER, DT_RIGHT, DT_CENTER, DT_CENTER, DT_RIGHT};
    int cx = left;
    const int top = bodyTop + row * lineHeight;
    for (int c = 0; c < 8; ++c) {
      Cell(dc, texts[c], RECT{cx, top, cx + widths[c], top + lineHeight}, insetX, align[c]);
      cx += widths[c];
    }
  }
  // With 55 rows and 60 lines the first page stops at next = 55 and returns false, and the second
  // prints five and returns true. Exactly 55 lines end on the first page with no blank one after
  // it, and an empty list prints one empty grid.
  return next >= lines_.size();
}

void QVOrdersPrintJob::EndPrinting(CDC& dc) {
  // The earlier font goes back into the DC, as a GDI font should not be deleted while it is
  // selected. Clearing the pointer makes a second call do nothing.
  if (replaced_) dc.SelectObject(replaced_);
  replaced_ = nullptr;
}

}  // namespace nbui::account
