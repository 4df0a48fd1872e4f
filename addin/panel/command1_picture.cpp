#include "command1_picture.h"

#include "forms/bitmap_resources.h"
#include "forms/command_button.h"

namespace ardemix {

// A page of code whose lines step in and out, a red tab arrow pointing at it; the grey around
// them is the mask colour, so only the page and the arrow show on the button.
const forms::Picture& command1Picture() {
  static const forms::BitmapResources bitmaps({
      {kCommand1Bitmap,
       {{'.', forms::CommandButton::defaultMaskColor},
        {'k', 0x000000},
        {'w', 0xFFFFFF},
        {'n', 0x000080},
        {'r', 0xFF0000}},
       {
           "....kkkkkkkkkkk",
           "....kwwwwwwwwwk",
           "....kwnnnnnwwwk",
           "....kwwwwwwwwwk",
           "..r.kwwwnnnnnwk",
           "..rrkwwwwwwwwwk",
           "rrrrkwwwnnnnwwk",
           "..rrkwwwwwwwwwk",
           "..r.kwwwnnnnnwk",
           "....kwwwwwwwwwk",
           "....kwnnnnwwwwk",
           "....kwwwwwwwwwk",
           "....kkkkkkkkkkk",
       }},
  });
  return bitmaps.picture(kCommand1Bitmap);
}

}  // namespace ardemix
