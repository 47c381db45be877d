#include "ui/draw/TextMeasurer.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <emmintrin.h>

#include "ui/draw/Utf8ToWide.h"

using plat::RECT;
using plat::SIZE;

namespace nbui::draw {

namespace {

// The text surface and renderer a measurer of this thread leaves behind for the next one: a
// canvas is made for every paint, and making the surface, the renderer and the renderer's
// painter on the surface anew each time showed in every paint pass. The renderer stays with
// the surface it drew on.
struct Spare;
thread_local Spare* t_spare = nullptr;  // null before first use and once the thread's spare went
struct Spare {
  std::unique_ptr<BitmapBits> bits;
  SIZE room{};  // the size the pixels were made for
  std::unique_ptr<TextRenderer> renderer;  // drew on bits; may hold a painter on them
  uint64_t generation = 0;                 // the factory's generation that made the renderer
  Spare() { t_spare = this; }
  ~Spare() {
    t_spare = nullptr;
    renderer.reset();  // before the pixels it may hold open
  }
};
// Measurers destroyed after the thread's spare (statics at exit) find none.
Spare* ThreadSpare(bool create) {
  if (!t_spare && create) {
    thread_local Spare spare;
  }
  return t_spare;
}

// Opaque texts drawn whole on one colour, kept as the pixels they left, for renderers that
// draw alike anywhere: a list's paint draws the same cells' texts again at every change. Two
// generations: the older one goes when the newer fills up, and a text found there moves up.
struct DrawnText {
  std::u16string text;
  TextFont font;
  COLORREF colour = 0;
  uint32_t background = 0;
  int32_t width = 0, height = 0, horizontal = 0, vertical = 0;
  uint64_t generation = 0;  // the factory's generation that made the renderer
  bool operator==(const DrawnText&) const = default;
};

struct DrawnTextHash {
  size_t operator()(const DrawnText& k) const {
    size_t h = std::hash<std::u16string_view>()(k.text);
    const auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>()(k.font.face));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(k.font.height)) << 32 | static_cast<uint32_t>(k.font.weight));
    mix(static_cast<uint64_t>(k.colour) << 32 | k.background);
    mix(static_cast<uint64_t>(static_cast<uint32_t>(k.width)) << 32 | static_cast<uint32_t>(k.height));
    mix(static_cast<uint64_t>(static_cast<uint32_t>(k.horizontal)) << 32 | static_cast<uint32_t>(k.vertical));
    mix(k.generation << 2 | (k.font.italic ? 1u : 0u) | (k.font.underline ? 2u : 0u));
    return h;
  }
};

class DrawnTexts {
 public:
  // Boxes larger than this are drawn every time.
  static constexpr int64_t kLargestBox = 16384;
  static constexpr size_t kMostPixels = size_t{1} << 18;  // in each generation: 1 MB

  const std::vector<uint32_t>* Find(const DrawnText& key) {
    if (auto it = newer_.find(key); it != newer_.end()) return &it->second;
    auto node = older_.extract(key);
    if (node.empty()) return nullptr;
    return &Keep(std::move(node.key()), std::move(node.mapped()));
  }

  const std::vector<uint32_t>& Keep(DrawnText key, std::vector<uint32_t> pixels) {
    if (pixels_ + pixels.size() > kMostPixels) {
      older_ = std::move(newer_);
      newer_.clear();
      pixels_ = 0;
    }
    pixels_ += pixels.size();
    return newer_.insert_or_assign(std::move(key), std::move(pixels)).first->second;
  }

 private:
  using Map = std::unordered_map<DrawnText, std::vector<uint32_t>, DrawnTextHash>;
  Map newer_, older_;
  size_t pixels_ = 0;  // in newer_
};

thread_local DrawnTexts t_drawn;

bool OneColour(const BitsView& view, const RECT& r) {
  const uint32_t first = view.Row(r.top)[r.left];
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint32_t* row = view.Row(y);
    for (int32_t x = r.left; x < r.right; ++x)
      if (row[x] != first) return false;
  }
  return true;
}

}  // namespace

