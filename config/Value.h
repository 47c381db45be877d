#pragma once
// The typed side of a setting: text conversion, comparison with the default, change hook.
#include <string>
#include <string_view>

namespace nbconfig {

class Value {
 public:
  virtual ~Value() = default;
  // Parses and stores; reports the change even when nothing changed.
  virtual void LoadText(std::string_view text) = 0;
  // Parses; stores and reports only a real change.
  virtual void SetText(std::string_view text) = 0;
  // Takes another value of the same type; stores and reports only a real change.
  virtual void AssignFrom(const Value& other) = 0;
  virtual std::string ToText() const = 0;
  virtual bool IsNonDefault() const { return true; }
};

}  // namespace nbconfig
