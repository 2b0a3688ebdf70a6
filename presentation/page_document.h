// The page document "0.htm": finding the current page's paragraph and drawing it block by block,
// each block in the next text style, inside the page text area.
#pragma once
#include <cstdint>

#include "presentation/presentation.h"

// True for the cells outside the page text area (rows 6-29, columns 17-62).
bool pageTextBlocked(int32_t cell);

// Reads "0.htm" from the working directory afresh and draws the paragraph of PageNumber into the
// screen, starting at the first free cell, from blockStyle on.
void readPageText(Presentation& p, Screen& screen);
