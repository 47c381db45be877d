#include "ui/frame/base/Increments.h"

#include "config/ConfigText.h"
#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/Value.h"

namespace nbui::frame {

using nbconfig::ConfigValue;
using nbconfig::QVConfig;
using nbconfig::Value;
namespace cfgtext = nbconfig::cfgtext;

// The tool windows' own rule: with Shift, Shift+Ctrl when Ctrl is down (all three held
// included), else Shift+Alt, else Shift; without it Alt+Ctrl, Ctrl, Alt, none. The order
// popup (Shift's member) and the option keys (no step) choose by their own rules.
int IncrementCombination(bool alt, bool shift, bool ctrl) {
  if (shift) return ctrl ? 3 : alt ? 5 : 1;
  if (alt && ctrl) return 6;
  return ctrl ? 2 : alt ? 4 : 0;
}

namespace {
const char* const kSizeKeys[7] = {"SIncr", "SIncrShift", "SIncrCtrl", "SIncrShiftCtrl",
                                  "SIncrAlt", "SIncrShiftAlt", "SIncrAltCtrl"};

int64_t ConfiguredSize(QVConfig* config, const std::string& key) {
  ConfigValue* v = config ? config->Find(key) : nullptr;
  auto* value = dynamic_cast<Value*>(v);
  return value ? cfgtext::ParseSignedText(value->ToText()) : 0;
}

double ConfiguredPrice(QVConfig* config, int combination) {
  return config ? config->PriceIncrement(combination) : 0;
}
}  // namespace

int64_t ConfiguredSizeIncrement(QVConfig* config, bool alt, bool shift, bool ctrl) {
  return ConfiguredSize(config, kSizeKeys[IncrementCombination(alt, shift, ctrl)]);
}

double GetSizeIncrement(QVConfig* config, bool up, bool alt, bool shift, bool ctrl) {
  int64_t n = ConfiguredSizeIncrement(config, alt, shift, ctrl);
  if (n <= 0) n = 100;
  return static_cast<double>(up ? n : -n);
}

double GetPriceIncrement(QVConfig* config, bool up, bool alt, bool shift, bool ctrl) {
  double x = ConfiguredPrice(config, IncrementCombination(alt, shift, ctrl));
  if (x == 98) x = 0.01;
  else if (x == 99) x = 0;
  return up ? x : -x;
}

}  // namespace nbui::frame
