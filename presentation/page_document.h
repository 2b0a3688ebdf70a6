// The page document "0.htm": finding the current page's paragraph and drawing it block by block,
// each block in the next text style, inside the page text area.
#pragma once
#include <cstdint>

#include "presentation/presentation.h"

// True for the cells outside the page text area (rows 6-29, columns 17-62).
bool pageTextBlocked(int32_t cell);

// Reads "0.htm" from the working directory into the presentation's copy of the document. A missing
// file is an empty document; one that cannot be read, is no plain file or passes 1 MB is empty too,
// and a notice says so the first time in a show.
void loadPageDocument(Presentation& p);
// Draws the paragraph of PageNumber from the document's copy into the screen, starting at the first
// free cell, from blockStyle on.
void drawPageText(Presentation& p, Screen& screen);
// loadPageDocument, then drawPageText: what a page entry does.
void readPageText(Presentation& p, Screen& screen);
