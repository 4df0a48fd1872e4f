#include "library_resources.h"

namespace ardemix {
namespace {

// The 16 colours of the standard palette, each under a letter of its own.
const std::vector<std::pair<char, std::uint32_t>> kPalette = {
    {'k', 0x000000}, {'m', 0x800000}, {'g', 0x008000}, {'o', 0x808000}, {'n', 0x000080}, {'p', 0x800080},
    {'t', 0x008080}, {'.', 0xC0C0C0}, {'d', 0x808080}, {'r', 0xFF0000}, {'l', 0x00FF00}, {'y', 0xFFFF00},
    {'b', 0x0000FF}, {'f', 0xFF00FF}, {'a', 0x00FFFF}, {'w', 0xFFFFFF},
};

}  // namespace

const forms::BitmapResources& libraryResources() {
  // A page of code whose lines step in, each indentation marked by a red tab, on the grey of the
  // mask colour, which the entry draws transparent.
  static const forms::BitmapResources resources({
      {kMenuFaceBitmap,
       kPalette,
       {
           "...............",
           ".kkkkkkkkkkkk..",
           ".kwwwwwwwwwwk..",
           ".kwbbbbbwwwwk..",
           ".kwwwwwwwwwwk..",
           ".kwwrbbbbbwwk..",
           ".kwwwwwwwwwwk..",
           ".kwwwrbbbbbwk..",
           ".kwwwwwwwwwwk..",
           ".kwbbbbbbwwwk..",
           ".kwwwwwwwwwwk..",
           ".kkkkkkkkkkkk..",
           "...............",
       }},
  });
  return resources;
}

}  // namespace ardemix
