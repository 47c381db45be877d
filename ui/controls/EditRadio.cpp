/*
 * Draws a row of segments and keeps one highlight over the selected one. BuildButtons recreates
 * the segments and their lookup maps from the options, colours and placement, so setters that
 * change those store the new values and call it again. Select restyles the existing segments in
 * place, both for the owner and for a click, and only the click goes on to call onSelect. Segments
 * can be built without a service, but they get their rectangles only once AttachTo supplies one.
 */
#include "ui/controls/EditRadio.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/EditPictures.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::CFont;
using plat::POINT;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::DEODBitmap;
using nbui::draw::InterpolateColor;
using nbui::draw::ToPremultipliedARGB;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

int8_t EditRadioImpl::ShapeCode(size_t i, size_t n) {
  using EditPictures::Place;
  // Tested first, because a lone segment is both first and last.
  if (n == 1) return EditPictures::ShapeCode(Place::RadioOnly);
  if (i == 0) return EditPictures::ShapeCode(Place::RadioFirst);
  if (i + 1 == n) return EditPictures::ShapeCode(Place::RadioLast);
  return EditPictures::ShapeCode(Place::RadioMiddle);
}

int32_t EditRadioImpl::OnePixel() const { return DpiPoints::ToPixels(1); }

// Builds everything anew but does not invalidate; callers that need a repaint call InvalidateAll
// afterwards. The selected value survives a rebuild.
void EditRadioImpl::BuildButtons() {
  const COLORREF fill = InterpolateColor(0.24, faceColor, backdropColor);
  if (highlightPicture) {
    highlightPicture->fillColour = ToPremultipliedARGB(fill, 100);
    highlightPicture->borderColour = ToPremultipliedARGB(faceColor, 100);
    // The highlight element shares this picture, so it is recoloured and remade at its present
    // size instead of being replaced.
    highlightPicture->Make(highlightPicture->GetWidth(), highlightPicture->GetHeight());
    if (service) service->RemoveElement(highlight);
  } else {
    highlightPicture = std::make_shared<nbui::draw::RoundRect>(
        100, DpiPoints::ToPixels(3), fill, faceColor, DpiPoints::ToPixels(0.875));
    highlight = std::make_shared<DEODBitmap>(RECT{}, highlightPicture);
    highlight->visible = 0;
  }
  // The old segments must leave the service before the maps below drop them, and the highlight is
  // added again ahead of the new segments.
  if (service) {
    service->AddElement(highlight);
    for (auto& [value, segment] : segmentsByValue) segment->Detach();
  }
  segmentsByValue.clear();
  valueBySegment.clear();
  optionsByValue.clear();
  shapeByValue_.clear();

  const auto* textFont = font ? QVResources::TextFontOf(font) : nullptr;
  const POINT cursor = service ? service->LastPoint() : POINT{0, 0};
  for (size_t i = 0; i < options.size(); ++i) {
    const EditOption& o = options[i];
    const bool isSelected = o.value == selected;
    const std::string& label = isSelected ? o.selectedCaption : o.caption;
    // With nothing selected (-1) every segment takes the common unselected colour; the options'
    // own text colours apply only once there is a selection.
    const COLORREF colour = selected == -1 ? unselectedTextColor : isSelected ? o.selectedTextColor : o.textColor;
    auto invalidate = [](ClickText* e) {
      e->Invalidate();
      return false;
    };
    auto click = [this](ClickText* e) {
      if (!service) return true;
      const auto it = valueBySegment.find(e);
      if (it != valueBySegment.end()) {
        // Copied out first, since onSelect may lead to SetOptions, which clears this map. Select
        // runs before onSelect, so the owner's callback already finds the new selection in place.
        // Clicking the selected segment reports its value again.
        const int32_t value = it->second;
        Select(value);
        if (onSelect) onSelect(value);
      } else {
        Select(-1);
      }
      return true;
    };
    auto segment = ClickText::ClickTextEx(label, RECT{}, textFont, colour, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                          invalidate, click, invalidate, invalidate, invalidate, invalidate, cursor, 0,
                                          true, nullptr, nullptr, nullptr, nullptr, nullptr, "");
    const int8_t shape = ShapeCode(i, options.size());
    segment->SetStyle(colour, faceColor, shape, false, true, EditPictures::kRestShade,
                      shape != 0 ? EditPictures::kRadioHoverShade : EditPictures::kHighlightShade,
                      EditPictures::kSubduedShade);
    // Options that repeat a value share one segment, the last one built. The replaced segment's
    // pointer is removed first, so no key is left pointing to a destroyed element.
    if (auto old = segmentsByValue.find(o.value); old != segmentsByValue.end()) valueBySegment.erase(old->second.get());
    segmentsByValue[o.value] = segment;
    optionsByValue.insert_or_assign(o.value, o);
    valueBySegment[segment.get()] = o.value;
    shapeByValue_[o.value] = shape;
  }
  if (!service) return;
  for (auto& [value, segment] : segmentsByValue) segment->AttachTo(service);
  if (segmentsByValue.empty()) return;
  // Counts distinct values, not options: values 5, 7, 5 give two segments.
  const auto n = static_cast<int32_t>(segmentsByValue.size());
  const int32_t px = OnePixel();
  int32_t k = 0;
  std::map<int32_t, bool> placed;
  bool selectedPlaced = false;
  for (const EditOption& o : options) {
    const auto it = segmentsByValue.find(o.value);
    if (it == segmentsByValue.end() || placed[o.value]) continue;
    placed[o.value] = true;
    // Multiplying before dividing makes neighbours share an edge and the last one end exactly at
    // the full width: width 100 with three segments gives edges at 0, 33, 66 and 100.
    const RECT r{left + width * k / n, top, left + width * (k + 1) / n, top + height};
    ++k;
    it->second->SetRect(r, service->LastPoint());
    const bool isSelected = o.value == selected;
    it->second->normalPicture =
        EditPictures::Face(isSelected ? EditPictures::kSubduedShade : EditPictures::kRestShade, faceColor,
                           shapeByValue_[o.value], true);
    if (isSelected) {
      // Inset by one scaled pixel on each side, so the segment's own border stays outside the
      // highlight.
      highlight->Place(RECT{r.left + px, r.top + px, r.right - px, r.bottom - px});
      highlightPicture->Make(highlight->width, highlight->height);
      selectedPlaced = true;
    }
  }
  if (!selectedPlaced) {
    // Hidden, but still given the first segment's inset size, because Select later changes only
    // the position. With left 10, width 100, four segments and px 1 it spans 11 to 34.
    highlight->Place(RECT{left + px, top + px, left + width / n - px, top + height - px});
    highlight->visible = 0;
    highlightEnabled = false;
  }
}

