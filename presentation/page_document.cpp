// The page document reader. The document is read afresh at every call: once per page entry and
// once per frame on the index page.
#include "presentation/page_document.h"

#include <cstdio>
#include <cstring>

#include "raster/text.h"

namespace {

constexpr char Separator[] = "</p><p>";
constexpr char LineBreak[] = "<br>";
constexpr char BlockBreak[] = "<b>";
constexpr size_t TokenCapacity = 64;  // a token holds at most 63 bytes

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The next white-space separated token, or false at the end of the file. A longer token keeps its
// first 63 bytes; the rest of it is skipped, never read as a token of its own.
bool readToken(std::FILE* file, char (&token)[TokenCapacity]) {
    int c;
    do c = std::getc(file);
    while (c != EOF && isBlank(c));
    if (c == EOF) return false;
    size_t n = 0;
    for (; c != EOF && !isBlank(c); c = std::getc(file))
        if (n < TokenCapacity - 1) token[n++] = char(c);
    token[n] = 0;
    return true;
}

bool equals(const char* token, const char* marker) { return std::strcmp(token, marker) == 0; }

void drawBlock(Presentation& p, Screen& screen, size_t length) {
    p.TextBuffer[length] = 0;
    drawText(screen, reinterpret_cast<const char*>(p.TextBuffer), p.blockStyle, pageTextBlocked);
}

}  // namespace

bool pageTextBlocked(int32_t cell) {
    const int32_t column = cell % 80, row = cell / 80;
    return column < 17 || column > 62 || row <= 5;
}

void readPageText(Presentation& p, Screen& screen) {
    // A missing document reads as an empty one, and the end of the file ends the paragraph: the
    // page shows what the document has, and the reader always stops.
    std::FILE* file = std::fopen("0.htm", "rb");
    char token[TokenCapacity] = {};
    bool more = file != nullptr;
    // Page n follows separator n + 1, counted without the sum: it overflows for the largest page number.
    for (int32_t separators = 0; more && separators <= p.PageNumber;) {
        more = readToken(file, token);
        if (more && equals(token, Separator)) ++separators;
    }
    screen.TextCursor = 0;
    // A block that outgrows the buffer keeps the whole tokens that fit, so it still ends with a blank.
    constexpr size_t Limit = sizeof p.TextBuffer - 1;
    size_t i = 0;
    while (more && (more = readToken(file, token)) && !equals(token, Separator)) {
        if (equals(token, LineBreak)) {
            if (i + 2 <= Limit) {
                p.TextBuffer[i++] = 13;
                p.TextBuffer[i++] = 10;
            }
        } else if (equals(token, BlockBreak)) {
            drawBlock(p, screen, i);
            p.blockStyle = uint8_t((p.blockStyle + 1) & 7);
            i = 0;
        } else {
            const size_t length = std::strlen(token);
            if (i + length + 1 <= Limit) {
                std::memcpy(p.TextBuffer + i, token, length);
                i += length;
                p.TextBuffer[i++] = ' ';
            }
        }
    }
    drawBlock(p, screen, i);
    if (file) std::fclose(file);
}
