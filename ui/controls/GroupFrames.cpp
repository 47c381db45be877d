/*
 * Builds a group box from at most two elements, a frame and a caption, and passes them to an adder
 * that puts them into a layout or a live form. The thin wrappers pick the adder and the number of
 * caption lines; the geometry is in one place.
 */
#include "ui/controls/GroupFrames.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/Colors.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/DEText.h"

using plat::RECT;

using nbui::draw::DEBorder;
using nbui::draw::DETextInRect;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace QVResourcesUtil {

namespace {
using Colors::kPageColour;
int32_t Px(double units) { return DpiPoints::ToPixels(units); }
}  // namespace

void AddGroupFrame(ElementAdder adder, int left, int top, int right, int bottom, std::string_view caption,
                   int captionLeft, int captionRight, int captionLines) {
  static const DEBorder::PieceIds kDefaultFrame{1379, 0, 1383, 1382, 0, 1378, 1381, 1376, 0, 1373, 1380, 0};
  // The frame goes first because elements are drawn in order, and the caption's patch has to cover
  // part of its top edge.
  adder(DEBorder::DEBorderPieces(RECT{left, top, right, bottom}, kDefaultFrame));
  if (caption.empty()) return;
  const auto* font = GetDrawFont("Arial", Px(15), true, true, false);
  // One line reaches from 7 units above the edge to 10 below, 17 in all; two lines reach to 27
  // below, 34 in all.
  const RECT captionRect{left + captionLeft, top - Px(7), left + captionRight,
                         top + Px(17) * (captionLines - 1) + Px(10)};
  adder(std::make_shared<DETextInRect>(caption, captionRect, font, 0xFFFFFF, 0x21, kPageColour));
}

void AddGroupFrameToLayout(const std::shared_ptr<FormLayout>& layout, int left, int top, int right, int bottom,
                           std::string_view caption, int captionLeft, int captionRight) {
  AddGroupFrame(Adder<FormLayout>{layout}, left, top, right, bottom, caption, captionLeft, captionRight, 1);
}

void AddGroupFrameToLayout(const std::shared_ptr<FormLayout>& layout, int left, int top, int right, int bottom,
                           std::string_view caption) {
  // Converted here because the longer overload takes pixels.
  AddGroupFrameToLayout(layout, left, top, right, bottom, caption, Px(40), Px(120));
}

void AddGroupFrameToForm(QVForm* form, int left, int top, int right, int bottom, std::string_view caption,
                         int captionLeft, int captionRight) {
  // A live form reserves two caption lines, where a layout reserves one.
  AddGroupFrame(Adder<QVForm*>{form}, left, top, right, bottom, caption, captionLeft, captionRight, 2);
}

}  // namespace QVResourcesUtil

}  // namespace nbui::controls
