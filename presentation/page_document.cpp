// The page document reader: the document is read once per page entry, and a page's paragraph is
// drawn from that copy (the index page draws it every frame).
#include "presentation/page_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "raster/text.h"

namespace {

constexpr char Separator[] = "</p><p>";
constexpr char LineBreak[] = "<br>";
constexpr char BlockBreak[] = "<b>";
constexpr size_t TokenCapacity = 64;  // a token holds at most 63 bytes
constexpr const char* DocumentName = "0.htm";

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The document's bytes, read from the front.
struct DocumentReader {
    const PageDocument& document;
    uint32_t at;
    int next() { return at < document.length ? uint8_t(document.text[at++]) : EOF; }
};

// The next white-space separated token, or false at the end of the document. A longer token keeps
// its first 63 bytes; the rest of it is skipped, never read as a token of its own.
bool readToken(DocumentReader& file, char (&token)[TokenCapacity]) {
    int c;
    do c = file.next();
    while (c != EOF && isBlank(c));
    if (c == EOF) return false;
    size_t n = 0;
    for (; c != EOF && !isBlank(c); c = file.next())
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

void loadPageDocument(Presentation& p) {
    PageDocument& d = p.document;
    d.length = 0;
    // A missing document reads as an empty one (the data folder's lookup says when none is found);
    // one that is there but cannot be read, or is no plain file, or too large, says so once a show.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(DocumentName, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;
    const char* problem = nullptr;
    std::string reason;
    if (ec) {
        reason = ec.message();  // a loop of links, a folder that may not be searched
    } else if (status.type() != std::filesystem::file_type::regular) {
        problem = "is not a plain file; the pages stay empty";
    } else if (std::filesystem::file_size(DocumentName, ec) > PageDocumentLimit || ec) {
        problem = "is larger than 1 MB; the pages stay empty";
    } else if (std::FILE* file = std::fopen(DocumentName, "rb")) {
        d.length = uint32_t(std::fread(d.text, 1, sizeof d.text, file));
        if (std::ferror(file)) {
            reason = std::strerror(errno);
            d.length = 0;
        }
        std::fclose(file);
    } else {
        reason = std::strerror(errno);
    }
    if (!reason.empty()) reason = "cannot be read (" + reason + "); the pages stay empty";
    if (problem) reason = problem;
    if (!reason.empty() && !p.documentProblemSaid) {
        addNotice(p, (std::string(DocumentName) + " " + reason).c_str());
        p.documentProblemSaid = 1;
    }
}

void readPageText(Presentation& p, Screen& screen) {
    loadPageDocument(p);
    drawPageText(p, screen);
}

void drawPageText(Presentation& p, Screen& screen) {
    // The end of the document ends the paragraph: the page shows what the document has, and the
    // reader always stops.
    DocumentReader file{p.document, 0};
    char token[TokenCapacity] = {};
    bool more = true;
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
}
