#include "common/EngineValue.h"

#include "common/Codecs.h"
#include "runtime/TextHelpers.h"
#include "runtime/Utf8.h"

using nbrt::AppendFixed;
using nbrt::AppendUtf8;

namespace nbcommon {

namespace {
void Tabs(std::string& out, unsigned n) { out.append(n, '\t'); }
}  // namespace

size_t AppendCefStringUtf8(std::string& out, std::u16string_view text) {
  const size_t before = out.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    char32_t cp = u;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out.size() - before;
}

void AppendCefListText(std::string& out, const EngineListPtr& list, unsigned level) {
  out += "[\n";
  if (list) {
    for (size_t i = 0; i < list->size(); ++i) {
      Tabs(out, level + 1);
      AppendCefValueText(out, (*list)[i], level + 1);
      if (i + 1 < list->size()) out += ',';
      out += '\n';
    }
  }
  Tabs(out, level);
  out += ']';
}

void AppendCefDictionaryText(std::string& out, const EngineDictionaryPtr& dictionary, unsigned level) {
  out += "{\n";
  if (dictionary) {
    for (size_t i = 0; i < dictionary->size(); ++i) {
      const auto& [key, value] = (*dictionary)[i];
      Tabs(out, level + 1);
      out += '"';
      AppendCefStringUtf8(out, key);
      out += "\" = ";
      AppendCefValueText(out, value, level + 1);
      if (i + 1 < dictionary->size()) out += ',';
      out += '\n';
    }
  }
  Tabs(out, level);
  out += '}';
}

void AppendCefValueText(std::string& out, const EngineValuePtr& value, unsigned level) {
  if (!value) {
    out += "invalid";
    return;
  }
  struct Writer {
    std::string& out;
    unsigned level;
    void operator()(const EngineInvalid&) { out += "invalid"; }
    void operator()(const EngineNull&) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(int32_t v) { out += std::to_string(v); }
    void operator()(double v) { AppendFixed(out, v, 1, 7); }
    void operator()(const std::u16string& s) {
      out += '\'';
      AppendCefStringUtf8(out, s);
      out += '\'';
    }
    void operator()(const EngineBinary& b) {
      out += "base64:";
      AppendBase64(out, b.bytes);
    }
    void operator()(const EngineListPtr& l) { AppendCefListText(out, l, level); }
    void operator()(const EngineDictionaryPtr& d) { AppendCefDictionaryText(out, d, level); }
  };
  std::visit(Writer{out, level}, value->value);
}

std::string CefValueToString(const EngineListPtr& list) {
  std::string out;
  AppendCefListText(out, list, 0);
  return out;
}

std::string CefValueToString(const EngineDictionaryPtr& dictionary) {
  std::string out;
  AppendCefDictionaryText(out, dictionary, 0);
  return out;
}

std::string CefValueToString(EngineValuePtr value) {
  std::string out;
  AppendCefValueText(out, value, 0);
  return out;
}

}  // namespace nbcommon
