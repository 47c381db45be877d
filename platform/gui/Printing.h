#pragma once
// Printing in the class library's form over Qt's print support: the print dialog
// (CPrintDialog), the printer device context (CPrinterDC: its document and pages go to the
// chosen printer or PDF file) and the common dialogs' extended error of the last failure.
// A handler can answer the dialog instead (tests, unattended runs): to a PDF file, or to
// page images handed back one by one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/Wnd.h"

namespace plat {

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// The common dialogs' extended errors (CommDlgExtendedError).
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD CDERR_REGISTERMSGFAIL = 0x000C;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;
// A failure of the print system that no common-dialog code names.
constexpr DWORD PDERR_PRINTSYSTEMFAILURE = 0x10FF;

// The extended error of the last print dialog or printer context failure; 0 when none.
DWORD CommDlgExtendedError();

constexpr int SP_ERROR = -1;

// A finished page: 32-bit premultiplied 0xAARRGGBB pixels, rows top down.
struct PrintedPage {
  int32_t number = 0;  // from 1
  int32_t width = 0;
  int32_t height = 0;
  int32_t dpi = 0;
  std::vector<uint32_t> pixels;
};

struct PrintDialogRequest {
  // What the program asks.
  std::string caption;
  DWORD flags = 0;
  // The answer.
  bool accepted = false;
  enum class Output { kPrinter, kPdfFile, kPages } output = Output::kPdfFile;
  std::string printerName;  // kPrinter: empty for the default printer
  std::string pdfPath;      // kPdfFile
  int32_t dpi = 300;        // kPdfFile and kPages
  double pageWidthInches = 8.5, pageHeightInches = 11.0;
  std::function<void(const PrintedPage& page)> pageDone;  // kPages
  // The dialog fails with this extended error instead of answering.
  DWORD failure = 0;
};
using PrintDialogHandler = std::function<void(PrintDialogRequest& request)>;
void SetPrintDialogHandler(PrintDialogHandler handler);

// A device context whose drawing goes to a printer, a PDF file or page images. GetDeviceCaps
// answers the device's resolution (LOGPIXELSX/Y) and printable size in pixels (HORZRES,
// VERTRES).
class CPrinterDC : public CDC {
 public:
  struct Target;
  explicit CPrinterDC(std::unique_ptr<Target> target);
  ~CPrinterDC() override;

  // > 0 when the document was started, SP_ERROR otherwise.
  int StartDoc(const std::string& documentName);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();

 private:
  std::unique_ptr<Target> target_;
};

class CPrintDialog {
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS |
                                      PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* parent = nullptr);
  virtual ~CPrintDialog();

  // IDOK or IDCANCEL (a failure answers IDCANCEL with the extended error set).
  virtual INT_PTR DoModal();
  // Run as the dialog opens.
  virtual BOOL OnInitDialog() { return TRUE; }
  // The dialog's caption (while it opens).
  void SetWindowText(const std::string& text) { caption_ = text; }
  const std::string& Caption() const { return caption_; }
  // The context the dialog returned (PD_RETURNDC only), owned by the dialog; else null.
  CPrinterDC* GetPrinterDC() const { return returned_.get(); }
  // A context for the choice made (the caller owns it); null with the extended error set.
  std::unique_ptr<CPrinterDC> CreatePrinterDC();

  struct {
    DWORD Flags = 0;
  } m_pd;

 private:
  struct Choice;
  std::unique_ptr<Choice> choice_;
  std::unique_ptr<CPrinterDC> returned_;
  std::string caption_;
  CWnd* parent_;
  bool setupOnly_;
};

}  // namespace plat
