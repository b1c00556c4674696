#include "app/cart/ZJGoodsInShopCartCell.h"

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMoney.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kNameColor = {90, 88, 88, 255};

CAImageView* imageView(const char* path)
{
    return CAImageView::createWithImage(CAImage::create(path));
}

} // namespace

ZJGoodsInShopCartCell* ZJGoodsInShopCartCell::create(const std::string& reuseIdentifier)
{
    ZJGoodsInShopCartCell* cell = new ZJGoodsInShopCartCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

void ZJGoodsInShopCartCell::applyHighlightedLook()
{
    CATableViewCell::applyNormalLook();
}

void ZJGoodsInShopCartCell::applySelectedLook()
{
    CATableViewCell::applyNormalLook();
}

void ZJGoodsInShopCartCell::initCell()
{
    const DRect empty(0, 0, 0, 0);
    CAButton* select = CAButton::createWithFrame(empty, CAButtonTypeCustom);
    select->setTag(kSelectTag);
    addSubview(select);

    CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(empty);
    picture->setTag(kPictureTag);
    addSubview(picture);

    CALabel* name = CALabel::createWithFrame(empty);
    name->setTag(kNameTag);
    addSubview(name);

    CALabel* reason = CALabel::createWithFrame(empty);
    reason->setTag(kReasonTag);
    reason->setVisible(false);
    addSubview(reason);

    CALabel* price = CALabel::createWithFrame(empty);
    price->setTag(kPriceTag);
    addSubview(price);

    CAButton* minus = CAButton::createWithFrame(empty, CAButtonTypeCustom);
    minus->setTag(kMinusTag);
    addSubview(minus);

    CAButton* plus = CAButton::createWithFrame(empty, CAButtonTypeCustom);
    plus->setTag(kPlusTag);
    addSubview(plus);

    CAButton* count = CAButton::createWithFrame(empty, CAButtonTypeCustom);
    count->setTag(kCountTag);
    addSubview(count);
}

void ZJGoodsInShopCartCell::fillCell(const ZJProductInShopCartData& line)
{
    const DExtent size = getFrame().size;
    const float W = size.width;
    const float H = size.height;

    if (CAButton* select = dynamic_cast<CAButton*>(getSubviewByTag(kSelectTag)))
    {
        select->setFrame(DRect(10, H / 2 - 23, 46, 46));
        select->setBackgroundViewForState(CAControlStateNormal, imageView("zj/shopcart_unselected_im.png"));
        select->setBackgroundViewForState(CAControlStateSelected, imageView("zj/shopcart_selected_im.png"));
        select->setControlState(line.selected ? CAControlStateSelected : CAControlStateNormal);
    }

    if (CommonUrlImageView* picture = dynamic_cast<CommonUrlImageView*>(getSubviewByTag(kPictureTag)))
    {
        picture->setFrame(DRect(64, H / 2 - 105, 210, 210));
        picture->setUrl(getServerBaseUrl() + line.goodImage);
    }

    if (CALabel* name = dynamic_cast<CALabel*>(getSubviewByTag(kNameTag)))
    {
        name->setFrame(DRect(300, 20, W - 330, 90));
        name->setFontSize(28);
        name->setColor(kNameColor);
        name->setTextAlignment(CATextAlignmentLeft);
        name->setWordWrap(true);
        const bool wraps = ZJTextMetrics::width(line.goodName, 28) > W - 330;
        name->setVerticalTextAlignment(wraps ? CAVerticalTextAlignmentTop : CAVerticalTextAlignmentCenter);
        name->setText(line.goodName);
    }

    const std::string priceText = ZJMoney::text(line.price);
    const float w = ZJTextMetrics::width(priceText, 28);
    const float h = ZJTextMetrics::height(priceText, 28, w);
    if (CALabel* price = dynamic_cast<CALabel*>(getSubviewByTag(kPriceTag)))
    {
        price->setFrame(DRect(300, H / 2 - h / 2 + 15, w, h));
        price->setFontSize(28);
        price->setColor(ZJPalette::kRed);
        price->setTextAlignment(CATextAlignmentCenter);
        price->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        price->setText(priceText);
    }

    if (CALabel* reason = dynamic_cast<CALabel*>(getSubviewByTag(kReasonTag)))
    {
        // Any value but 1 is a line that can no longer be bought.
        if (line.isValid != 1)
        {
            const std::string text = "(" + line.noValReason + ")";
            const float w2 = ZJTextMetrics::width(text, 28);
            const float h2 = ZJTextMetrics::height(text, 28, w2);
            reason->setFrame(DRect(300 + w + 10, H / 2 - h2 / 2 + 15, w2, h2));
            reason->setFontSize(28);
            reason->setColor(ZJPalette::kRed);
            reason->setTextAlignment(CATextAlignmentCenter);
            reason->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
            reason->setText(text);
            reason->setVisible(true);
        }
        else
        {
            reason->setVisible(false);
        }
    }

    if (CAButton* minus = dynamic_cast<CAButton*>(getSubviewByTag(kMinusTag)))
    {
        minus->setFrame(DRect(300, H - 70, 60, 50));
        minus->setBackgroundViewForState(CAControlStateAll, imageView("zj/shopcart_decrease_im.png"));
    }

    if (CAButton* count = dynamic_cast<CAButton*>(getSubviewByTag(kCountTag)))
    {
        count->setFrame(DRect(372, H - 70, 100, 50));
        count->setBackgroundViewForState(CAControlStateNormal, imageView("zj/frame_im_w.png"));
        count->setTitleForState(CAControlStateNormal, intToString(line.productNum));
        count->setTitleFontSize(24);
    }

    if (CAButton* plus = dynamic_cast<CAButton*>(getSubviewByTag(kPlusTag)))
    {
        plus->setFrame(DRect(484, H - 70, 50, 50));
        plus->setBackgroundViewForState(CAControlStateAll, imageView("zj/shopcart_increase_im.png"));
    }
}
