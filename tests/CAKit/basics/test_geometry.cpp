/*
 * Checks that geometry values are rounded to four decimal places whenever they are built, copied,
 * converted or combined by arithmetic, with saturation for values out of range and zero for NaN.
 * It then checks rectangle queries for both corner-origin and centre-origin rects, affine
 * transform composition, inversion and column-major export, the ordering of index paths, and the
 * byte layout of colours. Most tests walk a table of cases and compare exact float results,
 * because rounded values are expected to match their decimal literals bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "CAKit/basics/CAAffineTransform.h"
#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAIndexPath.h"

using namespace CAKit;

namespace {

struct RoundCase {
    const char* what;
    float input;
    float expected;
};

// The saturated result for infinities, out-of-range values and division by zero: INT64_MAX
// ten-thousandths, as a float.
const float kSaturated = static_cast<float>(INT64_MAX) / 10000.0f;

const RoundCase kRoundCases[] = {
    {"zero", 0.0f, 0.0f},
    {"below half a step", 0.00004f, 0.0f},
    {"below half a step, negative", -0.00004f, 0.0f},
    // 0.00005f is slightly below 0.00005; only single-precision scaling
    // lands it on 0.5 and so on 0.0001.
    {"half a step", 0.00005f, 0.0001f},
    {"half a step, negative", -0.00005f, -0.0001f},
    {"half step needing float scaling", 0.00045f, 0.0005f},
    {"four places", 1.23456f, 1.2346f},
    {"four places, negative", -1.23456f, -1.2346f},
    {"already round", 42.5f, 42.5f},
    {"positive below epsilon", 1e-8f, 0.0f},
    {"exactly epsilon", FLT_EPSILON, 0.0f},
    // Beyond the 32-bit limit (214748.3647): no clamping of long tables.
    {"beyond 32-bit range", 300000.0f, 300000.0f},
    {"beyond 32-bit range, negative", -300000.0f, -300000.0f},
    {"large", 1000000.0f, 1000000.0f},
    {"beyond 64-bit range", 1e30f, kSaturated},
    {"beyond 64-bit range, negative", -1e30f, -kSaturated},
    {"infinity", std::numeric_limits<float>::infinity(), kSaturated},
    {"negative infinity", -std::numeric_limits<float>::infinity(), -kSaturated},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f},
};

} // namespace

TEST(GeometryRounding, TableOfCoordinates)
{
    for (const RoundCase& c : kRoundCases) {
        SCOPED_TRACE(c.what);
        // Rounding goes to the nearest 0.0001 with halves away from zero. For example, 1.23456 is
        // 12345.6 steps, which rounds to 12346, giving 1.2346.
        EXPECT_EQ(roundCoordinate(c.input), c.expected);

        // Every way of making or storing a value goes through the same rule.
        const DPoint p(c.input, c.input);
        // The DPoint, DExtent and setRect paths must give the same result as roundCoordinate for
        // every row, including the saturated and NaN rows.
        EXPECT_EQ(p.x, c.expected);
        EXPECT_EQ(p.y, c.expected);
        const DExtent e(c.input, c.input);
        EXPECT_EQ(e.width, c.expected);
        EXPECT_EQ(e.height, c.expected);
        DRect r;
        r.setRect(c.input, c.input, c.input, c.input);
        EXPECT_EQ(r.origin.x, c.expected);
        EXPECT_EQ(r.size.height, c.expected);
    }
}

TEST(GeometryRounding, CopiesConversionsAndArithmeticRound)
{
    DPoint raw;
    // Writing the fields directly skips rounding. The copy and the assignment below show that both
    // round what they take in, so 1.23456 becomes 1.2346 and -2.00004 becomes -2.0.
    raw.x = 1.23456f; // stored directly, unrounded
    raw.y = -2.00004f;
    const DPoint copy(raw);
    EXPECT_EQ(copy.x, 1.2346f);
    EXPECT_EQ(copy.y, -2.0f);
    DPoint assigned;
    assigned = raw;
    EXPECT_EQ(assigned.x, 1.2346f);

    DExtent fromPoint(raw);
    EXPECT_EQ(fromPoint.width, 1.2346f);
    EXPECT_EQ(fromPoint.height, -2.0f);
    DPoint fromExtent;
    fromExtent = DExtent(3.00006f, 4.0f);
    EXPECT_EQ(fromExtent.x, 3.0001f);
    EXPECT_EQ(fromExtent.y, 4.0f);

    // Arithmetic results are rounded again: 1/3 = 0.33333... becomes 0.3333, and 0.123456 becomes
    // 0.1235. Subtracting 0.00004 from 10 rounds back to 10.
    EXPECT_EQ((DPoint(1, 1) / 3.0f).x, 0.3333f);
    EXPECT_EQ((DPoint(1, 1) * 0.123456f).y, 0.1235f);
    EXPECT_EQ((DExtent(1, 1) / 3.0f).width, 0.3333f);
    EXPECT_EQ((DExtent(10, 10) - DExtent(0.00004f, 0)).width, 10.0f);

    // Division by zero saturates instead of being undefined.
    EXPECT_EQ((DPoint(1, -1) / 0.0f).x, kSaturated);
    EXPECT_EQ((DPoint(1, -1) / 0.0f).y, -kSaturated);
    // 0/0 is NaN, which rounds to 0 in the same way as the NaN table row.
    EXPECT_EQ((DPoint(0, 0) / 0.0f).x, 0.0f); // NaN
}

TEST(GeometryCompare, PointsAndExtents)
{
    struct Case {
        DPoint a, b;
        bool equal;
    };
    // Equality compares rounded values. Adding 0.00001 to 1 rounds back to 1, and 0.12344 and
    // 0.12336 both become 0.1234. 214748.5 and 214748 stay different because nothing is clamped to
    // a 32-bit range.
    const Case cases[] = {
        {DPoint(1, 2), DPoint(1, 2) + DPoint(0.00001f, 0), true},
        {DPoint(1, 2), DPoint(1.0001f, 2), false},
        {DPoint(1, 2), DPoint(1, 1.9999f), false},
        {DPoint(0.00004f, -0.00004f), DPointZero, true},
        {DPoint(0.12344f, 0), DPoint(0.12336f, 0), true},       // same after rounding
        {DPoint(214748.5f, 0), DPoint(214748.0f, 0), false},   // no 32-bit clamp
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.b.equals(c.a), c.equal);
        EXPECT_EQ(DExtent(c.a).equals(DExtent(c.b)), c.equal);
    }
}

TEST(GeometryRect, CentreOriginQueriesAndEquality)
{
    DRect centred(10, 10, 4, 6);
    centred.setIsCenter(true);
    // With the centre flag set, the origin is the centre: minX = 10 - 4/2 = 8, maxX = 12, minY =
    // 10 - 6/2 = 7 and maxY = 13.
    EXPECT_EQ(centred.getMinX(), 8.0f);
    EXPECT_EQ(centred.getMaxX(), 12.0f);
    EXPECT_EQ(centred.getMinY(), 7.0f);
    EXPECT_EQ(centred.getMaxY(), 13.0f);

    const DRect corner(8, 7, 4, 6);
    // Equality here follows the area covered. The centred rect equals the corner rect with the
    // same edges, but not a rect whose fields match and whose flag differs.
    EXPECT_TRUE(centred.equals(corner));
    EXPECT_TRUE(corner.equals(centred));
    EXPECT_FALSE(centred.equals(DRect(8, 7, 4, 6.0001f)));
    EXPECT_FALSE(centred.equals(DRect(10, 10, 4, 6))); // same fields, other flag

    // Copies carry the flag; setRect leaves it alone.
    DRect copy(centred);
    EXPECT_TRUE(copy.getIsCenter());
    DRect assigned;
    assigned = centred;
    EXPECT_TRUE(assigned.getIsCenter());
    assigned.setRect(0, 0, 2, 2);
    EXPECT_TRUE(assigned.getIsCenter());
    EXPECT_EQ(assigned.getMinX(), -1.0f);
    EXPECT_FALSE(DRectZero.getIsCenter());
}

TEST(GeometryRect, CopiesReadTheFlagThroughTheAccessor)
{
    struct AlwaysCentred : DRect {
        AlwaysCentred() : DRect(1, 2, 3, 4) {}
        // Only the accessor is overridden while the isCenter field stays false. The copy and the
        // assignment below set isCenter to true, which shows that they read getIsCenter() rather
        // than the field.
        bool getIsCenter() const override { return true; }
    };
    const AlwaysCentred source;
    EXPECT_FALSE(source.isCenter);
    const DRect copy(source);
    EXPECT_TRUE(copy.isCenter);
    DRect assigned;
    assigned = source;
    EXPECT_TRUE(assigned.isCenter);
}

TEST(GeometryRect, ContainsPointIncludesEdges)
{
    DRect centred(10, 10, 4, 6);
    centred.setIsCenter(true);
    const DRect rects[] = {DRect(8, 7, 4, 6), centred};
    struct Case {
        DPoint p;
        bool inside;
    };
    // Each edge and corner of the 8..12 by 7..13 area counts as inside, while a point 0.0001
    // beyond any edge is outside. The same rows are run against both the corner and the centred
    // rect.
    const Case cases[] = {
        {DPoint(8, 10), true},  {DPoint(12, 10), true},   {DPoint(10, 7), true},
        {DPoint(10, 13), true}, {DPoint(8, 7), true},     {DPoint(12, 13), true},
        {DPoint(10, 10), true}, {DPoint(7.9999f, 10), false}, {DPoint(12.0001f, 10), false},
        {DPoint(10, 6.9999f), false}, {DPoint(10, 13.0001f), false},
    };
    for (const DRect& r : rects) {
        for (const Case& c : cases) {
            EXPECT_EQ(r.containsPoint(c.p), c.inside)
                << "centred=" << r.getIsCenter() << " p=" << c.p.x << "," << c.p.y;
        }
    }
}

TEST(GeometryRect, IntersectsWhenTouching)
{
    const DRect base(0, 0, 10, 10);
    struct Case {
        DRect other;
        bool hits;
    };
    // Rects that only touch along an edge or at a corner count as intersecting. A gap of 0.0001 is
    // enough to separate them, and the result must be the same in both directions.
    const Case cases[] = {
        {DRect(10, 0, 5, 5), true},       // shares the right edge
        {DRect(-5, -5, 5, 5), true},      // shares one corner
        {DRect(0, 10, 10, 1), true},      // shares the bottom edge
        {DRect(2, 2, 2, 2), true},        // inside
        {DRect(-5, -5, 20, 20), true},    // around
        {DRect(10.0001f, 0, 5, 5), false},
        {DRect(0, -1.0001f, 5, 1), false},
        {DRect(0, 11, 5, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.intersectsRect(c.other), c.hits) << c.other.origin.x << "," << c.other.origin.y;
        EXPECT_EQ(c.other.intersectsRect(base), c.hits);
    }
    // The centre x of 15 with width 10 gives x from 10 to 20, which touches base at x = 10. Moving
    // the centre by 0.0001 opens a gap.
    DRect centred(15, 5, 10, 10); // spans x 10..20
    centred.setIsCenter(true);
    EXPECT_TRUE(base.intersectsRect(centred));
    centred.setRect(15.0001f, 5, 10, 10);
    EXPECT_FALSE(base.intersectsRect(centred));
}

TEST(GeometryRect, Inflate)
{
    DRect corner(0, 0, 10, 10);
    // A corner rect grows on all sides: the origin moves by -2 and the size grows by 4. A centred
    // rect keeps its origin, and its size grows by 2 per unit.
    corner.inflateRect(2);
    EXPECT_TRUE(corner.equals(DRect(-2, -2, 14, 14)));
    EXPECT_EQ(corner.origin.x, -2.0f);
    EXPECT_EQ(corner.size.width, 14.0f);

    DRect centred(10, 10, 4, 6);
    centred.setIsCenter(true);
    centred.inflateRect(1);
    EXPECT_EQ(centred.origin.x, 10.0f);
    EXPECT_EQ(centred.origin.y, 10.0f);
    EXPECT_EQ(centred.size.width, 6.0f);
    EXPECT_EQ(centred.size.height, 8.0f);

    // Inflating stores directly, without the four-place rounding.
    DRect fine(0, 0, 1, 1);
    // The result 1.00002 would round to 1.0 under the four-place rule, so a width other than 1.0
    // shows that inflateRect stores its result directly.
    fine.inflateRect(0.00001f);
    EXPECT_NE(fine.size.width, 1.0f);
}

TEST(GeometryPoint, DistanceAndNormalize)
{
    EXPECT_EQ(pointDistance(DPoint(3, 4), DPointZero), 5.0f);
    // The differences are 3 and 4, so the distance is 5, as for (3,4) from the origin.
    EXPECT_EQ(pointDistance(DPoint(-1, -1), DPoint(2, 3)), 5.0f);

    // A zero vector has no direction, and pointNormalize returns the unit x vector for it.
    const DPoint unitX = pointNormalize(DPointZero);
    EXPECT_EQ(unitX.x, 1.0f);
    EXPECT_EQ(unitX.y, 0.0f);
    const DPoint n = pointNormalize(DPoint(3, 4));
    EXPECT_EQ(n.x, 0.6f);
    EXPECT_EQ(n.y, 0.8f);
    EXPECT_TRUE(pointNormalize(DPoint(0, -7)).equals(DPoint(0, -1)));
}

TEST(GeometryTransform, MapsConcatenatesAndInverts)
{
    const DAffineTransform translate = makeTransform(1, 0, 0, 1, 10, 0);
    const DAffineTransform scale = makeTransform(2, 0, 0, 2, 0, 0);

    // t1 first, then t2.
    const DPoint p = transformPoint(DPoint(1, 1), concatTransforms(translate, scale));
    EXPECT_EQ(p.x, 22.0f);
    EXPECT_EQ(p.y, 2.0f);
    const DPoint q = transformPoint(DPoint(1, 1), concatTransforms(scale, translate));
    EXPECT_EQ(q.x, 12.0f);

    // Translation in the transform's own (scaled) space.
    const DAffineTransform moved = translateTransform(scale, 3, 4);
    EXPECT_EQ(moved.tx, 6.0);
    EXPECT_EQ(moved.ty, 8.0);
    EXPECT_EQ(moved.a, 2.0);

    // A quarter turn: (x, y) -> (-y, x) with a = d = 0, b = 1, c = -1.
    const DAffineTransform turn = makeTransform(0, 1, -1, 0, 5, 0);
    // The mapping is x' = a*x + c*y + tx = 0 - 3 + 5 = 2 and y' = b*x + d*y + ty = 2 + 0 + 0 = 2.
    // The extent drops the translation, so (2,3) maps to (-3,2).
    const DPoint r = transformPoint(DPoint(2, 3), turn);
    EXPECT_EQ(r.x, 2.0f);
    EXPECT_EQ(r.y, 2.0f);
    const DExtent e = transformExtent(DExtent(2, 3), turn); // no translation
    EXPECT_EQ(e.width, -3.0f);
    EXPECT_EQ(e.height, 2.0f);

    const DAffineTransform mixed = makeTransform(2, 1, -1, 3, 7, -4);
    // A transform combined with its inverse should give the identity, within 1e-12 per entry.
    const DAffineTransform round = concatTransforms(mixed, invertTransform(mixed));
    const double expected[6] = {1, 0, 0, 1, 0, 0};
    const double got[6] = {round.a, round.b, round.c, round.d, round.tx, round.ty};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    }

    // Mapped points are not rounded to four places.
    const DPoint fine = transformPoint(DPoint(1, 0), makeTransform(1.00001, 0, 0, 1, 0, 0));
    EXPECT_EQ(fine.x, 1.00001f);
    EXPECT_EQ(identityTransform().a, DAffineTransformIdentity.a);
    EXPECT_EQ(identityTransform().d, 1.0);
}

TEST(GeometryTransform, GLMatrixIsColumnMajor)
{
    float m[16];
    // The 99 fill would show up in any slot the conversion left unwritten. The expected layout has
    // columns (a,b,0,0), (c,d,0,0), (0,0,1,0) and (tx,ty,0,1).
    std::fill(m, m + 16, 99.0f);
    transformToGLMatrix(makeTransform(1, 2, 3, 4, 5, 6), m);
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], expected[i]) << i;
    }
}

TEST(IndexPath, LexicographicOrderWithNoPathLast)
{
    std::vector<CAIndexPath2E> paths = {
        CAIndexPath2E(), CAIndexPath2E(1, 0), CAIndexPath2E(0, 5), CAIndexPath2E(0xFFFFFFFEu, 7),
        CAIndexPath2E(0, 0), CAIndexPath2E(1, 3),
    };
    // Paths sort by section and then by row. The default path, with both fields at 4294967295,
    // sorts after every other path and compares equal to CAIndexPath2EZero.
    std::sort(paths.begin(), paths.end());
    const std::vector<CAIndexPath2E> sorted = {
        CAIndexPath2E(0, 0), CAIndexPath2E(0, 5), CAIndexPath2E(1, 0), CAIndexPath2E(1, 3),
        CAIndexPath2E(0xFFFFFFFEu, 7), CAIndexPath2EZero,
    };
    EXPECT_EQ(paths, sorted);
    EXPECT_TRUE(CAIndexPath2E(0, 5) < CAIndexPath2E(1, 0));
    EXPECT_FALSE(CAIndexPath2E(1, 0) < CAIndexPath2E(1, 0));
    EXPECT_TRUE(CAIndexPath2E(0, 1) != CAIndexPath2E(0, 2));
    EXPECT_TRUE(CAIndexPath2E(1, 1) != CAIndexPath2E(2, 1));
    EXPECT_FALSE(CAIndexPath2E(3, 4) != CAIndexPath2E(3, 4));
    EXPECT_EQ(CAIndexPath2E().section, 4294967295u);
    EXPECT_EQ(CAIndexPath2E().row, 4294967295u);

    std::map<CAIndexPath3E, int> cells;
    cells[CAIndexPath3E()] = 0;
    cells[CAIndexPath3E(0, 1, 0)] = 3;
    cells[CAIndexPath3E(0, 0, 9)] = 2;
    cells[CAIndexPath3E(0, 0, 1)] = 1;
    cells[CAIndexPath3E(2, 0, 0)] = 4;
    // Assigning the same key again overwrites its value, so the map keeps five entries. Iteration
    // runs (0,0,1), (0,0,9), (0,1,0), (2,0,0) and then the default path.
    cells[CAIndexPath3E(0, 0, 1)] = 1; // same key again
    std::vector<int> order;
    for (const auto& entry : cells) {
        order.push_back(entry.second);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_TRUE(CAIndexPath3E(0, 0, 1) != CAIndexPath3E(0, 0, 2));
    EXPECT_FALSE(CAIndexPath3E(1, 2, 3) != CAIndexPath3E(1, 2, 3));
    // CAIndexPath3EZero does not sort before a path whose first two fields are at their maximum
    // and whose last field is one below it.
    EXPECT_FALSE(CAIndexPath3EZero < CAIndexPath3E(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu));
}

TEST(Colour, MakersKeepValuesInMemoryOrder)
{
    const CAColorRGBA8 c = makeColorRGBA8(1, 2, 3, 255);
    std::uint8_t bytes[4];
    static_assert(sizeof(CAColorRGBA8) == 4, "four bytes");
    // Copying the struct's bytes shows that r, g, b and a are laid out in that order. The float
    // maker keeps values outside 0..1 as they are.
    std::memcpy(bytes, &c, sizeof(bytes));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 255);

    const CAColorRGBAF f = makeColorRGBAF(0.1f, 0.2f, 0.3f, 1.5f); // unchanged, not clamped
    EXPECT_EQ(f.r, 0.1f);
    EXPECT_EQ(f.a, 1.5f);
}
