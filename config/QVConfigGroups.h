#pragma once
// The state of the numbered window groups: each group's symbol, its secondary symbols per
// slot and the groups linked to it. Kept out of the server's update traffic (send flag off);
// the values still travel in the snapshot and in exported layouts.
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

class QVConfigGroups : public QVConfigBase {
 public:
  explicit QVConfigGroups(QVConfig* root);
  ConfigValueSTLMap<int32_t, std::string> GR_Symbols{Parent(), kCatUser, "GR_Symbols", {}, true, true, true};
  ConfigValueSTLMap<int32_t, std::string> GR_OptionSymbols{Parent(), kCatUser, "GR_OptionSymbols", {}, true, true, true};
  ConfigValueSTLMap<int32_t, std::set<int32_t>> GR_Deps{Parent(), kCatUser, "GR_Deps", {}, true, true, true};
  ConfigValueSTLMap<std::pair<int32_t, int32_t>, std::string> GR_OptionSpotSymbols{
      Parent(), kCatUser, "GR_OptionSpotSymbols", {}, true, true, true};
};

}  // namespace nbconfig
