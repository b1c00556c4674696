/*
 * Provides single-precision vector and column-major 4x4 matrix operations: fill, copy, length,
 * normalise, cross product, point transform, multiply, invert, and building translation,
 * perspective, orthographic and look-at matrices. Most functions compute into a local and copy to
 * out last, so out may also be an input. kmMat4LookAt combines the vector helpers with
 * kmMat4Translation and kmMat4Multiply. kmFatal ends the process for callers that cannot continue.
 */
#include "CAKit/math/kmMath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CAKit/basics/CALog.h"

namespace CAKit {

void kmFatal(const char* message)
{
    // Flushing stdout first keeps earlier normal output ahead of the fatal message when both reach
    // the same terminal.
    std::fflush(stdout);
    logMessageTo(stderr, "%s", message);
    std::fflush(stderr);
    std::abort();
}

kmVec3* kmVec3Fill(kmVec3* out, kmScalar x, kmScalar y, kmScalar z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

kmVec3* kmVec3Assign(kmVec3* out, const kmVec3* in)
{
    if (out != in)
    {
        *out = *in;
    }
    return out;
}

kmScalar kmVec3Length(const kmVec3* v)
{
    return std::sqrt(kmSQR(v->x) + kmSQR(v->y) + kmSQR(v->z));
}

kmVec3* kmVec3Normalize(kmVec3* out, const kmVec3* in)
{
    // Multiplies by the reciprocal of the length; e.g. (3, 0, 4) has length 5 and becomes (0.6, 0,
    // 0.8).
    const kmScalar l = 1.0f / kmVec3Length(in);
    kmVec3 v = {in->x * l, in->y * l, in->z * l};
    *out = v;
    return out;
}

kmVec3* kmVec3Cross(kmVec3* out, const kmVec3* a, const kmVec3* b)
{
    kmVec3 v = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = v;
    return out;
}

kmVec3* kmVec3Subtract(kmVec3* out, const kmVec3* a, const kmVec3* b)
{
    kmVec3 v = {a->x - b->x, a->y - b->y, a->z - b->z};
    *out = v;
    return out;
}

kmVec3* kmVec3TransformCoord(kmVec3* out, const kmVec3* v, const kmMat4* m)
{
    kmVec4 in;
    kmVec4 t;
    // Using w = 1 makes the translation column apply. Dividing by the resulting w is the
    // perspective divide; for an affine matrix w stays 1.
    kmVec4Fill(&in, v->x, v->y, v->z, 1.0f);
    kmVec4Transform(&t, &in, m);
    return kmVec3Fill(out, t.x / t.w, t.y / t.w, t.z / t.w);
}

kmVec4* kmVec4Fill(kmVec4* out, kmScalar x, kmScalar y, kmScalar z, kmScalar w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

kmVec4* kmVec4Transform(kmVec4* out, const kmVec4* v, const kmMat4* m)
{
    const kmScalar* a = m->mat;
    kmVec4 r;
    // Element (row, col) sits at a[col * 4 + row], so each component is a matrix row, read with
    // stride 4, dotted with v. Building r first lets out be v.
    r.x = v->x * a[0] + v->y * a[4] + v->z * a[8] + v->w * a[12];
    r.y = v->x * a[1] + v->y * a[5] + v->z * a[9] + v->w * a[13];
    r.z = v->x * a[2] + v->y * a[6] + v->z * a[10] + v->w * a[14];
    r.w = v->x * a[3] + v->y * a[7] + v->z * a[11] + v->w * a[15];
    *out = r;
    return out;
}

kmMat4* kmMat4Identity(kmMat4* out)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

kmMat4* kmMat4Assign(kmMat4* out, const kmMat4* in)
{
    if (out == in)
    {
        // Nothing to copy: report the slip once and carry on.
        static bool s_reported = false;
        if (!s_reported)
        {
            s_reported = true;
            logMessage("You have tried to self-assign!!");
        }
        return out;
    }
    std::memcpy(out->mat, in->mat, sizeof(out->mat));
    return out;
}

kmMat4* kmMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b)
{
    kmScalar r[16];
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            kmScalar s = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                // Element (row, col) is the sum over k of a(row, k) times b(k, col). Collecting
                // into r keeps a and b intact when out aliases one of them.
                s += a->mat[k * 4 + row] * b->mat[col * 4 + k];
            }
            r[col * 4 + row] = s;
        }
    }
    std::memcpy(out->mat, r, sizeof(r));
    return out;
}

