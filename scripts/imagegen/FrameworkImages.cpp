// The framework's own images (resources/source_material/): widget
// backgrounds, bars, the spinner, page dots, the switch and the text-editing
// handles. Sizes are in pixels at the app's scale (one unit, one pixel).
//
// Nine-slice images are cut by CAScale9ImageView at a third of their width
// and height unless the widget gives its own cap insets, so everything that
// is not uniform (rounded corners, edge lines) stays inside the outer thirds
// and the middle band is one colour along the stretched axis.
//
// Images that a widget tints (page dots) are white so the tint shows as is.

#include <cmath>

#include "scripts/imagegen/ImageTable.h"

namespace imagegen {

namespace {

const Color kAccent = rgba(46, 192, 255);
const Color kAccentPressed = rgba(24, 158, 222);
const Color kSelection = rgba(60, 120, 240);
const Color kShopRed = rgba(205, 20, 28);
const Color kWhite = rgba(255, 255, 255);
const Color kEdgeGrey = rgba(204, 204, 204);
const Color kDisabledGrey = rgba(200, 200, 200);
const Color kPressedGrey = rgba(226, 226, 226, 225);
const Color kArrowGrey = rgba(166, 166, 166);
const Color kNavigationLine = rgba(20, 150, 210);
const Color kTabBar = rgba(40, 40, 44);
const Color kTabBarLine = rgba(70, 70, 76);

// Buttons: a white face with an accent border at rest, a filled face
// otherwise (the title turns white in those states).
enum class ButtonFace { Normal, Highlighted, Disabled, Selected };

void drawButton(Canvas& canvas, double radius, ButtonFace face)
{
    const Shape outline = roundRect(0, 0, canvas.width(), canvas.height(), radius);
    switch (face)
    {
    case ButtonFace::Normal:
        canvas.fill(outline, kWhite);
        canvas.fill(border(outline, 2), kAccent);
        break;
    case ButtonFace::Highlighted:
        canvas.fill(outline, kAccentPressed);
        break;
    case ButtonFace::Disabled:
        canvas.fill(outline, kDisabledGrey);
        break;
    case ButtonFace::Selected:
        canvas.fill(outline, kAccent);
        break;
    }
}

const double kSquareRadius = 4;  // 24 x 24, thirds of 8
const double kRoundedRadius = 16; // 48 x 48, thirds of 16

void squareNormal(Canvas& c) { drawButton(c, kSquareRadius, ButtonFace::Normal); }
void squareHighlighted(Canvas& c) { drawButton(c, kSquareRadius, ButtonFace::Highlighted); }
void squareDisabled(Canvas& c) { drawButton(c, kSquareRadius, ButtonFace::Disabled); }
void squareSelected(Canvas& c) { drawButton(c, kSquareRadius, ButtonFace::Selected); }
void roundedNormal(Canvas& c) { drawButton(c, kRoundedRadius, ButtonFace::Normal); }
void roundedHighlighted(Canvas& c) { drawButton(c, kRoundedRadius, ButtonFace::Highlighted); }
void roundedDisabled(Canvas& c) { drawButton(c, kRoundedRadius, ButtonFace::Disabled); }
void roundedSelected(Canvas& c) { drawButton(c, kRoundedRadius, ButtonFace::Selected); }

// Alert and edit-menu panel: white with rounded corners; the panel uses a
// copy as its stencil, so the corners must be clear.
const double kPanelRadius = 16; // 48 x 48

void alertBack(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), kPanelRadius), kWhite);
}

// Pressed looks of the buttons along the panel's bottom edge: rounded where
// they meet the panel's lower corners.
void alertBackBottom(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), Corners{0, 0, kPanelRadius, kPanelRadius}), kPressedGrey);
}

void alertBackBottomLeft(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), Corners{0, 0, 0, kPanelRadius}), kPressedGrey);
}

void alertBackBottomRight(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), Corners{0, 0, kPanelRadius, 0}), kPressedGrey);
}

// Text field and text view background: white, light grey border.
void textFieldBack(Canvas& c)
{
    const Shape outline = roundRect(0, 0, c.width(), c.height(), 8);
    c.fill(outline, kWhite);
    c.fill(border(outline, 2), kEdgeGrey);
}

