// The built-in images of the bundle (drawn by zj_imagegen at build time),
// read the way the widgets read them: through the file utilities and
// CAImage's decoder. Each must decode at the size the widgets lay out with;
// a nine-slice image must have a middle band that stretches without
// changing its look; shapes must have ink where the widgets expect it and
// clear corners where a panel's stencil or a rounded button needs them.

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "tests/resources/image_test_support.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// What one pixel must look like: its alpha in [minAlpha, maxAlpha] and,
// when r >= 0, its colour within 3 of (r, g, b).
struct Probe {
    int x, y;
    int minAlpha, maxAlpha;
    int r = -1, g = -1, b = -1;
};

Probe clear(int x, int y) { return Probe{x, y, 0, 0}; }
Probe ink(int x, int y) { return Probe{x, y, 200, 255}; }
Probe ink(int x, int y, int r, int g, int b) { return Probe{x, y, 200, 255, r, g, b}; }
Probe faint(int x, int y, int minAlpha, int maxAlpha, int r, int g, int b)
{
    return Probe{x, y, minAlpha, maxAlpha, r, g, b};
}

enum class Kind { Plain, NineSlice };

struct Insets {
    float x, y, w, h; // all zero: the middle third, as the nine-slice view takes it
};

struct ImageCase {
    const char* name;
    int width, height;
    Kind kind;
    Insets insets;
    std::vector<Probe> probes;
    // The spinner: spoke alphas must fall going counter-clockwise from the
    // top, so that a clockwise turn leads with the solid spoke.
    bool spinner = false;
};

const int kAccent[3] = {46, 192, 255};
const int kShopRed[3] = {205, 20, 28};
const int kSelection[3] = {60, 120, 240};

std::vector<Probe> cornersClear(int w, int h)
{
    return {clear(0, 0), clear(w - 1, 0), clear(0, h - 1), clear(w - 1, h - 1)};
}

