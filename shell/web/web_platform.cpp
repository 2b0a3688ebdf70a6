// The browser backend: the page's key events translated to virtual-key codes and handed to the next
// step, and the frame made into the canvas's pixels. The page's own frame callback drives the show
// (page_host.js), so nothing here waits.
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
#include "shell/screen.h"
#include "shell/web/web_session.h"

// The page side lives in page_host.js (linked with --pre-js) as Module.host. The bodies are
// JavaScript, which clang-format would break.
// clang-format off
EM_JS(void, hostKey, (const char* line), { Module.host.key(UTF8ToString(line)); });
EM_JS(void, hostMessage, (const char* message), { Module.host.message(UTF8ToString(message)); });
EM_JS(void, hostTakeOver, (), { Module.host.takeOver(); });
EM_JS(void, hostError, (const char* message), { Module.host.error(UTF8ToString(message)); });
// clang-format on

namespace web {

Session& session() {
    static Session s;
    return s;
}

void keepLine(const std::string& line) {
    if (!line.empty()) hostKey(line.c_str());
}

void say(const std::string& message) { hostMessage(message.c_str()); }

void reportError(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    hostError(message.c_str());
}

}  // namespace web

namespace {

// The canvas takes red, green, blue, alpha with the top row first.
uint8_t canvas[PicturePixels * 4];

typedef uint8_t Bytes __attribute__((vector_size(16)));

// Four pixels of the frame (12 bytes: blue, green, red) as four of the canvas, alpha opaque, in one
// shuffle of WebAssembly's lanes: the conversion is part of every frame on the page.
inline Bytes canvasFour(const Bytes& frame) {
    const Bytes opaque = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    return __builtin_shufflevector(frame, opaque, 2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6, 16, 11, 10, 9, 16);
}

void toCanvasPixels(const uint8_t* picture) {
    for (int32_t row = 0; row < PictureHeight; ++row) {
        const uint8_t* from = picture + size_t(PictureHeight - 1 - row) * PictureRowBytes;
        uint8_t* to = canvas + size_t(row) * PictureWidth * 4;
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
std::vector<PendingKey> pendingKeys;  // filled by the page's key events between two steps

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
    web::Session& s = web::session();
    if (s.playing) {
        // The keyboard takes over from the script: its remaining events and checkpoints are left.
        s.playing = false;
        hostTakeOver();
    }
    // A repeat is just another key-down, as the desktop's auto-repeat gives.
    pendingKeys.push_back({vk, eventType == EMSCRIPTEN_EVENT_KEYDOWN});
    // The page must not scroll on arrows or Space; the browser's own shortcuts stay.
    return (e->ctrlKey || e->altKey || e->metaKey) ? EM_FALSE : EM_TRUE;
}

}  // namespace

namespace web {

void listenToKeys(bool on) {
    if (session().scriptGiven && !session().keyboardTakes) return;
    const auto callback = on ? onKey : nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, callback);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, callback);
    if (!on) pendingKeys.clear();
}

void takeKeys(uint32_t frame, std::vector<KeyChange>& keys) {
    Session& s = session();
    const size_t first = keys.size();
    if (s.playing) {
        input::replayKeys(s.script, frame, keys);
    } else {
        for (const PendingKey& k : pendingKeys) keys.push_back({k.virtualKey, k.down});
        pendingKeys.clear();
    }
    // The page keeps the keys the show got as a key script, which replays the run elsewhere.
    for (size_t i = first; i < keys.size(); ++i)
        keepLine(input::formatKeyEvent({frame, keys[i].virtualKey, keys[i].down, 0}));
}

void restartKeys() {
    Session& s = session();
    pendingKeys.clear();
    s.playing = s.scriptGiven;
    s.script.next = 0;
    s.checks.next = 0;
}

const uint8_t* canvasPixels(const uint8_t* picture) {
    toCanvasPixels(picture);
    return canvas;
}

}  // namespace web
