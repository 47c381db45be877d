#pragma once
// A small tree of browser-engine message values and its readable text for log entries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nbcommon {

struct EngineValue;
using EngineValuePtr = std::shared_ptr<EngineValue>;
using EngineList = std::vector<EngineValuePtr>;
// Keys in the order the engine lists them.
using EngineDictionary = std::vector<std::pair<std::u16string, EngineValuePtr>>;
using EngineListPtr = std::shared_ptr<EngineList>;
using EngineDictionaryPtr = std::shared_ptr<EngineDictionary>;

struct EngineInvalid {};
struct EngineNull {};
struct EngineBinary {
  std::string bytes;
};

struct EngineValue {
  std::variant<EngineInvalid, EngineNull, bool, int32_t, double, std::u16string, EngineBinary,
               EngineListPtr, EngineDictionaryPtr>
      value;
};

// The text of a list or dictionary at level 0.
std::string CefValueToString(const EngineListPtr& list);
std::string CefValueToString(const EngineDictionaryPtr& dictionary);
// The text of any value at level 0 (the value is held for the call; none reads "invalid").
std::string CefValueToString(EngineValuePtr value);
// Append one value at a level (the count of leading tabs of nested lines).
void AppendCefListText(std::string& out, const EngineListPtr& list, unsigned level);
void AppendCefDictionaryText(std::string& out, const EngineDictionaryPtr& dictionary, unsigned level);
void AppendCefValueText(std::string& out, const EngineValuePtr& value, unsigned level);
// UTF-16 as UTF-8, a unit that forms no code point as U+FFFD; returns the bytes appended.
size_t AppendCefStringUtf8(std::string& out, std::u16string_view text);

}  // namespace nbcommon