std::vector<Probe> join(std::vector<Probe> a, const std::vector<Probe>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Insets kThirds{0, 0, 0, 0};

const std::vector<ImageCase>& imageCases()
{
    static const std::vector<ImageCase> cases = {
        // Buttons: white face with an accent border at rest, filled otherwise.
        {"btn_square_normal.png", 24, 24, Kind::NineSlice, kThirds,
         join(cornersClear(24, 24), {ink(12, 12, 255, 255, 255), ink(12, 0, kAccent[0], kAccent[1], kAccent[2]),
                                     ink(0, 12, kAccent[0], kAccent[1], kAccent[2])})},
        {"btn_square_highlighted.png", 24, 24, Kind::NineSlice, kThirds,
         join(cornersClear(24, 24), {ink(12, 12, 24, 158, 222), ink(12, 0, 24, 158, 222)})},
        {"btn_square_disabled.png", 24, 24, Kind::NineSlice, kThirds,
         join(cornersClear(24, 24), {ink(12, 12, 200, 200, 200)})},
        {"btn_square_selected.png", 24, 24, Kind::NineSlice, kThirds,
         join(cornersClear(24, 24), {ink(12, 12, kAccent[0], kAccent[1], kAccent[2])})},
        {"btn_rounded_normal.png", 48, 48, Kind::NineSlice, kThirds,
         join(cornersClear(48, 48), {clear(2, 2), ink(24, 24, 255, 255, 255),
                                     ink(24, 47, kAccent[0], kAccent[1], kAccent[2])})},
        {"btn_rounded_highlighted.png", 48, 48, Kind::NineSlice, kThirds,
         join(cornersClear(48, 48), {ink(24, 24, 24, 158, 222)})},
        {"btn_rounded_disabled.png", 48, 48, Kind::NineSlice, kThirds,
         join(cornersClear(48, 48), {ink(24, 24, 200, 200, 200)})},
        {"btn_rounded_selected.png", 48, 48, Kind::NineSlice, kThirds,
         join(cornersClear(48, 48), {ink(24, 24, kAccent[0], kAccent[1], kAccent[2])})},
        // Alert panel (also the panel's stencil) and its pressed bottom buttons.
        {"alert_back.png", 48, 48, Kind::NineSlice, kThirds,
         join(cornersClear(48, 48), {clear(2, 2), ink(24, 24, 255, 255, 255), ink(24, 0), ink(0, 24)})},
        {"alert_back_bottom.png", 48, 48, Kind::NineSlice, kThirds,
         {faint(0, 0, 220, 230, 226, 226, 226), faint(47, 0, 220, 230, 226, 226, 226), clear(0, 47), clear(47, 47),
          faint(24, 24, 220, 230, 226, 226, 226)}},
        {"alert_back_bottom_left.png", 48, 48, Kind::NineSlice, kThirds,
         {faint(0, 0, 220, 230, 226, 226, 226), faint(47, 0, 220, 230, 226, 226, 226), clear(0, 47),
          faint(47, 47, 220, 230, 226, 226, 226)}},
        {"alert_back_bottom_right.png", 48, 48, Kind::NineSlice, kThirds,
         {faint(0, 0, 220, 230, 226, 226, 226), faint(47, 0, 220, 230, 226, 226, 226),
          faint(0, 47, 220, 230, 226, 226, 226), clear(47, 47)}},
        {"textField_bg.png", 30, 30, Kind::NineSlice, kThirds,
         join(cornersClear(30, 30), {ink(15, 15, 255, 255, 255), ink(15, 0, 204, 204, 204)})},
        {"indicator.png", 9, 9, Kind::NineSlice, kThirds,
         join(cornersClear(9, 9), {faint(4, 4, 100, 130, 0, 0, 0)})},
        // Bars: flat, a line along the edge away from the screen's content.
        {"navigation_bg.png", 12, 12, Kind::NineSlice, kThirds,
         {ink(0, 0, kAccent[0], kAccent[1], kAccent[2]), ink(6, 6, kAccent[0], kAccent[1], kAccent[2]),
          ink(6, 11, 20, 150, 210)}},
        {"tabBar_bg.png", 12, 12, Kind::NineSlice, kThirds,
         {ink(6, 0, 70, 70, 76), ink(6, 6, 40, 40, 44), ink(11, 11, 40, 40, 44)}},
        {"tabBar_selected_bg.png", 12, 12, Kind::NineSlice, kThirds,
         {faint(0, 0, 20, 40, 255, 255, 255), faint(6, 6, 20, 40, 255, 255, 255)}},
        {"tabBar_selected_indicator.png", 16, 8, Kind::NineSlice, Insets{7, 3, 2, 2},
         {ink(8, 4, kAccent[0], kAccent[1], kAccent[2]), ink(0, 7), ink(15, 7)}},
        // The badge stretches the middle column of its disc into a pill.
        {"bg_badge.png", 46, 46, Kind::NineSlice, Insets{22.5f, 22.5f, 1, 1},
         join(cornersClear(46, 46),
              {ink(23, 23, kShopRed[0], kShopRed[1], kShopRed[2]), ink(23, 0, 255, 255, 255), clear(4, 4)})},

        // Plain images.
        {"btn_left_white.png", 26, 42, Kind::Plain, kThirds,
         {ink(7, 20, 255, 255, 255), ink(18, 6), ink(18, 36), clear(20, 21), clear(0, 0), clear(25, 41)}},
        // Header arrow: head at the bottom (pull down); footer arrow: head at the top.
        {"grayArrow_header.png", 24, 64, Kind::Plain, kThirds,
         {ink(11, 58, 166, 166, 166), ink(11, 30), ink(4, 51), ink(19, 51), clear(4, 12), clear(19, 12), clear(11, 0)}},
        {"grayArrow_footer.png", 24, 64, Kind::Plain, kThirds,
         {ink(11, 5, 166, 166, 166), ink(11, 30), ink(4, 12), ink(19, 12), clear(4, 51), clear(19, 51), clear(11, 63)}},
        {"loading_write.png", 68, 68, Kind::Plain, kThirds,
         join(cornersClear(68, 68), {clear(34, 34), ink(33, 10, 255, 255, 255)}), true},
        {"loading_black.png", 68, 68, Kind::Plain, kThirds,
         join(cornersClear(68, 68), {clear(34, 34), ink(33, 10, 70, 70, 74)}), true},
        // Page dots: white, for the control's tints.
        {"page_n.png", 14, 14, Kind::Plain, kThirds, {ink(7, 7, 255, 255, 255), clear(0, 0), clear(0, 7)}},
        {"page_h.png", 14, 14, Kind::Plain, kThirds, {ink(7, 7, 255, 255, 255), clear(0, 0), ink(0, 7)}},
        {"page_round_n.png", 14, 14, Kind::Plain, kThirds, {clear(7, 7), ink(7, 1, 255, 255, 255), clear(0, 0)}},
        {"page_round_h.png", 14, 14, Kind::Plain, kThirds, {ink(7, 7, 255, 255, 255), ink(7, 1), clear(0, 0)}},
        {"page_rect_n.png", 14, 14, Kind::Plain, kThirds, {ink(7, 7, 255, 255, 255), clear(7, 3), clear(0, 7)}},
        {"page_rect_h.png", 14, 14, Kind::Plain, kThirds, {ink(7, 7, 255, 255, 255), clear(7, 3), ink(0, 7)}},
        // Switch: fixed 102 x 56 tracks, 56 x 56 thumb.
        {"switch_on.png", 102, 56, Kind::Plain, kThirds,
         join(cornersClear(102, 56), {ink(51, 28, kAccent[0], kAccent[1], kAccent[2]), ink(51, 0), ink(0, 28)})},
        {"switch_off.png", 102, 56, Kind::Plain, kThirds,
         join(cornersClear(102, 56), {ink(51, 28, 242, 242, 242), ink(51, 0, 218, 218, 222)})},
        {"switch_indicator.png", 56, 56, Kind::Plain, kThirds,
         join(cornersClear(56, 56), {ink(28, 28), ink(28, 6, 255, 255, 255)})},
        // Selection handles: the stem reaches up to the selection's corner,
        // right for the start handle, left for the end handle.
        {"text_pos_l.png", 40, 64, Kind::Plain, kThirds,
         {ink(38, 1, kSelection[0], kSelection[1], kSelection[2]), ink(22, 44), clear(1, 1), clear(0, 63)}},
        {"text_pos_r.png", 40, 64, Kind::Plain, kThirds,
         {ink(1, 1, kSelection[0], kSelection[1], kSelection[2]), ink(17, 44), clear(38, 1), clear(39, 63)}},
        // Cursor arrow: its point at the top, where the cursor is.
        {"arrow.png", 30, 62, Kind::Plain, kThirds,
         join(cornersClear(30, 62), {ink(14, 10), ink(15, 46, kSelection[0], kSelection[1], kSelection[2])})},
    };
    return cases;
}

TEST(BundleImages, EveryBuiltInImageDecodesAtItsSizeWithItsShape)
{
    ASSERT_FALSE(bundleDir().empty()) << "ZJ_BUNDLE_DIR is not set";
    for (const ImageCase& c : imageCases())
    {
        SCOPED_TRACE(c.name);
        Decoded d(std::string("source_material/") + c.name);
        ASSERT_TRUE(d.ok()) << "missing or undecodable";
        EXPECT_EQ(d.image()->getPixelFormat(), CAImagePixelFormat_RGBA8888);
        ASSERT_EQ(d.width(), c.width);
        ASSERT_EQ(d.height(), c.height);
        EXPECT_FLOAT_EQ(d.image()->getContentSize().width, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(d.image()->getContentSize().height, static_cast<float>(c.height));

        for (const Probe& p : c.probes)
        {
            expectPixel(d, p.x, p.y, p.minAlpha, p.maxAlpha, p.r >= 0, p.r, p.g, p.b, 3);
        }

        if (c.kind == Kind::NineSlice)
        {
            // The bands the nine-slice view stretches: its cap insets, or the
            // middle third when the widget gives none.
            Insets in = c.insets;
            if (in.x == 0 && in.y == 0 && in.w == 0 && in.h == 0)
            {
                in = Insets{c.width / 3.0f, c.height / 3.0f, c.width / 3.0f, c.height / 3.0f};
            }
            const int col0 = static_cast<int>(std::floor(in.x));
            const int col1 = static_cast<int>(std::ceil(in.x + in.w)) - 1;
            const int row0 = static_cast<int>(std::floor(in.y));
            const int row1 = static_cast<int>(std::ceil(in.y + in.h)) - 1;
            ASSERT_LT(col0, col1);
            ASSERT_LT(row0, row1);
            EXPECT_TRUE(uniformBand(d, true, col0, col1));
            EXPECT_TRUE(uniformBand(d, false, row0, row1));
        }

        if (c.spinner)
        {
            const double pi = std::acos(-1.0);
            const double centre = c.width / 2.0;
            const double radius = c.width * 0.34;
            int previous = 256;
            for (int i = 0; i < 12; ++i)
            {
                const double angle = -pi / 2.0 - i * pi / 6.0;
                const int x = static_cast<int>(centre + radius * std::cos(angle));
                const int y = static_cast<int>(centre + radius * std::sin(angle));
                const int alpha = d.at(x, y).a;
                EXPECT_LT(alpha, previous) << "spoke " << i << " counter-clockwise from the top";
                EXPECT_GT(alpha, 40) << "spoke " << i;
                previous = alpha;
            }
        }
    }

    // Nothing in the folder that the widgets do not know about (a misspelt
    // name in the generator would leave the widget's own name missing).
    std::set<std::string> expected;
    for (const ImageCase& c : imageCases())
    {
        expected.insert(std::string("source_material/") + c.name);
    }
    expectOnlyNamedFiles("source_material", expected);
}

} // namespace
