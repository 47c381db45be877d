#pragma once
// Text forms of the basic value types and the test that decides whether a value changed.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/ValueTypes.h"

namespace nbconfig {

template <class T>
struct ValueText;

namespace valuetext {
std::string WriteDouble(double v);
double ReadDouble(std::string_view text);
std::string WriteRp(Rp v);
Rp ReadRp(std::string_view text);
std::string WriteCommandSize(const CommandSize& v);
CommandSize ReadCommandSize(std::string_view text);
std::string WriteStringSet(const std::set<std::string>& v);
std::set<std::string> ReadStringSet(std::string_view text);
std::string WriteLongVector(const std::vector<int32_t>& v);
std::vector<int32_t> ReadLongVector(std::string_view text);
int64_t ReadSigned(std::string_view text);
uint64_t ReadUnsigned(std::string_view text);
std::string WriteList(const std::vector<std::string>& v);
std::vector<std::string> ReadList(std::string_view text);
}  // namespace valuetext

template <class T>
struct ValueTextEq {
  static bool Differs(const T& a, const T& b) { return !(a == b); }
};

template <>
struct ValueText<bool> : ValueTextEq<bool> {
  static std::string Write(bool v) { return v ? "1" : "0"; }
  static bool Read(std::string_view t) { return !t.empty() && t[0] != '0'; }
};

template <>
struct ValueText<char> : ValueTextEq<char> {
  static std::string Write(char v) { return v ? std::string(1, v) : std::string(); }
  static char Read(std::string_view t) { return t.empty() ? 0 : t[0]; }
};

template <>
struct ValueText<int32_t> : ValueTextEq<int32_t> {
  static std::string Write(int32_t v) { return std::to_string(v); }
  static int32_t Read(std::string_view t) { return static_cast<int32_t>(valuetext::ReadSigned(t)); }
};

template <>
struct ValueText<int64_t> : ValueTextEq<int64_t> {
  static std::string Write(int64_t v) { return std::to_string(v); }
  static int64_t Read(std::string_view t) { return valuetext::ReadSigned(t); }
};

template <>
struct ValueText<uint32_t> : ValueTextEq<uint32_t> {
  static std::string Write(uint32_t v) { return std::to_string(v); }
  static uint32_t Read(std::string_view t) { return static_cast<uint32_t>(valuetext::ReadUnsigned(t)); }
};

template <>
struct ValueText<uint16_t> : ValueTextEq<uint16_t> {
  static std::string Write(uint16_t v) { return std::to_string(v); }
  static uint16_t Read(std::string_view t) { return static_cast<uint16_t>(valuetext::ReadUnsigned(t)); }
};

template <>
struct ValueText<rgb_color> : ValueTextEq<rgb_color> {
  static std::string Write(rgb_color v) { return std::to_string(v.value); }
  static rgb_color Read(std::string_view t) { return rgb_color(static_cast<uint32_t>(valuetext::ReadUnsigned(t))); }
};

template <>
struct ValueText<double> {
  // A NaN always differs, even from NaN.
  static bool Differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }
  static std::string Write(double v) { return valuetext::WriteDouble(v); }
  static double Read(std::string_view t) { return valuetext::ReadDouble(t); }
};

template <>
struct ValueText<Rp> {
  static bool Differs(Rp a, Rp b) { return ValueText<double>::Differs(a.value, b.value); }
  static std::string Write(Rp v) { return valuetext::WriteRp(v); }
  static Rp Read(std::string_view t) { return valuetext::ReadRp(t); }
};

template <>
struct ValueText<std::string> : ValueTextEq<std::string> {
  static std::string Write(const std::string& v) { return v; }
  static std::string Read(std::string_view t) { return std::string(t); }
};

template <>
struct ValueText<std::vector<std::string>> : ValueTextEq<std::vector<std::string>> {
  static std::string Write(const std::vector<std::string>& v) { return valuetext::WriteList(v); }
  static std::vector<std::string> Read(std::string_view t) { return valuetext::ReadList(t); }
};

template <>
struct ValueText<std::vector<int32_t>> : ValueTextEq<std::vector<int32_t>> {
  static std::string Write(const std::vector<int32_t>& v) { return valuetext::WriteLongVector(v); }
  static std::vector<int32_t> Read(std::string_view t) { return valuetext::ReadLongVector(t); }
};

template <>
struct ValueText<std::set<std::string>> : ValueTextEq<std::set<std::string>> {
  static std::string Write(const std::set<std::string>& v) { return valuetext::WriteStringSet(v); }
  static std::set<std::string> Read(std::string_view t) { return valuetext::ReadStringSet(t); }
};

template <>
struct ValueText<CommandSize> : ValueTextEq<CommandSize> {
  static std::string Write(const CommandSize& v) { return valuetext::WriteCommandSize(v); }
  static CommandSize Read(std::string_view t) { return valuetext::ReadCommandSize(t); }
};

}  // namespace nbconfig
