// Key names and the virtual keys of characters: every key of the key table has one name that maps
// back to it, and every backend's letters and digits become the same virtual keys.
#include "shell/input/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/input/character_keys.h"
#include "shell/keys.h"

namespace {

using input::characterKey;
using input::keyName;
using input::keyOfName;

TEST(KeyNames, EveryVirtualKeyConstantHasItsNameAndTheNameMapsBack) {
    const std::pair<uint32_t, const char*> keys[] = {
        {VkEscape, "Esc"},  {VkSpace, "Space"}, {VkLeft, "Left"}, {VkUp, "Up"},
        {VkRight, "Right"}, {VkDown, "Down"},   {VkA, "A"},       {VkD, "D"},
        {VkQ, "Q"},         {VkS, "S"},         {VkW, "W"},       {VkZ, "Z"},
    };
    for (const auto& [vk, name] : keys) {
        ASSERT_NE(keyName(vk), nullptr) << name;
        EXPECT_STREQ(keyName(vk), name);
        EXPECT_EQ(keyOfName(name), vk) << name;
    }
    for (const char* unknown : {"", "ESC", "esc", "Escape", "q", "Q ", " Q", "Enter", "B", "Space\r"}) {
        EXPECT_EQ(keyOfName(unknown), 0u) << unknown;
    }
}

// A key has a name exactly when the key table knows it, so a script can say every key that changes
// the InputWord, and no name stands for a key that does nothing.
TEST(KeyNames, ExactlyTheKeysOfTheKeyTableAreNamedEachOnce) {
    std::set<std::string> names;
    for (uint32_t vk = 0; vk <= 0xFFFF; ++vk) {
        const bool known = applyKey(0, vk, true) != 0;
        const char* name = keyName(vk);
        ASSERT_EQ(name != nullptr, known) << vk;
        if (name) {
            EXPECT_TRUE(names.insert(name).second) << name << " names two keys";
        }
    }
    EXPECT_EQ(names.size(), 12u);
}

// The last cases are the neighbours of the ranges and characters beyond ASCII (U+00E4, U+0141).
TEST(CharacterKeys, LettersOfEitherCaseAndDigitsBecomeTheirKeys) {
    const struct {
        uint32_t character;
        uint32_t vk;
    } cases[] = {
        {'a', VkA},  {'A', VkA},  {'d', VkD}, {'D', VkD}, {'q', VkQ}, {'Q', VkQ},  {'s', VkS},
        {'S', VkS},  {'w', VkW},  {'W', VkW}, {'z', VkZ}, {'Z', VkZ}, {'b', 0x42}, {'y', 0x59},
        {'0', 0x30}, {'9', 0x39}, {'@', 0},   {'[', 0},   {'`', 0},   {'{', 0},    {'/', 0},
        {':', 0},    {' ', 0},    {0, 0},     {0x1B, 0},  {0xE4, 0},  {0x141, 0},  {'a' + 0x100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(characterKey(c.character), c.vk) << c.character;
}

}  // namespace
