/*
 * Adds titles, optional elements and borders to the display lists that forms paint. Elements are
 * shared pointers appended at the end of a list, so the order of the calls is the order of
 * drawing.
 */
#include "ui/controls/FormLayout.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVResources.h"

using plat::CFont;
using plat::POINT;
using plat::RECT;
using plat::SIZE;

using nbui::draw::DELineBorder;
using nbui::draw::DEText;
using nbui::draw::DisplayElement;
using nbrt::DpiSize;

namespace nbui::controls {

void FormLayout::SetTitleText(std::string_view text, POINT position, const CFont* font, COLORREF colour) {
  if (titleText) return;
  titleText = std::make_shared<DEText>(text, position, QVResources::TextFontOf(font), colour);
  elements.push_back(titleText);
}

bool FormLayout::AppendOptionalElements() {
  // The flag, not an emptied list, stops a second append: optionalElements keeps its entries after
  // the copy.
  if (optionalAppended) return false;
  elements.insert(elements.end(), optionalElements.begin(), optionalElements.end());
  optionalAppended = true;
  return true;
}

std::shared_ptr<FormLayout> MakeFormLayout(std::shared_ptr<DisplayElement> background) {
  return std::make_shared<FormLayout>(std::move(background));
}

std::shared_ptr<DELineBorder> MakeLineBorder(double width, double height, COLORREF lineColour, COLORREF fillColour) {
  const SIZE size = DpiSize::ToPixels(width, height);
  // DELineBorder takes the fill before the line colour, the reverse of this function's own
  // parameters.
  return std::make_shared<DELineBorder>(RECT{0, 0, size.cx, size.cy}, fillColour, lineColour);
}

namespace QVResourcesUtil {

void Adder<QVForm*>::operator()(const std::shared_ptr<DisplayElement>& e) const { form->Service().AddElement(e); }

}  // namespace QVResourcesUtil

}  // namespace nbui::controls
