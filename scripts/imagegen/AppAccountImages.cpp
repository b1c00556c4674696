// Images of the account screens: the red header with the shop's mark, the
// input boxes and their icons, the code button and the password-reset
// picture. The green pay mark doubles as the WeChat login icon.

#include "scripts/imagegen/AppGlyphs.h"
#include "scripts/imagegen/AppImageGroups.h"

namespace imagegen {

namespace {

// The header behind the login logo and the member centre's avatar, 640 x 300
// (shown W x 280 and W x 300, stretched): the shop's red, lighter towards the
// top left, with a few soft bubbles.
void headerBackground(Canvas& c)
{
    const double w = c.width();
    const double h = c.height();
    c.fill(rect(0, 0, w, h), linear({0, 0}, rgba(240, 96, 88), {w, h}, kShopRed));
    const Color bubble = rgba(255, 255, 255, 22);
    c.fill(circle(w * 0.875, h * 0.17, 130), bubble);
    c.fill(circle(w * 0.11, h * 0.93, 100), bubble);
    c.fill(circle(w * 0.66, h * 0.9, 48), bubble);
    c.fill(circle(w * 0.31, h * 0.13, 22), bubble);
    c.fill(circle(w * 0.97, h * 0.83, 16), bubble);
}

// The shop's mark, 260 x 90, white over the red header.
void logo(Canvas& c)
{
    drawLogo(c, 0, 0, 1.0, kWhiteInk, kShopRed);
}

// Input boxes (nine-slice, shown 556 x 90, 310 x 90 and 300 x 78) and the
// code button (216 x 90, white title).
void inputBox(Canvas& c) { drawChip(c, kWhiteInk, rgba(220, 220, 220), 2, 10); }
void codeButton(Canvas& c) { drawChip(c, kShopRed, kShopRed, 0, 10); }

// Box icons, 30 x 44: a phone, a padlock and a shield with a tick.
void phoneIcon(Canvas& c)
{
    c.fill(border(roundRect(6, 5, 18, 34, 4), 2.5), kCoral);
    c.fill(segment({12.5, 33.5}, {17.5, 33.5}, 2), kCoral);
}

void lockIcon(Canvas& c)
{
    c.fill(place(glyph::lock(9), 1, 8, 28), kCoral);
}

void codeIcon(Canvas& c)
{
    c.fill(border(polygon({{15, 7}, {26, 11.5}, {26, 23}, {15, 37}, {4, 23}, {4, 11.5}}), 2.5), kCoral);
    c.fill(polyline({{10, 21}, {14, 25}, {20.5, 17}}, 2.2), kCoral);
}

// Password reset done, 123 x 123: a white padlock on a coral disc in a pale
// halo (the message under it is in the same coral).
void resetDone(Canvas& c)
{
    c.fill(circle(61.5, 61.5, 60), rgba(253, 232, 231));
    c.fill(circle(61.5, 61.5, 46), rgba(248, 96, 91));
    c.fill(place(glyph::lock(9), 41.5, 41.5, 40), kWhiteInk);
}

// The green pay mark (our own: a white wallet on green), 48 x 48.
void greenPay(Canvas& c)
{
    c.fill(roundRect(0, 0, 48, 48, 11), rgba(43, 181, 92));
    c.fill(place(glyph::wallet(9), 8, 8, 32), kWhiteInk);
}

} // namespace

std::vector<ImageSpec> appAccountImages()
{
    return {
        {"zj/headbg.png", 640, 300, headerBackground},
        {"zj/logo.png", 260, 90, logo},
        {"zj/signin_bg.png", 36, 36, inputBox},
        {"zj/signin_code_bg.png", 36, 36, codeButton},
        {"zj/signin_phone.png", 30, 44, phoneIcon},
        {"zj/signin_pw.png", 30, 44, lockIcon},
        {"zj/signin_code.png", 30, 44, codeIcon},
        {"zj/findpw.png", 123, 123, resetDone},
        {"zj/wxpay_imv.png", 48, 48, greenPay},
    };
}

} // namespace imagegen
