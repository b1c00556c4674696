// Images of the member centre and the sales screens: the settings button,
// the order and menu row icons, the order count badge, the address card
// marks and actions, red packets and points, the download QR code of the
// about page, the sales entries and the ID-card rotate button.

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "scripts/imagegen/AppGlyphs.h"
#include "scripts/imagegen/AppImageGroups.h"

#ifndef ZJ_APP_DOWNLOAD_URL
#define ZJ_APP_DOWNLOAD_URL "http://shop.example.com/app/download.html"
#endif

namespace imagegen {

namespace {

// Settings, 88 x 88 JPEG on the member centre's light top bar.
void settingsButton(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), kBarWhite);
    c.fill(place(glyph::gear(), 26, 26, 36), kTextGrey);
}

// Row icons in coral: the order block (47 x 47), the four order states
// (50 x 44), the menu rows (47 x 47) and the settings rows (43 x 43).
void rowIcon(Canvas& c, const Shape& glyph)
{
    const double side = std::min(c.width(), c.height()) - 4.0;
    c.fill(place(glyph, (c.width() - side) / 2.0, (c.height() - side) / 2.0, side), kCoral);
}

void myOrders(Canvas& c) { rowIcon(c, glyph::clipboard(8)); }
void waitPay(Canvas& c) { rowIcon(c, glyph::wallet(8)); }
void waitSend(Canvas& c) { rowIcon(c, glyph::parcel(8)); }
void waitReceive(Canvas& c) { rowIcon(c, glyph::truck(8)); }
void waitEvaluate(Canvas& c) { rowIcon(c, glyph::chatStar(8)); }
void accountRow(Canvas& c) { rowIcon(c, glyph::person(false)); }
void assetsRow(Canvas& c) { rowIcon(c, glyph::coins(8)); }
void recommendRow(Canvas& c) { rowIcon(c, glyph::people(8)); }
void feedbackRow(Canvas& c) { rowIcon(c, glyph::chatLines(8)); }
void hotlineRow(Canvas& c) { rowIcon(c, glyph::handset()); }
void clearCacheRow(Canvas& c) { rowIcon(c, glyph::broom(8)); }
void aboutRow(Canvas& c) { rowIcon(c, glyph::info(8)); }
void salesOrders(Canvas& c) { rowIcon(c, glyph::clipboard(8)); }
void salesMembers(Canvas& c) { rowIcon(c, glyph::people(8)); }
void salesPromote(Canvas& c) { rowIcon(c, glyph::share()); }

// The order count badge, 30 x 30, under a red number.
void countBadge(Canvas& c)
{
    c.fill(circle(15, 15, 14), kWhiteInk);
    c.fill(border(circle(15, 15, 14), 1.5), kChosenRed);
}

// Address card: the default mark (46 x 46) and the edit and delete icons
// (44 x 44) beside their grey words.
void addressDefault(Canvas& c) { drawSelectionMark(c, true); }
void addressOther(Canvas& c) { drawSelectionMark(c, false); }
void addressEdit(Canvas& c) { c.fill(place(glyph::pencil(), 7, 7, 30), kButtonGrey); }
void addressDelete(Canvas& c) { c.fill(place(glyph::trash(8), 7, 7, 30), kButtonGrey); }

// A red packet, 84 x 110, left of each packet in the list: the envelope, its
// darker flap and a gold seal.
void redPacket(Canvas& c)
{
    const Shape envelope = roundRect(2, 2, 80, 106, 10);
    c.fill(envelope, linear({42, 2}, rgba(236, 64, 58), {42, 108}, kShopRed));
    c.fill(intersect(envelope, circle(42, -30, 76)), rgba(184, 14, 22));
    c.fill(circle(42, 46, 13), rgba(250, 204, 90));
    c.fill(stroke(circle(42, 46, 8.5), 1.5), rgba(226, 164, 48));
}

