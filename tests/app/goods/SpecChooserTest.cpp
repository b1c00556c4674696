// The option chooser: the value buttons' states and the product
// lines as values are chosen (two groups, one group, groups that do not
// pair with the starting product), the quantity stepper, typed quantities
// and what "确认" hands back, the keyboard lift, the ways to close it
// without a result, and the wrapping of value buttons into rows.

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CCEGLKeyboardDelegate.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "GoodsScreenTest.h"
#include "app/goods/ZJSpecViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace GoodsReplies;

namespace {

// What "确认" hands back.
struct ConfirmProbe : public ZJSpecViewDelegate
{
    void onSpecViewConfirm(const std::string& countText, const ZJSingleProductData& product) override
    {
        ++calls;
        count = countText;
        this->product = product;
    }
    int calls = 0;
    std::string count;
    ZJSingleProductData product;
};

ZJGoodsDetailData detailOf(const GoodsDetail& goods)
{
    ZJGoodsDetailData data;
    parseGoodsDetailData(goods.text().c_str(), &data);
    return data;
}

class SpecChooserTest : public GoodsScreenTest
{
protected:
    void SetUp() override { ASSERT_TRUE(start()); }

    // The chooser as the goods page opens it, over the start screen, with
    // the product at index start of the goods (or the given product).
    ZJSpecViewController* present(const GoodsDetail& goods, const ZJSingleProductData& starting,
                                  const std::string& count = "1")
    {
        ZJSpecViewController* chooser = new ZJSpecViewController();
        chooser->setDelegate(&probe);
        chooser->setGoodsDetailData(detailOf(goods));
        chooser->setSelectedProduct(starting);
        chooser->setCountText(count);
        app.window()->presentModalViewController(chooser, false);
        chooser->release();
        app.tick(2);
        return app.modal() == chooser ? chooser : nullptr;
    }

    ZJSpecViewController* present(const GoodsDetail& goods, int start = 0, const std::string& count = "1")
    {
        return present(goods, detailOf(goods).productBeanList.at(static_cast<std::size_t>(start)), count);
    }

    static CAButton* value(ZJSpecViewController* chooser, std::size_t group, std::size_t index)
    {
        return chooser->getSpecGroups().at(group).valueButtons.at(index);
    }

    static std::vector<CAControlState> states(ZJSpecViewController* chooser)
    {
        std::vector<CAControlState> result;
        for (const ZJSpec_Structure& group : chooser->getSpecGroups())
        {
            for (CAButton* button : group.valueButtons)
            {
                result.push_back(button->getControlState());
            }
        }
        return result;
    }

    static CAButton* stepper(ZJSpecViewController* chooser, int tag)
    {
        return dynamic_cast<CAButton*>(findViewByTag(chooser->getCountField()->getSuperview(), tag));
    }

    // One tap on a value and what the chooser shows after it.
    struct Step
    {
        std::size_t group, index;
        std::vector<CAControlState> states;
        const char* price;
        const char* stock;
        int product;
    };

    void walk(ZJSpecViewController* chooser, const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            SCOPED_TRACE(::testing::Message() << step.group << "," << step.index);
            tap(app, value(chooser, step.group, step.index));
            EXPECT_EQ(states(chooser), step.states);
            EXPECT_EQ(chooser->getPriceLabel()->getText(), step.price);
            EXPECT_EQ(chooser->getStockLabel()->getText(), step.stock);
            EXPECT_TRUE(chooser->hasProduct());
            EXPECT_EQ(chooser->getSelectedProduct().productId, step.product);
        }
    }

    ConfirmProbe probe;
};

const CAControlState N = CAControlStateNormal;
const CAControlState S = CAControlStateSelected;
const CAControlState D = CAControlStateDisabled;

