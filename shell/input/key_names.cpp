// Looking key names up in the one table of named keys.
#include "shell/input/key_names.h"

namespace input {

const char* keyName(uint32_t virtualKey) {
    for (const NamedKey& key : NamedKeys) {
        if (key.virtualKey == virtualKey) return key.name;
    }
    return nullptr;
}

uint32_t keyOfName(std::string_view name) {
    for (const NamedKey& key : NamedKeys) {
        if (name == key.name) return key.virtualKey;
    }
    return 0;
}

}  // namespace input