// The assets rows, 43 x 43: red packets and points.
void assetRedPacket(Canvas& c)
{
    const Shape envelope = roundRect(8, 2, 27, 39, 5);
    c.fill(envelope, kCoral);
    c.fill(intersect(envelope, circle(21.5, -12, 26)), rgba(200, 40, 40));
    c.fill(circle(21.5, 16, 5), rgba(250, 204, 90));
}

void assetPoints(Canvas& c)
{
    c.fill(place(glyph::shell(), 2, 2, 39), rgba(250, 182, 40));
}

// The about page's QR code, 400 x 400: the app's download link, dark
// modules on white with the standard quiet zone, module edges on whole
// pixels.
void downloadCode(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), kWhiteInk);
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString(ZJ_APP_DOWNLOAD_URL, 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code)
    {
        return;
    }
    const int modules = code->width;
    const int size = c.width() / (modules + 8);
    const int offset = (c.width() - modules * size) / 2;
    const std::vector<unsigned char> data(code->data, code->data + modules * modules);
    const Shape dark = [=](double x, double y) {
        const int col = static_cast<int>(std::floor((x - offset) / size));
        const int row = static_cast<int>(std::floor((y - offset) / size));
        if (col < 0 || row < 0 || col >= modules || row >= modules)
        {
            return 1.0;
        }
        return (data[static_cast<std::size_t>(row) * modules + col] & 1) != 0 ? -1.0 : 1.0;
    };
    c.fill(dark, rgba(34, 34, 34));
}

// Rotating the ID-card photo, 80 x 80: a turning arrow on a light disc.
void rotateButton(Canvas& c)
{
    c.fill(circle(40, 40, 38), kPageGrey);
    c.fill(border(circle(40, 40, 38), 2), kLineGrey);
    c.fill(place(glyph::rotateArrow(9), 18, 18, 44), kTextGrey);
}

} // namespace

std::vector<ImageSpec> appMineSalesImages()
{
    return {
        {"zj/more_imv.jpg", 88, 88, settingsButton},
        {"zj/mine_myorder_imv.png", 47, 47, myOrders},
        {"zj/mine_waitforpay_im.png", 50, 44, waitPay},
        {"zj/mine_waitforsend_im.png", 50, 44, waitSend},
        {"zj/mine_waitforrece_im.png", 50, 44, waitReceive},
        {"zj/mine_waitforevalute_im.png", 50, 44, waitEvaluate},
        {"zj/mine_order_num_imv.png", 30, 30, countBadge},
        {"zj/mine_login_pw.png", 47, 47, accountRow},
        {"zj/mine_address.png", 47, 47, assetsRow},
        {"zj/mine_recommend.png", 47, 47, recommendRow},
        {"zj/mine_feedback.png", 47, 47, feedbackRow},
        {"zj/mine_servicer_num.png", 47, 47, hotlineRow},
        {"zj/mine_more_cell_2.png", 43, 43, clearCacheRow},
        {"zj/mine_more_cell_3.png", 43, 43, aboutRow},
        {"zj/address_default.png", 46, 46, addressDefault},
        {"zj/address_normal.png", 46, 46, addressOther},
        {"zj/address_edit.png", 44, 44, addressEdit},
        {"zj/address_del.png", 44, 44, addressDelete},
        {"zj/mine_rp_normal_im.png", 84, 110, redPacket},
        {"zj/mine_asset_cell_3.png", 43, 43, assetRedPacket},
        {"zj/mine_asset_cell_4.png", 43, 43, assetPoints},
        {"zj/barcode_download.png", 400, 400, downloadCode},
        {"zj/sale_order.png", 48, 48, salesOrders},
        {"zj/sale_member.png", 48, 48, salesMembers},
        {"zj/sale_rec.png", 48, 48, salesPromote},
        {"zj/rotate_imv.png", 80, 80, rotateButton},
    };
}

} // namespace imagegen
