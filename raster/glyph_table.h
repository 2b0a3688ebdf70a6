// The built-in 8 x 16 text face that drawText paints from.
#pragma once
#include <cstdint>

// Glyph for byte c at offset c * 16; byte h is glyph row h counted from the BOTTOM (byte 0 = bottom
// row, byte 15 = top row); bit o (1 << o) is pixel column o counted from the LEFT.
// A reference to the table that the glyph art is packed into at compile time; use it as an array.
extern const uint8_t (&GlyphTable)[4096];
