/*
 * Decides whether a command's permission value is met for a given configuration. The value
 * combines condition bits with an optional id, and the id selects a predicate from one
 * process-wide registry that RegisterPredicate and GetOrAddId fill. IsPermitted stops at the first
 * test that does not hold.
 */
#include "commands/QVPermissions.h"

#include <map>
#include <vector>

#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTest.h"

using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::RightsOf;
using nbconfig::TestOf;

namespace nbcommands {
namespace {
struct Registry {
  std::vector<QVPermissions::Predicate> conditions;  // id i + 1 at index i
  std::map<const ConfigValueBool*, int32_t> settings;
};
// Built on first call, so registering from another file's static initialiser works too.
Registry& Ids() {
  static Registry registry;
  return registry;
}
constexpr int32_t kIdMask = 0xFFFFF;
}  // namespace

std::function<bool()>& QVPermissions::ApplicationFlag() {
  static std::function<bool()> flag;
  return flag;
}

int32_t QVPermissions::RegisterPredicate(Predicate predicate) {
  // The id is the size after the push, so the first is 1 and 0 stays free to mean no condition.
  Ids().conditions.push_back(std::move(predicate));
  return static_cast<int32_t>(Ids().conditions.size());
}

int32_t QVPermissions::GetOrAddId(const ConfigValueBool* setting) {
  auto& known = Ids().settings;
  if (auto it = known.find(setting); it != known.end()) return it->second;
  // The predicate keeps the pointer and reads the value at each test, so the setting must outlive
  // the registry's use of it.
  int32_t id = RegisterPredicate([setting](QVConfig*) { return setting->value; });
  known.emplace(setting, id);
  return id;
}

bool QVPermissions::IsPermitted(QVConfig* config, int32_t value) {
  if (value == 0) return true;
  // Without this line the value would reach the end with nothing tested and be permitted.
  if (value == kInvert) return false;
  const bool invert = (value & kInvert) != 0;
  // Inversion applies to each test, not to the combined result: kInvert with kOptions and kGreeks
  // needs both entitlements to be absent.
  auto holds = [&](bool condition) { return condition != invert; };
  if ((value & kTestMode) && !holds(config && TestOf(config)->TestMode.value)) return false;
  if ((value & kEquityCommands) && !holds(config && RightsOf(config)->UserRightsEquityCommands.value)) return false;
  if ((value & kFutures) && !holds(false)) return false;
  if ((value & kOptions) && !holds(config && RightsOf(config)->HasEntitlement("OPTIONS"))) return false;
  if ((value & kGreeks) && !holds(config && RightsOf(config)->HasEntitlement("GREEKS"))) return false;
  if ((value & kApplication) && !holds(ApplicationFlag() && ApplicationFlag()())) return false;
  if (int32_t id = value & kIdMask) {
    const auto& conditions = Ids().conditions;
    // An id beyond the registry or an empty predicate counts as a false condition, so it refuses
    // normally and passes when inverted.
    bool condition = id <= static_cast<int32_t>(conditions.size()) && conditions[static_cast<size_t>(id - 1)] &&
                     conditions[static_cast<size_t>(id - 1)](config);
    if (!holds(condition)) return false;
  }
  return true;
}

}  // namespace nbcommands
