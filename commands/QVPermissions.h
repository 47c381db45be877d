#pragma once
// Permission values of commands: condition bits and a registered condition id in the low 20
// bits; 0x100000 inverts every test.
#include <cstdint>
#include <functional>

namespace nbconfig {
class QVConfig;
class ConfigValueBool;
}  // namespace nbconfig

namespace nbcommands {

class QVPermissions {
 public:
  static constexpr int32_t kInvert = 0x100000;
  static constexpr int32_t kTestMode = 0x1000000;
  static constexpr int32_t kEquityCommands = 0x2000000;
  static constexpr int32_t kFutures = 0x4000000;
  static constexpr int32_t kOptions = 0x8000000;
  static constexpr int32_t kGreeks = 0x10000000;
  static constexpr int32_t kApplication = 0x40000000;

  // True for 0, false for 0x100000 alone; otherwise every tested condition must hold.
  static bool IsPermitted(nbconfig::QVConfig* config, int32_t value);
  // A condition under the next running id (the id returned): asked of the configuration the
  // permission is tested for (null: none).
  using Predicate = std::function<bool(nbconfig::QVConfig* config)>;
  static int32_t RegisterPredicate(Predicate predicate);
  // The id whose condition is the setting's current value (registered when new).
  static int32_t GetOrAddId(const nbconfig::ConfigValueBool* setting);
  // The application core's flag (bit 0x40000000); unset reads false.
  static std::function<bool()>& ApplicationFlag();
};

}  // namespace nbcommands
