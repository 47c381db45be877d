#pragma once
// Text-to-value converters of setting types: StringConverter<T>::GetValueFromString reads a
// value from its text form and throws ParseErr when the text is too short to hold one.
#include <stdexcept>
#include <string>

namespace nbrt {

struct ParseErr : std::runtime_error {
  explicit ParseErr(const std::string& what) : std::runtime_error(what) {}
};

template <class T>
struct StringConverter;

}  // namespace nbrt
