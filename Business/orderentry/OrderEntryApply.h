#pragma once
// Makes a set of ticket controls show the ticket: every control is optional, and a control is
// written only before the first fill or when the value or parameter it shows has changed
// since the last application.
#include <cstdint>
#include <functional>
#include <string>

#include "Business/orderentry/OrderEntryBinders.h"

namespace nborderentry {

// The side combo of the settings pages.
class OESideCombo : public OESideControl {
 public:
  virtual void ClearItems() = 0;
  // Answers the item's index.
  virtual int32_t AddItem(const std::string& text, int32_t id, uint32_t colour) = 0;
  virtual void Select(int32_t index) = 0;
};

class OECheckControl {
 public:
  virtual ~OECheckControl() = default;
  virtual void Enable(bool enabled) = 0;
  virtual void SetChecked(bool checked) = 0;
};

// A side or send button of the drawn ticket.
class OESideButton {
 public:
  virtual ~OESideButton() = default;
  virtual void SetButtonStyle(uint32_t textColour, uint32_t faceColour) = 0;
  virtual void SetDefaultButtonStyle(uint32_t textColour, uint32_t faceColour) = 0;
  virtual void SetFocused(bool focused) = 0;
  virtual void SetFont(const std::string& face, double points, bool bold, bool italic, bool underline) = 0;
  virtual void SetTextColour(uint32_t colour) = 0;
};

struct OrderEntryControls {
  // List-style controls of the settings pages.
  OESideCombo* sideCombo = nullptr;
  OECheckControl* dvpCheck = nullptr;
  OEComboControl* dvpCommentsCombo = nullptr;
  OENumberCombo* priceCombo = nullptr;
  OENumberCombo* secondaryCombo = nullptr;
  OENumberCombo* unitValueCombo = nullptr;
  OENumberCombo* totalValueCombo = nullptr;
  OEComboControl* orderTypeCombo = nullptr;
  OEComboControl* routeCombo = nullptr;
  OENumberCombo* sizeCombo = nullptr;
  OENumberCombo* displaySizeCombo = nullptr;
  OEComboControl* tifCombo = nullptr;
  // Drawn ticket controls.
  OEDropControl* orderTypeDrop = nullptr;
  OENumberSpin* priceSpin = nullptr;
  OENumberSpin* secondarySpin = nullptr;
  OENumberSpin* sizeSpin = nullptr;
  OENumberSpin* displaySizeSpin = nullptr;
  OEDropControl* routeDrop = nullptr;
  OEDropControl* tifDrop = nullptr;
  OEDropControl* symbolDrop = nullptr;
  OETextControl* bidText = nullptr;
  OETextControl* askText = nullptr;
  OENumberSpin* totalValueSpin = nullptr;
  OENumberSpin* unitValueSpin = nullptr;
  // Row labels.
  OETextControl *bidLabel = nullptr, *askLabel = nullptr, *orderTypeLabel = nullptr, *priceLabel = nullptr,
                *secondaryLabel = nullptr, *sizeLabel = nullptr, *displaySizeLabel = nullptr, *symbolLabel = nullptr,
                *tifLabel = nullptr, *routeLabel = nullptr, *unitValueLabel = nullptr, *totalValueLabel = nullptr;
  // Side buttons.
  bool emphasis = false;
  bool solidButtons = false;  // the "OEWindowUseSolidButtons" setting
  std::string buttonFace = "Arial";
  double buttonPoints = 8;
  bool buttonBold = false, buttonItalic = false;
  uint32_t textColour = 0xFFFFFF, buyColour = 0x64E164, sellColour = 0x3232FF;
  OESideButton *buyButton = nullptr, *sellButton = nullptr, *sendButton = nullptr;
  // The route's display alias for the plain order types; the route itself when not given.
  std::function<std::string(const std::string&)> marketAlias;
};

void ApplyOrderEntrySettings(OrderEntryStateMachine& state, const OrderEntryControls& controls);

}  // namespace nborderentry
