// The ray-traced grey ball of the landscape page and the noise texture it wears.
// Scene space: the eye at the origin looking along +z, x right, y up; (X, Y, Z) shows at column
// 320 + X * 320 / Z, row 240 + Y * 320 / Z (rows counted upward). Texture functions see the hit point
// in eighths of a scene unit and return a brightness factor, 4096 = 1.0.
#pragma once
#include <cstdint>

using SphereTextureFunction = int32_t (*)(int32_t x, int32_t y, int32_t z, const void* data, int32_t user);

// Shades every pixel of the sphere (centre, radius in scene units) in grey by the point light and the
// texture; pixels of its screen box that miss it keep their colour. frameBuffer is the 640 x 480
// picture. The box is clipped to the window; nothing is drawn unless centre z exceeds the radius.
void drawSphere(uint8_t* frameBuffer, const int32_t centre[3], int32_t radius, const int32_t light[3],
                SphereTextureFunction texture, const void* data, int32_t user);

// A ball set up for drawing (setUpSphere): its screen box and the terms that stay fixed over it.
struct SphereBall {
    int32_t xmin, xmax, ymin, ymax;  // screen box offsets from column 320 and row 240, clipped to the window
    uint32_t ocx, ocy, ocz;          // centre >> 5, for b
    uint32_t k;                      // (cy/32)^2 + (cx/32)^2 + (cz/32)^2 - (r>>5)^2, for disc
    uint32_t ex, ey, ez;             // 8 * centre, for the normal
    uint32_t lx, ly, lz;             // 8 * light, for the light vector
    // Candidate span per row: a ray can only hit where (P + w1)^2 > w^2 S, with P = centre>>5 . (x, y,
    // 320) and S = x^2 + y^2 + 102400 (see candidateSpan). narrow = 0: every pixel of the box is tried.
    bool narrow;
    int64_t cx5, cy5, cz5, w, w1, a2;  // a2 = w^2 - (cx>>5)^2 > 0
    SphereTextureFunction texture;
    const void* data;
    int32_t user;
};

// Sets up a ball as drawSphere takes it: false when none of it is drawn.
bool setUpSphere(SphereBall& ball, const int32_t centre[3], int32_t radius, const int32_t light[3],
                 SphereTextureFunction texture, const void* data, int32_t user);

// What a drawing carries from row to row and part to part of one ball, only to save work: the near
// distances by b, and the last diffuse root as a guess for the next.
struct SphereMemo {
    int32_t b[256], d[256];
    uint32_t rootQ;
};
void clearSphereMemo(SphereMemo& memo);

// drawSphere's pixels in frame columns left..right of rows firstRow..lastRow (frame rows, the first
// at the buffer's start). A pixel's shade depends on the pixel alone, so parts drawn in any order, on
// any thread, with any memo cleared for the ball, make drawSphere's picture together.
void drawSpherePart(uint8_t* frameBuffer, const SphereBall& ball, int32_t left, int32_t right,
                    int32_t firstRow, int32_t lastRow, SphereMemo& memo);

// The landscape's texture: 2-D noise of the PermutationTable behind data over (x, y), sliding 16
// noise units along x per unit of user (the frame count). 3936..5280; z is not used.
int32_t sphereTexture(int32_t x, int32_t y, int32_t z, const void* data, int32_t user);
