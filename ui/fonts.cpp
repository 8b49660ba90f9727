#include "ui/fonts.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "ui/glyph_ranges.hpp"
#include "ui/text_styles.hpp"

namespace kavro {
namespace {

constexpr std::string_view kProportional = "proportional";
constexpr std::string_view kMonospace = "monospace";

// Fonts are told apart by the name of their first source: "{family} {size}".
void name_font(ImFontConfig& config, std::string_view family, float size) {
  std::snprintf(config.Name, sizeof config.Name, "%.*s %g", static_cast<int>(family.size()), family.data(),
                size);
}

bool belongs_to(const ImFont* font, std::string_view family) {
  if (font->ConfigData == nullptr) return false;
  std::string_view name = font->ConfigData->Name;
  return name.size() > family.size() && name.starts_with(family) && name[family.size()] == ' ';
}

ImFont* add_default_font(ImFontAtlas& atlas, float size, bool merge, std::string_view family) {
  ImFontConfig config;
  config.SizePixels = size;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  config.MergeMode = merge;
  if (!merge) name_font(config, family, size);
  return atlas.AddFontDefault(&config);
}

// ImGui copies font bytes it does not own once per font, and a Chinese font is megabytes; every size
// therefore shares one buffer, which the atlas is told it owns and which is released once after the build.
class SharedFontBytes {
 public:
  explicit SharedFontBytes(const std::string& bytes) : size_(static_cast<int>(bytes.size())) {
    data_ = IM_ALLOC(bytes.size());
    std::memcpy(data_, bytes.data(), bytes.size());
  }
  SharedFontBytes(const SharedFontBytes&) = delete;
  SharedFontBytes& operator=(const SharedFontBytes&) = delete;

  ImFont* add(ImFontAtlas& atlas, float size, bool merge, std::string_view family) const {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    config.OversampleH = 2;
    config.OversampleV = 1;
    config.MergeMode = merge;
    if (!merge) name_font(config, family, size);
    return atlas.AddFontFromMemoryTTF(data_, size_, size, &config, program_glyph_ranges());
  }

  // After the build the atlas no longer needs the bytes; it must not free them once per font.
  void release_from(ImFontAtlas& atlas) {
    for (ImFontConfig& config : atlas.ConfigData) {
      if (config.FontData == data_) {
        config.FontData = nullptr;
        config.FontDataOwnedByAtlas = false;
      }
    }
    IM_FREE(data_);
    data_ = nullptr;
  }

 private:
  void* data_;
  int size_;
};

// Marks of the English texts that the default font lacks. Without a Chinese-capable font they are drawn
// into the atlas from the default font's own glyphs, so that "Detecting…" never shows a question mark.
struct DrawnMark {
  ImFont* font;
  ImWchar code;
  int rect;
};

constexpr ImWchar kEllipsis = 0x2026;
constexpr ImWchar kEmDash = 0x2014;
constexpr ImWchar kRightArrow = 0x2192;

void reserve_marks(ImFontAtlas& atlas, ImFont* font, float size, std::vector<DrawnMark>& marks) {
  // Wide enough for three of the default font's cells; the advance is set once the cells are known.
  int width = static_cast<int>(std::ceil(size * 1.8f));
  int height = static_cast<int>(std::ceil(size)) + 2;
  for (ImWchar code : {kEllipsis, kEmDash, kRightArrow})
    marks.push_back({font, code, atlas.AddCustomRectFontGlyph(font, code, width, height, size)});
}

class AtlasPixels {
 public:
  explicit AtlasPixels(ImFontAtlas& atlas) { atlas.GetTexDataAsAlpha8(&pixels_, &width_, &height_); }

  // Copies a glyph's bitmap with its top-left `x`, `y` pixels into the atlas, keeping the brighter pixel.
  void stamp(const ImFontGlyph& glyph, int x, int y) {
    int u0 = static_cast<int>(std::lround(glyph.U0 * width_));
    int v0 = static_cast<int>(std::lround(glyph.V0 * height_));
    int u1 = static_cast<int>(std::lround(glyph.U1 * width_));
    int v1 = static_cast<int>(std::lround(glyph.V1 * height_));
    for (int row = 0; row < v1 - v0; ++row) {
      for (int column = 0; column < u1 - u0; ++column) put(x + column, y + row, at(u0 + column, v0 + row));
    }
  }

