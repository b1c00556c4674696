// The fill-order form on the headless surface (Mesa, software rasteriser),
// in a 640 x 1136 window under a navigation controller, with a checkout
// record of 100 goods lines (screen scale 2):
//
//   BM_FillOrderLoad   the form pushed (no animation) and its first frame:
//                      the view load that builds the whole form from the
//                      record, then the draw, alternated with the baseline:
//                      the same views (scroll view, address row, 100 goods
//                      rows of picture, name, price and quantity, remark,
//                      payment, red-packet, points and totals rows, bottom
//                      bar and top bar) built and drawn directly in a plain
//                      view. Counters: form_cpu_us and plain_cpu_us per
//                      load (this thread's CPU), ratio_cpu (form / plain).
//
// Pictures point at a closed loopback port: both sides ask for them the same
// way and none arrives. Every drawn frame ends with glFinish.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CASwitch.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJMoney.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::threadCpuMicros;
using BenchKit::tick;
using BenchKit::useSourceBundle;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kLines = 100;

struct Scene : BenchKit::Scene {
    CANavigationController* navigation = nullptr;
};

bool setUpScene(Scene& scene)
{
    setenv("ZJ_SERVER_BASE", "http://127.0.0.1:9/", 1);
    useSourceBundle();
    // Every tick draws a frame.
    scene.redrawEveryTick = true;
    CAViewController* start = new CAViewController();
    scene.navigation = new CANavigationController();
    scene.navigation->initWithRootViewController(start);
    scene.navigation->setNavigationBarHidden(true, false);
    start->release();
    scene.ready = BenchKit::startScene(scene, kWidth, kHeight, scene.navigation);
    return scene.ready;
}

Scene& scene()
{
    return BenchKit::sceneOnce<Scene, setUpScene>();
}

ZJFillOrderData record()
{
    ZJFillOrderData data;
    data.errorCode = "y";
    data.address.id = 7;
    data.address.name = "王芳";
    data.address.mobile = "13800138000";
    data.address.address = "北京 朝阳区";
    data.address.detailAddress = "建国路 88 号";
    for (int i = 0; i < kLines; ++i)
    {
        ZJProductInShopCartData line;
        line.goodsId = i;
        line.productId = 1000 + i;
        line.goodName = "婴儿纸尿裤 L码 " + std::to_string(i);
        line.goodImage = "/upload/goods/" + std::to_string(i) + ".jpg";
        line.price = 10.0f + static_cast<float>(i);
        line.productNum = 1 + i % 3;
        data.cartGoodsList.push_back(line);
    }
    data.cart.tradeAmount = 5000;
    data.fare = 10;
    data.jfCount = 500;
    data.jfCashRatio = 0.1f;
    data.usejfratio = 0.2f;
    data.redPackageCount = 2;
    return data;
}

CALabel* label(CAView* parent, const DRect& frame, const std::string& text, int size)
{
    CALabel* made = CALabel::createWithFrame(frame);
    made->setFontSize(size);
    made->setColor(makeColorRGBA8(90, 88, 88, 255));
    made->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    made->setText(text);
    parent->addSubview(made);
    return made;
}

