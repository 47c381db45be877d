/*
 * Shows message boxes in the program's own style and can take over the platform's MessageBox
 * calls. The NBPDMsgBox constructor measures the text and fixes the geometry, AddCheckLine may
 * then add option lines, and DoModal builds the layout, runs a one- or two-button dialog and
 * writes the check states back through the callers' flags. Sizes are given in points and turned
 * into pixels by BoxPx. RoutedMessageBox translates between MB_ types and these boxes, taking
 * result 1 as the first button.
 */
#include "ui/controls/QVMessageBox.h"

#include <algorithm>

#include "platform/gui/Dialog.h"
#include "platform/gui/WinThread.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"

using plat::AfxGetMainWnd;
using plat::BS_OWNERDRAW;
using plat::IDCANCEL;
using plat::IDNO;
using plat::IDOK;
using plat::IDRETRY;
using plat::IDYES;
using plat::MB_DEFBUTTON2;
using plat::MB_OK;
using plat::MB_OKCANCEL;
using plat::MB_RETRYCANCEL;
using plat::MB_TYPEMASK;
using plat::MB_YESNO;
using plat::MessageBox;
using plat::RECT;
using plat::SIZE;

using nbui::draw::DETextInRect;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {
constexpr COLORREF kBoxText = 0x1000018;
constexpr COLORREF kBoxBackground = 0x1000041;
constexpr int kFirstCheckId = 2001;

int BoxPx(double points) { return DpiPoints::ToPixelsCached(points); }
// Used both for measuring and for drawing the text, so the computed box size matches what is
// drawn.
const nbui::draw::TextFont* BoxFont() { return QVResources::TextFontOf(GetStyleFont(BoxPx(12), true)); }
}  // namespace

int QVMessageBox(std::string_view text, int type, bool defaultNo, std::string_view firstCaption,
                 std::string_view secondCaption, bool emphasis) {
  NBPDMsgBox box(text, type, defaultNo, firstCaption, secondCaption, emphasis);
  return box.DoModal();
}

namespace {
int RoutedMessageBox(const std::string& text, const std::string& caption, UINT type) {
  const bool defaultNo = (type & MB_DEFBUTTON2) != 0;
  switch (type & MB_TYPEMASK) {
    // The comma operator drops the box's result: a box with one button answers IDOK however it was
    // closed.
    case MB_OK: return (QVMessageBox(text, 0), IDOK);
    // Any result other than 1 counts as the second button, here and in the two cases below.
    case MB_OKCANCEL: return QVMessageBox(text, 1, defaultNo) == 1 ? IDOK : IDCANCEL;
    case MB_YESNO: return QVMessageBox(text, 4, defaultNo) == 1 ? IDYES : IDNO;
    case MB_RETRYCANCEL: return QVMessageBox(text, 5, defaultNo, "Retry", "Cancel") == 1 ? IDRETRY : IDCANCEL;
    default: {
      // Types without a counterpart here, such as MB_YESNOCANCEL, go to the platform's box. The
      // handler is taken out around the call so that it does not come straight back to this
      // function, and is put in again before returning.
      plat::SetMessageBoxHandler(nullptr);
      const int answer = ::MessageBox(nullptr, text.c_str(), caption.c_str(), type);
      plat::SetMessageBoxHandler(RoutedMessageBox);
      return answer;
    }
  }
}
}  // namespace

void RouteMessageBoxesToQVMessageBox() { plat::SetMessageBoxHandler(RoutedMessageBox); }

