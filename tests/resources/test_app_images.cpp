// The app's images of the bundle (drawn by zj_imagegen at build time), read
// the way the screens read them: through the file utilities and CAImage's
// decoder. Each must decode at the size its screen lays it out with, in the
// file type its name promises (a .jpg is a JPEG: CAImage goes by the first
// bytes, and the screens' own saving code goes by the name); a nine-slice
// image must stretch without changing its look; marks must have their ink
// where the screens expect it (in the colour of the texts beside them) and
// stay clear around it. The about page's QR code must read back as the
// download link.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zbar.h>

#include "CAKit/drawing/CAImage.h"
#include "tests/resources/image_test_support.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

struct Rgb {
    int r, g, b;
};

// What one pixel must look like: alpha in [minAlpha, maxAlpha] and, with a
// colour, that colour within the case's tolerance.
struct Probe {
    int x, y;
    int minAlpha, maxAlpha;
    bool hasColor = false;
    Rgb color{0, 0, 0};
};

Probe clear(int x, int y) { return Probe{x, y, 0, 0}; }
Probe ink(int x, int y, Rgb c) { return Probe{x, y, 200, 255, true, c}; }
Probe faint(int x, int y, int minAlpha, int maxAlpha, Rgb c) { return Probe{x, y, minAlpha, maxAlpha, true, c}; }

// Plain: shown at its own size or stretched whole. NineSlice: cut at its
// thirds, so the middle bands must be uniform. Jpeg: a JPEG file without
// alpha (colours compared loosely: the format is lossy).
enum class Kind { Plain, NineSlice, Jpeg };

struct ImageCase {
    const char* path;
    int width, height;
    Kind kind;
    std::vector<Probe> probes;
};

// The colours of the texts and bars the marks sit beside.
const Rgb kShopRed{205, 20, 28};
const Rgb kChosenRed{255, 0, 0};
const Rgb kTabRed{255, 86, 83};
const Rgb kCoral{237, 83, 83};
const Rgb kTextGrey{90, 88, 88};
const Rgb kHintGrey{154, 154, 154};
const Rgb kLineGrey{208, 208, 208};
const Rgb kTabIdle{214, 214, 214};
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kBarWhite{250, 250, 250};
const Rgb kServiceBlue{106, 119, 182};

