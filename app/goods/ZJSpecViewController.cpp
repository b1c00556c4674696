#include "app/goods/ZJSpecViewController.h"

using namespace CAKit;

ZJSpecViewController::ZJSpecViewController()
{
}

ZJSpecViewController::~ZJSpecViewController()
{
}

void ZJSpecViewController::viewDidLoad()
{
    setTextTag("goodsspecviewshowtexttag");
    getView()->setColor(CAColorRGBA8{0, 0, 0, 150});
}
