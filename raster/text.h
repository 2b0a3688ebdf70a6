// Bitmap-font text on the 80 x 30 cell grid: word layout from the Screen's TextCursor, five painted styles.
#pragma once
#include <cstdint>

#include "shell/screen.h"

// A cell is row * 80 + column, row 0 at the top; it covers 8 x 16 pixels of the FrameBuffer.
using CellPredicate = bool (*)(int32_t cell);  // true = the cell is blocked

// The predicate drawText uses when a caller passes none: no cell is blocked.
bool neverBlocked(int32_t cell);

// Lays out and paints a zero-terminated string (bytes read as unsigned) from surface.TextCursor in
// TextStyle `style` (0..4 paint, 5..7 lay out only) and leaves TextCursor on the cell behind it;
// `blocked` may be nullptr (= neverBlocked). Words wrap, full lines are justified, a lone word is
// centred. Strings end with a blank; a line break is CR LF after a blank.
void drawText(Screen& surface, const char* text, uint8_t style, CellPredicate blocked = nullptr);

// Draws the value in decimal followed by one blank, in style 0 with no predicate.
void drawNumber(Screen& surface, int32_t value);
