/*
 * Free functions over DAffineTransform that build, apply, compose, invert and export it. All
 * arithmetic runs in doubles and narrows to float only when a DPoint, DExtent or GL matrix entry
 * is written.
 */
#include "CAKit/basics/CAAffineTransform.h"

namespace CAKit {

DAffineTransform makeTransform(double a, double b, double c, double d, double tx, double ty)
{
    return DAffineTransform{a, b, c, d, tx, ty};
}

DAffineTransform identityTransform()
{
    return DAffineTransformIdentity;
}

DPoint transformPoint(const DPoint& point, const DAffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    DPoint result;
    result.x = static_cast<float>(t.tx + (t.a * x + t.c * y));
    result.y = static_cast<float>(t.ty + (t.b * x + t.d * y));
    return result;
}

DExtent transformExtent(const DExtent& size, const DAffineTransform& t)
{
    const double w = size.width;
    const double h = size.height;
    DExtent result;
    // Example: a quarter turn (a=0, b=1, c=-1, d=0) maps a 2×3 size to -3×2, so widths and heights
    // may come out negative.
    result.width = static_cast<float>(t.a * w + t.c * h);
    result.height = static_cast<float>(t.b * w + t.d * h);
    return result;
}

DAffineTransform translateTransform(const DAffineTransform& t, double tx, double ty)
{
    // Same as a pure translation by (tx, ty) applied before t: with a = d = 2 and t.tx = 0,
    // translating by 3 gives tx = 6.
    return DAffineTransform{t.a, t.b, t.c, t.d,
                            t.a * tx + t.c * ty + t.tx,
                            t.b * tx + t.d * ty + t.ty};
}

DAffineTransform concatTransforms(const DAffineTransform& t1, const DAffineTransform& t2)
{
    return DAffineTransform{t1.a * t2.a + t1.b * t2.c,
                            t1.a * t2.b + t1.b * t2.d,
                            t1.c * t2.a + t1.d * t2.c,
                            t1.c * t2.b + t1.d * t2.d,
                            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

DAffineTransform invertTransform(const DAffineTransform& t)
{
    // g is the reciprocal of the determinant. Example: a = d = 2, tx = 6 gives g = 0.25, a = d =
    // 0.5 and tx = -3, which maps 6 back to 0.
    const double g = 1.0 / (t.a * t.d - t.b * t.c);
    return DAffineTransform{t.d * g, -t.b * g, -t.c * g, t.a * g,
                            g * (t.c * t.ty - t.d * t.tx),
                            g * (t.b * t.tx - t.a * t.ty)};
}

void transformToGLMatrix(const DAffineTransform& t, float* out)
{
    for (int i = 0; i < 16; ++i) {
        out[i] = 0.0f;
    }
    // Column-major order: entries 12 and 13 form the fourth column, which holds the translation,
    // and z passes through unchanged.
    out[0] = static_cast<float>(t.a);
    out[1] = static_cast<float>(t.b);
    out[4] = static_cast<float>(t.c);
    out[5] = static_cast<float>(t.d);
    out[10] = 1.0f;
    out[12] = static_cast<float>(t.tx);
    out[13] = static_cast<float>(t.ty);
    out[15] = 1.0f;
}

} // namespace CAKit
