#pragma once
// A quote message as key=value texts, the form of the golden vector table's expected column.
#include <cstdio>
#include <map>
#include <string>

#include "Business/quotes/QuoteMessages.h"

namespace quote_test {

inline std::string Num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}
inline std::string Num(int64_t v) { return std::to_string(v); }
inline std::string Num(int32_t v) { return std::to_string(v); }
inline std::string Seq(int32_t v) { return v == nbquotes::QuoteMessages::kAbsent ? "-" : std::to_string(v); }
template <class C>
std::string Join(const C& c) {
  std::string out;
  for (const auto& v : c) out += (out.empty() ? "" : ",") + Num(v);
  return out;
}

std::map<std::string, std::string> Describe(const nbrt::Message& m);

}  // namespace quote_test
