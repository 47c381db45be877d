#pragma once
// The program's own check box and radio box: an owner-drawn button that draws a square box
// with a tick or a round box with a dot, and its caption in the colours its owner gives.
// DynCheckBox is the same control made at run time from a LayoutCheckBox.
#include <array>
#include <memory>

#include "platform/gui/Button.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::draw {
class Canvas;
struct TextFont;
}

namespace nbui::controls {

class QVCheckBox : public plat::CButton {
 public:
  QVCheckBox(nbui::draw::GraphicsUnits::rgb_color textColour, nbui::draw::GraphicsUnits::rgb_color backgroundColour, int tag, bool lowered);
  ~QVCheckBox() override;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // Draws the item into canvas (the owner-draw call's work before the copy to the device).
  void DrawTo(nbui::draw::Canvas& canvas, const plat::RECT& item, UINT action, UINT state);
  // The reflected click: a checked radio box consumes it, anything else toggles and lets the
  // parent see the command. True when consumed.
  bool OnClicked();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The box and the caption rectangle of an item rectangle.
  void Place(const plat::RECT& item, plat::RECT& box, plat::RECT& text) const;
  // The font the caption is drawn in for an item of that height: the box's own font (a shared
  // resource, or one of the same face, height and style), else Arial at four fifths of the
  // height.
  const nbui::draw::TextFont* CaptionFont(int itemHeight) const;

  nbui::draw::GraphicsUnits::rgb_color backgroundColour;
  nbui::draw::GraphicsUnits::rgb_color textColour;
  bool checked = false;
  int boxWidth;
  int boxHeight;
  int tag;
  bool boxOnRight = false;
  bool radio = false;
  bool noFocusFrame = false;
  bool keepTextColourDisabled = false;
  plat::RECT boxExtent{};
  bool markMadeChecked = false;
  // Square frame, tick, round frame, dot.
  std::array<std::unique_ptr<nbui::draw::BitmapBits>, 4> images;
  bool lowered;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakeImages(int width, int height);
};

class DynCheckBox : public QVCheckBox, public frame::QVWnd {
 public:
  DynCheckBox();
  ~DynCheckBox() override;
  // Only a LayoutCheckBox is accepted.
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  plat::CWnd* GetCWnd() override { return this; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  std::shared_ptr<frame::Layout> layout_;
  plat::CFont* font_ = nullptr;
  bool selfOwned_ = true;
};

}  // namespace nbui::controls