const std::vector<ImageCase>& appImageCases()
{
    static const std::vector<ImageCase> cases = {
        // Tabs on the dark bar: a light outline, the filled glyph in the
        // selected title's red; the glyphs keep their openings.
        {"zj/tab_home_normal.png", 44, 44, Kind::Plain, {ink(22, 8, kTabIdle), clear(22, 32), clear(0, 0)}},
        {"zj/tab_home_selected.png", 44, 44, Kind::Plain, {ink(13, 30, kTabRed), clear(22, 32), clear(0, 0)}},
        {"zj/tab_category_normal.png", 44, 44, Kind::Plain, {ink(8, 15, kTabIdle), clear(12, 12), clear(43, 43)}},
        {"zj/tab_category_selected.png", 44, 44, Kind::Plain, {ink(12, 12, kTabRed), clear(43, 43)}},
        {"zj/tab_shopcart_normal.png", 44, 44, Kind::Plain, {ink(16, 34, kTabIdle), clear(24, 18), clear(0, 43)}},
        {"zj/tab_shopcart_selected.png", 44, 44, Kind::Plain, {ink(24, 18, kTabRed), clear(0, 43)}},
        {"zj/tab_mine_normal.png", 44, 44, Kind::Plain, {ink(22, 8, kTabIdle), clear(22, 14), clear(0, 0)}},
        {"zj/tab_mine_selected.png", 44, 44, Kind::Plain, {ink(22, 14, kTabRed), clear(0, 0)}},
        // Top bar back button (88 x 88): grey chevron; pressed, a faint disc.
        {"zj/navibar_leftbutton_normal.png", 88, 88, Kind::Plain, {ink(33, 44, kTextGrey), clear(60, 44), clear(0, 0)}},
        {"zj/navibar_leftbutton_h.png", 88, 88, Kind::Plain,
         {ink(33, 44, kTextGrey), faint(60, 44, 15, 30, kBlack), clear(0, 0)}},
        // Hub: the turning ring's head at twelve o'clock, the card dark.
        {"zj/loading_icon.png", 50, 50, Kind::Plain, {ink(25, 7, kTabRed), clear(25, 25), clear(0, 0)}},
        {"zj/hub_bg.png", 48, 48, Kind::NineSlice, {faint(24, 24, 160, 180, kBlack), clear(0, 0)}},
        // The added-to-cart toast: dark card, white ticked ring.
        {"zj/addtocart_info_im.png", 48, 48, Kind::NineSlice, {faint(24, 24, 180, 200, kBlack), clear(0, 0)}},
        {"zj/addtocart_info_clasp_im.png", 46, 46, Kind::Plain,
         {ink(23, 3, kWhite), ink(20, 31, kWhite), clear(23, 12), clear(0, 0)}},
        // Rows, boxes and fields: white, one-unit grey edge.
        {"zj/frame_im_w.png", 12, 12, Kind::NineSlice, {ink(6, 6, kWhite), ink(6, 0, kLineGrey), ink(0, 0, kLineGrey)}},
        {"zj/ok_select.png", 40, 28, Kind::Plain, {ink(16, 22, kChosenRed), clear(0, 0), clear(30, 25)}},
        // The sex icons (JPEG on the dialog's white): a boy on blue, a girl
        // with long hair on pink.
        {"zj/man_imv.jpg", 48, 48, Kind::Jpeg,
         {ink(0, 0, kWhite), ink(24, 4, {120, 184, 240}), ink(17, 33, {255, 226, 200}), ink(11, 32, {120, 184, 240})}},
        {"zj/woman_imv.jpg", 48, 48, Kind::Jpeg,
         {ink(0, 0, kWhite), ink(6, 24, {244, 150, 182}), ink(17, 33, {255, 226, 200}), ink(11, 32, {96, 64, 44})}},
        {"zj/webview_home_bt.png", 88, 88, Kind::Plain, {ink(44, 30, kTextGrey), clear(44, 54), clear(0, 0)}},
        {"zj/cell_next.png", 14, 26, Kind::Plain, {ink(10, 13, {187, 187, 187}), clear(0, 0), clear(13, 25)}},
        // The remote pictures' placeholder: a light tile with a bag whose
        // heart shows the tile again.
        {"zj/zj_default_im.png", 320, 320, Kind::Plain,
         {ink(5, 5, {240, 240, 240}), ink(125, 190, {220, 220, 220}), ink(160, 172, {240, 240, 240})}},
        {"zj/avatar_imv.png", 130, 130, Kind::Plain,
         {clear(0, 0), ink(65, 1, kWhite), ink(20, 65, {232, 232, 232}), ink(65, 54, {198, 198, 198})}},
        // The scanner's frame (corners marked, clear over the camera) and line.
        {"scan_bg.png", 428, 380, Kind::Plain,
         {clear(214, 190), ink(4, 20, kTabRed), ink(423, 360, kTabRed), faint(214, 0, 100, 120, kWhite)}},
        {"qr_scan_line.png", 420, 4, Kind::Plain,
         {ink(210, 1, kTabRed), Probe{0, 1, 0, 10}, faint(210, 0, 105, 125, kTabRed)}},
        {"dm_resource/loading_background.png", 275, 100, Kind::Plain,
         {faint(5, 50, 225, 240, kWhite), clear(0, 0), ink(84, 22, kShopRed)}},

        // Home bar marks: white over the adverts.
        {"zj/scan1.png", 88, 88, Kind::Plain, {ink(30, 26, kWhite), ink(44, 44, kWhite), clear(0, 0)}},
        {"zj/search.png", 44, 44, Kind::Plain, {ink(19, 11, kWhite), clear(0, 43)}},
        {"zj/search_im.png", 32, 32, Kind::Plain, {ink(14, 7, {166, 166, 166}), clear(14, 14), clear(0, 31)}},
        {"zj/search_totop_imv.png", 87, 87, Kind::Plain, {ink(43, 40, {120, 120, 120}), ink(20, 43, kWhite), clear(0, 0)}},
        // Quick entries: a white glyph on a coloured disc.
        {"zj/home_categlory_bt.png", 80, 80, Kind::Plain, {ink(40, 6, {255, 138, 76}), ink(30, 30, kWhite), clear(0, 0)}},
        {"zj/home_jf_bt.png", 80, 80, Kind::Plain, {ink(40, 6, {250, 182, 40}), ink(40, 54, kWhite), clear(0, 0)}},
        {"zj/home_focus_bt.png", 80, 80, Kind::Plain, {ink(40, 6, {242, 102, 140}), ink(40, 42, kWhite), clear(0, 0)}},
        {"zj/home_shopcart_bt.png", 80, 80, Kind::Plain, {ink(40, 6, {80, 166, 238}), ink(42, 36, kWhite), clear(0, 0)}},
        // Carousel dots: the other dots white (the control tints them), the
        // current one red in a white rim (its tint is white).
        {"zj/home_pagectrl_normal.png", 14, 14, Kind::Plain, {ink(7, 7, kWhite), clear(0, 0), clear(0, 7)}},
        {"zj/home_pagectrl_selected.png", 14, 14, Kind::Plain, {ink(7, 7, kShopRed), ink(7, 0, kWhite), clear(0, 0)}},
        {"zj/cate_scan_normal.png", 88, 88, Kind::Plain, {ink(44, 44, kTextGrey), clear(44, 20), clear(0, 0)}},
        {"zj/cate_scan_highlight.png", 88, 88, Kind::Plain,
         {ink(44, 44, kShopRed), faint(44, 20, 15, 25, kBlack), clear(0, 0)}},
        {"zj/clear_words.png", 80, 70, Kind::Plain, {ink(40, 27, kHintGrey), clear(40, 38), clear(0, 0)}},
        // Sort bar marks, grey beside grey titles and red beside the chosen one.
        {"zj/sort_filter.png", 31, 30, Kind::Plain, {ink(15, 5, {155, 155, 155}), clear(15, 10), clear(0, 29)}},
        {"zj/sort_filter_select.png", 31, 30, Kind::Plain, {ink(15, 5, kChosenRed), clear(15, 10), clear(0, 29)}},
        {"zj/sortbyprice_up.png", 17, 10, Kind::Plain, {ink(8, 6, {155, 155, 155}), clear(8, 0), clear(0, 0)}},
        {"zj/sortbyprice_down.png", 17, 10, Kind::Plain, {ink(8, 3, {155, 155, 155}), clear(8, 9), clear(0, 9)}},
        {"zj/sortbyprice_up_select.png", 17, 10, Kind::Plain, {ink(8, 6, kChosenRed), clear(8, 0)}},
        {"zj/sortbyprice_down_select.png", 17, 10, Kind::Plain, {ink(8, 3, kChosenRed), clear(8, 9)}},
        // Chips: white with a grey edge; chosen with a red edge and a red
        // corner; unavailable grey.
        {"zj/spec_normal.png", 30, 30, Kind::NineSlice, {ink(15, 15, kWhite), ink(15, 0, kLineGrey), clear(0, 0)}},
        {"zj/spec_selected.png", 30, 30, Kind::NineSlice,
         {ink(15, 15, kWhite), ink(15, 0, kChosenRed), ink(25, 24, kChosenRed), clear(0, 0)}},
        {"zj/spec_disable.png", 30, 30, Kind::NineSlice,
         {ink(15, 15, {236, 236, 236}), ink(15, 0, {218, 218, 218}), clear(0, 0)}},
        {"zj/search_addtoshopcart.png", 80, 80, Kind::Plain, {ink(40, 12, kShopRed), ink(35, 49, kWhite), clear(0, 0)}},

        // Goods page: share on the light bar (JPEG), pager arrows over
        // pictures, white marks on the dark bottom bar, blue service tags.
        {"zj/share_imv.jpg", 88, 88, Kind::Jpeg, {ink(2, 2, kBarWhite), ink(35, 44, kTextGrey)}},
        {"zj/detail_image_pre.png", 70, 70, Kind::Plain, {ink(27, 35, kWhite), faint(50, 35, 80, 100, kBlack), clear(0, 0)}},
        {"zj/detail_image_next.png", 70, 70, Kind::Plain, {ink(43, 35, kWhite), faint(20, 35, 80, 100, kBlack), clear(0, 0)}},
        {"zj/goodsdetail_mark.png", 38, 32, Kind::Plain, {ink(19, 16, kTabRed), clear(0, 0)}},
        {"zj/goodsdetail_not_mark.png", 38, 32, Kind::Plain, {ink(13, 4, kWhite), clear(19, 16), clear(0, 0)}},
        {"zj/shopcart_imv.png", 42, 36, Kind::Plain, {ink(16, 29, kWhite), clear(22, 14), clear(0, 0)}},
        {"zj/free_fee.png", 32, 32, Kind::Plain, {ink(2, 16, kServiceBlue), clear(11, 13), clear(31, 0)}},
        {"zj/nextday.png", 32, 32, Kind::Plain, {ink(16, 3, kServiceBlue), ink(16, 12, kServiceBlue), clear(8, 16)}},
        {"zj/shopcart_decrease_im.png", 50, 50, Kind::Plain,
         {ink(25, 25, {110, 110, 110}), ink(25, 19, kWhite), ink(25, 1, kLineGrey), clear(0, 0)}},
        {"zj/shopcart_increase_im.png", 50, 50, Kind::Plain,
         {ink(25, 25, {110, 110, 110}), ink(25, 19, {110, 110, 110}), ink(19, 19, kWhite), clear(0, 0)}},

        // Account: the red header (opaque, lighter at the top left), the
        // white mark over it, input boxes, the red code button, coral icons.
        {"zj/headbg.png", 640, 300, Kind::Plain, {ink(0, 0, {240, 96, 88}), ink(639, 299, kShopRed)}},
        {"zj/logo.png", 260, 90, Kind::Plain, {ink(63, 8, kWhite), ink(63, 47, kShopRed), ink(140, 22, kWhite), clear(0, 0)}},
        {"zj/signin_bg.png", 36, 36, Kind::NineSlice, {ink(18, 18, kWhite), ink(18, 0, {220, 220, 220}), clear(0, 0)}},
        {"zj/signin_code_bg.png", 36, 36, Kind::NineSlice, {ink(18, 18, kShopRed), ink(18, 0, kShopRed), clear(0, 0)}},
        {"zj/signin_phone.png", 30, 44, Kind::Plain, {ink(6, 20, kCoral), clear(15, 20), clear(0, 0)}},
        {"zj/signin_pw.png", 30, 44, Kind::Plain, {ink(7, 25, kCoral), clear(15, 25), clear(0, 0)}},
        {"zj/signin_code.png", 30, 44, Kind::Plain, {ink(4, 16, kCoral), clear(15, 30), clear(0, 0)}},
        {"zj/findpw.png", 123, 123, Kind::Plain,
         {ink(61, 5, {253, 232, 231}), ink(61, 66, {248, 96, 91}), ink(51, 69, kWhite), clear(0, 0)}},
        {"zj/wxpay_imv.png", 48, 48, Kind::Plain, {ink(2, 24, {43, 181, 92}), ink(12, 30, kWhite), clear(0, 0)}},

        // Cart and orders: selection marks, the empty cart, pins, the rules
        // button, chips, the blue pay mark, the timeline.
        {"zj/shopcart_selected_im.png", 46, 46, Kind::Plain, {ink(23, 5, kShopRed), ink(20, 29, kWhite), clear(0, 0)}},
        {"zj/shopcart_unselected_im.png", 46, 46, Kind::Plain,
         {ink(23, 23, kWhite), ink(23, 4, {190, 190, 190}), clear(0, 0)}},
        {"zj/shopcart_null_cart_im.png", 128, 92, Kind::Plain,
         {ink(50, 70, {200, 200, 200}), faint(64, 88, 10, 25, kBlack), clear(0, 0)}},
        {"zj/fillorder_local.png", 34, 44, Kind::Plain, {ink(17, 30, kShopRed), clear(17, 16), clear(0, 0)}},
        {"zj/position_imv.png", 35, 35, Kind::Plain, {ink(17, 25, kHintGrey), clear(17, 14), clear(0, 0)}},
        {"zj/point_info_bt.png", 88, 88, Kind::Plain, {ink(44, 30, kHintGrey), ink(44, 46, kHintGrey), clear(0, 0)}},
        {"zj/payanddel_normal.png", 30, 30, Kind::NineSlice, {ink(15, 15, kWhite), ink(15, 0, kLineGrey), clear(0, 0)}},
        {"zj/alipay_imv.png", 48, 48, Kind::Plain, {ink(2, 24, {22, 128, 240}), ink(24, 30, kWhite), clear(0, 0)}},
        {"zj/order_select_bt_im.png", 30, 30, Kind::NineSlice, {ink(15, 15, kWhite), ink(15, 0, kChosenRed), clear(0, 0)}},
        {"zj/submitorder_success.png", 80, 80, Kind::Plain, {ink(40, 4, kShopRed), ink(36, 51, kWhite), clear(0, 0)}},
        {"zj/delivery_line_im.png", 3, 12, Kind::NineSlice, {ink(1, 6, {220, 220, 220}), ink(0, 0, {220, 220, 220})}},
        {"zj/delivery_selected_im.png", 29, 29, Kind::Plain,
         {ink(14, 14, kChosenRed), faint(14, 1, 45, 65, kChosenRed), clear(0, 0)}},
        {"zj/delivery_unselected_im.png", 23, 23, Kind::Plain, {ink(11, 11, {204, 204, 204}), ink(11, 1, kWhite), clear(0, 0)}},
        {"zj/sale_history_imv.png", 88, 88, Kind::Plain, {ink(44, 45, kTextGrey), ink(44, 59, kTextGrey), clear(0, 0)}},

        // Member centre and sales: settings on the light bar (JPEG), coral
        // row icons, the count badge, address marks, red packets, points.
        {"zj/more_imv.jpg", 88, 88, Kind::Jpeg, {ink(2, 2, kBarWhite), ink(44, 44, kBarWhite), ink(44, 36, kTextGrey)}},
        {"zj/mine_myorder_imv.png", 47, 47, Kind::Plain, {ink(23, 8, kCoral), clear(0, 0)}},
        {"zj/mine_waitforpay_im.png", 50, 44, Kind::Plain, {ink(33, 24, kCoral), clear(0, 0)}},
        {"zj/mine_waitforsend_im.png", 50, 44, Kind::Plain, {ink(20, 18, kCoral), clear(0, 0)}},
        {"zj/mine_waitforrece_im.png", 50, 44, Kind::Plain, {ink(16, 30, kCoral), clear(0, 0)}},
        {"zj/mine_waitforevalute_im.png", 50, 44, Kind::Plain, {ink(25, 19, kCoral), clear(0, 0)}},
        {"zj/mine_order_num_imv.png", 30, 30, Kind::Plain, {ink(15, 15, kWhite), ink(15, 1, kChosenRed), clear(0, 0)}},
        {"zj/mine_login_pw.png", 47, 47, Kind::Plain, {ink(23, 8, kCoral), clear(23, 15), clear(0, 0)}},
        {"zj/mine_address.png", 47, 47, Kind::Plain, {ink(23, 7, kCoral), ink(23, 27, kCoral), clear(0, 0)}},
        {"zj/mine_recommend.png", 47, 47, Kind::Plain, {ink(19, 10, kCoral), clear(0, 0)}},
        {"zj/mine_feedback.png", 47, 47, Kind::Plain, {ink(23, 16, kCoral), clear(0, 0)}},
        {"zj/mine_servicer_num.png", 47, 47, Kind::Plain, {ink(19, 31, kCoral), clear(46, 0)}},
        {"zj/mine_more_cell_2.png", 43, 43, Kind::Plain, {ink(27, 26, kCoral), clear(0, 0)}},
        {"zj/mine_more_cell_3.png", 43, 43, Kind::Plain, {ink(21, 24, kCoral), clear(0, 0)}},
        {"zj/address_default.png", 46, 46, Kind::Plain, {ink(23, 5, kShopRed), ink(20, 29, kWhite), clear(0, 0)}},
        {"zj/address_normal.png", 46, 46, Kind::Plain, {ink(23, 23, kWhite), ink(23, 4, {190, 190, 190}), clear(0, 0)}},
        {"zj/address_edit.png", 44, 44, Kind::Plain, {ink(22, 21, {104, 104, 104}), clear(0, 0)}},
        {"zj/address_del.png", 44, 44, Kind::Plain, {ink(22, 14, {104, 104, 104}), clear(0, 0)}},
        {"zj/mine_rp_normal_im.png", 84, 110, Kind::Plain,
         {ink(42, 46, {250, 204, 90}), ink(42, 20, {184, 14, 22}), clear(0, 0)}},
        {"zj/mine_asset_cell_3.png", 43, 43, Kind::Plain, {ink(21, 16, {250, 204, 90}), ink(10, 35, kCoral), clear(0, 0)}},
        {"zj/mine_asset_cell_4.png", 43, 43, Kind::Plain, {ink(21, 35, {250, 182, 40}), clear(0, 0)}},
        {"zj/barcode_download.png", 400, 400, Kind::Plain, {ink(0, 0, kWhite), ink(399, 399, kWhite)}},
        {"zj/sale_order.png", 48, 48, Kind::Plain, {ink(24, 8, kCoral), clear(0, 0)}},
        {"zj/sale_member.png", 48, 48, Kind::Plain, {ink(19, 10, kCoral), clear(0, 0)}},
        {"zj/sale_rec.png", 48, 48, Kind::Plain, {ink(13, 24, kCoral), clear(0, 0)}},
        {"zj/rotate_imv.png", 80, 80, Kind::Plain,
         {ink(40, 6, {242, 242, 242}), ink(40, 3, kLineGrey), ink(40, 55, kTextGrey), clear(0, 0)}},
    };
    return cases;
}

