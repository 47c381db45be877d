#pragma once
// Order colours (four groups of three COLORREF values, 0x00BBGGRR) and an account's style.
#include <cstdint>
#include <string_view>

#include "runtime/StringConverter.h"

namespace nbrt {

struct order_color {
  static constexpr uint32_t kWhite = 0xFFFFFF;
  static constexpr uint32_t kYellow = 0x00FFFF;
  static constexpr uint32_t kGreen = 0x64FF64;
  static constexpr uint32_t kRed = 0x3232FF;

  uint32_t colors[4][3] = {{kWhite, kWhite, kWhite}, {kYellow, kYellow, kYellow}, {kGreen, kGreen, kGreen},
                           {kRed, kRed, kRed}};

  friend bool operator==(const order_color&, const order_color&) = default;
};

template <>
struct StringConverter<order_color> {
  using ParseErr = nbrt::ParseErr;
  // "c,c,c;c,c,c;c,c,c;c,c,c": an empty field keeps its default; fewer than four groups or
  // three numbers in a group throws ParseErr.
  static order_color GetValueFromString(std::string_view text);
};

struct AccountStyle {
  AccountStyle() = default;
  // The leading colours are q and r; the order colour groups (p,p,p), (s,s,s), (q,q,q), (r,r,r).
  AccountStyle(uint32_t p, uint32_t q, uint32_t r, uint32_t s);
  AccountStyle(const AccountStyle&) = default;
  AccountStyle& operator=(const AccountStyle&) = default;

  uint32_t color1 = 0;
  uint32_t color2 = 0;
  order_color orderColors;
};

}  // namespace nbrt
