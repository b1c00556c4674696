#include "app/cart/ZJChooseShopCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kDistance = {154, 154, 154, 255};

} // namespace

ZJChooseShopCell* ZJChooseShopCell::create(const std::string& reuseIdentifier)
{
    ZJChooseShopCell* cell = new ZJChooseShopCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

std::string ZJChooseShopCell::shopText(const ZJShopDelivery& shop)
{
    return shop.address.empty() ? shop.shopName : shop.shopName + "(" + shop.address + ")";
}

void ZJChooseShopCell::initCell()
{
    const DRect empty(0, 0, 0, 0);
    CAImageView* mark = CAImageView::createWithFrame(empty);
    mark->setTag(kMarkTag);
    addSubview(mark);

    CALabel* text = CALabel::createWithFrame(empty);
    text->setTag(kTextTag);
    text->setFontSize(30);
    text->setColor(ZJPalette::kMainText);
    text->setTextAlignment(CATextAlignmentLeft);
    text->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    addSubview(text);

    CAButton* button = CAButton::createWithFrame(empty, CAButtonTypeCustom);
    button->setTag(kButtonTag);
    addSubview(button);

    CALabel* distance = CALabel::createWithFrame(empty);
    distance->setTag(kDistanceTag);
    distance->setFontSize(26);
    distance->setColor(kDistance);
    distance->setTextAlignment(CATextAlignmentLeft);
    distance->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    addSubview(distance);

    CAImageView* icon = CAImageView::createWithFrame(empty);
    icon->setTag(kIconTag);
    addSubview(icon);
}

void ZJChooseShopCell::fillCell(const ZJShopDelivery& shop)
{
    const DExtent size = getFrame().size;
    const float w = size.width;
    const float h = size.height;

    if (CAImageView* mark = dynamic_cast<CAImageView*>(getSubviewByTag(kMarkTag)))
    {
        mark->setFrame(DRect(15, h / 2 - 20, 40, 40));
        mark->setImage(CAImage::create("zj/shopcart_unselected_im.png"));
    }
    const std::string text = shopText(shop);
    const float th = ZJTextMetrics::height(text, 30, w - 85);
    CALabel* label = dynamic_cast<CALabel*>(getSubviewByTag(kTextTag));
    CALabel* distance = dynamic_cast<CALabel*>(getSubviewByTag(kDistanceTag));
    CAImageView* icon = dynamic_cast<CAImageView*>(getSubviewByTag(kIconTag));
    if (label == nullptr || distance == nullptr || icon == nullptr)
    {
        return;
    }
    label->setText(text);
    if (shop.distance < 1)
    {
        label->setFrame(DRect(70, 0, w - 85, h));
        icon->setVisible(false);
        distance->setVisible(false);
    }
    else
    {
        label->setFrame(DRect(70, 20, w - 85, th));
        icon->setVisible(true);
        icon->setFrame(DRect(70, th + 32, 35, 35));
        icon->setImage(CAImage::create("zj/position_imv.png"));
        distance->setVisible(true);
        distance->setFrame(DRect(115, th + 30, w - 120, 40));
        distance->setText(intToString(shop.distance) + unicode_to_utf8(L"米"));
    }
    if (CAView* button = getSubviewByTag(kButtonTag))
    {
        button->setFrame(DRect(0, 0, w, h));
    }
}
