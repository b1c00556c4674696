// The goods row: the three layouts at a row width of 640, the show types'
// price lines, the right half hidden and shown again, the pictures from the
// shop by pixels, reuse in a real table, and the calls in the wrong order.

#include "app/goods/ZJGoodsListCell.h"

#include <set>
#include <string>
#include <vector>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "GoodsShopTest.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace
{

const float kRowWidth = 640.0f;

const CAColorRGBA8 kRed = {255, 0, 0, 255};
const CAColorRGBA8 kGrey = {102, 102, 102, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kListGrey = {242, 242, 242, 255};
const CAColorRGBA8 kLineGrey = {208, 208, 208, 255};
const CAColorRGBA8 kLeftName = {90, 88, 88, 255};
const CAColorRGBA8 kRightName = {103, 103, 103, 255};

const GoodsListCellDataStruct kLeft("/upload/goods/left.jpg", "婴儿配方奶粉", 12.5f, 30.0f, 0.85f, 0);
const GoodsListCellDataStruct kRight("/upload/goods/right.jpg", "纸尿裤", 99.9f, 128.0f, 0.5f, 1234);

float measured(const std::string& text, int size)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", size, text, false, false) + 1);
}

::testing::AssertionResult frameIs(CAView* view, float x, float y, float width, float height)
{
    if (view == nullptr)
    {
        return ::testing::AssertionFailure() << "no view";
    }
    const DRect f = view->getFrame();
    if (f.origin.x == x && f.origin.y == y && f.size.width == width && f.size.height == height)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "frame (" << f.origin.x << ", " << f.origin.y << ", " << f.size.width
                                         << ", " << f.size.height << "), expected (" << x << ", " << y << ", "
                                         << width << ", " << height << ")";
}

bool sameColor(const CAColorRGBA8& a, const CAColorRGBA8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

CAColorRGBA8 opaque(const DemoShop::Colour& c)
{
    return CAColorRGBA8{c.r, c.g, c.b, 255};
}

class GoodsListCellTest : public GoodsShopTest
{
protected:
    // A built cell of the row size, in the window at the given top.
    ZJGoodsListCell* makeCell(int layout, int showType, float height, float top = 0.0f, float width = kRowWidth)
    {
        ZJGoodsListCell* cell = ZJGoodsListCell::create("goods");
        EXPECT_NE(cell, nullptr);
        cell->setFrame(DRect(0, 0, width, height));
        cell->setShowType(showType);
        cell->setLayoutType(layout);
        cell->initCell();
        app.window()->addSubview(cell);
        cell->setFrameOrigin(DPoint(0, top));
        return cell;
    }

    std::string pictureUrl(const std::string& path) const { return getServerBaseUrl() + path; }
};

// One half's views, so the left and right halves are checked by one code.
struct HalfViews
{
    const char* side;
    CAButton* button;
    CommonUrlImageView* image;
    CALabel* name;
    CALabel* price;
    CALabel* info;
    CALabel* extra;
    CAView* line;
    CAButton* action;
};

HalfViews leftOf(ZJGoodsListCell* cell)
{
    return {"left",
            cell->getLeftButton(),
            cell->getLeftImageView(),
            cell->getLeftNameLabel(),
            cell->getLeftPriceLabel(),
            cell->getLeftInfoLabel(),
            cell->getLeftExtraLabel(),
            cell->getLeftMarketLine(),
            cell->getLeftActionButton()};
}

HalfViews rightOf(ZJGoodsListCell* cell)
{
    return {"right",
            cell->getRightButton(),
            cell->getRightImageView(),
            cell->getRightNameLabel(),
            cell->getRightPriceLabel(),
            cell->getRightInfoLabel(),
            cell->getRightExtraLabel(),
            cell->getRightMarketLine(),
            cell->getRightActionButton()};
}

TEST_F(GoodsListCellTest, TwoGoodsLayoutsAtRowWidth640)
{
    struct Case
    {
        int layout;
        float gap, half, margin;
        unsigned int height;
        const char* background;
    };
    // Layout 0: cards 290 wide from x 20 and x 330, the price line 382 below
    // a card's top; layout 1: halves of 319.5 split by the line at 319.5.
    const std::vector<Case> cases = {
        {0, 20.0f, 290.0f, 10.0f, 464u, "grey"},
        {1, 0.0f, 319.5f, 20.0f, 484u, "white"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(ZJGoodsListCell::rowHeightForLayout(c.layout, kRowWidth), c.height);
        const float H = static_cast<float>(c.height);
        ZJGoodsListCell* cell = makeCell(c.layout, 0, H);
        cell->fillCell(kLeft, kRight, true);

        EXPECT_TRUE(frameIs(cell->getLeftButton(), c.gap, c.gap, c.half, H - c.gap));
        EXPECT_TRUE(frameIs(cell->getRightButton(), c.half + 2 * c.gap, c.gap, c.half, H - c.gap));
        EXPECT_EQ(cell->getLeftButton()->getSuperview(), cell->getContentView());
        EXPECT_EQ(cell->getRightButton()->getSuperview(), cell->getContentView());
        EXPECT_TRUE(cell->getRightButton()->isVisible());
        ASSERT_NE(cell->getSeparatorView(), nullptr);
        EXPECT_EQ(cell->getSeparatorView()->isVisible(), c.layout == 1);
        if (c.layout == 1)
        {
            EXPECT_TRUE(frameIs(cell->getSeparatorView(), 319.5f, 0, 1, H));
            EXPECT_TRUE(sameColor(cell->getSeparatorView()->getColor(), kLineGrey));
        }
        EXPECT_TRUE(sameColor(cell->getBackgroundView()->getColor(), c.layout == 0 ? kListGrey : kWhite));

        const std::vector<std::pair<HalfViews, GoodsListCellDataStruct>> halves = {{leftOf(cell), kLeft},
                                                                                    {rightOf(cell), kRight}};
        for (const auto& h : halves)
        {
            SCOPED_TRACE(h.first.side);
            const HalfViews& v = h.first;
            const GoodsListCellDataStruct& goods = h.second;
            EXPECT_TRUE(sameColor(v.button->getBackgroundViewForState(CAControlStateNormal)->getColor(), kWhite));
            EXPECT_TRUE(frameIs(v.image, 0, 0, c.half, c.half));
            EXPECT_EQ(v.image->getUrl(), pictureUrl(goods.goodsImage));
            EXPECT_TRUE(frameIs(v.name, c.margin, c.half, c.half - 2 * c.margin, 92));
            EXPECT_EQ(v.name->getText(), goods.goodName);
            EXPECT_EQ(v.name->getFontSize(), 28);
            EXPECT_TRUE(v.name->isWordWrap());
            EXPECT_TRUE(sameColor(v.name->getColor(), v.side[0] == 'l' ? kLeftName : kRightName));

            const std::string price = v.side[0] == 'l' ? "¥12.50" : "¥99.90";
            const std::string market = v.side[0] == 'l' ? "¥30.00" : "¥128.00";
            const float pw = measured(price, 30);
            const float mw = measured(market, 24);
            EXPECT_EQ(v.price->getText(), price);
            EXPECT_TRUE(frameIs(v.price, c.margin, c.half + 92, pw, 52));
            EXPECT_TRUE(sameColor(v.price->getColor(), kRed));
            EXPECT_EQ(v.info->getText(), market);
            EXPECT_TRUE(frameIs(v.info, c.margin + pw + 10, c.half + 92, mw, 52));
            EXPECT_TRUE(sameColor(v.info->getColor(), kGrey));
            // The strike-through line lies across the middle of the market price.
            EXPECT_EQ(v.line->getSuperview(), v.info);
            EXPECT_TRUE(frameIs(v.line, 0, 25, mw, 2));
            EXPECT_FALSE(v.action->isVisible());
        }

        // On screen: layout 0 shows white cards on grey, layout 1 white
        // halves split by the line (below the price line, where nothing
        // else draws).
        CACapturedFrame frame;
        ASSERT_TRUE(captureNow(frame));
        const int y = static_cast<int>(H) - 6;
        if (c.layout == 0)
        {
            EXPECT_TRUE(TestKit::colorNear(frame, 10, y, kListGrey, 4, 0));
            EXPECT_TRUE(TestKit::colorNear(frame, 300, y, kWhite, 4, 0));
            EXPECT_TRUE(TestKit::colorNear(frame, 320, y, kListGrey, 4, 0));
            EXPECT_TRUE(TestKit::colorNear(frame, 340, y, kWhite, 4, 0));
            EXPECT_TRUE(TestKit::colorNear(frame, 300, 10, kListGrey, 4, 0));
        }
        else
        {
            EXPECT_TRUE(TestKit::colorNear(frame, 300, y, kWhite, 4, 0));
            EXPECT_TRUE(TestKit::colorNear(frame, 320, y, kLineGrey, 4, 1));
            EXPECT_TRUE(TestKit::colorNear(frame, 340, y, kWhite, 4, 0));
        }
        cell->removeFromSuperview();
    }
}

TEST_F(GoodsListCellTest, OneGoodsLayoutHasNoRightHalf)
{
    const unsigned int height = ZJGoodsListCell::rowHeightForLayout(2, kRowWidth);
    EXPECT_EQ(height, 260u);
    ZJGoodsListCell* cell = makeCell(2, 5, static_cast<float>(height));

    // No right half and no separator exist; a fill that offers a right
    // goods leaves them alone.
    cell->fillCell(kLeft, kRight, true);
    EXPECT_EQ(cell->getRightButton(), nullptr);
    EXPECT_EQ(cell->getRightImageView(), nullptr);
    EXPECT_EQ(cell->getRightActionButton(), nullptr);
    EXPECT_EQ(cell->getSeparatorView(), nullptr);
    // The content view holds the background view and the row's button.
    EXPECT_EQ(cell->getContentView()->getSubviewsCount(), 2u);

    EXPECT_TRUE(frameIs(cell->getLeftButton(), 0, 0, 640, 260));
    EXPECT_TRUE(frameIs(cell->getLeftImageView(), 20, 20, 220, 220));
    EXPECT_EQ(cell->getLeftImageView()->getUrl(), pictureUrl(kLeft.goodsImage));
    EXPECT_TRUE(frameIs(cell->getLeftNameLabel(), 260, 20, 360, 92));
    EXPECT_EQ(cell->getLeftNameLabel()->getText(), kLeft.goodName);
    const float pw = measured("¥12.50", 30);
    const float mw = measured("¥30.00", 24);
    EXPECT_EQ(cell->getLeftPriceLabel()->getText(), "¥12.50");
    EXPECT_TRUE(frameIs(cell->getLeftPriceLabel(), 260, 122, pw, 52));
    EXPECT_EQ(cell->getLeftInfoLabel()->getText(), "¥30.00");
    EXPECT_TRUE(frameIs(cell->getLeftInfoLabel(), 260 + pw + 10, 122, mw, 52));
    EXPECT_TRUE(frameIs(cell->getLeftMarketLine(), 0, 25, mw, 2));
    EXPECT_TRUE(cell->getLeftMarketLine()->isVisible());
    // The sold count, measured at 26 in this layout.
    EXPECT_EQ(cell->getLeftExtraLabel()->getText(), "已售0");
    EXPECT_TRUE(frameIs(cell->getLeftExtraLabel(), 260, 184, measured("已售0", 26), 52));
    EXPECT_TRUE(cell->getLeftExtraLabel()->isVisible());

    CAButton* cart = cell->getLeftActionButton();
    EXPECT_TRUE(frameIs(cart, 540, 160, 80, 80));
    EXPECT_TRUE(cart->isVisible());
    CAImageView* cartPicture = dynamic_cast<CAImageView*>(cart->getBackgroundViewForState(CAControlStateNormal));
    ASSERT_NE(cartPicture, nullptr);
    EXPECT_NE(cartPicture->getImage(), nullptr);

    // Filled again for another goods: everything follows the new one.
    cell->fillSingleCell(kRight);
    EXPECT_EQ(cell->getLeftNameLabel()->getText(), kRight.goodName);
    EXPECT_EQ(cell->getLeftExtraLabel()->getText(), "已售1234");
    EXPECT_EQ(cell->getLeftImageView()->getUrl(), pictureUrl(kRight.goodsImage));
    EXPECT_EQ(cell->getContentView()->getSubviewsCount(), 2u);
}

TEST_F(GoodsListCellTest, ShowTypesChooseTheSecondPriceText)
{
    struct Case
    {
        int showType;
        // Left and right texts of the info label ("" when it is hidden) and
        // of the extra label ("" when untouched).
        const char* leftInfo;
        const char* rightInfo;
        const char* leftExtra;
        const char* rightExtra;
        bool infoRed;
        bool infoAtRightEnd;
        bool lineShown;
        bool actionShown;
    };
    const std::vector<Case> cases = {
        {0, "¥30.00", "¥128.00", "", "", false, false, true, false},
        {1, "8.5折", "5.0折", "", "", true, true, false, false},
        {2, "已售0", "已售1234", "", "", false, true, false, false},
        {3, "", "", "", "", false, false, false, true},
        {4, "¥30.00", "¥128.00", "8.5折", "5.0折", false, false, true, false},
    };
    for (int layout : {0, 1})
    {
        const float H = static_cast<float>(ZJGoodsListCell::rowHeightForLayout(layout, kRowWidth));
        const float half = layout == 0 ? 290.0f : 319.5f;
        const float margin = layout == 0 ? 10.0f : 20.0f;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << "layout " << layout << ", show type " << c.showType);
            ZJGoodsListCell* cell = makeCell(layout, c.showType, H);
            cell->fillCell(kLeft, kRight, true);
            for (const HalfViews& v : {leftOf(cell), rightOf(cell)})
            {
                SCOPED_TRACE(v.side);
                const bool left = v.side[0] == 'l';
                const std::string info = left ? c.leftInfo : c.rightInfo;
                const std::string extra = left ? c.leftExtra : c.rightExtra;
                const float lineTop = half + 92;

                EXPECT_EQ(v.info->isVisible(), !info.empty());
                if (!info.empty())
                {
                    EXPECT_EQ(v.info->getText(), info);
                    EXPECT_TRUE(sameColor(v.info->getColor(), c.infoRed ? kRed : kGrey));
                    const DRect f = v.info->getFrame();
                    EXPECT_EQ(f.origin.y, lineTop);
                    EXPECT_EQ(f.size.width, measured(info, 24));
                    if (c.infoAtRightEnd)
                    {
                        EXPECT_EQ(f.origin.x + f.size.width, half - margin);
                    }
                    else
                    {
                        EXPECT_EQ(f.origin.x, margin + v.price->getFrame().size.width + 10);
                    }
                }
                EXPECT_EQ(v.line->isVisible(), c.lineShown);

                // The extra label is shown as built unless show type 4
                // fills it; the right one is built hidden.
                if (!extra.empty())
                {
                    EXPECT_TRUE(v.extra->isVisible());
                    EXPECT_EQ(v.extra->getText(), extra);
                    EXPECT_TRUE(sameColor(v.extra->getColor(), kGrey));
                    const DRect f = v.extra->getFrame();
                    EXPECT_EQ(f.origin.x + f.size.width, half - margin);
                    EXPECT_EQ(f.origin.y, lineTop);
                }
                else
                {
                    EXPECT_EQ(v.extra->isVisible(), left);
                    EXPECT_EQ(v.extra->getText(), "");
                }

                EXPECT_EQ(v.action->isVisible(), c.actionShown);
                if (c.actionShown)
                {
                    EXPECT_TRUE(frameIs(v.action, half - margin - 150, lineTop, 150, 52));
                    EXPECT_EQ(v.action->getTitleForState(CAControlStateNormal), "立即购买");
                    EXPECT_EQ(v.action->getTitleForState(CAControlStateHighlighted), "立即购买");
                    EXPECT_TRUE(sameColor(v.action->getTitleColorForState(CAControlStateNormal), kWhite));
                    EXPECT_EQ(v.action->getTitleFontSize(), 30.0f);
                    EXPECT_TRUE(sameColor(v.action->getBackgroundViewForState(CAControlStateNormal)->getColor(), kRed));
                    EXPECT_TRUE(sameColor(v.action->getBackgroundViewForState(CAControlStateHighlighted)->getColor(),
                                          CAColorRGBA8{173, 173, 173, 255}));
                }
            }
            if (c.showType == 3)
            {
                // The red "立即购买" buttons on screen, at each half's right end.
                CACapturedFrame frame;
                ASSERT_TRUE(captureNow(frame));
                const float gap = layout == 0 ? 20.0f : 0.0f;
                const int y = static_cast<int>(gap + half + 92 + 4);
                for (float x : {gap + half - margin - 146, half + 2 * gap + half - margin - 146})
                {
                    EXPECT_TRUE(TestKit::colorNear(frame, static_cast<int>(x), y, kRed, 4, 0)) << x;
                }
            }
            cell->removeFromSuperview();
        }
    }
}

TEST_F(GoodsListCellTest, RightHalfHiddenThenShownAgain)
{
    for (int layout : {0, 1})
    {
        SCOPED_TRACE(layout);
        const float H = static_cast<float>(ZJGoodsListCell::rowHeightForLayout(layout, kRowWidth));
        ZJGoodsListCell* cell = makeCell(layout, 0, H);

        cell->fillCell(kLeft, kRight, false);
        EXPECT_TRUE(cell->getLeftButton()->isVisible());
        EXPECT_EQ(cell->getLeftNameLabel()->getText(), kLeft.goodName);
        EXPECT_FALSE(cell->getRightButton()->isVisible());
        EXPECT_FALSE(cell->getSeparatorView()->isVisible());
        CACapturedFrame frame;
        ASSERT_TRUE(captureNow(frame));
        // Where the right half was: the row's own background.
        EXPECT_TRUE(TestKit::colorNear(frame, 480, 200, layout == 0 ? kListGrey : kWhite, 4, 0));
        EXPECT_TRUE(TestKit::colorNear(frame, 320, static_cast<int>(H) - 6, layout == 0 ? kListGrey : kWhite, 4, 0));

        cell->fillCell(kRight, kLeft, true);
        EXPECT_TRUE(cell->getRightButton()->isVisible());
        EXPECT_EQ(cell->getSeparatorView()->isVisible(), layout == 1);
        EXPECT_EQ(cell->getLeftNameLabel()->getText(), kRight.goodName);
        EXPECT_EQ(cell->getRightNameLabel()->getText(), kLeft.goodName);
        EXPECT_EQ(cell->getRightImageView()->getUrl(), pictureUrl(kLeft.goodsImage));

        // fillSingleCell is the same as a fill without a right goods.
        cell->fillSingleCell(kLeft);
        EXPECT_FALSE(cell->getRightButton()->isVisible());
        EXPECT_FALSE(cell->getSeparatorView()->isVisible());
        EXPECT_EQ(cell->getLeftNameLabel()->getText(), kLeft.goodName);
        cell->removeFromSuperview();
    }
}

TEST_F(GoodsListCellTest, PicturesComeFromTheShop)
{
    struct Case
    {
        int layout;
        std::vector<std::string> paths;
        // Window points inside each picture.
        std::vector<DPoint> probes;
    };
    const std::vector<Case> cases = {
        {0, {"/upload/goods/cardL.jpg", "/upload/goods/cardR.png"}, {DPoint(165, 165), DPoint(475, 165)}},
        {1, {"/upload/goods/halfL.jpg", "/upload/goods/halfR.jpg"}, {DPoint(160, 160), DPoint(480, 160)}},
        {2, {"/upload/goods/single.jpg"}, {DPoint(130, 130)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        const float H = static_cast<float>(ZJGoodsListCell::rowHeightForLayout(c.layout, kRowWidth));
        ZJGoodsListCell* cell = makeCell(c.layout, c.layout == 2 ? 5 : 0, H);
        GoodsListCellDataStruct left = kLeft;
        left.goodsImage = c.paths[0];
        if (c.paths.size() > 1)
        {
            GoodsListCellDataStruct right = kRight;
            right.goodsImage = c.paths[1];
            cell->fillCell(left, right, true);
        }
        else
        {
            cell->fillSingleCell(left);
        }
        std::vector<CommonUrlImageView*> images = {cell->getLeftImageView()};
        if (c.paths.size() > 1)
        {
            images.push_back(cell->getRightImageView());
        }
        ASSERT_TRUE(pump([&] {
            for (CommonUrlImageView* image : images)
            {
                if (image->getImage() == nullptr)
                {
                    return false;
                }
            }
            return true;
        }));
        CACapturedFrame frame;
        ASSERT_TRUE(captureNow(frame));
        for (std::size_t i = 0; i < c.paths.size(); ++i)
        {
            EXPECT_TRUE(TestKit::colorNear(frame, static_cast<int>(c.probes[i].x), static_cast<int>(c.probes[i].y),
                                           opaque(DemoShop::pictureColour(c.paths[i])), 4, 0))
                << c.paths[i];
        }
        cell->removeFromSuperview();
    }
    // Every picture was asked of the shop, once.
    std::multiset<std::string> asked;
    for (const TestServer::Request& request : shop.pictureRequests())
    {
        asked.insert(request.path);
    }
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked.count("//upload/goods/single.jpg") + asked.count("/upload/goods/single.jpg"), 1u);
}

// A table of goods rows as the activity page shows them: two goods a row,
// every third row with one goods only.
class GoodsRows : public CATableViewDataSource
{
public:
    unsigned int rows = 24;
    unsigned int made = 0;
    unsigned int reused = 0;

    static bool hasRight(unsigned int row) { return row % 3 != 2; }
    static std::string name(unsigned int row, char side) { return "商品" + std::to_string(row) + side; }
    static std::string picture(unsigned int row, char side)
    {
        return "/upload/goods/row" + std::to_string(row) + side + ".jpg";
    }

    CATableViewCell* cellForRow(CATableView* table, const DExtent& cellSize, unsigned int, unsigned int row) override
    {
        ZJGoodsListCell* cell = static_cast<ZJGoodsListCell*>(table->dequeueReusableCellWithIdentifier("goods"));
        if (cell == nullptr)
        {
            cell = ZJGoodsListCell::create("goods");
            cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
            cell->setShowType(0);
            cell->setLayoutType(1);
            cell->initCell();
            ++made;
        }
        else
        {
            ++reused;
        }
        const GoodsListCellDataStruct left(picture(row, 'L'), name(row, 'L'), 1.0f + row, 2.0f + row, 0.9f, 0);
        const GoodsListCellDataStruct right(picture(row, 'R'), name(row, 'R'), 3.0f + row, 4.0f + row, 0.9f, 0);
        cell->fillCell(left, right, hasRight(row));
        cell->getLeftButton()->setTag(static_cast<int>(2 * row));
        return cell;
    }

    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override
    {
        return ZJGoodsListCell::rowHeightForLayout(1, kRowWidth);
    }

    unsigned int numberOfRows(CATableView*, unsigned int) override { return rows; }
};

TEST_F(GoodsListCellTest, ReusedRowsShowOnlyTheirOwnGoods)
{
    GoodsRows source;
    CATableView* table = CATableView::createWithFrame(DRect(0, 0, 640, 1136));
    table->setTableViewDataSource(&source);
    app.window()->addSubview(table);
    table->reloadData();
    app.tick(2);

    const float rowHeight = static_cast<float>(ZJGoodsListCell::rowHeightForLayout(1, kRowWidth));
    // Each stop lands on rows with and without a right goods.
    for (float offset : {0.0f, 5.0f * rowHeight, 11.0f * rowHeight + 100.0f, 2.0f * rowHeight, 19.0f * rowHeight})
    {
        SCOPED_TRACE(offset);
        table->setContentOffset(DPoint(0, offset), false);
        app.tick(2);

        std::vector<std::pair<unsigned int, ZJGoodsListCell*>> shown;
        for (unsigned int row = 0; row < source.rows; ++row)
        {
            if (ZJGoodsListCell* cell = static_cast<ZJGoodsListCell*>(table->cellForRowAtIndexPath(0, row)))
            {
                shown.emplace_back(row, cell);
            }
        }
        ASSERT_FALSE(shown.empty());
        for (const auto& entry : shown)
        {
            const unsigned int row = entry.first;
            ZJGoodsListCell* cell = entry.second;
            SCOPED_TRACE(row);
            EXPECT_EQ(cell->getRow(), static_cast<int>(row));
            EXPECT_EQ(cell->getLeftNameLabel()->getText(), GoodsRows::name(row, 'L'));
            EXPECT_EQ(cell->getLeftImageView()->getUrl(), getServerBaseUrl() + GoodsRows::picture(row, 'L'));
            EXPECT_EQ(cell->getLeftPriceLabel()->getText(), "¥" + std::to_string(row + 1) + ".00");
            EXPECT_EQ(cell->getLeftButton()->getTag(), static_cast<int>(2 * row));
            EXPECT_EQ(cell->getRightButton()->isVisible(), GoodsRows::hasRight(row));
            EXPECT_EQ(cell->getSeparatorView()->isVisible(), GoodsRows::hasRight(row));
            if (GoodsRows::hasRight(row))
            {
                EXPECT_EQ(cell->getRightNameLabel()->getText(), GoodsRows::name(row, 'R'));
                EXPECT_EQ(cell->getRightImageView()->getUrl(), getServerBaseUrl() + GoodsRows::picture(row, 'R'));
            }
        }

        // The pictures on screen are those of the rows shown there.
        ASSERT_TRUE(pump([&] {
            for (const auto& entry : shown)
            {
                if (entry.second->getLeftImageView()->getImage() == nullptr
                    || (GoodsRows::hasRight(entry.first) && entry.second->getRightImageView()->getImage() == nullptr))
                {
                    return false;
                }
            }
            return true;
        }));
        CACapturedFrame frame;
        ASSERT_TRUE(captureNow(frame));
        for (const auto& entry : shown)
        {
            const unsigned int row = entry.first;
            const float middle = row * rowHeight - offset + 160.0f;
            if (middle < 4.0f || middle > 1132.0f)
            {
                continue;
            }
            SCOPED_TRACE(row);
            EXPECT_TRUE(TestKit::colorNear(frame, 160, static_cast<int>(middle),
                                           opaque(DemoShop::pictureColour(GoodsRows::picture(row, 'L'))), 4, 0));
            const CAColorRGBA8 right = GoodsRows::hasRight(row)
                                           ? opaque(DemoShop::pictureColour(GoodsRows::picture(row, 'R')))
                                           : kWhite;
            EXPECT_TRUE(TestKit::colorNear(frame, 480, static_cast<int>(middle), right, 4, 0));
        }
    }
    // Rows came back refilled, not made anew.
    EXPECT_GT(source.reused, 0u);
    EXPECT_LE(source.made, 5u);
    table->setTableViewDataSource(nullptr);
    table->removeFromSuperview();
}

TEST_F(GoodsListCellTest, LooksStayAndCallsOutOfOrderAreHarmless)
{
    // The row keeps its background in every state.
    for (int layout : {0, 1, 2})
    {
        SCOPED_TRACE(layout);
        ZJGoodsListCell* cell = makeCell(layout, 0, 300);
        const CAColorRGBA8 before = cell->getBackgroundView()->getColor();
        for (CAControlState state : {CAControlStateHighlighted, CAControlStateSelected, CAControlStateDisabled,
                                     CAControlStateNormal})
        {
            cell->setControlState(state);
            EXPECT_TRUE(sameColor(cell->getBackgroundView()->getColor(), before)) << state;
        }
        cell->removeFromSuperview();
    }

    // A fill before the views exist does nothing.
    ZJGoodsListCell* early = ZJGoodsListCell::create("goods");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getShowType(), 0);
    EXPECT_EQ(early->getLayoutType(), 1);
    early->setFrame(DRect(0, 0, 640, 484));
    early->fillCell(kLeft, kRight, true);
    EXPECT_FALSE(early->isCellBuilt());
    EXPECT_EQ(early->getLeftButton(), nullptr);

    // Built once: a second initCell adds nothing, and a later layout or show
    // type does not reach views built for another one.
    ZJGoodsListCell* single = makeCell(2, 5, 260);
    const unsigned int views = single->getContentView()->getSubviewsCount();
    const unsigned int halfViews = single->getLeftButton()->getSubviewsCount();
    single->initCell();
    single->setLayoutType(1);
    single->setShowType(3);
    EXPECT_EQ(single->getLayoutType(), 2);
    EXPECT_EQ(single->getShowType(), 5);
    single->fillCell(kLeft, kRight, true);
    EXPECT_EQ(single->getContentView()->getSubviewsCount(), views);
    EXPECT_EQ(single->getLeftButton()->getSubviewsCount(), halfViews);
    EXPECT_EQ(single->getRightButton(), nullptr);
    EXPECT_TRUE(frameIs(single->getLeftImageView(), 20, 20, 220, 220));

    // Rows too narrow for their content get no negative sizes.
    for (int layout : {0, 1, 2})
    {
        SCOPED_TRACE(layout);
        ZJGoodsListCell* narrow = makeCell(layout, 4, 10, 0, 30);
        narrow->fillCell(kLeft, kRight, true);
        const std::vector<CAView*> placed = {narrow->getLeftButton(), narrow->getLeftImageView(),
                                            narrow->getLeftNameLabel(), narrow->getLeftExtraLabel()};
        for (CAView* view : placed)
        {
            EXPECT_GE(view->getFrame().size.width, 0.0f);
            EXPECT_GE(view->getFrame().size.height, 0.0f);
        }
        app.tick();
        narrow->removeFromSuperview();
    }
}

} // namespace