struct TextMeasurer::State {
  std::unique_ptr<TextRenderer> renderer;
  uint64_t generation = 0;  // the factory's generation that made the renderer
  // The thread that made the renderer: a renderer keeps what it knows of fonts per thread, so
  // only that thread's spare takes it.
  std::thread::id rendererThread;
  bool started = false;
  std::unique_ptr<BitmapBits> surface = std::make_unique<BitmapBits>();
  SIZE room{};  // the size the surface's pixels were made for
  std::u16string text;
  RECT rect{};

  // The surface's pixels on the line of the view's row y, indexed by the view's x.
  uint32_t* RowAt(int32_t y) const {
    return surface->pixels + static_cast<intptr_t>(y - rect.top) * surface->width - rect.left;
  }

  ~State() {
    // The largest surface is kept, up to a large screen's area, with the renderer that drew on it.
    constexpr int64_t kMostPixels = int64_t{4} << 20;
    const int64_t area = int64_t{room.cx} * room.cy;
    Spare* spare = renderer && rendererThread != std::this_thread::get_id() ? nullptr : ThreadSpare(false);
    if (spare && surface->pixels && area <= kMostPixels &&
        (!spare->bits || int64_t{spare->room.cx} * spare->room.cy <= area)) {
      spare->renderer.reset();  // before the pixels it may hold open
      spare->bits = std::move(surface);
      spare->room = room;
      spare->renderer = std::move(renderer);
      spare->generation = generation;
      return;
    }
    // A renderer that never had a surface holds no painter: kept when the spare has neither.
    if (spare && !spare->renderer && !spare->bits && renderer && !surface->pixels) {
      spare->renderer = std::move(renderer);
      spare->generation = generation;
    }
    renderer.reset();  // a renderer may hold the surface open (a painter on it)
  }
};

namespace {
const TextFont& FontOrDefault(const TextFont* f) {
  static const TextFont kDefault;
  return f ? *f : kDefault;
}
}  // namespace

TextMeasurer::TextMeasurer(RECT rect) : state_(std::make_unique<State>()) { state_->rect = rect; }
TextMeasurer::~TextMeasurer() = default;
TextMeasurer::TextMeasurer(TextMeasurer&&) noexcept = default;
TextMeasurer& TextMeasurer::operator=(TextMeasurer&&) noexcept = default;

const std::u16string& TextMeasurer::Text() const { return state_->text; }
const RECT& TextMeasurer::Rect() const { return state_->rect; }

void TextMeasurer::SetText(std::string_view utf8) {
  state_->text.clear();
  StringUtil::AppendUtf8ToWide(state_->text, utf8.data(), utf8.size());
}

void TextMeasurer::FirstUse() {
  State& s = *state_;
  if (s.started) return;
  s.started = true;
  EnsureSurface();
  if (s.renderer) return;
  // A renderer left without a surface drew nothing the next one could rely on: it is taken.
  const uint64_t now = TextRenderer::FactoryGeneration();
  Spare* spare = ThreadSpare(false);
  if (spare && spare->renderer && !spare->bits && spare->generation == now) {
    s.renderer = std::move(spare->renderer);
  } else {
    s.renderer = TextRenderer::Create();
  }
  s.generation = now;
  s.rendererThread = std::this_thread::get_id();
}

void TextMeasurer::EnsureSurface() {
  State& s = *state_;
  if (!s.started) return;
  const int32_t w = s.rect.right - s.rect.left;
  const int32_t h = s.rect.bottom - s.rect.top;
  if (w < 1 || h < 1) return;
  if (!s.surface->pixels) {
    Spare* spare = ThreadSpare(true);
    if (spare && spare->bits) {
      s.surface = std::move(spare->bits);
      s.room = spare->room;
      // The spare's renderer comes with its surface, unless the factory changed since.
      if (spare->renderer && spare->generation == TextRenderer::FactoryGeneration() && !s.renderer) {
        s.renderer = std::move(spare->renderer);
        s.generation = spare->generation;
        s.rendererThread = std::this_thread::get_id();
      }
      spare->renderer.reset();
    }
  }
  // The scratch surface's content does not matter (each text copies its area in first):
  // pixels made for a size that holds this one are taken as they are, without clearing, and
  // at the size they were made for, so that a renderer's painter on them stays valid.
  if (s.surface->pixels && w <= s.room.cx && h <= s.room.cy) {
    s.surface->width = s.room.cx;
    s.surface->height = s.room.cy;
    return;
  }
  if (s.renderer) {
    // The pixels may move: a painter the renderer holds on them goes with it.
    s.renderer.reset();
    s.renderer = TextRenderer::Create();
    s.generation = TextRenderer::FactoryGeneration();
    s.rendererThread = std::this_thread::get_id();
  }
  s.surface->Make(w, h);
  s.room = SIZE{s.surface->GetWidth(), s.surface->GetHeight()};
}

