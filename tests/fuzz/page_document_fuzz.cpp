// Fuzz target for the page document reader: any document, any page number, any starting style.
// Input: page number (4 bytes, least significant first), starting style (1 byte), then the document.
#include <cstdlib>
#include <cstring>

#include "presentation/page_document.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Static: a screen holds its 3 MB picture, a presentation its pages' state.
Screen screen;
Presentation presentation;

// The picture buffer follows the text buffer in Presentation, where the address sanitizer cannot see
// an overrun: its first bytes hold a pattern that no run may change.
constexpr size_t GuardBytes = 256;
uint8_t guardByte(size_t i) { return uint8_t(0xA5 ^ (i * 7)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterPrivateFolder("vortane-fuzz-document", argc, argv);
    for (size_t i = 0; i < GuardBytes; ++i) presentation.PictureBuffer[i] = guardByte(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    presentation.PageNumber = in.int32();
    presentation.blockStyle = in.byte();
    fuzz::writeFile("0.htm", in.data, in.size);
    readPageText(presentation, screen);
    for (size_t i = 0; i < GuardBytes; ++i) {
        if (presentation.PictureBuffer[i] != guardByte(i)) {
            std::fprintf(stderr, "page_document_fuzz: the text buffer overran into the picture buffer\n");
            std::abort();
        }
    }
    return 0;
}
