#ifndef CAKIT_BASICS_CAAFFINETRANSFORM_H
#define CAKIT_BASICS_CAAFFINETRANSFORM_H

#include "CAKit/basics/CAGeometry.h"

namespace CAKit {

// A 2D affine transform in doubles. A point maps as
//   x' = a*x + c*y + tx,   y' = b*x + d*y + ty.
struct DAffineTransform {
    double a, b, c, d;
    double tx, ty;
};

inline constexpr DAffineTransform DAffineTransformIdentity = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

DAffineTransform makeTransform(double a, double b, double c, double d, double tx, double ty);
DAffineTransform identityTransform();

// The mapped point, computed in doubles and stored without rounding.
DPoint transformPoint(const DPoint& point, const DAffineTransform& t);
// The mapped size (no translation), stored without rounding.
DExtent transformExtent(const DExtent& size, const DAffineTransform& t);

// t with its translation moved by (tx, ty) in t's own space.
DAffineTransform translateTransform(const DAffineTransform& t, double tx, double ty);
// Applies t1, then t2.
DAffineTransform concatTransforms(const DAffineTransform& t1, const DAffineTransform& t2);
// The inverse; a singular transform divides by zero unchecked.
DAffineTransform invertTransform(const DAffineTransform& t);
// Fills a column-major 4x4 GL matrix (16 floats).
void transformToGLMatrix(const DAffineTransform& t, float* out);

} // namespace CAKit

#endif // CAKIT_BASICS_CAAFFINETRANSFORM_H