namespace {

// Inverts the 4x4 matrix a in place (Gauss-Jordan, full pivoting). False
// when a pivot is 0; a is then left in an undefined state.
bool gaussJordanInvert(kmScalar a[16])
{
    int indxc[4];
    int indxr[4];
    int ipiv[4] = {0, 0, 0, 0};
    // at(r, c) is element row r, column c of the column-major array.
    auto at = [&a](int r, int c) -> kmScalar& { return a[c * 4 + r]; };
    for (int i = 0; i < 4; ++i)
    {
        kmScalar big = 0.0f;
        int irow = 0;
        int icol = 0;
        // Finds the largest absolute value among rows and columns not yet pivoted (ipiv 0).
        // Starting from big = 0 with >= means some element is always picked, even a zero one,
        // which the check below then rejects.
        for (int j = 0; j < 4; ++j)
        {
            if (ipiv[j] != 1)
            {
                for (int k = 0; k < 4; ++k)
                {
                    if (ipiv[k] == 0 && std::fabs(at(j, k)) >= big)
                    {
                        big = std::fabs(at(j, k));
                        irow = j;
                        icol = k;
                    }
                }
            }
        }
        ++ipiv[icol];
        // The row swap puts the pivot on the diagonal at (icol, icol). indxr and indxc record it
        // so it can be undone at the end.
        if (irow != icol)
        {
            for (int l = 0; l < 4; ++l)
            {
                kmScalar t = at(irow, l);
                at(irow, l) = at(icol, l);
                at(icol, l) = t;
            }
        }
        indxr[i] = irow;
        indxc[i] = icol;
        if (at(icol, icol) == 0.0f)
        {
            return false;
        }
        const kmScalar pivinv = 1.0f / at(icol, icol);
        // Setting the pivot to 1 before scaling its row leaves 1 / pivot there, building the
        // inverse in the same array; the elimination below does the same with the zeroed column.
        at(icol, icol) = 1.0f;
        for (int l = 0; l < 4; ++l)
        {
            at(icol, l) *= pivinv;
        }
        for (int ll = 0; ll < 4; ++ll)
        {
            if (ll != icol)
            {
                const kmScalar dum = at(ll, icol);
                at(ll, icol) = 0.0f;
                for (int l = 0; l < 4; ++l)
                {
                    at(ll, l) -= at(icol, l) * dum;
                }
            }
        }
    }
    // Undoes the row swaps as column swaps, in reverse order, to put the inverse's columns back in
    // place.
    for (int l = 3; l >= 0; --l)
    {
        if (indxr[l] != indxc[l])
        {
            for (int k = 0; k < 4; ++k)
            {
                kmScalar t = at(k, indxr[l]);
                at(k, indxr[l]) = at(k, indxc[l]);
                at(k, indxc[l]) = t;
            }
        }
    }
    return true;
}

} // namespace

kmMat4* kmMat4Inverse(kmMat4* out, const kmMat4* m)
{
    kmScalar work[16];
    // Inverting a copy leaves out untouched when a pivot is 0, and lets out be m.
    std::memcpy(work, m->mat, sizeof(work));
    if (!gaussJordanInvert(work))
    {
        return nullptr;
    }
    std::memcpy(out->mat, work, sizeof(work));
    return out;
}

kmMat4* kmMat4Translation(kmMat4* out, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* out, kmScalar fovY, kmScalar aspect, kmScalar zNear,
                                    kmScalar zFar)
{
    // Half the field of view in radians. E.g. fovY 90 gives 45 degrees and cotangent 1, so mat[0]
    // = 1 / aspect and mat[5] = 1.
    const kmScalar r = kmDegreesToRadians(fovY / 2.0f);
    const kmScalar deltaZ = zFar - zNear;
    const kmScalar s = std::sin(r);
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f)
    {
        return nullptr;
    }
    const kmScalar cotangent = std::cos(r) / s;
    kmMat4Identity(out);
    out->mat[0] = cotangent / aspect;
    out->mat[5] = cotangent;
    out->mat[10] = -(zFar + zNear) / deltaZ;
    // -1 at row 3, column 2 copies -z into w for the perspective divide; mat[15] = 0 drops the
    // input w.
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / deltaZ;
    out->mat[15] = 0.0f;
    return out;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* out, kmScalar left, kmScalar right, kmScalar bottom,
                                     kmScalar top, kmScalar nearVal, kmScalar farVal)
{
    // Maps left..right onto -1..1. E.g. left 0, right 100 gives scale 0.02 and tx -1, so x = 0
    // becomes -1 and x = 100 becomes 1.
    const kmScalar tx = -((right + left) / (right - left));
    const kmScalar ty = -((top + bottom) / (top - bottom));
    const kmScalar tz = -((farVal + nearVal) / (farVal - nearVal));
    kmMat4Identity(out);
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    out->mat[10] = -2.0f / (farVal - nearVal);
    out->mat[12] = tx;
    out->mat[13] = ty;
    out->mat[14] = tz;
    return out;
}

kmMat4* kmMat4LookAt(kmMat4* out, const kmVec3* eye, const kmVec3* centre, const kmVec3* up)
{
    kmVec3 f;
    kmVec3 upN;
    kmVec3 s;
    kmVec3 u;
    kmVec3Subtract(&f, centre, eye);
    kmVec3Normalize(&f, &f);
    kmVec3Assign(&upN, up);
    kmVec3Normalize(&upN, &upN);
    kmVec3Cross(&s, &f, &upN);
    kmVec3Normalize(&s, &s);
    // Recomputing up as s x f makes the three axes perpendicular even when the given up is not
    // perpendicular to the view direction.
    kmVec3Cross(&u, &s, &f);

    kmMat4 view;
    kmMat4Identity(&view);
    // Indices 0, 4 and 8 (then 1, 5, 9 and 2, 6, 10) are a row, so s, u and -f become the rows of
    // the rotation.
    view.mat[0] = s.x;
    view.mat[4] = s.y;
    view.mat[8] = s.z;
    view.mat[1] = u.x;
    view.mat[5] = u.y;
    view.mat[9] = u.z;
    view.mat[2] = -f.x;
    view.mat[6] = -f.y;
    view.mat[10] = -f.z;

    kmMat4 translate;
    kmMat4Translation(&translate, -eye->x, -eye->y, -eye->z);
    // view x translate applies the translation first, moving the eye to the origin, then rotates.
    return kmMat4Multiply(out, &view, &translate);
}

} // namespace CAKit
