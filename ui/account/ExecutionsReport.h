#pragma once
// The executed orders of the current account as a text file (save executions, application
// command 30448) and as a printed ruled table (print executions, 30430). The report's lines
// are the account's orders with executed shares, in the order of its keyed order map.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Printing.h"

namespace nbbusiness { class Application; }
namespace nbaccounts { class Account; }
namespace plat { class CWnd; }
namespace nborders { class Order; }

namespace nbui::account {

namespace executions_report {

constexpr uint32_t kCmdSaveExecutions = 30448;
constexpr uint32_t kCmdPrintExecutions = 30430;

// One executed order as the reports show it.
struct Line {
  int64_t enterTime = 0;  // UTC 100-ns ticks
  bool buy = true;
  int32_t executedShares = 0;
  int32_t orderShares = 0;
  std::string symbol;
  double averagePrice = 0;
  std::string market;
  std::string contra;
  double closedPL = 0;
};

// The lines of an account; the closed P&L follows the P&L mode of the given account (the
// application's default account).
std::vector<Line> LinesOf(const nbaccounts::Account& account, int32_t plMode);
Line LineOf(const nborders::Order& order, int32_t plMode);

// Texts in the Eastern zone: "HH:MM:SS", "Mon DD, YYYY" and the file name proposed,
// "<name>_MM-DD-YYYY.txt".
std::string EasternTime(int64_t ticks);
std::string EasternDate(int64_t ticks);
std::string ProposedFileName(const std::string& accountName, int64_t nowTicks);

// The file's text: the header, a blank line, one record per line, CR LF between lines and
// none after the last.
std::string FileText(const std::string& accountName, int64_t nowTicks, const std::vector<Line>& lines);
std::string RecordText(const Line& line);

// Common-dialog extended error texts ("" for 0, "Unknown Error" for codes not in the table).
std::string ExtendedErrorText(DWORD code);

// The two application commands, on the session's account (the selected one, else the default;
// the P&L mode is always the default account's); no session, no account: nothing is saved or
// printed. The trader is told in a message box, and picks the file in the file dialog.
void SaveExecutions(nbbusiness::Application* session);
void PrintExecutions(plat::CWnd* parent, nbbusiness::Application* session);
// Runs either command by its id; false for any other id.
bool RunCommand(uint32_t id, plat::CWnd* parent, nbbusiness::Application* session);

}  // namespace executions_report

// A print job: margins, names and its three drawing steps, run by QVPrintJob::Print.
class QVPrintJob {
 public:
  virtual ~QVPrintJob() = default;
  virtual double LeftMargin() const { return 1.0; }
  virtual double TopMargin() const { return 0.5; }
  virtual double RightMargin() const { return 0.5; }
  virtual double BottomMargin() const { return 0.5; }
  virtual std::string DocumentName() const = 0;
  virtual std::string DialogTitle() const { return {}; }
  virtual void BeginPrinting(plat::CDC& dc, const plat::RECT& page, int dpiX, int dpiY) {}
  // True when the page printed was the last.
  virtual bool PrintPage(plat::CDC& dc, const plat::RECT& page, int number, int dpiX, int dpiY) { return true; }
  virtual void EndPrinting(plat::CDC& dc) {}

  // The dialog, the device, the document and its pages; failures end in a message box.
  void Print(plat::CWnd* parent);
  // The document on a device already made (the part of Print after the dialog).
  void PrintOn(plat::CPrinterDC& dc);
};

// The print dialog with the job's title as its caption.
class QVPrintDialog : public plat::CPrintDialog {
 public:
  QVPrintDialog(std::string title, DWORD flags, plat::CWnd* parent)
      : plat::CPrintDialog(FALSE, flags, parent), title_(std::move(title)) {}
  BOOL OnInitDialog() override;

 private:
  std::string title_;
};

// The executions table.
class QVOrdersPrintJob : public QVPrintJob {
 public:
  QVOrdersPrintJob(std::string accountName, std::vector<executions_report::Line> lines, int64_t nowTicks);
  std::string DocumentName() const override { return "Executions"; }
  std::string DialogTitle() const override { return "Print NimBrel Executions"; }
  void BeginPrinting(plat::CDC& dc, const plat::RECT& page, int dpiX, int dpiY) override;
  bool PrintPage(plat::CDC& dc, const plat::RECT& page, int number, int dpiX, int dpiY) override;
  void EndPrinting(plat::CDC& dc) override;

  // Measures taken when printing begins.
  int32_t lineHeight = 0, headerHeight = 0, insetY = 0, insetX = 0;
  int32_t widths[8] = {};
  // The next line to print.
  size_t next = 0;

 private:
  std::string title_;
  std::vector<executions_report::Line> lines_;
  int64_t now_;
  plat::CFont font_;
  plat::CFont* replaced_ = nullptr;
  COLORREF background_ = 0xFFFFFF;
};

}  // namespace nbui::account
