#include "config/ValueText.h"

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "runtime/TextHelpers.h"

namespace nbconfig {

using nbrt::AppendFixed;

namespace valuetext {

std::string WriteDouble(double v) { return cfgtext::FormatFixed(v, 2, 11); }

double ReadDouble(std::string_view text) { return cfgtext::ParseDoubleText(text); }

std::string WriteRp(Rp v) { return cfgtext::FormatFixed(v.value, 0, 3) + "r"; }

Rp ReadRp(std::string_view text) {
  double d = cfgtext::ParseDoubleText(text);
  if (!std::isfinite(d)) return Rp(d);
  // Halves away from zero, judged on the first four fraction digits.
  double s = d * 10000.0;
  if (double n = std::round(s); std::fabs(s - n) < 1e-6) s = n;  // absorb binary error of the text's digits
  double scaled = std::trunc(s);
  double r = std::trunc((scaled + (scaled >= 0 ? 5 : -5)) / 10.0) / 1000.0;
  return Rp(r);
}

std::string WriteList(const std::vector<std::string>& v) { return cfgtext::ListToText(v); }

std::vector<std::string> ReadList(std::string_view text) { return cfgtext::ListFromText(text); }

std::string WriteLongVector(const std::vector<int32_t>& v) {
  std::vector<std::string> texts;
  for (int32_t x : v) texts.push_back(std::to_string(x));
  return cfgtext::ListToText(texts);
}

std::vector<int32_t> ReadLongVector(std::string_view text) {
  std::vector<int32_t> out;
  for (const auto& s : cfgtext::ListFromText(text)) out.push_back(static_cast<int32_t>(cfgtext::ParseSignedText(s)));
  return out;
}

std::string WriteStringSet(const std::set<std::string>& v) {
  std::string out;
  DelimitedWriter w(out, U'/');
  for (const auto& s : v) w.Append(s);
  return out;
}

std::set<std::string> ReadStringSet(std::string_view text) {
  std::set<std::string> out;
  if (text == "--EMPTY") return out;
  DelimitedReader r(text, U'/');
  std::string field;
  while (r.NextField(field)) out.insert(field);
  return out;
}

std::string WriteCommandSize(const CommandSize& v) {
  const char* letter = "S";
  switch (v.kind) {
    case 0: letter = "C"; break;
    case 1: letter = "T"; break;
    case 5: letter = "B"; break;
    case 6: letter = "A"; break;
    case 7: letter = "D"; break;
    default: break;
  }
  // The list of letter and amount: neither holds a "/" or "\\", nor is empty, so its text is
  // the two joined by "/" without escapes.
  std::string out;
  out.reserve(24);
  out += letter;
  out += '/';
  if (v.kind == 7) out += '$';
  AppendFixed(out, v.amount, 2, 11);
  return out;
}

CommandSize ReadCommandSize(std::string_view text) {
  CommandSize size(1, 1.0);
  auto parts = cfgtext::ListFromText(text);
  if (!parts.empty() && parts[0].size() == 1) {
    switch (parts[0][0]) {
      case 'C': size.kind = 0; break;
      case 'T': size.kind = 1; break;
      case 'S': size.kind = 2; break;
      case 'B': size.kind = 5; break;
      case 'A': size.kind = 6; break;
      case 'D': size.kind = 7; break;
      default: break;
    }
  }
  if (parts.size() > 1) {
    std::string_view amount = parts[1];
    if (size.kind == 7 && !amount.empty() && amount[0] == '$') amount.remove_prefix(1);
    size.amount = cfgtext::ParseDoubleText(amount);
  }
  return size;
}

int64_t ReadSigned(std::string_view text) { return cfgtext::ParseSignedText(text); }

uint64_t ReadUnsigned(std::string_view text) { return cfgtext::ParseUnsignedText(text); }

}  // namespace valuetext

}  // namespace nbconfig