TextMetrics TextMeasurer::GetTextMetrics(const TextFont* font) {
  FirstUse();
  return state_->renderer->GetTextMetrics(FontOrDefault(font));
}

SIZE TextMeasurer::GetTextExtent(const char* text, size_t length, const TextFont* font) {
  FirstUse();
  state_->text.clear();
  StringUtil::AppendUtf8ToWide(state_->text, text, length);
  return state_->renderer->GetTextExtent(state_->text, FontOrDefault(font));
}

void TextMeasurer::RenderText(const BitsView& dest, std::string_view text, const TextFont* font, COLORREF colour,
                              const RECT& target, int32_t horizontal, int32_t vertical) {
  SetText(text);
  DrawText(dest, font, colour, target, horizontal, vertical);
}

// The part of target inside both the measurer's rectangle and the destination's drawable
// area, in the destination's view coordinates.
bool TextMeasurer::ClipTarget(const BitsView& dest, const RECT& target, RECT& clip) const {
  const State& s = *state_;
  if (!s.surface->pixels) return false;
  clip = IntersectRect(IntersectRect(NormalizeRect(target), NormalizeRect(s.rect)), dest.GetBounds());
  return !IsRectEmpty(clip);
}

void TextMeasurer::Output(const TextFont& font, COLORREF colour, const RECT& target, int32_t horizontal,
                          int32_t vertical, bool formatted) {
  State& s = *state_;
  const TextSurface surface{s.surface->pixels, s.surface->width, s.surface->height};
  RECT t = target;
  t.left -= s.rect.left;
  t.right -= s.rect.left;
  t.top -= s.rect.top;
  t.bottom -= s.rect.top;
  if (formatted) {
    uint32_t format = horizontal == 1 ? TextFlags::kCenter : horizontal == 2 ? TextFlags::kRight : TextFlags::kLeft;
    switch (vertical) {
      case 1: format |= TextFlags::kVCenter | TextFlags::kSingleLine; break;
      case 2: format |= TextFlags::kBottom | TextFlags::kSingleLine; break;
      case 3: format |= TextFlags::kWordBreak; break;
      case 4: break;
      default: format |= TextFlags::kSingleLine; break;
    }
    s.renderer->DrawText(surface, font, colour, t, format | TextFlags::kNoClip, s.text);
    return;
  }
  int32_t x = t.left;
  uint32_t align = TextFlags::kAlignLeft;
  if (horizontal == 2) {
    x = t.right;
    align = TextFlags::kAlignRight;
  } else if (horizontal == 1) {
    x = (t.left + t.right) / 2;
    align = TextFlags::kAlignCenter;
  }
  int32_t y = t.top;
  if (vertical == 2) {
    y = t.bottom;
    align |= TextFlags::kAlignBottom;
  } else if (vertical == 1) {
    const TextMetrics m = s.renderer->GetTextMetrics(font);
    y = (t.top + t.bottom - m.tmDescent - m.tmAscent) / 2;
  }
  s.renderer->TextOut(surface, font, colour, x, y, align, s.text);
}