  // The brightest pixel of each row of a glyph, as a horizontal rule from `x0` to `x1`.
  void rule(const ImFontGlyph& glyph, int x0, int x1, int y) {
    int u0 = static_cast<int>(std::lround(glyph.U0 * width_));
    int v0 = static_cast<int>(std::lround(glyph.V0 * height_));
    int u1 = static_cast<int>(std::lround(glyph.U1 * width_));
    int v1 = static_cast<int>(std::lround(glyph.V1 * height_));
    for (int row = 0; row < v1 - v0; ++row) {
      unsigned char ink = 0;
      for (int column = u0; column < u1; ++column) ink = std::max(ink, at(column, v0 + row));
      for (int x = x0; x < x1; ++x) put(x, y + row, ink);
    }
  }

 private:
  unsigned char at(int x, int y) const { return pixels_[y * width_ + x]; }
  void put(int x, int y, unsigned char value) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      pixels_[y * width_ + x] = std::max(pixels_[y * width_ + x], value);
  }

  unsigned char* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

void draw_marks(ImFontAtlas& atlas, const std::vector<DrawnMark>& marks) {
  AtlasPixels pixels(atlas);
  for (const DrawnMark& mark : marks) {
    const ImFontGlyph* dot = mark.font->FindGlyphNoFallback('.');
    const ImFontGlyph* dash = mark.font->FindGlyphNoFallback('-');
    const ImFontGlyph* head = mark.font->FindGlyphNoFallback('>');
    if (dot == nullptr || dash == nullptr || head == nullptr) continue;
    const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(mark.rect);
    int cell = static_cast<int>(std::lround(dot->AdvanceX));
    auto top = [&rect](const ImFontGlyph* glyph) {
      return rect.Y + static_cast<int>(std::lround(glyph->Y0));
    };
    auto left = [&rect](const ImFontGlyph* glyph, int offset) {
      return rect.X + offset + static_cast<int>(std::lround(glyph->X0));
    };
    float advance = 0;
    switch (mark.code) {
      case kEllipsis:
        for (int i = 0; i < 3; ++i) pixels.stamp(*dot, left(dot, i * cell), top(dot));
        advance = 3.0f * cell;
        break;
      case kEmDash:
        pixels.rule(*dash, rect.X, rect.X + cell, top(dash));
        advance = static_cast<float>(cell);
        break;
      case kRightArrow:
        pixels.rule(*dash, rect.X + 1, rect.X + 2 * cell - 2, top(dash));
        pixels.stamp(*head, left(head, cell), top(head));
        advance = 2.0f * cell;
        break;
    }
    for (ImFontGlyph& glyph : mark.font->Glyphs) {
      if (glyph.Codepoint == mark.code) glyph.AdvanceX = advance;
    }
  }
  for (ImFont* font : atlas.Fonts) font->BuildLookupTable();
}

}  // namespace

ImFont* font_for(float size, bool monospace) {
  std::string_view family = monospace ? kMonospace : kProportional;
  ImFont* best = nullptr;
  float best_distance = std::numeric_limits<float>::infinity();
  for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    float distance = std::fabs(font->FontSize - size);
    if (belongs_to(font, family) && distance < best_distance) {
      best = font;
      best_distance = distance;
    }
  }
  return best != nullptr ? best : ImGui::GetFont();
}

void install_fonts(const std::optional<std::string>& cjk_font_bytes) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  std::optional<SharedFontBytes> cjk;
  if (cjk_font_bytes) cjk.emplace(*cjk_font_bytes);

  std::vector<DrawnMark> marks;
  // Proportional text: the Chinese-capable font first, the default font for what it lacks.
  for (float size : kProportionalSizes) {
    ImFont* font = nullptr;
    if (cjk) {
      font = cjk->add(atlas, size, false, kProportional);
      add_default_font(atlas, size, true, kProportional);
    } else {
      font = add_default_font(atlas, size, false, kProportional);
      reserve_marks(atlas, font, size, marks);
    }
  }
  // Monospace text: the default font, which is monospaced, with the Chinese-capable font as a fallback.
  for (float size : kMonospaceSizes) {
    ImFont* font = add_default_font(atlas, size, false, kMonospace);
    if (cjk)
      cjk->add(atlas, size, true, kMonospace);
    else
      reserve_marks(atlas, font, size, marks);
  }

  atlas.Build();
  draw_marks(atlas, marks);
  if (cjk) cjk->release_from(atlas);
  ImGui::GetIO().FontDefault = font_for(text_size::kBody);
}

}  // namespace kavro