// The form's views, built directly from the record.
CAView* buildPlain(const ZJFillOrderData& data)
{
    const float W = kWidth;
    const float H = kHeight;
    CAView* root = CAView::createWithFrame(DRect(0, 0, W, H));
    CAScrollView* scroll = CAScrollView::createWithFrame(DRect(0, 128, W, H - 226));
    root->addSubview(scroll);
    CAButton* address = CAButton::createWithFrame(DRect(0, 20, W, 190), CAButtonTypeCustom);
    scroll->addSubview(address);
    address->addSubview(CAImageView::createWithImage(CAImage::create("zj/fillorder_local.png")));
    label(address, DRect(78, 30, ZJTextMetrics::width("收货人：" + data.address.name, 30), 40),
          "收货人：" + data.address.name, 30);
    label(address, DRect(W - 250, 30, ZJTextMetrics::width(data.address.mobile, 30), 40), data.address.mobile, 30);
    label(address, DRect(78, 80, W - 136, 80), data.address.address + data.address.detailAddress, 30);
    CAView* goods = CAView::createWithFrame(DRect(0, 230, W, 190.0f * data.cartGoodsList.size()));
    scroll->addSubview(goods);
    float r = 0;
    for (const ZJProductInShopCartData& g : data.cartGoodsList)
    {
        CAView* row = CAView::createWithFrame(DRect(0, r, W, 190));
        goods->addSubview(row);
        CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 20, 150, 150));
        picture->setUrl(getServerBaseUrl() + g.goodImage);
        row->addSubview(picture);
        label(row, DRect(194, 20, W - 218, 80), g.goodName, 28);
        const std::string price = ZJMoney::text(g.price);
        label(row, DRect(194, 110, ZJTextMetrics::width(price, 28), 60), price, 28);
        const std::string count = "x " + std::to_string(g.productNum);
        const float wq = ZJTextMetrics::width(count, 28);
        label(row, DRect(W - 24 - wq, 110, wq, 60), count, 28);
        row->addSubview(CAView::createWithFrame(DRect(24, 189, W - 24, 1)));
        r += 190;
    }
    float Y = 230 + r;
    CAView* remark = CAView::createWithFrame(DRect(0, Y + 20, W, 100));
    scroll->addSubview(remark);
    label(remark, DRect(24, 0, 90, 100), "备注：", 30);
    remark->addSubview(CATextField::createWithFrame(DRect(114, 5, W - 138, 90)));
    Y += 120;
    CAButton* pay = CAButton::createWithFrame(DRect(0, Y + 20, W, 160), CAButtonTypeCustom);
    scroll->addSubview(pay);
    label(pay, DRect(24, 0, 130, 160), "支付配送", 30);
    label(pay, DRect(W / 2, 15, W / 2 - 58, 60), "在线支付", 28);
    Y += 180;
    CAButton* packet = CAButton::createWithFrame(DRect(0, Y + 20, W, 120), CAButtonTypeCustom);
    scroll->addSubview(packet);
    label(packet, DRect(24, 0, 70, 120), "红包", 30);
    label(packet, DRect(104, 0, 140, 120), "(2个可用)", 26);
    Y += 140;
    CAView* points = CAView::createWithFrame(DRect(0, Y, W, 120));
    scroll->addSubview(points);
    label(points, DRect(24, 0, 70, 120), "溪贝", 30);
    points->addSubview(CASwitch::createWithFrame(DRect(W - 124, 30, 60, 60)));
    Y += 140;
    CAView* totals = CAView::createWithFrame(DRect(0, Y, W, 130));
    scroll->addSubview(totals);
    label(totals, DRect(24, 30, 100, 40), "总额：", 30);
    label(totals, DRect(W - 160, 30, 136, 40), ZJMoney::text(data.cart.tradeAmount), 30);
    label(totals, DRect(24, 80, 100, 40), "运费：", 30);
    label(totals, DRect(W - 160, 80, 136, 40), ZJMoney::text(data.fare), 30);
    scroll->setScrollContentSize(DExtent(W, Y + 170));
    CAView* bar = CAView::createWithFrame(DRect(0, H - 98, W, 98));
    root->addSubview(bar);
    label(bar, DRect(24, 30, 80, 40), "实付：", 26);
    label(bar, DRect(104, 0, W - 344, 98), ZJMoney::text(data.cart.tradeAmount + data.fare), 34);
    CAButton* submit = CAButton::createWithFrame(DRect(W - 220, 0, 220, 98), CAButtonTypeCustom);
    submit->setTitleForState(CAControlStateAll, "提交订单");
    bar->addSubview(submit);
    ZJNavigationBar* top = new ZJNavigationBar(true);
    top->init();
    top->setTitle("填写订单");
    root->addSubview(top);
    top->release();
    return root;
}

void BM_FillOrderLoad(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    const ZJFillOrderData data = record();
    double formCpu = 0.0;
    double plainCpu = 0.0;
    for (auto _ : state)
    {
        // The form: pushed, loaded from the record and drawn.
        ZJFillOrderViewController* form = new ZJFillOrderViewController();
        form->setFillOrderData(data);
        double c0 = threadCpuMicros();
        s.navigation->pushViewController(form, false);
        tick(s);
        glFinish();
        formCpu += threadCpuMicros() - c0;
        form->release();
        s.navigation->popViewControllerAnimated(false);
        tick(s);

        // The same views built and drawn directly.
        c0 = threadCpuMicros();
        CAView* plain = buildPlain(data);
        s.window->addSubview(plain);
        tick(s);
        glFinish();
        plainCpu += threadCpuMicros() - c0;
        plain->removeFromSuperview();
        tick(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["form_cpu_us"] = formCpu / n;
    state.counters["plain_cpu_us"] = plainCpu / n;
    state.counters["ratio_cpu"] = plainCpu > 0.0 ? formCpu / plainCpu : 0.0;
}

} // namespace

BENCHMARK(BM_FillOrderLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
