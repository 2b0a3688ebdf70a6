// 3 x 4 rotation-and-translation matrices: building one from three angles and composing two.
// Rotation elements are scaled by 65536 (65536 = 1.0); the translation column is in the owner's
// length unit. Angles are 1024 units per turn. The implied fourth row is (0, 0, 0, 1).
#pragma once
#include <cstdint>

// Row-major: element (r, c) is m[4 * r + c]; columns 0-2 rotate, column 3 translates.
struct Matrix3x4 {
    int32_t m[12];
};

// All twelve elements 0.
void matrixZero(Matrix3x4& matrix);
// Rotation 1.0 on the diagonal, translation 0.
void matrixIdentity(Matrix3x4& matrix);
// Writes the rotation Rz(c) * Ry(-b) * Rx(a) on column vectors: turn by a about x, then by -b about
// y, then by c about z. The translation column is left as it was. Within 0.0003 of the exact
// rotation per element.
void matrixFromAngles(Matrix3x4& matrix, int32_t a, int32_t b, int32_t c);
// out = A * B as affine transforms: applying out is applying B, then A. out must be a third matrix.
// Exact to the fixed-point steps while each translation element of B lies in -524288..524287.
void matrixMultiply(Matrix3x4& out, const Matrix3x4& A, const Matrix3x4& B);
