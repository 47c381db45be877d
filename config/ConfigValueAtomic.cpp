#include "config/ConfigValueAtomic.h"

namespace nbconfig {

template class ConfigValueAtomic<bool>;
template class ConfigValueAtomic<int32_t>;
template class ConfigValueAtomic<int64_t>;
template class ConfigValueAtomic<uint32_t>;
template class ConfigValueAtomic<uint16_t>;
template class ConfigValueAtomic<double>;
template class ConfigValueAtomic<rgb_color>;
template class ConfigValueAtomic<Rp>;
template class ConfigValueAtomic<std::string>;
template class ConfigValueAtomic<std::vector<std::string>>;
template class ConfigValueAtomic<std::set<std::string>>;

}  // namespace nbconfig