TEST_F(SpecChooserTest, ChoosingValuesFollowsTheProductsThatExist)
{
    // Red, blue; S, M. Products red-S (501), red-M (502, none in stock),
    // blue-S (503).
    ZJSpecViewController* chooser = present(sampleGoods(), 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(states(chooser), (std::vector<CAControlState>{S, N, S, N}));
    EXPECT_EQ(chooser->getPriceLabel()->getText(), "¥12.50");
    EXPECT_EQ(chooser->getStockLabel()->getText(), "库存：8件");
    app.settle(30);
    app.expectScreen("goods_spec_chooser");

    walk(chooser, {
        // Blue: M has no blue product.
        {0, 1, {N, S, S, D}, "¥14.50", "库存：300件", 503},
        // Blue again: nothing changes, the lines say the same.
        {0, 1, {N, S, S, D}, "¥14.50", "库存：300件", 503},
        {0, 0, {S, N, S, N}, "¥12.50", "库存：8件", 501},
        // Red M: sold out, still a product; blue-M does not exist.
        {1, 1, {S, D, N, S}, "¥13.00", "库存：0件", 502},
    });
    // A disabled value takes no touch.
    tap(app, value(chooser, 0, 1));
    EXPECT_EQ(states(chooser), (std::vector<CAControlState>{S, D, N, S}));

    // The value buttons' looks: chosen and disabled differ on screen.
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const DPoint chosen = centerInWindow(value(chooser, 0, 0));
    const DPoint disabled = centerInWindow(value(chooser, 0, 1));
    const CAColorRGBA8 a = frame.pixelAt(app.toPixelX(chosen.x - 40), app.toPixelY(chosen.y + 20));
    const CAColorRGBA8 b = frame.pixelAt(app.toPixelX(disabled.x - 40), app.toPixelY(disabled.y + 20));
    EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b);

    tap(app, chooser->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(app.modal(), nullptr);
    ASSERT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.product.productId, 502);
    EXPECT_EQ(probe.count, "1");
}

