// Fuzz entry over the readers of window settings texts and window state records: nothing
// may crash or read out of bounds, and what is read writes back to a text that reads the
// same. Built as a libFuzzer target with -DNB_FUZZ=ON under clang; the corpus is replayed
// by the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/Utf8.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/WindowState.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::EmbedBaseSettings;
using nbui::frame::UnwrapLegacyRect;
using nbui::frame::ValueEmbedId;

using nbconfig::DetachedWindowState;
using nbconfig::ValueBool;
using nbconfig::ValueLong;
using nbconfig::ValueString;
using nbconfig::WindowState;
namespace cfgtext = nbconfig::cfgtext;
namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}

struct Embed {
  ConfigEmbed embed;
  EmbedBaseSettings base;
  ValueString title{""};
  ValueLong width{0};
  ValueBool flag{false};
  ValueEmbedId object;
  Embed() {
    embed.AddEntry("Title", &title, 0);
    embed.AddEntry("W", &width, 1);
    embed.AddEntry("F", &flag, 0);
    embed.AddDollarEntry("I", &object, 0);
    base.Register(embed, "Fuzz", true);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool utf8 = cfgtext::IsValidUtf8(text);

  // Settings text: read, write, read again, write the same.
  Embed first;
  first.embed.Parse(text);
  const std::string written = first.embed.Write();
  Require(written.rfind("V1:", 0) == 0);
  if (utf8) {
    Embed second;
    second.embed.Parse(written);
    Require(second.embed.Write() == written);
  }
  (void)WindowState::FromString(text).CollectDollarIds();

  // Window state: the text it writes reads back to the same record.
  const WindowState state = WindowState::FromString(text);
  if (utf8) Require(WindowState::FromString(state.ToString()) == state);

  // Detached frame record: any text reads, and what it writes reads again.
  const DetachedWindowState frame = DetachedWindowState::FromText(text);
  const std::string frameText = frame.ToText();
  (void)DetachedWindowState::FromText(frameText).ToText();
  (void)UnwrapLegacyRect(frame);
  return 0;
}
