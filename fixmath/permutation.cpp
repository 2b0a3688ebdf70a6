// The base permutation's values and the fresh copy every gradient table starts from.
#include "fixmath/permutation.h"

#include <cstddef>

// Supplies the 256 distinct bytes that the row hash and the random generator index, and copies
// them into a table that can then be stirred. The values are fixed data: reordering them changes
// both the noise and the random stream. The extern declaration in the header gives this constexpr
// array external linkage, which it would otherwise lack.
constexpr std::array<uint8_t, 256> BasePermutation = {
    82,  119, 123, 187, 241, 251, 97,  205, 249, 48,  162, 90,  69,  113, 233, 98,   //
    168, 207, 229, 55,  183, 120, 138, 211, 209, 92,  203, 139, 197, 100, 196, 222,  //
    116, 206, 14,  117, 214, 149, 142, 109, 231, 175, 204, 189, 29,  132, 244, 237,  //
    220, 26,  67,  152, 217, 221, 255, 95,  3,   194, 186, 164, 199, 22,  47,  79,   //
    191, 25,  127, 188, 121, 141, 126, 165, 16,  2,   75,  74,  213, 20,  31,  130,  //
    72,  247, 19,  59,  41,  147, 192, 87,  118, 136, 140, 193, 57,  242, 210, 108,  //
    7,   61,  124, 253, 15,  88,  111, 54,  185, 122, 66,  153, 176, 37,  110, 17,   //
    60,  13,  166, 137, 218, 12,  89,  143, 83,  163, 106, 45,  182, 144, 125, 73,   //
    94,  99,  0,   243, 34,  50,  68,  212, 177, 33,  181, 49,  169, 133, 32,  135,  //
    145, 42,  150, 248, 235, 179, 105, 159, 227, 131, 4,   84,  238, 21,  216, 91,   //
    76,  11,  40,  86,  134, 114, 104, 225, 240, 246, 226, 173, 195, 190, 39,  151,  //
    202, 178, 228, 65,  232, 167, 46,  102, 254, 230, 9,   161, 78,  239, 148, 38,   //
    96,  58,  215, 10,  71,  245, 103, 180, 154, 93,  30,  234, 56,  201, 219, 62,   //
    6,   51,  252, 160, 23,  77,  112, 157, 27,  155, 85,  171, 107, 172, 18,  156,  //
    52,  198, 115, 200, 63,  170, 28,  128, 129, 8,   208, 5,   101, 24,  35,  224,  //
    44,  158, 53,  64,  36,  250, 43,  146, 1,   70,  80,  81,  184, 236, 223, 174,  //
};

namespace {

// Every value 0..255 exactly once: a typo in the list duplicates one value and drops another.
consteval bool isPermutation() {
    bool seen[256] = {};
    for (uint8_t v : BasePermutation) {
        // With 256 entries and 256 possible values, no repeat means none is missing. A list that
        // is one value short is padded with 0, which repeats the 0 at index 130 and fails here.
        if (seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

}  // namespace

static_assert(isPermutation());
// Swapped or shifted entries still form a permutation, so these pin seven positions as well.
static_assert(BasePermutation[0] == 82 && BasePermutation[15] == 98 && BasePermutation[16] == 168 &&
              BasePermutation[82] == 19 && BasePermutation[130] == 0 && BasePermutation[248] == 1 &&
              BasePermutation[255] == 174);

// Overwrites all 256 entries, discarding earlier stirring; stirPermutation works from the bytes it
// finds, so this comes first. Entry 0 becomes 82: magnitude 2, 2-D factors (2, -4), bit 7 clear,
// so it first walks down.
void initPermutation(PermutationTable& table) {
    for (int32_t i = 0; i < 256; ++i) table.entries[i] = BasePermutation[size_t(i)];
}
