#ifndef CAKIT_MATH_KMMATH_H
#define CAKIT_MATH_KMMATH_H

// Small single-precision vector and matrix maths used by the drawing code.
// Matrices are column-major (elements 12, 13, 14 hold the translation), as
// GL expects them. Every function writes its result to `out` and returns it
// (or null where noted), so calls can be chained.

namespace CAKit {

typedef float kmScalar;

// Degrees to radians uses this factor, not pi/180 in full precision.
constexpr kmScalar kmPIOver180 = 0.017453f;
constexpr kmScalar kmPI = 3.14159265358979323846f;

struct kmVec3 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
};

struct kmVec4 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
};

struct kmMat4 {
    kmScalar mat[16];
};

// Stops the process with "CAKit: <message>" on standard error; for the
// matrix stacks running out of memory.
[[noreturn]] void kmFatal(const char* message);

inline kmScalar kmSQR(kmScalar s) { return s * s; }
inline kmScalar kmDegreesToRadians(kmScalar degrees) { return degrees * kmPIOver180; }

// Vectors.
kmVec3* kmVec3Fill(kmVec3* out, kmScalar x, kmScalar y, kmScalar z);
kmVec3* kmVec3Assign(kmVec3* out, const kmVec3* in);
kmScalar kmVec3Length(const kmVec3* v);
// Divides by the length; a zero vector gives non-finite components.
kmVec3* kmVec3Normalize(kmVec3* out, const kmVec3* in);
kmVec3* kmVec3Cross(kmVec3* out, const kmVec3* a, const kmVec3* b);
kmVec3* kmVec3Subtract(kmVec3* out, const kmVec3* a, const kmVec3* b);
// (v.x, v.y, v.z, 1) transformed by m, then divided by the resulting w.
kmVec3* kmVec3TransformCoord(kmVec3* out, const kmVec3* v, const kmMat4* m);

kmVec4* kmVec4Fill(kmVec4* out, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
// out = m x v.
kmVec4* kmVec4Transform(kmVec4* out, const kmVec4* v, const kmMat4* m);

// Matrices.
kmMat4* kmMat4Identity(kmMat4* out);
// Copies in to out. out == in copies nothing; the slip is logged once
// ("You have tried to self-assign!!").
kmMat4* kmMat4Assign(kmMat4* out, const kmMat4* in);
// out = a x b; out may be a or b.
kmMat4* kmMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b);
// Gauss-Jordan elimination with full pivoting. Returns null and leaves out
// untouched when the matrix is singular.
kmMat4* kmMat4Inverse(kmMat4* out, const kmMat4* m);
kmMat4* kmMat4Translation(kmMat4* out, kmScalar x, kmScalar y, kmScalar z);
// Returns null when aspect, far - near or sin(fovY / 2) is 0.
kmMat4* kmMat4PerspectiveProjection(kmMat4* out, kmScalar fovY, kmScalar aspect, kmScalar zNear,
                                    kmScalar zFar);
kmMat4* kmMat4OrthographicProjection(kmMat4* out, kmScalar left, kmScalar right, kmScalar bottom,
                                     kmScalar top, kmScalar nearVal, kmScalar farVal);
kmMat4* kmMat4LookAt(kmMat4* out, const kmVec3* eye, const kmVec3* centre, const kmVec3* up);

} // namespace CAKit

#endif // CAKIT_MATH_KMMATH_H