// A value without a segment clears the selection, which is how the owner deselects with -1. As -1
// means none, it should not serve as an option's value.
void EditRadioImpl::Select(int32_t value) {
  const auto seg = segmentsByValue.find(value);
  const auto opt = optionsByValue.find(value);
  if (seg != segmentsByValue.end() && opt != optionsByValue.end()) {
    selected = value;
    ClickText& s = *seg->second;
    s.colour = opt->second.selectedTextColor;
    s.normalPicture = EditPictures::Face(EditPictures::kSubduedShade, faceColor, shapeByValue_[value], true);
    s.Label() = opt->second.selectedCaption;
    if (highlight) {
      const int32_t px = OnePixel();
      highlight->x = s.x + px;
      highlight->y = s.y + px;
      highlight->visible = 1;
    }
    highlightEnabled = true;
  } else {
    selected = -1;
    if (highlight) highlight->visible = 0;
    highlightEnabled = false;
  }
  // All other segments are restyled, not just the one selected before, because moving between none
  // and some selection changes the text colour of each.
  for (auto& [v, segment] : segmentsByValue) {
    if (v == selected) continue;
    const EditOption& o = optionsByValue.at(v);
    segment->Label() = o.caption;
    segment->colour = selected == -1 ? unselectedTextColor : o.textColor;
    segment->normalPicture = EditPictures::Face(EditPictures::kRestShade, faceColor, shapeByValue_[v], true);
  }
  InvalidateAll();
}

