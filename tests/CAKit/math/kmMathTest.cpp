/*
 * Checks the kmMath helpers against hand-worked results: column-major 4x4 products (including an
 * output that aliases an operand), inversion and its refusal of singular input, projection and
 * look-at matrices, vector arithmetic and the self-assignment message. Every matrix is compared
 * element by element through expectMat4Near, with the sixteen expected floats written in storage
 * order, so elements 12 to 14 hold the translation. makeMat4 lets a test write a matrix literal in
 * that same order.
 */
#include "CAKit/math/kmMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace CAKit;

namespace {

// Checks all sixteen entries and tags each failure with its index, so one call reports every wrong
// element instead of stopping at the first; a tolerance of 0 demands exact equality.
void expectMat4Near(const kmMat4& actual, const float (&expected)[16], float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual.mat[i], expected[i], tolerance) << "element " << i;
    }
}

kmMat4 makeMat4(const float (&values)[16])
{
    kmMat4 m;
    // Copies the literal straight into the array, so the values are read in the same column order
    // the library stores them in.
    std::memcpy(m.mat, values, sizeof(m.mat));
    return m;
}

} // namespace

TEST(kmMath, MultiplyIsColumnMajorAndAllowsAliasing)
{
    kmMat4 t;
    kmMat4 s;
    kmMat4Translation(&t, 10.0f, 20.0f, 30.0f);
    kmMat4Identity(&s);
    s.mat[0] = 2.0f;
    s.mat[5] = 3.0f;
    s.mat[10] = 4.0f;

    // translate x scale: scales first, then translates.
    kmMat4 ts;
    // ts = t * s applied to the point (1,1,1): the scale gives (2,3,4), then the translation adds
    // (10,20,30), giving the (12,23,34) checked further down.
    kmMat4Multiply(&ts, &t, &s);
    expectMat4Near(ts, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1});

    // scale x translate: the translation is scaled too.
    kmMat4Multiply(&t, &s, &t); // out aliases b
    // In s * t the translation column is multiplied by the diagonal: 10*2, 20*3, 30*4 = 20, 60,
    // 120. Using t as both output and second operand checks that writing the result does not
    // corrupt the input still being read.
    expectMat4Near(t, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 20, 60, 120, 1});

    kmVec3 p = {1.0f, 1.0f, 1.0f};
    kmVec3 out;
    kmVec3TransformCoord(&out, &p, &ts);
    EXPECT_FLOAT_EQ(out.x, 12.0f);
    EXPECT_FLOAT_EQ(out.y, 23.0f);
    EXPECT_FLOAT_EQ(out.z, 34.0f);
}

