// The names key scripts give the presentation's keys, both ways: "Esc" is VkEscape, and so on.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "shell/keys.h"

namespace input {

struct NamedKey {
    const char* name;
    uint32_t virtualKey;
};

// Every key the key table knows, in the order the reader lists them in its messages.
inline constexpr std::array<NamedKey, 12> NamedKeys = {{
    {"Esc", VkEscape},
    {"Space", VkSpace},
    {"Left", VkLeft},
    {"Up", VkUp},
    {"Right", VkRight},
    {"Down", VkDown},
    {"A", VkA},
    {"D", VkD},
    {"Q", VkQ},
    {"S", VkS},
    {"W", VkW},
    {"Z", VkZ},
}};

// The script name of a virtual-key code, or nullptr for a key scripts cannot name.
const char* keyName(uint32_t virtualKey);

// The virtual-key code of a script name (case matters: "Esc", not "ESC"), or 0 for an unknown name.
uint32_t keyOfName(std::string_view name);

}  // namespace input
