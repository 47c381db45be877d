#pragma once
// The clickable display element: a text in a rectangle over a button face that follows the
// mouse (hover, press, release), calls its owner's callbacks, and shows a focus picture.
// Always owned by a shared_ptr; lives on the thread of the window service it is attached to.
#include <functional>
#include <memory>
#include <string_view>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/DEText.h"
#include "ui/draw/IMouseHandler.h"
#include "ui/draw/IWindowElement.h"
#include "ui/draw/ToolTipService.h"

namespace nbui::draw {

class ClickText : public DETextInRect,
                  public IMouseHandler,
                  public IWindowElement,
                  public ToolTipIdentiy,
                  public std::enable_shared_from_this<ClickText> {
 public:
  using Callback = std::function<bool(ClickText*)>;
  using Picture = std::shared_ptr<BitmapBits>;

  ClickText(std::string_view text, plat::RECT r, const TextFont* font, COLORREF colour, Callback onClick);
  // Every callback must be callable; empty pictures get the default faces.
  static std::shared_ptr<ClickText> ClickTextEx(std::string_view text, plat::RECT r, const TextFont* font,
                                                COLORREF colour, int32_t flags, Callback onPress, Callback onClick,
                                                Callback onEnter, Callback onLeave, Callback onRelease,
                                                Callback onRightPress, plat::POINT cursor, int32_t mouseButtons,
                                                bool requirePress, Picture normal, Picture hot, Picture pressed,
                                                Picture focus, Picture image, std::string_view tipText);

  // A callback that only invalidates the element.
  static Callback InvalidateOnly();

  bool Invalidate();
  void SetRect(plat::RECT r, plat::POINT cursor);
  void UpdateHover(plat::POINT cursor);
  void UpdateTooltip();
  void SetFocused(bool f);
  void SetImage(Picture p) { image = std::move(p); }
  void SetOnClick(Callback f) { onClick = std::move(f); }
  void Disable();
  // Leave and release are told, hover and press cleared; the element stays enabled.
  void ResetState();
  void SetStyle(COLORREF textColour, COLORREF faceColour, int32_t style, bool outline, bool distinct,
                uint8_t normalAlpha, uint8_t hotAlpha, uint8_t pressedAlpha);
  void SetButtonStyle(COLORREF textColour, COLORREF faceColour, bool outline);
  void SetDefaultButtonStyle(COLORREF textColour, COLORREF faceColour);
  plat::SIZE MeasureString(std::string_view s) const;
  // The label (the tip text is ToolTipIdentiy::text).
  std::string& Label() { return DEText::text; }

  // IWindowElement
  void AttachTo(WindowService* s) override;
  void Detach() override;
  void SetPlacement(plat::RECT r) override;
  void SetVisible(bool v) override;

  // IMouseHandler
  bool OnMouseMove(uint32_t flags, plat::POINT p) override;
  bool OnLButtonDblClk(uint32_t flags, plat::POINT p) override { return OnLButtonDown(flags, p); }
  bool OnLButtonDown(uint32_t flags, plat::POINT p) override;
  bool OnLButtonUp(uint32_t flags, plat::POINT p) override;
  bool OnRButtonDblClk(uint32_t flags, plat::POINT p) override { return OnRButtonUp(flags, p); }
  bool OnRButtonDown(uint32_t flags, plat::POINT p) override;
  bool OnRButtonUp(uint32_t flags, plat::POINT p) override;
  bool OnMouseWheel(uint32_t, int16_t, plat::POINT) override { return false; }
  void OnActivate(uint32_t, bool, plat::POINT) override {}
  void OnMouseLeave() override;
  bool HitTest(plat::POINT p) override;
  bool IsTracking() override { return enabled && visible != 0 && (hover || pressed); }

  void Draw(Canvas& canvas) override;

  Callback onPress, onClick, onEnter, onLeave, onRelease, onRightPress;
  Picture normalPicture, hotPicture, pressedPicture, focusPicture, image;
  WindowService* service = nullptr;
  ToolTipServiceImpl* tooltipService = nullptr;
  COLORREF pictureColour = 0xC8FFC8;
  bool hover = false;
  bool pressed = false;
  bool requirePress = true;
  bool focused = false;
  bool enabled = true;
};

// The standard push button's face: bold "Calibri", 10 points at the current DPI.
const TextFont* StandardButtonFont();

// A ClickText with the program's standard push-button look.
class StandardButton : public IWindowElement {
 public:
  StandardButton(WindowService* service, std::string_view text, plat::RECT r, ClickText::Callback onClick,
                 COLORREF textColour, COLORREF faceColour);
  ~StandardButton();

  void AttachTo(WindowService* s) override { clickText->AttachTo(s); }
  void Detach() override { clickText->Detach(); }
  void SetPlacement(plat::RECT r) override { clickText->SetPlacement(r); }
  void SetVisible(bool v) override { clickText->SetVisible(v); }

  COLORREF textColour;
  COLORREF faceColour;
  std::shared_ptr<ClickText> clickText;
};

// Switches a link between its highlight colour (enabled) and a dimmed colour (disabled).
class ClickTextHighlighter {
 public:
  ClickTextHighlighter(COLORREF highlight, COLORREF normal, ClickText* target)
      : highlightColour(highlight), normalColour(normal), clickText(target) {}
  void SetHighlighted(bool on);

  COLORREF highlightColour;
  COLORREF normalColour;
  ClickText* clickText;
};

// w * a + (1 - w) * b per channel of two COLORREFs, rounded half up.
COLORREF InterpolateColor(double w, COLORREF a, COLORREF b);

}  // namespace nbui::draw