// Scroll indicator: a dark translucent capsule, shown 6 units thick.
void scrollIndicator(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), 3), rgba(0, 0, 0, 115));
}

// Navigation bar: accent with a darker line along the bottom edge.
void navigationBack(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), kAccent);
    c.fill(rect(0, c.height() - 2, c.width(), 2), kNavigationLine);
}

// Tab bar: dark, with a lighter line along the top edge.
void tabBarBack(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), kTabBar);
    c.fill(rect(0, 0, c.width(), 2), kTabBarLine);
}

// The selected tab: a faint light wash over the bar.
void tabBarSelectedBack(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), rgba(255, 255, 255, 28));
}

// The line under the selected tab (the tab bar cuts it at its middle two
// columns and rows).
void tabBarSelectedIndicator(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), Corners{2, 2, 0, 0}), kAccent);
}

// Badge: a red disc with a white rim; the badge stretches its middle column
// into a pill for longer texts.
void badgeBack(Canvas& c)
{
    const double r = c.width() / 2.0;
    c.fill(circle(r, r, r), kWhite);
    c.fill(circle(r, r, r - 2), kShopRed);
}

// Back button: a white chevron pointing left.
void backArrow(Canvas& c)
{
    c.fill(polyline({{19, 5}, {7, 21}, {19, 37}}, 4), kWhite);
}

// Pull-to-refresh arrows: the header's points down (pull down), the
// footer's up; the view turns them half round when releasing will refresh.
void pullArrowDown(Canvas& c)
{
    const double mid = c.width() / 2.0;
    const double tip = c.height() - 4;
    c.fill(unite(segment({mid, 4}, {mid, tip}, 4), polyline({{3, tip - 10}, {mid, tip}, {c.width() - 3.0, tip - 10}}, 4)),
           kArrowGrey);
}

void pullArrowUp(Canvas& c)
{
    pullArrowDown(c);
    c.flipVertical();
}

// Spinner: twelve spokes, the leading one (at twelve o'clock) solid and each
// one behind it, counter-clockwise, fainter. The indicator turns the image
// clockwise in steps of 30 degrees, so the spokes land on each other.
void drawSpinner(Canvas& c, const Color& color)
{
    const double centre = c.width() / 2.0;
    const double inner = c.width() * 0.235;
    const double outer = c.width() * 0.44;
    const double thickness = c.width() * 0.088;
    const double pi = std::acos(-1.0);
    for (int i = 11; i >= 0; --i)
    {
        const double angle = -pi / 2.0 - i * pi / 6.0;
        const Point from{centre + inner * std::cos(angle), centre + inner * std::sin(angle)};
        const Point to{centre + outer * std::cos(angle), centre + outer * std::sin(angle)};
        Color spoke = color;
        spoke.a = color.a * (1.0 - i * 0.07);
        c.fill(segment(from, to, thickness), spoke);
    }
}

void spinnerWhite(Canvas& c) { drawSpinner(c, kWhite); }
void spinnerDark(Canvas& c) { drawSpinner(c, rgba(70, 70, 74)); }

// Page dots, white for the control's tints: plain discs (current one
// larger), rings with a filled current one, and short bars.
void pageDot(Canvas& c) { c.fill(circle(7, 7, 5), kWhite); }
void pageDotCurrent(Canvas& c) { c.fill(circle(7, 7, 7), kWhite); }
void pageRing(Canvas& c) { c.fill(stroke(circle(7, 7, 5.5), 2), kWhite); }
void pageRingCurrent(Canvas& c) { c.fill(circle(7, 7, 6.5), kWhite); }
void pageBar(Canvas& c) { c.fill(roundRect(1, 5, 12, 4, 2), kWhite); }
void pageBarCurrent(Canvas& c) { c.fill(roundRect(0, 4, 14, 6, 3), kWhite); }

// Switch: 102 x 56 tracks and a 56 x 56 thumb that slides over them.
void switchOn(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), c.height() / 2.0), kAccent);
}

void switchOff(Canvas& c)
{
    const Shape track = roundRect(0, 0, c.width(), c.height(), c.height() / 2.0);
    c.fill(track, rgba(242, 242, 242));
    c.fill(border(track, 2), rgba(218, 218, 222));
}

