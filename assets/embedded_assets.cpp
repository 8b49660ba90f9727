// Pulls the image files into the executable with the assembler's .incbin, which copies them byte for byte
// without a generated source file of several megabytes.

#include "assets/embedded_assets.hpp"

#define KAVRO_EMBED(symbol, file)                 \
  __asm__(                                        \
      ".section .rodata\n"                        \
      ".balign 16\n"                              \
      ".global " #symbol "_begin\n" #symbol       \
      "_begin:\n"                                 \
      ".incbin \"" KAVRO_ASSETS_DIR "/" file      \
      "\"\n"                                      \
      ".global " #symbol "_end\n" #symbol         \
      "_end:\n"                                   \
      ".previous\n");                             \
  extern "C" const std::uint8_t symbol##_begin[]; \
  extern "C" const std::uint8_t symbol##_end[];

KAVRO_EMBED(kavro_asset_orvane, "orvane.png")
KAVRO_EMBED(kavro_asset_quorvi, "quorvi.png")
KAVRO_EMBED(kavro_asset_zuv, "zuv.bmp")

namespace kavro {

std::span<const std::uint8_t> embedded_product_photo() {
  return {kavro_asset_orvane_begin, kavro_asset_orvane_end};
}
std::span<const std::uint8_t> embedded_company_follow() {
  return {kavro_asset_quorvi_begin, kavro_asset_quorvi_end};
}
std::span<const std::uint8_t> embedded_author_follow() {
  return {kavro_asset_zuv_begin, kavro_asset_zuv_end};
}

}  // namespace kavro
