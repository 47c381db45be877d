/*
 * Turns a print choice, made by an installed handler or by Qt's dialog, into a device context that
 * draws on a QPrinter or on page images. DoModal fills a request, CreatePrinterDC builds a Target
 * from it, and the context then runs StartDoc, StartPage, EndPage and EndDoc in that order, with
 * two flags in the Target refusing calls out of turn. A printer or PDF keeps one painter open for
 * the whole document, while images begin and end it on each page. The last error is shared by the
 * dialog and all contexts.
 */
#include "platform/gui/Printing.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "platform/gui/Dialog.h"

namespace {
// DoModal sets this back to 0, and a later success elsewhere does not clear it. Calls refused for
// being out of order return SP_ERROR without touching it.
DWORD& LastError() {
  static DWORD error = 0;
  return error;
}
plat::PrintDialogHandler& Handler() {
  static plat::PrintDialogHandler handler;
  return handler;
}
// QPrintDialog is a widget, so a plain QCoreApplication or QGuiApplication is not enough; the cast
// gives null for those and for no application.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// A page size in inches on a printer that prints the whole page (no unprintable margins).
void SetPage(QPrinter& printer, double widthInches, double heightInches) {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthInches, heightInches), QPageSize::Inch),
                                    QPageLayout::Portrait, QMarginsF()));
}
}  // namespace

namespace plat {

DWORD CommDlgExtendedError() { return LastError(); }

// An empty handler brings back the Qt dialog, since DoModal tests the handler before calling it.
void SetPrintDialogHandler(PrintDialogHandler handler) { Handler() = std::move(handler); }

// ---- where the pages go ------------------------------------------------------------------------

struct CPrinterDC::Target {
  // A printer or PDF file: one painter over the whole document.
  std::unique_ptr<QPrinter> printer;
  // Page images.
  plat::PrintDialogRequest::Output output = plat::PrintDialogRequest::Output::kPrinter;
  int32_t dpi = 300;
  QSize pageSize;
  std::function<void(const plat::PrintedPage&)> pageDone;
  QImage page;

  // Declared after the printer and the page image so that it is destroyed before them: a painter
  // must not outlive the device it paints on.
  QPainter painter;
  bool documentOpen = false;
  bool pageOpen = false;
  int32_t pages = 0;

