// The browser backend: the frame drawn upright on the page's 640 x 480 canvas, the page's key
// events translated to virtual-key codes, each frame held until the display's next frame, and
// pauses as real waits. The transitions' nested frame loops stay as they are: Asyncify unwinds
// the wasm stack wherever a frame or a pause waits for the page, and rewinds it afterwards.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/input/character_keys.h"
#include "shell/input/key_replay.h"
#include "shell/input/key_script.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"
#include "shell/web/web_session.h"

// The page side lives in page_host.js (linked with --pre-js) as Module.host. The bodies are
// JavaScript, which clang-format would break.
// clang-format off
EM_JS(int, hostShow, (const uint8_t* rgba, uint32_t frame, int32_t page, double convertMs), {
    return Module.host.show(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), frame, page, convertMs);
});
EM_ASYNC_JS(void, hostWait, (), { await Module.host.wait(); });
EM_JS(void, hostKey, (const char* line), { Module.host.key(UTF8ToString(line)); });
EM_JS(void, hostEnded, (), { Module.host.ended(); });
EM_ASYNC_JS(void, hostHalt, (), { await new Promise(() => {}); });
EM_JS(void, hostError, (const char* message), { Module.host.error(UTF8ToString(message)); });
// clang-format on

namespace web {

Session& session() {
    static Session s;
    return s;
}

void reportError(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    hostError(message.c_str());
}

}  // namespace web

namespace {

// The canvas takes red, green, blue, alpha with the top row first.
uint8_t canvasPixels[PicturePixels * 4];

typedef uint8_t Bytes __attribute__((vector_size(16)));

// Four pixels of the frame (12 bytes: blue, green, red) as four of the canvas, alpha opaque: one
// shuffle in WebAssembly's lanes. Byte by byte, a frame's conversion took 0.3-0.4 ms in Chromium,
// a sixth of a landscape frame; in lanes it takes 0.08 ms.
inline Bytes canvasFour(const Bytes& frame) {
    const Bytes opaque = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    return __builtin_shufflevector(frame, opaque, 2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6, 16, 11, 10, 9, 16);
}

void toCanvasPixels(const uint8_t* picture) {
    for (int32_t row = 0; row < PictureHeight; ++row) {
        const uint8_t* from = picture + size_t(PictureHeight - 1 - row) * PictureRowBytes;
        uint8_t* to = canvasPixels + size_t(row) * PictureWidth * 4;
        Bytes four = {};
        // Sixteen bytes read for twelve: all but a row's last four pixels, whose four more bytes
        // would lie past the frame's end on its top row.
        for (int32_t x = 0; x < PictureWidth - 4; x += 4, from += 12, to += 16) {
            std::memcpy(&four, from, sizeof four);
            four = canvasFour(four);
            std::memcpy(to, &four, sizeof four);
        }
        std::memcpy(&four, from, 12);
        four = canvasFour(four);
        std::memcpy(to, &four, sizeof four);
    }
}

struct PendingKey {
    uint32_t virtualKey;
    bool down;
};
std::vector<PendingKey> pendingKeys;  // filled by the page's key events while the program waits

// The virtual-key code of a page key event, 0 for keys the presentation does not know. Letters go
// by the character the layout gives, as on the desktop, and by the key's place when it gives none.
uint32_t virtualKeyOf(const EmscriptenKeyboardEvent& e) {
    struct Named {
        const char* code;
        uint32_t virtualKey;
    };
    static const Named named[] = {{"Escape", VkEscape}, {"Space", VkSpace},      {"ArrowLeft", VkLeft},
                                  {"ArrowUp", VkUp},    {"ArrowRight", VkRight}, {"ArrowDown", VkDown}};
    for (const Named& n : named)
        if (std::strcmp(e.code, n.code) == 0) return n.virtualKey;
    if (e.key[0] != 0 && e.key[1] == 0) {
        if (const uint32_t vk = input::characterKey(uint8_t(e.key[0]))) return vk;
    }
    if (std::strncmp(e.code, "Key", 3) == 0 && e.code[3] >= 'A' && e.code[3] <= 'Z' && e.code[4] == 0)
        return input::characterKey(uint8_t(e.code[3]));
    return 0;
}

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* e, void*) {
    const uint32_t vk = virtualKeyOf(*e);
    if (vk == 0) return EM_FALSE;
    // A repeat is just another key-down, as the desktop's auto-repeat gives.
    pendingKeys.push_back({vk, eventType == EMSCRIPTEN_EVENT_KEYDOWN});
    // The page must not scroll on arrows or Space; the browser's own shortcuts stay.
    return (e->ctrlKey || e->altKey || e->metaKey) ? EM_FALSE : EM_TRUE;
}

void listenToKeys(bool on) {
    const auto callback = on ? onKey : nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, callback);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, callback);
}

}  // namespace

void platform::openWindow() {
    if (!web::session().scripted) listenToKeys(true);
}

void platform::showPicture(const uint8_t* picture, uint32_t frame) {
    const web::Session& s = web::session();
    // The conversion is part of drawing the frame on the canvas, and the page counts it so.
    const double start = emscripten_get_now();
    toCanvasPixels(picture);
    const double converted = emscripten_get_now() - start;
    // The page says whether to wait: for the display's next frame, or, scripted, for the test.
    if (hostShow(canvasPixels, frame, s.pageProbe ? s.pageProbe() : -1, converted)) hostWait();
}

bool platform::pumpEvents(uint32_t frame) {
    web::Session& s = web::session();
    if (s.scripted) {
        input::replayKeys(s.script, frame);
        return false;
    }
    for (const PendingKey& k : pendingKeys) {
        keyEvent(k.virtualKey, k.down);
        // The page keeps the keys it got as a key script, which replays the run elsewhere.
        const std::string line = input::formatKeyEvent({frame, k.virtualKey, k.down, 0});
        if (!line.empty()) hostKey(line.c_str());
    }
    pendingKeys.clear();
    return false;  // a page is never asked to close; leaving it ends everything
}

void platform::sleepMs(uint32_t milliseconds) {
    web::Session& s = web::session();
    const double start = emscripten_get_now();
    if (s.pauseWork) {
        bool (*work)() = s.pauseWork;
        s.pauseWork = nullptr;
        if (!work()) hostHalt();
    }
    // Scripted runs keep a virtual clock, as the headless program does.
    const double left = double(milliseconds) - (emscripten_get_now() - start);
    if (!s.scripted && left >= 1) emscripten_sleep(uint32_t(left));
}

void platform::closeWindow() {
    // The canvas keeps its last frame; the page says the presentation has ended.
    if (!web::session().scripted) listenToKeys(false);
    hostEnded();
    // A page has no process to end: the program stops here for good, its last frame on show.
    hostHalt();
}