TEST(kmMath, InverseUndoesTheMatrixAndRefusesSingularOnes)
{
    const kmMat4 m = makeMat4({2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -2, 7, 1});
    kmMat4 inv;
    // ASSERT stops the test here, because multiplying by an inverse that was never produced would
    // be meaningless.
    ASSERT_NE(kmMat4Inverse(&inv, &m), nullptr);
    kmMat4 product;
    kmMat4Multiply(&product, &m, &inv);
    expectMat4Near(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    // A zero column: every pivot search ends on 0.
    const kmMat4 singular = makeMat4({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12});
    // Filled with 7s so the loop below can tell that a refused inverse leaves its output
    // untouched.
    kmMat4 untouched = makeMat4({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    EXPECT_EQ(kmMat4Inverse(&untouched, &singular), nullptr);
    for (float v : untouched.mat)
    {
        EXPECT_EQ(v, 7.0f);
    }

    // Needs row exchanges (zero on the diagonal).
    const kmMat4 swap = makeMat4({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    // The permutation swaps axes 0 with 1 and 2 with 3, so it is its own inverse and the expected
    // result equals the input; every diagonal entry is 0, so inversion succeeds only if rows are
    // exchanged.
    ASSERT_NE(kmMat4Inverse(&inv, &swap), nullptr);
    expectMat4Near(inv, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
}

TEST(kmMath, ProjectionsOfKnownValues)
{
    struct Case {
        const char* name;
        kmMat4 m;
        float expected[16];
    };
    kmMat4 persp;
    // With fov 90, aspect 2, near 1, far 3: element 10 is (far+near)/(near-far) = 4/-2 = -2,
    // element 14 is 2*far*near/(near-far) = 6/-2 = -3, and element 11 is -1 so that w carries -z.
    ASSERT_NE(kmMat4PerspectiveProjection(&persp, 90.0f, 2.0f, 1.0f, 3.0f), nullptr);
    kmMat4 ortho;
    // Over 0..640 by 0..1136 the scales are 2/width and 2/height, and the offsets
    // -(right+left)/(right-left) are -1. Near and far of -1..1 give a z scale of -1 and a z offset
    // of 0.
    kmMat4OrthographicProjection(&ortho, 0.0f, 640.0f, 0.0f, 1136.0f, -1.0f, 1.0f);
    kmMat4 look;
    const kmVec3 eye = {320.0f, 568.0f, 491.1f};
    const kmVec3 centre = {320.0f, 568.0f, 0.0f};
    const kmVec3 up = {0.0f, 1.0f, 0.0f};
    // The eye sits straight above the centre, looking down -z with +y up, so there is no rotation
    // and the result is a translation by minus the eye.
    kmMat4LookAt(&look, &eye, &centre, &up);
    // cot(45 deg) with the 0.017453 factor.
    const float cot = std::cos(45.0f * 0.017453f) / std::sin(45.0f * 0.017453f);
    const Case cases[] = {
        {"perspective 90 deg, aspect 2, near 1, far 3", persp,
         {cot / 2, 0, 0, 0, 0, cot, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
        {"orthographic over the window", ortho,
         {2.0f / 640, 0, 0, 0, 0, 2.0f / 1136, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1}},
        {"look at the window centre", look, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -320, -568, -491.1f, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A tolerance of 1e-4 instead of the default, because entries such as 2/1136 and -491.1
        // carry more float rounding.
        expectMat4Near(c.m, c.expected, 1e-4f);
    }
}

TEST(kmMath, PerspectiveRefusesDegenerateArguments)
{
    kmMat4 m;
    // Zero aspect, equal near and far, and zero field of view each put a zero into a denominator
    // of the formulas above, and each call returns nullptr.
    EXPECT_EQ(kmMat4PerspectiveProjection(&m, 60.0f, 0.0f, 0.1f, 100.0f), nullptr);
    EXPECT_EQ(kmMat4PerspectiveProjection(&m, 60.0f, 1.5f, 5.0f, 5.0f), nullptr);
    EXPECT_EQ(kmMat4PerspectiveProjection(&m, 0.0f, 1.5f, 0.1f, 100.0f), nullptr);
}

TEST(kmMath, VectorsOfKnownValues)
{
    kmVec3 a;
    kmVec3 b;
    kmVec3 r;
    kmVec3Fill(&a, 3.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(kmVec3Length(&a), 5.0f);
    // A 3-4-5 triangle: dividing by the length 5 gives 0.6 and 0.8.
    kmVec3Normalize(&r, &a);
    EXPECT_FLOAT_EQ(r.x, 0.6f);
    EXPECT_FLOAT_EQ(r.y, 0.8f);
    kmVec3Fill(&a, 1.0f, 0.0f, 0.0f);
    kmVec3Fill(&b, 0.0f, 1.0f, 0.0f);
    kmVec3Cross(&r, &a, &b);
    EXPECT_FLOAT_EQ(r.z, 1.0f);
    kmVec3Subtract(&r, &a, &b);
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_FLOAT_EQ(r.y, -1.0f);

    // A perspective point divides by w.
    kmMat4 m;
    kmMat4Identity(&m);
    // Setting element 15 to 2 makes the transformed w equal 2, and the coordinate transform
    // divides by it: (4,6,8) becomes (2,3,4).
    m.mat[15] = 2.0f;
    kmVec3Fill(&a, 4.0f, 6.0f, 8.0f);
    kmVec3TransformCoord(&r, &a, &m);
    EXPECT_FLOAT_EQ(r.x, 2.0f);
    EXPECT_FLOAT_EQ(r.y, 3.0f);
    EXPECT_FLOAT_EQ(r.z, 4.0f);

    kmVec4 v;
    kmVec4 w;
    kmVec4Fill(&v, 1.0f, 2.0f, 3.0f, 1.0f);
    kmMat4Translation(&m, 1.0f, 1.0f, 1.0f);
    // Unlike TransformCoord, this keeps w: with w = 1 the translation adds 1 to each component,
    // turning (1,2,3,1) into (2,3,4,1).
    kmVec4Transform(&w, &v, &m);
    EXPECT_FLOAT_EQ(w.x, 2.0f);
    EXPECT_FLOAT_EQ(w.z, 4.0f);
    EXPECT_FLOAT_EQ(w.w, 1.0f);

    EXPECT_FLOAT_EQ(kmSQR(3.0f), 9.0f);
    // The conversion uses the fixed factor 0.017453, so the expected value is computed with the
    // same factor.
    EXPECT_FLOAT_EQ(kmDegreesToRadians(180.0f), 180.0f * 0.017453f);
}

TEST(kmMath, SelfAssignmentCopiesNothingAndIsLogged)
{
    kmMat4 m;
    kmMat4Translation(&m, 1.0f, 2.0f, 3.0f);
    ::testing::internal::CaptureStdout();
    // Self-assignment returns the destination, prints the message on stdout and leaves every
    // element exactly as it was (tolerance 0).
    EXPECT_EQ(kmMat4Assign(&m, &m), &m);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("CAKit: You have tried to self-assign!!"), std::string::npos) << output;
    expectMat4Near(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0.0f);

    kmMat4 copy;
    kmMat4Identity(&copy);
    // An ordinary assignment returns the destination and copies every element exactly.
    EXPECT_EQ(kmMat4Assign(&copy, &m), &copy);
    expectMat4Near(copy, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0.0f);
}
