// Key names: every key of the key table has one name, and the name maps back to it.
#include "shell/input/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/keys.h"

namespace {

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

}  // namespace