NBPDMsgBox::NBPDMsgBox(std::string_view text, int type, bool defaultNo, std::string_view firstCaption,
                       std::string_view secondCaption, bool emphasis)
    : defaultNo(defaultNo), emphasis(emphasis), text(text), buttonCount(type == 0 ? 1 : 2) {
  // With one button the captions handed in are ignored. With two, an empty caption falls back to
  // OK and Cancel for type 1, else to Yes and No.
  if (buttonCount == 1) {
    this->firstCaption = "OK";
  } else {
    this->firstCaption = !firstCaption.empty() ? std::string(firstCaption) : type == 1 ? "OK" : "Yes";
    this->secondCaption = !secondCaption.empty() ? std::string(secondCaption) : type == 1 ? "Cancel" : "No";
  }
  const int minWidth = BoxPx(buttonCount == 2 ? 213 : 114);
  height = BoxPx(111);
  textLeft = checkLeft = BoxPx(67);
  // Pieces before each line feed are measured, and the last piece when not empty.
  int lineCount = 1, lineWidth = BoxPx(20), lineHeight = BoxPx(15);
  const auto measure = [&](std::string_view piece) {
    const SIZE s = GetSharedTextRenderer().GetTextExtent(piece, BoxFont());
    lineWidth = std::max<int>(lineWidth, s.cx);
    lineHeight = std::max<int>(lineHeight, s.cy);
  };
  std::string_view rest = this->text;
  for (size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
    measure(rest.substr(0, lf));
    rest.remove_prefix(lf + 1);
    ++lineCount;
  }
  if (!rest.empty()) measure(rest);
  // The 94 points are the 67 left of the text, the 17 right of it and 10 to spare, so the widest
  // line fits the text rectangle that DoModal sets up.
  width = std::max(minWidth, lineWidth + BoxPx(94));
  textTop = BoxPx(28);
  // The base height already holds one line, so only further lines add to it: three lines of 20
  // pixels add 40. The text then also starts higher.
  if (lineCount > 1) {
    height += (lineCount - 1) * lineHeight;
    textTop = BoxPx(22);
  }
  checkTop = textTop + lineCount * lineHeight + BoxPx(12);
}

NBPDMsgBox::~NBPDMsgBox() = default;

// Call before DoModal, which makes room for the lines. The flag gives the starting state and
// receives the final one, so it must live until DoModal returns; it may be null.
void NBPDMsgBox::AddCheckLine(std::string lineText, bool* flag) {
  checkLines.emplace_back(std::move(lineText), flag);
  ++checkLineCount;
}

int NBPDMsgBox::DoModal() {
  // Grows the stored height, so a box is meant for one DoModal call; QVMessageBox makes a new one
  // each time.
  height += checkLineCount * BoxPx(16);
  layout = MakeFormBackground(SIZE{width, height}, true, emphasis, false);
  std::shared_ptr<nbui::draw::BitmapBits> picture;
  if (buttonCount == 2)
    picture = MakeQuestionMarkPic(ResolveColor(kBoxText));
  else
    picture = std::make_shared<ExclamationMarkPic>(ResolveColor(0x100000a), ResolveColor(0x100000f),
                                                                     ResolveColor(0x1000002), true);
  layout->Add(MakeDEODBitmap(std::move(picture), 17, 14, 57, 54));
  layout->Add(std::make_shared<DETextInRect>(text, RECT{textLeft, textTop, width - BoxPx(17), height - BoxPx(43)},
                                             BoxFont(), ResolveColor(kBoxText), 0));
  int result = 2;
  if (buttonCount == 2) {
    std::string unused;
    YesNoDialog form(layout, AfxGetMainWnd(), firstCaption, secondCaption, &unused, std::string(), 0, 0, 0);
    form.defaultYes = !defaultNo;
    // The check boxes need the form's window as their parent, so their creation is handed to the
    // form as a callback instead of being done here.
    if (checkLineCount > 0) form.initCallback = [this](YesNoDialog& f) { AddOptionChecks(f, width); };
    result = static_cast<int>(form.DoModal());
  } else {
    OKDialog form(layout, AfxGetMainWnd());
    if (checkLineCount > 0) form.initCallback = [this](OKDialog& f) { AddOptionChecks(f, width); };
    result = static_cast<int>(form.DoModal());
  }
  // The check boxes belong to this object and outlive the form, so their states can still be read.
  // They are written back whichever button ended the dialog.
  for (auto& [box, flag] : checkBoxes)
    if (flag != nullptr) *flag = box->checked;
  return result;
}

void NBPDMsgBox::AddOptionChecks(QVForm& form, int boxWidth) {
  int id = kFirstCheckId;
  RECT r{checkLeft, checkTop, boxWidth - BoxPx(10), checkTop + BoxPx(16)};
  for (auto& [lineText, flag] : checkLines) {
    auto box = std::make_unique<QVCheckBox>(ResolveColor(kBoxText), ResolveColor(kBoxBackground), 1, true);
    box->Create((" " + lineText).c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, &form, static_cast<UINT>(id));
    // A line without a flag starts unchecked.
    box->checked = flag != nullptr && *flag;
    box->SetFont(GetStyleFont(BoxPx(12), true), FALSE);
    box->noFocusFrame = true;
    checkBoxes.emplace_back(std::move(box), flag);
    ++id;
    // The same 16 points per line that DoModal added to the height; the two must change together.
    // The third line thus starts 32 points below checkTop and has id 2003.
    r.top += BoxPx(16);
    r.bottom += BoxPx(16);
  }
}

}  // namespace nbui::controls
