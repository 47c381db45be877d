#include "config/ValueAtomic.h"

namespace nbconfig {

template class ValueAtomic<bool>;
template class ValueAtomic<char>;
template class ValueAtomic<int32_t>;
template class ValueAtomic<int64_t>;
template class ValueAtomic<uint32_t>;
template class ValueAtomic<uint16_t>;
template class ValueAtomic<double>;
template class ValueAtomic<rgb_color>;
template class ValueAtomic<Rp>;
template class ValueAtomic<std::string>;
template class ValueAtomic<std::vector<std::string>>;
template class ValueAtomic<std::set<std::string>>;
template class ValueAtomic<CommandSize>;

}  // namespace nbconfig