TEST_F(SpecChooserTest, OneGroupAndGroupsThatDoNotPair)
{
    // One group: a value is choosable when a product has it alone.
    GoodsDetail sizes = sampleGoods();
    sizes.specs = {{"2", "尺码", {{"21", "S"}, {"22", "M"}, {"23", "L"}}}};
    sizes.products = {{601, 9.0f, 12.0f, 5, "S", {{2, 21}}},
                      {602, 9.5f, 12.0f, 5, "M", {{2, 22}}},
                      {603, 10.0f, 12.0f, 5, "L 红色", {{2, 23}, {1, 11}}}};
    ZJSpecViewController* chooser = present(sizes, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(states(chooser), (std::vector<CAControlState>{S, N, D}));
    tap(app, chooser->getConfirmButton());
    app.tick(2);

    // Groups that do not pair with the starting product: a tap still makes
    // the value its group's one choice, and the product that has the
    // chosen values is shown and handed back.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> starting;
        std::vector<SpecGroup> groups;
        std::vector<CAControlState> states;
        // The last value of this group is tapped.
        std::size_t tapped;
        std::vector<CAControlState> after;
        int product;
        const char* price;
    };
    const std::vector<Case> cases = {
        // The product names its values in the other order than the groups:
        // blue alone is blue-S, red stays choosable.
        {"other order", {{2, 21}, {1, 11}}, sampleGoods().specs, {N, N, N, N}, 0, {N, S, N, N}, 503, "¥14.50"},
        // Fewer values than groups: the second group has no entry to pair
        // with; blue goes with a size, so it is choosable; with M chosen
        // blue is not (no blue-M).
        {"fewer values", {{1, 11}}, sampleGoods().specs, {S, N, N, N}, 1, {S, D, N, S}, 502, "¥13.00"},
        // A group id with a leading zero is not the id's decimal text: the
        // value tapped still counts by its numbers.
        {"leading zero",
         {{1, 11}, {2, 21}},
         {{"01", "颜色", {{"11", "红色"}, {"12", "蓝色"}}}, {"02", "尺码", {{"21", "S"}}}},
         {N, N, N},
         0,
         {N, S, N},
         503,
         "¥14.50"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GoodsDetail goods = sampleGoods();
        goods.specs = c.groups;
        ZJSingleProductData starting = detailOf(goods).productBeanList[0];
        starting.specValues.clear();
        for (const auto& entry : c.starting)
        {
            starting.specValues.push_back(ZJProductSpecData{entry.first, entry.second});
        }
        chooser = present(goods, starting);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(states(chooser), c.states);
        tap(app, chooser->getSpecGroups()[c.tapped].valueButtons.back());
        EXPECT_EQ(states(chooser), c.after);
        EXPECT_EQ(chooser->getSelectedProduct().productId, c.product);
        EXPECT_EQ(chooser->getPriceLabel()->getText(), c.price);
        tap(app, chooser->getConfirmButton());
        app.tick(2);
        EXPECT_EQ(probe.product.productId, c.product);
    }

    // A value whose ids do not make two numbers takes no part.
    GoodsDetail broken = sampleGoods();
    broken.specs[0].values.push_back({"", "黑色"});
    chooser = present(broken, 0);
    ASSERT_NE(chooser, nullptr);
    CAButton* black = value(chooser, 0, 2);
    EXPECT_EQ(black->getControlState(), N);
    tap(app, black);
    EXPECT_EQ(black->getControlState(), N);
    EXPECT_EQ(value(chooser, 0, 0)->getControlState(), S);
    EXPECT_EQ(chooser->getSelectedProduct().productId, 501);
}

TEST_F(SpecChooserTest, ATapMakesTheOneChoiceOfItsGroupWhenNothingPaired)
{
    // Every product names its size before its colour: no group pairs with
    // the starting product (red-S), whose lines show until the first tap.
    GoodsDetail goods = sampleGoods();
    for (Product& product : goods.products)
    {
        std::swap(product.specs[0], product.specs[1]);
    }
    ZJSpecViewController* chooser = present(goods, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(states(chooser), (std::vector<CAControlState>{N, N, N, N}));
    EXPECT_EQ(chooser->getPriceLabel()->getText(), "¥12.50");

    walk(chooser, {
        // A colour alone: the first product of that colour.
        {0, 1, {N, S, N, N}, "¥14.50", "库存：300件", 503},
        {0, 0, {S, N, N, N}, "¥12.50", "库存：8件", 501},
        // Both groups chosen: exactly that product; blue-M does not exist.
        {1, 1, {S, D, N, S}, "¥13.00", "库存：0件", 502},
        {1, 0, {S, N, S, N}, "¥12.50", "库存：8件", 501},
        {0, 1, {N, S, S, D}, "¥14.50", "库存：300件", 503},
    });
    // On screen only one colour carries the chosen mark (the red corner):
    // red is back to normal.
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const auto look = [&](CAButton* button) {
        const DPoint centre = centerInWindow(button);
        const DExtent size = button->getFrame().size;
        return frame.pixelAt(app.toPixelX(centre.x + size.width / 2 - 3), app.toPixelY(centre.y + size.height / 2 - 3));
    };
    const auto same = [](const CAColorRGBA8& x, const CAColorRGBA8& y) { return x.r == y.r && x.g == y.g && x.b == y.b; };
    EXPECT_FALSE(same(look(value(chooser, 0, 0)), look(value(chooser, 0, 1))));
    EXPECT_TRUE(same(look(value(chooser, 0, 1)), look(value(chooser, 1, 0))));
    tap(app, chooser->getConfirmButton());
    app.tick(2);
    ASSERT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.product.productId, 503);

    // A value of a group not chosen yet may make no product: no stock,
    // and "确认" says so and hands nothing back.
    chooser = present(goods, 0);
    ASSERT_NE(chooser, nullptr);
    tap(app, value(chooser, 0, 1));
    tap(app, value(chooser, 1, 1));
    EXPECT_EQ(states(chooser), (std::vector<CAControlState>{N, S, N, S}));
    EXPECT_FALSE(chooser->hasProduct());
    EXPECT_EQ(chooser->getStockLabel()->getText(), "库存：0件");
    tap(app, chooser->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(app.modal(), chooser);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(toastText(), "库存不足");
    // Red makes red-M.
    tap(app, value(chooser, 0, 0));
    EXPECT_TRUE(chooser->hasProduct());
    EXPECT_EQ(chooser->getStockLabel()->getText(), "库存：0件");
    tap(app, chooser->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(app.modal(), nullptr);
    ASSERT_EQ(probe.calls, 2);
    EXPECT_EQ(probe.product.productId, 502);
}

TEST_F(SpecChooserTest, TheStepperKeepsTheCountWithinTheStock)
{
    struct Case
    {
        const char* start;
        int product;  // index into sampleGoods' products, stock 8, 0, 300
        std::vector<int> taps;  // 0 decrease, 1 increase
        std::vector<const char*> texts;
    };
    const std::vector<Case> cases = {
        {"1", 0, {0}, {"1"}},
        {"abc", 0, {0}, {"0"}},
        {"5", 0, {1, 1, 1, 1}, {"6", "7", "8", "8"}},
        {"9", 0, {1}, {"8"}},
        {"199", 2, {1, 1, 0}, {"200", "200", "199"}},
        {"3", 1, {1}, {"0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        ZJSpecViewController* chooser = present(sampleGoods(), c.product, c.start);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->getCountField()->getText(), c.start);
        for (std::size_t i = 0; i < c.taps.size(); ++i)
        {
            tap(app, stepper(chooser, c.taps[i]));
            EXPECT_EQ(chooser->getCountField()->getText(), c.texts[i]) << i;
        }
        app.pressBack();
        app.tick(2);
        ASSERT_EQ(app.modal(), nullptr);
    }
    EXPECT_EQ(probe.calls, 0);
}

TEST_F(SpecChooserTest, TypedQuantitiesAndWhatConfirmHandsBack)
{
    // Typing: digits only, never above the stock (8).
    ZJSpecViewController* chooser = present(sampleGoods(), 0, "");
    ASSERT_NE(chooser, nullptr);
    tap(app, chooser->getCountField());
    app.tick(2);
    for (const char* piece : {"a", "5", "-", "3", "0", "８"})
    {
        app.typeText(piece);
    }
    app.tick(1);
    EXPECT_EQ(chooser->getCountField()->getText(), "5");
    app.pressBackspace();
    app.typeText("0");
    app.typeText("7");
    EXPECT_EQ(chooser->getCountField()->getText(), "07");
    tap(app, chooser->getConfirmButton());
    app.tick(2);
    ASSERT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.count, "7");

    // Whatever the field holds, "确认" hands back a plain count.
    struct Case
    {
        const char* text;
        int product;
        const char* handed;
    };
    const std::vector<Case> cases = {
        {"", 0, "1"}, {"0", 0, "1"}, {"abc", 0, "1"}, {"-3", 0, "1"}, {"3x", 0, "1"},
        {"008", 0, "8"}, {"9", 0, "8"}, {"250", 2, "200"}, {"99999999999999", 2, "200"}, {"4", 1, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        chooser = present(sampleGoods(), c.product, c.text);
        ASSERT_NE(chooser, nullptr);
        tap(app, chooser->getConfirmButton());
        app.tick(2);
        EXPECT_EQ(probe.count, c.handed);
        EXPECT_EQ(app.modal(), nullptr);
    }
    EXPECT_EQ(ZJSpecViewController::confirmedCountText("12", 300), "12");
}

TEST_F(SpecChooserTest, TheKeyboardLiftsTheContentAndLetsItDown)
{
    ZJSpecViewController* chooser = present(sampleGoods(), 0);
    ASSERT_NE(chooser, nullptr);
    tap(app, chooser->getCountField());
    app.tick(2);
    const float ratio = CAApplication::getApplication()->getScreenScaleRatio();
    for (float points : {216.0f, 540.0f})
    {
        SCOPED_TRACE(points);
        const int pixels = static_cast<int>(points * 2);
        const int room = static_cast<int>(1136.0f - (27.0f + 88.0f));
        const int lift = static_cast<int>(static_cast<float>(pixels) / ratio + 50.0f - static_cast<float>(room));
        chooser->getScrollView()->setContentOffset(DPoint(0, 0), false);
        app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, points), DRect(0, 568 - points, 320, points));
        app.tick(20);
        EXPECT_EQ(chooser->getKeyboardOffset(), lift);
        EXPECT_FLOAT_EQ(chooser->getScrollView()->getContentOffset().y, lift > 0 ? static_cast<float>(lift) : 0.0f);
    }
    // The keyboard goes: the content comes down at once.
    ASSERT_GT(chooser->getKeyboardOffset(), 0);
    chooser->getCountField()->resignFirstResponder();
    app.tick(1);
    EXPECT_FLOAT_EQ(chooser->getScrollView()->getContentOffset().y, 0.0f);
}

TEST_F(SpecChooserTest, ClosingWithoutAResult)
{
    struct Case
    {
        const char* what;
        std::function<void(ZJSpecViewController*)> act;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"bar button",
         [&](ZJSpecViewController* chooser) {
             ZJNavigationBar* bar = findViewByClass<ZJNavigationBar>(chooser->getPanelView());
             ASSERT_NE(bar, nullptr);
             tap(app, bar->getLeftButton());
         },
         true},
        // The strip ends where the panel begins (x 100).
        {"strip at x 99", [&](ZJSpecViewController*) { tapAt(app, DPoint(99, 600)); }, true},
        {"strip at x 10", [&](ZJSpecViewController*) { tapAt(app, DPoint(10, 300)); }, true},
        {"panel at x 101", [&](ZJSpecViewController*) { tapAt(app, DPoint(101, 600)); }, false},
        {"empty panel", [&](ZJSpecViewController*) { tapAt(app, DPoint(400, 900)); }, false},
        {"back key", [&](ZJSpecViewController*) { app.pressBack(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ZJSpecViewController* chooser = present(sampleGoods(), 0, "2");
        ASSERT_NE(chooser, nullptr);
        tap(app, value(chooser, 0, 1));
        c.act(chooser);
        app.tick(2);
        EXPECT_EQ(app.modal() == nullptr, c.closes);
        if (!c.closes)
        {
            app.pressBack();
            app.tick(2);
        }
        EXPECT_EQ(probe.calls, 0);
    }
    // The stack underneath is as it was.
    EXPECT_EQ(app.stackSize(), 1u);
}

TEST_F(SpecChooserTest, ValueButtonsWrapIntoRows)
{
    // Three buttons of 100, 200 and 200 in a 540-wide panel.
    int x = 24;
    int rowY = 64;
    const DRect first = ZJSpecViewController::placeValueButton(100, 540, x, rowY);
    const DRect second = ZJSpecViewController::placeValueButton(200, 540, x, rowY);
    const DRect third = ZJSpecViewController::placeValueButton(200, 540, x, rowY);
    const auto is = [](const DRect& r, float rx, float ry, float rw, float rh) {
        return r.origin.x == rx && r.origin.y == ry && r.size.width == rw && r.size.height == rh;
    };
    EXPECT_TRUE(is(first, 24, 64, 100, 56));
    EXPECT_TRUE(is(second, 134, 64, 200, 56));
    EXPECT_TRUE(is(third, 24, 140, 200, 56));
    EXPECT_EQ(ZJSpecViewController::valueButtonWidth(98, 540), 100);
    EXPECT_EQ(ZJSpecViewController::valueButtonWidth(150, 540), 150);
    EXPECT_EQ(ZJSpecViewController::valueButtonWidth(493, 540), 492);

    // On the screen: short values side by side, a long one alone on a row
    // as wide as the panel allows; a group without values is 140 high.
    GoodsDetail goods = sampleGoods();
    const std::string longValue = "超大号婴儿纸尿裤特惠装适合体重十二至十七公斤的宝宝使用";
    goods.specs = {{"1", "颜色", {{"11", "红色"}, {"12", "蓝色"}, {"13", longValue}, {"14", "绿"}}},
                   {"2", "尺码", {}}};
    ZJSpecViewController* chooser = present(goods, 0);
    ASSERT_NE(chooser, nullptr);
    const float w = 540;
    ASSERT_TRUE(frameIs(chooser->getPanelView(), 100, 0, w, 1136));
    EXPECT_TRUE(frameIs(chooser->getScrollView(), 0, 128, w, 1136 - 226));
    EXPECT_TRUE(frameIs(value(chooser, 0, 0), 24, 64, 100, 56));
    EXPECT_TRUE(frameIs(value(chooser, 0, 1), 134, 64, 100, 56));
    EXPECT_TRUE(frameIs(value(chooser, 0, 2), 24, 140, w - 48, 56));
    EXPECT_TRUE(frameIs(value(chooser, 0, 3), 24, 216, 100, 56));
    CAView* firstBlock = value(chooser, 0, 0)->getSuperview();
    EXPECT_TRUE(frameIs(firstBlock, 0, 220, w, 216 + 76));
    CAView* titleOfSecond = findViewByLabelText(chooser->getScrollView(), "尺码");
    ASSERT_NE(titleOfSecond, nullptr);
    EXPECT_TRUE(frameIs(titleOfSecond->getSuperview(), 0, 220 + 292 + 20, w, 140));
    // The quantity row follows; the content scrolls only when taller than
    // the view.
    EXPECT_FLOAT_EQ(chooser->getCountField()->getSuperview()->getFrame().origin.y, 220 + 312 + 160);
    EXPECT_EQ(chooser->getContentHeight(), 220 + 312 + 160 + 190);
    EXPECT_FALSE(chooser->getScrollView()->isBounceVertical());
    app.pressBack();
    app.tick(2);

    // Without groups the quantity row starts at 220.
    goods.specs.clear();
    chooser = present(goods, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_FLOAT_EQ(chooser->getCountField()->getSuperview()->getFrame().origin.y, 220);
    EXPECT_TRUE(chooser->getSelectedSpecs().empty());
    tap(app, chooser->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(probe.product.productId, 501);

    // Many groups: the content scrolls over its height.
    goods.specs.clear();
    for (int g = 0; g < 6; ++g)
    {
        goods.specs.push_back({std::to_string(10 + g), "规格" + std::to_string(g), {{"1", "一"}, {"2", "二"}}});
    }
    chooser = present(goods, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->getScrollView()->isBounceVertical());
    EXPECT_FLOAT_EQ(chooser->getScrollView()->getScrollContentSize().height,
                    static_cast<float>(chooser->getContentHeight()));
    EXPECT_EQ(chooser->getContentHeight(), 220 + 6 * 160 + 190);
}

} // namespace
