// The skeleton table and resetFigure, which puts the figure back into its rest pose at page entry.
#include "figure/skeleton.h"

namespace {
constexpr uint8_t Root = RootParent;
}  // namespace

// Parent, length, rest angleZ, rest angleY. Parents always precede their children.
const std::array<SkeletonRow, SegmentCount> SkeletonTable = {{
    {Root, 4000, 0, 0},    // 0 right collarbone
    {Root, 480, 256, 0},   // 1 neck 1
    {Root, 4000, 512, 0},  // 2 left collarbone
    {Root, 480, -256, 0},  // 3 spine 1
    {0, 4800, -256, 0},    // 4 right upper arm
    {1, 480, 0, 0},        // 5 neck 2
    {2, 4800, 256, 0},     // 6 left upper arm
    {3, 480, 0, 0},        // 7 spine 2
    {4, 4800, 0, 0},       // 8 right forearm
    {5, 480, 0, 0},        // 9 neck 3
    {6, 4800, 0, 0},       // 10 left forearm
    {7, 480, 0, 0},        // 11 spine 3
    {8, 800, -128, 0},     // 12 right hand: thumb
    {8, 800, 0, 0},        // 13 right hand: palm
    {9, 480, 0, 0},        // 14 neck 4
    {10, 800, 0, 0},       // 15 left hand: palm
    {10, 800, 128, 0},     // 16 left hand: thumb
    {11, 480, 0, 0},       // 17 spine 4
    {12, 480, 128, 0},     // 18 right hand: thumb
    {13, 320, -256, 0},    // 19 right hand: knuckle bar
    {13, 640, 0, 0},       // 20 right hand: finger 2
    {13, 320, 256, 0},     // 21 right hand: knuckle bar
    {14, 480, 0, 0},       // 22 neck 5
    {15, 320, -256, 0},    // 23 left hand: knuckle bar
    {15, 640, 0, 0},       // 24 left hand: finger 2
    {15, 320, 256, 0},     // 25 left hand: knuckle bar
    {16, 480, -128, 0},    // 26 left hand: thumb
    {17, 480, 0, 0},       // 27 spine 5
    {18, 480, 0, 0},       // 28 right hand: thumb
    {19, 480, 256, 0},     // 29 right hand: finger 1
    {20, 480, 0, 0},       // 30 right hand: finger 2
    {21, 480, -256, 0},    // 31 right hand: finger 3
    {21, 480, 0, 0},       // 32 right hand: knuckle bar
    {22, 480, 0, 0},       // 33 neck 6
    {23, 480, 0, 0},       // 34 left hand: knuckle bar
    {23, 480, 256, 0},     // 35 left hand: finger 3
    {24, 480, 0, 0},       // 36 left hand: finger 2
    {25, 480, -256, 0},    // 37 left hand: finger 1
    {26, 480, 0, 0},       // 38 left hand: thumb
    {27, 480, 0, 0},       // 39 spine 6
    {29, 480, 0, 0},       // 40 right hand: finger 1
    {30, 480, 0, 0},       // 41 right hand: finger 2
    {31, 480, 0, 0},       // 42 right hand: finger 3
    {32, 320, -256, 0},    // 43 right hand: finger 4
    {33, 480, 0, 0},       // 44 neck 7
    {34, 320, 256, 0},     // 45 left hand: finger 4
    {35, 480, 0, 0},       // 46 left hand: finger 3
    {36, 480, 0, 0},       // 47 left hand: finger 2
    {37, 480, 0, 0},       // 48 left hand: finger 1
    {39, 480, 0, 0},       // 49 spine 7
    {40, 480, 0, 0},       // 50 right hand: finger 1
    {42, 480, 0, 0},       // 51 right hand: finger 3
    {43, 480, 0, 0},       // 52 right hand: finger 4
    {44, 2400, 0, 0},      // 53 head
    {45, 480, 0, 0},       // 54 left hand: finger 4
    {46, 480, 0, 0},       // 55 left hand: finger 3
    {48, 480, 0, 0},       // 56 left hand: finger 1
    {49, 480, 0, 0},       // 57 spine 8
    {52, 480, 0, 0},       // 58 right hand: finger 4
    {54, 480, 0, 0},       // 59 left hand: finger 4
    {57, 480, 0, 0},       // 60 spine 9
    {60, 480, 0, 0},       // 61 spine 10
    {61, 480, 0, 0},       // 62 spine 11
    {62, 480, 0, 0},       // 63 spine 12
    {63, 480, 0, 0},       // 64 spine 13
    {64, 480, 0, 0},       // 65 spine 14
    {65, 480, 0, 0},       // 66 spine 15
    {66, 480, 0, 0},       // 67 spine 16
    {67, 480, 0, 0},       // 68 spine 17
    {68, 2080, -256, 0},   // 69 left pelvis half
    {68, 2080, 256, 0},    // 70 right pelvis half
    {69, 6400, 256, 0},    // 71 left thigh
    {70, 6400, -256, 0},   // 72 right thigh
    {71, 4800, 0, 0},      // 73 left shin
    {72, 4800, 0, 0},      // 74 right shin
    {73, 800, 256, -256},  // 75 left forefoot
    {73, 640, 256, 256},   // 76 left heel
    {74, 640, 256, 256},   // 77 right heel
    {74, 800, 256, -256},  // 78 right forefoot
    {75, 480, 0, 0},       // 79 left foot: toe base
    {78, 480, 0, 0},       // 80 right foot: toe base
    {79, 320, 0, -256},    // 81 left foot: toe bar
    {79, 320, 0, 0},       // 82 left foot: toe 2
    {79, 320, 0, 256},     // 83 left foot: toe bar
    {80, 320, 0, -256},    // 84 right foot: toe bar
    {80, 320, 0, 0},       // 85 right foot: toe 2
    {80, 320, 0, 256},     // 86 right foot: toe bar
    {81, 320, 0, 0},       // 87 left foot: toe bar
    {81, 320, 0, 256},     // 88 left foot: toe 3
    {82, 320, 0, 0},       // 89 left foot: toe 2
    {83, 320, 0, -256},    // 90 left foot: toe 1
    {84, 320, 0, 256},     // 91 right foot: toe 1
    {85, 320, 0, 0},       // 92 right foot: toe 2
    {86, 320, 0, -256},    // 93 right foot: toe 3
    {86, 320, 0, 0},       // 94 right foot: toe bar
    {87, 320, 0, 0},       // 95 left foot: toe bar
    {87, 320, 0, 256},     // 96 left foot: toe 4
    {88, 320, 0, 0},       // 97 left foot: toe 3
    {90, 320, 0, 0},       // 98 left foot: toe 1
    {91, 320, 0, 0},       // 99 right foot: toe 1
    {93, 320, 0, 0},       // 100 right foot: toe 3
    {94, 320, 0, -256},    // 101 right foot: toe 4
    {94, 320, 0, 0},       // 102 right foot: toe bar
    {95, 160, 0, 256},     // 103 left foot: toe 5
    {96, 320, 0, 0},       // 104 left foot: toe 4
    {101, 320, 0, 0},      // 105 right foot: toe 4
    {102, 160, 0, -256},   // 106 right foot: toe 5
    {103, 160, 0, 0},      // 107 left foot: toe 5
    {106, 160, 0, 0},      // 108 right foot: toe 5
    {60, 1600, 0, -256},   // 109 chest pointer
}};

void resetFigure(Figure& figure) {
    for (int32_t i = 0; i < SegmentCount; ++i) {
        const SkeletonRow& row = SkeletonTable[size_t(i)];
        figure.angleZ[i] = storedAngle(row.restZ);
        figure.angleY[i] = storedAngle(row.restY);
        figure.angleX[i] = 0;
        figure.parent[i] = row.parent;
        figure.length[i] = row.length;
    }
    matrixIdentity(figure.placement);
    figure.placement.m[11] = 51200;  // 3.2 m in front of the eye
    matrixIdentity(figure.camera);
    figure.sequenceIndex = 0;
}
