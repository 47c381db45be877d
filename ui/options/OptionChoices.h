#pragma once
// The option choosers' narrowing (the options quote window and option time and sales): once
// an expiration or a strike is chosen, only the strikes, expirations and roots of the chain's
// options that fit it stay enabled in their lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nbui::controls { class EditDrop; }
namespace nborders { struct OptionInfo; }

namespace nbui::options {

namespace optionchoice {

using Options = std::vector<std::shared_ptr<const nborders::OptionInfo>>;

struct Lists {
  nbui::controls::EditDrop& expirations;
  nbui::controls::EditDrop& strikes;
  nbui::controls::EditDrop& roots;
  std::function<std::string(double)> strikeCaption;
  std::function<std::string(const nborders::OptionInfo&)> rootCaption;
};

// A list is left as it is when nothing narrows it.
void NarrowChoices(const Options& chain, std::optional<int64_t> expiry, std::optional<double> strike,
                   const Lists& lists);

}  // namespace optionchoice

}  // namespace nbui::options
