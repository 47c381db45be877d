/*
 * Turns each dialog call into a request structure, hands it to an installed handler or else to a
 * non-native Qt dialog, and copies the answer back into the dialog object. File and folder dialogs
 * share Run, where an empty chosen list means cancelled; the font dialog picks its own route and
 * reports through an accepted flag. The handlers are process-wide and looked up at each DoModal,
 * so one must be installed before that call.
 */
#include "platform/gui/CommonDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiQt.h"

namespace plat {

namespace {
// Built on first use, so the setter may run during another file's static initialisation. An empty
// function tests false and selects the Qt dialog.
FileDialogHandler& FileHandler() {
  static FileDialogHandler h;
  return h;
}
FontDialogHandler& FontHandler() {
  static FontDialogHandler h;
  return h;
}
// Widgets need a QApplication: with no application object, or only a core or GUI one, the cast
// gives null.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// "Images" with "*.png;*.bmp" becomes "Images (*.png *.bmp)". A label that already has a
// parenthesis goes in unchanged, so Qt takes the patterns from the label itself.
QString QtFilters(const std::vector<std::pair<std::string, std::string>>& filters) {
  QStringList parts;
  for (const auto& [label, patterns] : filters) {
    QString p = QString::fromStdString(patterns);
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt would want a dot in the name for "*.*" and so hide files without an extension.
    p.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    QString l = QString::fromStdString(label);
    parts << (l.contains(QLatin1Char('(')) ? l : l + QStringLiteral(" (") + p + QLatin1Char(')'));
  }
  return parts.join(QStringLiteral(";;"));
}

// Runs the request through the handler or a Qt dialog of the owner.
void Run(FileDialogRequest& r, CWnd* owner) {
  if (FileHandler()) {
    // Stays in scope until the return, so it spans the whole handler call.
    ModalOwnerGuard disabled(owner && owner->m_hWnd ? owner->GetTopLevelParent() : nullptr, nullptr);
    FileHandler()(r);
    return;
  }
  if (!HaveWidgets()) return;
  QFileDialog d(nullptr, QString::fromStdString(r.title), QString::fromStdString(r.initialDir));
  d.setOption(QFileDialog::DontUseNativeDialog, true);
  if (r.kind == FileDialogRequest::Kind::Folder) {
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly, true);
  } else if (r.kind == FileDialogRequest::Kind::Save) {
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The sense is inverted: Qt asks by default, so the option is set when OFN_OVERWRITEPROMPT is
    // absent.
    d.setOption(QFileDialog::DontConfirmOverwrite, !(r.flags & OFN_OVERWRITEPROMPT));
  } else {
    d.setFileMode((r.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (!r.filters.empty()) d.setNameFilter(QtFilters(r.filters));
  if (!r.defaultExt.empty()) d.setDefaultSuffix(QString::fromStdString(r.defaultExt));
  if (!r.fileName.empty()) d.selectFile(QString::fromStdString(r.fileName));
  if (RunNativeDialog(d, owner) != QDialog::Accepted) return;
  for (const QString& f : d.selectedFiles()) r.chosen.push_back(f.toStdString());
}
}  // namespace

void SetFileDialogHandler(FileDialogHandler handler) { FileHandler() = std::move(handler); }
void SetFontDialogHandler(FontDialogHandler handler) { FontHandler() = std::move(handler); }

// "Text (*.txt)|*.txt||" splits into four parts, the last two empty: the first two make a pair and
// the empty label at index 2 ends the loop. An empty filter is one part and gives no pairs; a
// label without a pattern part is dropped.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
  std::vector<std::pair<std::string, std::string>> out;
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    out.emplace_back(parts[i].toStdString(), parts[i + 1].toStdString());
  }
  return out;
}

// --- CFileDialog

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(openFileDialog != FALSE),
      defaultExt_(defaultExt ? defaultExt : ""),
      fileName_(fileName ? fileName : ""),
      filter_(filter ? filter : ""),
      parent_(parent) {
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  plat::FileDialogRequest r;
  r.kind = open_ ? plat::FileDialogRequest::Kind::Open : plat::FileDialogRequest::Kind::Save;
  r.title = m_ofn.lpstrTitle;
  r.initialDir = m_ofn.lpstrInitialDir;
  r.fileName = fileName_;
  r.defaultExt = defaultExt_;
  r.filters = plat::ParseFileFilter(filter_);
  r.flags = m_ofn.Flags;
  plat::Run(r, parent_);
  // Replaces the paths of an earlier run, so cancelling leaves none. The extension step below also
  // covers handler answers, which never pass through Qt's default suffix: with "txt", "report"
  // becomes "report.txt" and "report.doc" stays.
  chosen_ = r.chosen;
  // A save name without an extension gets the default one.
  if (!open_ && !chosen_.empty() && !defaultExt_.empty() && QFileInfo(QString::fromStdString(chosen_[0])).suffix().isEmpty())
    chosen_[0] += "." + defaultExt_;
  return chosen_.empty() ? IDCANCEL : IDOK;
}

std::string CFileDialog::GetPathName() const { return chosen_.empty() ? std::string() : chosen_.front(); }

// --- CFolderPickerDialog

CFolderPickerDialog::CFolderPickerDialog(const char* folder, DWORD, CWnd* parent)
    : initial_(folder ? folder : ""), parent_(parent) {}

INT_PTR CFolderPickerDialog::DoModal() {
  plat::FileDialogRequest r;
  r.kind = plat::FileDialogRequest::Kind::Folder;
  r.title = m_title;
  r.initialDir = initial_;
  plat::Run(r, parent_);
  // Cancelling also clears a folder picked by an earlier call.
  path_ = r.chosen.empty() ? std::string() : r.chosen.front();
  return path_.empty() ? IDCANCEL : IDOK;
}

// --- CFontDialog

CFontDialog::CFontDialog(const LOGFONTW* initial, DWORD flags, CDC*, CWnd* parent) : parent_(parent) {
  m_cf.Flags = flags;
  if (initial) {
    m_lf = *initial;
    // Tells DoModal to preselect m_lf in the Qt dialog; a handler is given m_lf either way.
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

std::wstring CFontDialog::GetFaceName() const { return std::wstring(m_lf.lfFaceName); }
int CFontDialog::GetSize() const { return m_cf.iPointSize; }

INT_PTR CFontDialog::DoModal() {
  plat::FontDialogRequest r;
  r.font = m_lf;
  r.color = m_cf.rgbColors;
  r.withColor = (m_cf.Flags & CF_EFFECTS) != 0;
  r.caption = m_caption;
  r.faceLabel = m_faceLabel;
  const int dpi = CDC::ScreenLogPixels();
  if (plat::FontHandler()) {
    plat::FontHandler()(r);
  } else if (plat::HaveWidgets()) {
    QDialog dialog;
    dialog.setWindowTitle(r.caption.empty() ? QStringLiteral("Font") : QString::fromStdString(r.caption));
    auto* layout = new QVBoxLayout(&dialog);
    if (!r.faceLabel.empty()) layout->addWidget(new QLabel(QString::fromStdString(r.faceLabel), &dialog));
    auto* fonts = new QFontDialog(&dialog);
    // The font dialog is embedded as a plain child widget, so its own buttons are off and the
    // outer dialog supplies OK and Cancel.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    // Trimmed: no effects box (strike-out, underline) and no writing-system list; the style
    // list is labelled "Style:".
    for (QGroupBox* box : fonts->findChildren<QGroupBox*>())
      if (box->findChild<QCheckBox*>()) box->hide();
    for (QLabel* label : fonts->findChildren<QLabel*>()) {
      if (qobject_cast<QComboBox*>(label->buddy())) label->hide();
      // Compared with Qt's own translation of the label, so the match also holds when the
      // interface is translated.
      if (label->text() == QFontDialog::tr("Font st&yle")) label->setText(QStringLiteral("Style:"));
    }
    for (QComboBox* list : fonts->findChildren<QComboBox*>()) list->hide();
    if (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) {
      QFont f = plat::QtFontFor(m_lf);
      // The font arrives sized in pixels while the dialog lists points: 16 pixels at 96 dpi is 12
      // points.
      f.setPointSizeF(f.pixelSize() * 72.0 / dpi);
      fonts->setCurrentFont(f);
    }
    layout->addWidget(fonts);
    QColor colour = plat::QtColor(r.color);
    QPushButton* colourButton = nullptr;
    if (r.withColor) {
      colourButton = new QPushButton(QStringLiteral("&Colour..."), &dialog);
      auto paint = [colourButton](const QColor& c) {
        colourButton->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
      };
      paint(colour);
      // colour is captured by reference so that the choice is still there after the modal loop;
      // paint is local to this block and must be copied.
      QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&colour, &dialog, paint] {
        const QColor c = QColorDialog::getColor(colour, &dialog, QString(), QColorDialog::DontUseNativeDialog);
        if (c.isValid()) {
          colour = c;
          paint(c);
        }
      });
      layout->addWidget(colourButton);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (plat::RunNativeDialog(dialog, parent_) == QDialog::Accepted) {
      const QFont f = fonts->currentFont();
      LOGFONTW lf;
      // Negative means character height, not cell height. Working in tenths keeps half sizes: 10.5
      // points at 96 dpi is 105 * 96 / 720 = 14, stored as -14.
      lf.lfHeight = -MulDiv(static_cast<int>(std::lround(f.pointSizeF() * 10)), dpi, 720);
      lf.lfWeight = f.weight();
      lf.lfItalic = f.italic() ? 1 : 0;
      lf.lfUnderline = f.underline() ? 1 : 0;
      lf.lfStrikeOut = 0;
      lf.lfCharSet = DEFAULT_CHARSET;
      // Cut so that the copy below cannot run past the end of lfFaceName.
      const std::wstring face = f.family().left(LF_FACESIZE - 1).toStdWString();
      std::copy(face.begin(), face.end(), lf.lfFaceName);
      r.font = lf;
      r.color = plat::FromQtColor(colour);
      r.accepted = true;
    }
  }
  // Reached unaccepted on cancel, when a handler leaves the flag alone, or with neither handler
  // nor widgets; m_lf and m_cf then keep their values.
  if (!r.accepted) return IDCANCEL;
  m_lf = r.font;
  m_cf.rgbColors = r.color;
  // Undoes the height conversion with the same dpi, for handler answers too: -16 at 96 dpi gives
  // 120, or 12 points.
  m_cf.iPointSize = m_lf.lfHeight < 0 ? MulDiv(-m_lf.lfHeight, 720, dpi) : MulDiv(m_lf.lfHeight, 720, dpi);
  return IDOK;
}

}  // namespace plat
