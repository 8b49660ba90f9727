#include "ui/glyph_ranges.hpp"

namespace kavro {

std::string_view program_text_characters() {
  // Sorted by code point. A text that adds a character must add it here too; the glyph coverage test
  // names any that are missing.
  static constexpr std::string_view kCharacters =
      "·—…→、。一下不与业中为乐书于云产人仍他以们件任优但位何余作使供修做先入全关其"
      "内写决准出分列到制前剩动助包化区升即及反发取可号合后启和售商器团围在地址声备复失"
      "奎如它安完定客将州已市帮幢并序建开式强归当径得快您成我或户所扫技持授探控提支改新"
      "方无时明是更最有未本术权杭果查校案检楼欢正气江法注测浙滨片版现理生用电的盘相省知"
      "码磁租程空立竭端管箱系约级经统维网置者联自范获著虹行装要解讨议许识试诚话败起足路"
      "转软载过迎运进途通遇邮部重错问间队陈随需面题馈验（），：；";
  return kCharacters;
}

const ImWchar* program_glyph_ranges() {
  static const ImVector<ImWchar> ranges = [] {
    static constexpr ImWchar kLatin1[] = {0x0020, 0x00FF, 0};
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(kLatin1);
    std::string_view characters = program_text_characters();
    builder.AddText(characters.data(), characters.data() + characters.size());
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    return built;
  }();
  return ranges.Data;
}

}  // namespace kavro
