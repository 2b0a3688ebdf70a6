// Construction and composition of 3 x 4 rotation-and-translation matrices.
#include "fixmath/matrix.h"

#include "fixmath/trig.h"

void matrixZero(Matrix3x4& matrix) {
    for (int32_t& element : matrix.m) element = 0;
}

void matrixIdentity(Matrix3x4& matrix) {
    matrixZero(matrix);
    matrix.m[0] = matrix.m[5] = matrix.m[10] = 65536;
}

// Every factor here is a sine or cosine scaled by 16384, so no product exceeds 2^28.
void matrixFromAngles(Matrix3x4& matrix, int32_t a, int32_t b, int32_t c) {
    const int32_t sa = sin1024(a) >> 2, ca = cos1024(a) >> 2;
    const int32_t sb = sin1024(b) >> 2, cb = cos1024(b) >> 2;
    const int32_t sc = sin1024(c) >> 2, cc = cos1024(c) >> 2;
    const int32_t t1 = (sb * cc) >> 14, t2 = (sb * sc) >> 14;
    int32_t* m = matrix.m;
    m[0] = (cb * cc) >> 12;
    m[1] = -(((ca * sc) >> 12) + ((sa * t1) >> 12));
    m[2] = ((sa * sc) >> 12) - ((ca * t1) >> 12);
    m[4] = (sc * cb) >> 12;
    m[5] = ((ca * cc) >> 12) - ((sa * t2) >> 12);
    m[6] = -(((ca * t2) >> 12) + ((sa * cc) >> 12));
    m[8] = sin1024(b);
    m[9] = (sa * cb) >> 12;
    m[10] = (ca * cb) >> 12;
}

namespace {

// ((x >> 2) * (y >> 2)) >> 12 with the 32-bit product. Done in uint32_t: a translation beyond the
// exact range must wrap as 32-bit arithmetic does, not overflow.
inline uint32_t quarterProduct(int32_t x, int32_t y) {
    return uint32_t(int32_t(uint32_t(x >> 2) * uint32_t(y >> 2)) >> 12);
}

}  // namespace

void matrixMultiply(Matrix3x4& out, const Matrix3x4& A, const Matrix3x4& B) {
    for (int i = 0; i < 3; ++i) {
        const int32_t* row = A.m + 4 * i;
        for (int j = 0; j < 4; ++j) {
            out.m[4 * i + j] = int32_t(quarterProduct(row[0], B.m[j]) + quarterProduct(row[1], B.m[4 + j]) +
                                       quarterProduct(row[2], B.m[8 + j]));
        }
        out.m[4 * i + 3] = int32_t(uint32_t(out.m[4 * i + 3]) + uint32_t(row[3]));
    }
}