void EditRadioImpl::InvalidateAll() {
  if (!service) return;
  for (auto& [v, segment] : segmentsByValue) segment->Invalidate();
}

// Does nothing when already detached, so the destructor and AttachTo can call it at any time. The
// service pointer is cleared last, as the removal needs it; segments, options and selection are
// kept.
void EditRadioImpl::Detach() {
  if (!service) return;
  if (highlight) service->RemoveElement(highlight);
  for (auto& [v, segment] : segmentsByValue) segment->Detach();
  service = nullptr;
}

EditRadio::EditRadio(unsigned id, std::vector<EditOption> options, std::function<void(int32_t)> onSelect,
                     COLORREF unselectedTextColor, COLORREF faceColor, COLORREF backdropColor)
    : impl_(std::make_unique<EditRadioImpl>()) {
  auto& s = *impl_;
  s.owner = this;
  s.id = id;
  s.options = std::move(options);
  s.onSelect = std::move(onSelect);
  s.unselectedTextColor = unselectedTextColor;
  s.faceColor = faceColor;
  s.backdropColor = backdropColor;
  s.font = GetFont("Arial", DpiPoints::ToPixels(10), false, false, false);
  // No service is set yet, so this creates the segments and the hidden highlight without placing
  // them.
  s.BuildButtons();
}

EditRadio::~EditRadio() { impl_->Detach(); }

void EditRadio::SetColors(COLORREF face, COLORREF unselected, COLORREF backdrop) {
  auto& s = *impl_;
  // Unchanged colours return early, since a rebuild detaches and recreates every segment.
  if (s.faceColor == face && s.unselectedTextColor == unselected && s.backdropColor == backdrop) return;
  s.faceColor = face;
  s.unselectedTextColor = unselected;
  s.backdropColor = backdrop;
  s.BuildButtons();
  s.InvalidateAll();
}

void EditRadio::SetOptions(std::vector<EditOption> options) {
  auto& s = *impl_;
  if (options == s.options) return;
  s.options = std::move(options);
  s.BuildButtons();
  s.InvalidateAll();
}

void EditRadio::SetFont(CFont* font) {
  auto& s = *impl_;
  // Stored for the next rebuild too; the present segments are changed in place below. Null gives
  // them a null text font.
  s.font = font;
  for (auto& [v, segment] : s.segmentsByValue) segment->font = font ? QVResources::TextFontOf(font) : nullptr;
  s.InvalidateAll();
}

void EditRadio::SetActive(bool active) {
  auto& s = *impl_;
  for (auto& [v, segment] : s.segmentsByValue) segment->enabled = active;
  // Enabling derives visibility from the selection; disabling leaves the highlight as it was.
  if (active && s.highlight) s.highlight->visible = s.selected != -1 ? 1 : 0;
  s.InvalidateAll();
}

void EditRadio::AttachTo(nbui::draw::WindowService* service) {
  auto& s = *impl_;
  // Must come before the new service is stored, so the elements are removed from the old one.
  // BuildButtons then applies any placement set while detached.
  s.Detach();
  s.service = service;
  s.BuildButtons();
}

void EditRadio::SetPlacement(RECT r) {
  auto& s = *impl_;
  if (r.left == s.left && r.top == s.top && r.right - r.left == s.width && r.bottom - r.top == s.height) return;
  s.left = r.left;
  s.top = r.top;
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
  s.BuildButtons();
  s.InvalidateAll();
}

}  // namespace nbui::controls