void switchThumb(Canvas& c)
{
    const double mid = c.width() / 2.0;
    c.fill(circle(mid, mid + 1.5, mid - 3.5), rgba(0, 0, 0, 70), 3.0);
    c.fill(circle(mid, mid, mid - 3), linear({mid, 3}, kWhite, {mid, c.height() - 3.0}, rgba(244, 244, 246)));
    c.fill(border(circle(mid, mid, mid - 3), 1), rgba(0, 0, 0, 30));
}

// Selection handles: a disc hanging below the selection's corner with a
// square quarter and a stem reaching up to the text; the start handle sits
// left of the selection (stem at its right edge), the end handle mirrors it.
void selectionStart(Canvas& c)
{
    const double r = 18;
    const Point centre{c.width() - r, c.height() - r - 2};
    Shape knob = unite(circle(centre.x, centre.y, r), rect(centre.x, centre.y - r, r, r));
    c.fill(unite(knob, rect(c.width() - 4, 0, 4, centre.y - r + 2)), kSelection);
}

void selectionEnd(Canvas& c)
{
    selectionStart(c);
    c.flipHorizontal();
}

// Cursor arrow of the text view: a drop whose point reaches up to the
// cursor.
void cursorArrow(Canvas& c)
{
    const double r = 13;
    const double mid = c.width() / 2.0;
    c.fill(teardrop({mid, 2}, {mid, c.height() - r - 2}, r), kSelection);
}

} // namespace

std::vector<ImageSpec> frameworkImages()
{
    const std::string dir = "source_material/";
    return {
        // nine-slice
        {dir + "btn_square_normal.png", 24, 24, squareNormal},
        {dir + "btn_square_highlighted.png", 24, 24, squareHighlighted},
        {dir + "btn_square_disabled.png", 24, 24, squareDisabled},
        {dir + "btn_square_selected.png", 24, 24, squareSelected},
        {dir + "btn_rounded_normal.png", 48, 48, roundedNormal},
        {dir + "btn_rounded_highlighted.png", 48, 48, roundedHighlighted},
        {dir + "btn_rounded_disabled.png", 48, 48, roundedDisabled},
        {dir + "btn_rounded_selected.png", 48, 48, roundedSelected},
        {dir + "alert_back.png", 48, 48, alertBack},
        {dir + "alert_back_bottom.png", 48, 48, alertBackBottom},
        {dir + "alert_back_bottom_left.png", 48, 48, alertBackBottomLeft},
        {dir + "alert_back_bottom_right.png", 48, 48, alertBackBottomRight},
        {dir + "textField_bg.png", 30, 30, textFieldBack},
        {dir + "indicator.png", 9, 9, scrollIndicator},
        {dir + "navigation_bg.png", 12, 12, navigationBack},
        {dir + "tabBar_bg.png", 12, 12, tabBarBack},
        {dir + "tabBar_selected_bg.png", 12, 12, tabBarSelectedBack},
        {dir + "tabBar_selected_indicator.png", 16, 8, tabBarSelectedIndicator},
        {dir + "bg_badge.png", 46, 46, badgeBack},
        // plain
        {dir + "btn_left_white.png", 26, 42, backArrow},
        {dir + "grayArrow_header.png", 24, 64, pullArrowDown},
        {dir + "grayArrow_footer.png", 24, 64, pullArrowUp},
        {dir + "loading_write.png", 68, 68, spinnerWhite},
        {dir + "loading_black.png", 68, 68, spinnerDark},
        {dir + "page_n.png", 14, 14, pageDot},
        {dir + "page_h.png", 14, 14, pageDotCurrent},
        {dir + "page_round_n.png", 14, 14, pageRing},
        {dir + "page_round_h.png", 14, 14, pageRingCurrent},
        {dir + "page_rect_n.png", 14, 14, pageBar},
        {dir + "page_rect_h.png", 14, 14, pageBarCurrent},
        {dir + "switch_on.png", 102, 56, switchOn},
        {dir + "switch_off.png", 102, 56, switchOff},
        {dir + "switch_indicator.png", 56, 56, switchThumb},
        {dir + "text_pos_l.png", 40, 64, selectionStart},
        {dir + "text_pos_r.png", 40, 64, selectionEnd},
        {dir + "arrow.png", 30, 62, cursorArrow},
    };
}

} // namespace imagegen