bool startsLikeJpeg(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(head), 3);
    return in && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

TEST(AppImages, EveryAppImageDecodesAtItsSizeWithItsMarks)
{
    ASSERT_FALSE(bundleDir().empty()) << "ZJ_BUNDLE_DIR is not set";
    for (const ImageCase& c : appImageCases())
    {
        SCOPED_TRACE(c.path);
        const std::string path = c.path;
        Decoded d(path);
        ASSERT_TRUE(d.ok()) << "missing or undecodable";
        const bool jpegName = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
        ASSERT_EQ(jpegName, c.kind == Kind::Jpeg);
        EXPECT_EQ(startsLikeJpeg(bundleDir() + "/" + path), jpegName);
        EXPECT_EQ(d.image()->getPixelFormat(), jpegName ? CAImagePixelFormat_RGB888 : CAImagePixelFormat_RGBA8888);
        ASSERT_EQ(d.width(), c.width);
        ASSERT_EQ(d.height(), c.height);
        EXPECT_FLOAT_EQ(d.image()->getContentSize().width, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(d.image()->getContentSize().height, static_cast<float>(c.height));

        const int tolerance = c.kind == Kind::Jpeg ? 24 : 3;
        for (const Probe& p : c.probes)
        {
            // A clear pixel has no colour to compare.
            const bool colored = p.hasColor && d.at(p.x, p.y).a > 0;
            expectPixel(d, p.x, p.y, p.minAlpha, p.maxAlpha, colored, p.color.r, p.color.g, p.color.b, tolerance);
        }

        if (c.kind == Kind::NineSlice)
        {
            // No cap insets are given for any of these: the middle thirds
            // stretch.
            const int col0 = static_cast<int>(std::floor(c.width / 3.0));
            const int col1 = static_cast<int>(std::ceil(2.0 * c.width / 3.0)) - 1;
            const int row0 = static_cast<int>(std::floor(c.height / 3.0));
            const int row1 = static_cast<int>(std::ceil(2.0 * c.height / 3.0)) - 1;
            if (col0 < col1)
            {
                EXPECT_TRUE(uniformBand(d, true, col0, col1));
            }
            EXPECT_TRUE(uniformBand(d, false, row0, row1));
        }
    }

    // Nothing in zj/ that the screens do not name (a misspelt name in the
    // generator would leave the screen's own name missing).
    std::set<std::string> expected;
    for (const ImageCase& c : appImageCases())
    {
        expected.insert(c.path);
    }
    expectOnlyNamedFiles("zj", expected);
}

// The about page invites friends to scan its code to download the app: the
// picture must be a QR code that reads back as the download link, with a
// quiet zone so that it reads on any background.
TEST(AppImages, DownloadCodeReadsBackAsTheDownloadLink)
{
    Decoded d("zj/barcode_download.png");
    ASSERT_TRUE(d.ok());
    std::vector<unsigned char> grey(static_cast<size_t>(d.width()) * d.height());
    for (int y = 0; y < d.height(); ++y)
    {
        for (int x = 0; x < d.width(); ++x)
        {
            const Pixel p = d.at(x, y);
            grey[static_cast<size_t>(y) * d.width() + x] = static_cast<unsigned char>((p.r + p.g + p.b) / 3);
        }
    }
    // The quiet zone: the outer rows and columns are white.
    for (int i = 0; i < d.width(); ++i)
    {
        ASSERT_EQ(grey[i], 255) << "top row at " << i;
        ASSERT_EQ(grey[static_cast<size_t>(i) * d.width()], 255) << "left column at " << i;
    }

    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(d.width(), d.height(), "Y800", grey.data(), grey.size());
    ASSERT_EQ(scanner.scan(image), 1);
    const std::string text = image.symbol_begin()->get_data();
    EXPECT_EQ(text, ZJ_APP_DOWNLOAD_URL);
}

} // namespace
