// The ray-traced grey ball of the landscape page and the noise texture it wears.
// Scene space: the eye at the origin looking along +z, x right, y up; (X, Y, Z) shows at column
// 320 + X * 320 / Z, row 240 + Y * 320 / Z (rows counted upward). Texture functions see the hit point
// in eighths of a scene unit and return a brightness factor, 4096 = 1.0.
#pragma once
#include <atomic>
#include <cstdint>

using SphereTextureFunction = int32_t (*)(int32_t x, int32_t y, int32_t z, const void* data, int32_t user);

// Shades every pixel of the sphere (centre, radius in scene units) in grey by the point light and the
// texture; pixels of its screen box that miss it keep their colour. frameBuffer is the 640 x 480
// picture. The box is clipped to the window; nothing is drawn unless centre z exceeds the radius.
void drawSphere(uint8_t* frameBuffer, const int32_t centre[3], int32_t radius, const int32_t light[3],
                SphereTextureFunction texture, const void* data, int32_t user);

// The rows of a ball's box not yet taken, handed out a few at a time to whichever drawing asks next.
struct SphereRows {
    static constexpr int32_t AtATime = 4;
    std::atomic<int32_t> next{0};  // rows of the box before it are taken
};
// drawSphere for the rows of the box that `rows` hands out, until none is left: drawings that share
// one SphereRows, at 0 to begin with, together draw drawSphere's picture, one after another or side
// by side.
void drawSphereShared(uint8_t* frameBuffer, const int32_t centre[3], int32_t radius, const int32_t light[3],
                      SphereTextureFunction texture, const void* data, int32_t user, SphereRows& rows);

// The landscape's texture: 2-D noise of the PermutationTable behind data over (x, y), sliding 16
// noise units along x per unit of user (the frame count). 3936..5280; z is not used.
int32_t sphereTexture(int32_t x, int32_t y, int32_t z, const void* data, int32_t user);
