#pragma once
// The display elements a form paints behind its controls: a background first, then the
// elements in order. Layouts of the built-in forms are shared by every instance of the
// form; a blinking layout alternates between two backgrounds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/DisplayElement.h"

namespace plat { class CFont; }

namespace nbui::controls {

class QVForm;

class FormLayout {
 public:
  explicit FormLayout(std::shared_ptr<nbui::draw::DisplayElement> background) : background(std::move(background)) {}
  virtual ~FormLayout() = default;

  void Add(std::shared_ptr<nbui::draw::DisplayElement> element) { elements.push_back(std::move(element)); }
  // Makes the title text once; later calls change nothing.
  void SetTitleText(std::string_view text, plat::POINT position, const plat::CFont* font, COLORREF colour);
  // Moves the optional elements to the drawn list, once.
  bool AppendOptionalElements();
  virtual void Blink() {}

  std::shared_ptr<nbui::draw::DisplayElement> background;
  std::shared_ptr<nbui::draw::DEText> titleText;
  std::shared_ptr<nbui::draw::DEText> secondText;
  std::vector<std::shared_ptr<nbui::draw::DisplayElement>> elements;
  std::vector<std::shared_ptr<nbui::draw::DisplayElement>> optionalElements;
  bool optionalAppended = false;
  int32_t count = 1;
};

class BlinkingFormLayout : public FormLayout {
 public:
  BlinkingFormLayout(std::shared_ptr<nbui::draw::DisplayElement> background, std::shared_ptr<nbui::draw::DisplayElement> alternate)
      : FormLayout(std::move(background)), alternateBackground(std::move(alternate)) {}
  void Blink() override { background.swap(alternateBackground); }

  std::shared_ptr<nbui::draw::DisplayElement> alternateBackground;
};

std::shared_ptr<FormLayout> MakeFormLayout(std::shared_ptr<nbui::draw::DisplayElement> background);
// A line border at 0, 0 of a size in 1/96 inch.
std::shared_ptr<nbui::draw::DELineBorder> MakeLineBorder(double width, double height, COLORREF lineColour, COLORREF fillColour);

namespace QVResourcesUtil {

// Puts one element where a builder's elements belong: a layout being declared or a live form.
using ElementAdder = std::function<void(const std::shared_ptr<nbui::draw::DisplayElement>&)>;

template <class Target>
struct Adder;

template <>
struct Adder<FormLayout> {
  std::shared_ptr<FormLayout> layout;
  void operator()(const std::shared_ptr<nbui::draw::DisplayElement>& e) const { layout->Add(e); }
};

template <>
struct Adder<QVForm*> {
  QVForm* form;
  void operator()(const std::shared_ptr<nbui::draw::DisplayElement>& e) const;
};

}  // namespace QVResourcesUtil

}  // namespace nbui::controls
