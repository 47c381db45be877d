#pragma once
// Small text helpers of the command texts: the escape of parameter keys and values (the
// settings escape with undecodable bytes dropped), UTF-8 decoding, bracket tags and symbol
// prefixes.
#include <string>
#include <string_view>

#include "Business/accounts/PendingOrder.h"
#include "Business/orders/BPAmount.h"
#include "config/EscapeChars.h"

namespace nbcommands {

namespace cmdtext {

// The characters guarded in command texts and in list elements.
inline constexpr std::u32string_view kItemGuard = U",:|";
inline constexpr std::u32string_view kListGuard = U"/";

// EscapeChars and UnescapeChars as command texts use them: undecodable bytes are dropped.
inline std::string Escape(std::string_view text, std::u32string_view guard) {
  return nbconfig::EscapeChars(text, guard, nbconfig::cfgtext::InvalidUtf8::kDrop);
}
inline std::string Unescape(std::string_view text) { return nbconfig::UnescapeChars(text, nbconfig::cfgtext::InvalidUtf8::kDrop); }

}  // namespace cmdtext

// Each undecodable byte becomes U+FFFD and decoding goes on after it.
std::u32string Utf8ToUtf32(std::string_view text);

// FindBracketTag (with the order texts): whether "[tag]" occurs in the text.
inline bool ContainsBracketTag(std::string_view text, std::string_view tag) {
  return nbaccounts::FindBracketTag(text, tag) != std::string_view::npos;
}

// "!" symbols: not empty and beginning with "!".
inline bool IsBangSymbol(std::string_view symbol) { return !symbol.empty() && symbol[0] == '!'; }
// Empty, or beginning with neither "!" nor ".".
inline bool IsPlainSymbol(std::string_view symbol) {
  return symbol.empty() || (symbol[0] != '!' && symbol[0] != '.');
}

}  // namespace nbcommands