  bool Images() const { return !printer; }
  // The origin is 0,0 even when the printer has margins: only the size of the paint rectangle is
  // used.
  RECT Bounds() const {
    if (printer) {
      const QRect r = printer->pageLayout().paintRectPixels(printer->resolution());
      return RECT{0, 0, r.width(), r.height()};
    }
    return RECT{0, 0, pageSize.width(), pageSize.height()};
  }
};

// Resolution and bounds are set here with a null painter, before any document is open; StartPage
// supplies the painter.
CPrinterDC::CPrinterDC(std::unique_ptr<Target> target) : target_(std::move(target)) {
  const int dpi = target_->printer ? target_->printer->resolution() : target_->dpi;
  SetDeviceResolution(dpi, dpi);
  AttachPainter(nullptr, target_->Bounds());
}

// A document still open is aborted, not finished, so callers must reach EndDoc to keep their
// output.
CPrinterDC::~CPrinterDC() {
  if (target_->documentOpen) AbortDoc();
  DetachPainter();
}

int CPrinterDC::StartDoc(const std::string& documentName) {
  Target& t = *target_;
  if (t.documentOpen) return SP_ERROR;
  if (t.printer) {
    t.printer->setDocName(QString::fromStdString(documentName));
    // Beginning the painter on a printer also opens its first page, which is why StartPage asks
    // for a new page only from the second one on.
    if (!t.painter.begin(t.printer.get())) {
      LastError() = PDERR_PRINTSYSTEMFAILURE;
      return SP_ERROR;
    }
  }
  t.documentOpen = true;
  t.pages = 0;
  return 1;
}

int CPrinterDC::StartPage() {
  Target& t = *target_;
  if (!t.documentOpen || t.pageOpen) return SP_ERROR;
  if (t.Images()) {
    t.page = QImage(t.pageSize, QImage::Format_ARGB32_Premultiplied);
    if (t.page.isNull()) {
      LastError() = CDERR_MEMALLOCFAILURE;
      return SP_ERROR;
    }
    // Dots per inch to dots per metre: 300 / 0.0254 is 11811.02, rounded to 11811.
    const int dotsPerMeter = static_cast<int>(std::lround(t.dpi / 0.0254));
    t.page.setDotsPerMeterX(dotsPerMeter);
    t.page.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialised pixels, so the paper has to be painted first.
    t.page.fill(Qt::white);
    if (!t.painter.begin(&t.page)) return SP_ERROR;
  } else if (t.pages > 0 && !t.printer->newPage()) {
    LastError() = PDERR_PRINTSYSTEMFAILURE;
    return SP_ERROR;
  }
  t.pageOpen = true;
  ++t.pages;
  AttachPainter(&t.painter, t.Bounds());
  return 1;
}

// The null painter attached after the detach keeps the page bounds known between pages. An image's
// painter must end before its pixels are copied, and before StartPage can begin it again.
int CPrinterDC::EndPage() {
  Target& t = *target_;
  if (!t.pageOpen) return SP_ERROR;
  t.pageOpen = false;
  DetachPainter();
  AttachPainter(nullptr, t.Bounds());
  if (t.Images()) {
    t.painter.end();
    if (t.pageDone) {
      plat::PrintedPage done;
      done.number = t.pages;
      done.width = t.page.width();
      done.height = t.page.height();
      done.dpi = t.dpi;
      done.pixels.resize(static_cast<size_t>(done.width) * static_cast<size_t>(done.height));
      for (int y = 0; y < done.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(t.page.constScanLine(y));
        std::copy(row, row + done.width, done.pixels.begin() + static_cast<ptrdiff_t>(y) * done.width);
      }
      // The page lives only for this call; a receiver that wants it later must copy it.
      t.pageDone(done);
    }
  }
  return 1;
}

int CPrinterDC::EndDoc() {
  Target& t = *target_;
  if (!t.documentOpen) return SP_ERROR;
  // Closing an open page here delivers the last image even when the caller left out EndPage.
  if (t.pageOpen) EndPage();
  t.documentOpen = false;
  if (t.printer && t.painter.isActive()) t.painter.end();
  return 1;
}

// Clears pageOpen without going through EndPage, so an unfinished image is not handed to pageDone;
// pages delivered earlier are unaffected.
int CPrinterDC::AbortDoc() {
  Target& t = *target_;
  if (!t.documentOpen) return SP_ERROR;
  t.pageOpen = false;
  t.documentOpen = false;
  DetachPainter();
  AttachPainter(nullptr, t.Bounds());
  if (t.printer) t.printer->abort();
  if (t.painter.isActive()) t.painter.end();
  return 1;
}

// ---- the dialog --------------------------------------------------------------------------------

struct CPrintDialog::Choice {
  plat::PrintDialogRequest request;
  std::unique_ptr<QPrinter> printer;  // what the live dialog chose
};

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : choice_(std::make_unique<Choice>()), parent_(parent), setupOnly_(printSetupOnly != FALSE) {
  m_pd.Flags = flags;
}

CPrintDialog::~CPrintDialog() = default;

// A cancelled dialog leaves the extended error at 0, which is how a caller tells it from a
// failure, as both return IDCANCEL. Each run starts with a fresh choice and drops the context
// returned by the run before.
INT_PTR CPrintDialog::DoModal() {
  LastError() = 0;
  returned_.reset();
  choice_ = std::make_unique<Choice>();
  // Runs before the caption and flags are read, so an override can still change both.
  OnInitDialog();
  plat::PrintDialogRequest& r = choice_->request;
  r.caption = caption_;
  r.flags = m_pd.Flags | (setupOnly_ ? PD_PRINTSETUP : 0);
  if (Handler()) {
    Handler()(r);
    // A failure wins over accepted when the handler sets both.
    if (r.failure) {
      LastError() = r.failure;
      return IDCANCEL;
    }
    if (!r.accepted) return IDCANCEL;
  } else {
    if (!HaveWidgets()) {
      LastError() = CDERR_DIALOGFAILURE;
      return IDCANCEL;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Without a printer the dialog still offers the PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty()) printer->setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(printer.get(), nullptr);
    if (!caption_.empty()) dialog.setWindowTitle(QString::fromStdString(caption_));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!(m_pd.Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
    if (!(m_pd.Flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
    // PD_HIDEPRINTTOFILE is not honoured: on this platform the PDF file is the printer of
    // last resort.
    options |= QAbstractPrintDialog::PrintToFile;
    if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    if (plat::RunNativeDialog(dialog, parent_) != QDialog::Accepted) return IDCANCEL;
    r.accepted = true;
    r.output = printer->outputFormat() == QPrinter::PdfFormat ? plat::PrintDialogRequest::Output::kPdfFile
                                                               : plat::PrintDialogRequest::Output::kPrinter;
    r.pdfPath = printer->outputFileName().toStdString();
    r.printerName = printer->printerName().toStdString();
    choice_->printer = std::move(printer);
  }
  // A context that cannot be made does not change the answer: IDOK is returned, GetPrinterDC gives
  // null and the extended error says why.
  if (m_pd.Flags & PD_RETURNDC) returned_ = CreatePrinterDC();
  return IDOK;
}

// The printer set up in the live dialog moves into the first context made. A later call finds it
// gone and builds a new printer from the request's path or name.
std::unique_ptr<CPrinterDC> CPrintDialog::CreatePrinterDC() {
  const plat::PrintDialogRequest& r = choice_->request;
  if (!r.accepted) {
    LastError() = PDERR_INITFAILURE;
    return nullptr;
  }
  auto target = std::make_unique<CPrinterDC::Target>();
  target->output = r.output;
  switch (r.output) {
    case plat::PrintDialogRequest::Output::kPages:
      if (r.dpi <= 0 || r.pageWidthInches <= 0 || r.pageHeightInches <= 0) {
        LastError() = PDERR_INITFAILURE;
        return nullptr;
      }
      target->dpi = r.dpi;
      // Fractions of a pixel are cut off: 8.5 by 11 inches at 75 dpi gives 637 by 825.
      target->pageSize = QSize(static_cast<int>(r.pageWidthInches * r.dpi), static_cast<int>(r.pageHeightInches * r.dpi));
      target->pageDone = r.pageDone;
      break;
    case plat::PrintDialogRequest::Output::kPdfFile:
      if (choice_->printer) {
        target->printer = std::move(choice_->printer);
      } else {
        target->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        target->printer->setOutputFormat(QPrinter::PdfFormat);
        target->printer->setResolution(r.dpi > 0 ? r.dpi : 300);
        SetPage(*target->printer, r.pageWidthInches, r.pageHeightInches);
      }
      // The file name may come from the request or already be set on the dialog's printer; one of
      // the two is required.
      if (r.pdfPath.empty() && target->printer->outputFileName().isEmpty()) {
        LastError() = PDERR_PRINTERNOTFOUND;
        return nullptr;
      }
      if (!r.pdfPath.empty()) target->printer->setOutputFileName(QString::fromStdString(r.pdfPath));
      break;
    case plat::PrintDialogRequest::Output::kPrinter:
      if (choice_->printer) {
        target->printer = std::move(choice_->printer);
        break;
      }
      // Checked before a QPrinter is made, so that a missing default printer and an unknown name
      // get different errors.
      if (r.printerName.empty() ? QPrinterInfo::defaultPrinter().isNull()
                                : QPrinterInfo::printerInfo(QString::fromStdString(r.printerName)).isNull()) {
        LastError() = r.printerName.empty() ? PDERR_NODEFAULTPRN : PDERR_PRINTERNOTFOUND;
        return nullptr;
      }
      target->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      if (!r.printerName.empty()) target->printer->setPrinterName(QString::fromStdString(r.printerName));
      break;
  }
  if (target->printer && !target->printer->isValid()) {
    LastError() = PDERR_NODEFAULTPRN;
    return nullptr;
  }
  return std::make_unique<CPrinterDC>(std::move(target));
}

}  // namespace plat