void TextMeasurer::DrawText(const BitsView& dest, const TextFont* font, COLORREF colour, const RECT& target,
                            int32_t horizontal, int32_t vertical) {
  FirstUse();
  RECT clip;
  if (!ClipTarget(dest, target, clip)) return;
  State& s = *state_;
  // A box the destination holds whole, on one colour, takes what the same text left before.
  const int32_t w = clip.right - clip.left, h = clip.bottom - clip.top;
  std::optional<DrawnText> key;
  if (s.renderer->DrawsAlikeAnywhere() && clip.left == target.left && clip.top == target.top &&
      clip.right == target.right && clip.bottom == target.bottom && int64_t{w} * h <= DrawnTexts::kLargestBox &&
      OneColour(dest, clip)) {
    key.emplace(DrawnText{s.text, FontOrDefault(font), colour, dest.Row(clip.top)[clip.left], w, h, horizontal,
                          vertical, s.generation});
    if (const std::vector<uint32_t>* kept = t_drawn.Find(*key)) {
      for (int32_t y = 0; y < h; ++y)
        std::copy_n(kept->data() + static_cast<size_t>(y) * w, w, dest.Row(clip.top + y) + clip.left);
      return;
    }
  }
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    const uint32_t* src = dest.Row(y);
    uint32_t* buf = s.RowAt(y);
    std::copy(src + clip.left, src + clip.right, buf + clip.left);
  }
  const bool formatted = vertical == 3 || vertical == 4 ||
                         (s.text.size() >= 2 && s.text.find(u"&&") != std::u16string::npos);
  Output(FontOrDefault(font), colour, target, horizontal, vertical, formatted);
  // The changed pixels go back opaque, four at a time: each pixel is the drawn one with its
  // alpha raised where it differs from what was there.
  const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    uint32_t* dst = dest.Row(y);
    const uint32_t* buf = s.RowAt(y);
    int32_t x = clip.left;
    for (; x + 4 <= clip.right; x += 4) {
      const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
      const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + x));
      const __m128i same = _mm_cmpeq_epi32(was, now);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(now, _mm_andnot_si128(same, opaque)));
    }
    for (; x < clip.right; ++x) {
      const uint32_t was = dst[x], now = buf[x];
      dst[x] = now != was ? now | 0xFF000000u : was;
    }
  }
  if (key) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
      std::copy_n(dest.Row(clip.top + y) + clip.left, w, pixels.data() + static_cast<size_t>(y) * w);
    t_drawn.Keep(std::move(*key), std::move(pixels));
  }
}

void TextMeasurer::DrawTextFlags(const BitsView& dest, const TextFont* font, GraphicsUnits::argb_color colour,
                                 const RECT& target, int32_t horizontal, int32_t vertical) {
  FirstUse();
  RECT clip;
  if (!ClipTarget(dest, target, clip)) return;
  State& s = *state_;
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    uint32_t* buf = s.RowAt(y);
    std::fill(buf + clip.left, buf + clip.right, 0u);
  }
  Output(FontOrDefault(font), 0xFFFFFF, target, horizontal, vertical, vertical == 3 || vertical == 4);
  const uint32_t a = GraphicsUnits::Alpha(colour);
  // Mend: the colour is premultiplied, so its channels are taken back to full alpha before
  // the partial colour is built. Taken as they are, an anti-aliased edge pixel of a
  // translucent colour would be premultiplied twice and come out darker than its coverage.
  const COLORREF rgb = a == 0 ? 0
                              : (std::min(255u, GraphicsUnits::Red(colour) * 255 / a)) |
                                    (std::min(255u, GraphicsUnits::Green(colour) * 255 / a) << 8) |
                                    (std::min(255u, GraphicsUnits::Blue(colour) * 255 / a) << 16);
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    uint32_t* dst = dest.Row(y);
    const uint32_t* buf = s.RowAt(y);
    for (int32_t x = clip.left; x < clip.right; ++x) {
      const uint32_t p = buf[x];
      if (p == 0) continue;
      if ((p & 0xFFFFFF) == 0xFFFFFF) {
        dst[x] = AlphaBlendARGB(colour, dst[x]);
        continue;
      }
      const uint32_t sum = GraphicsUnits::Red(p) + GraphicsUnits::Green(p) + GraphicsUnits::Blue(p);
      const uint32_t alpha = std::min(255u, a * sum / 765);
      dst[x] = AlphaBlendARGB(ToPremultipliedARGB(rgb, alpha), dst[x]);
    }
  }
}

}  // namespace nbui::draw
