#include "app/mine/ZJRedpacketCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"

using namespace CAKit;

namespace
{

CALabel* addLabel(CAView* cell, int tag, int fontSize, const CAColorRGBA8& color)
{
    CALabel* label = ZJLabelFactory::make(DRect(0, 0, 0, 0), fontSize, color, CATextAlignmentLeft,
                                          CAVerticalTextAlignmentCenter);
    label->setTag(tag);
    cell->addSubview(label);
    return label;
}

CALabel* labelWithTag(CAView* cell, int tag)
{
    return dynamic_cast<CALabel*>(cell->getSubviewByTag(tag));
}

} // namespace

ZJRedpacketCell* ZJRedpacketCell::create(const std::string& identifier)
{
    ZJRedpacketCell* cell = new ZJRedpacketCell();
    if (cell->initWithReuseIdentifier(identifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJRedpacketCell::ZJRedpacketCell()
{
}

ZJRedpacketCell::~ZJRedpacketCell()
{
}

void ZJRedpacketCell::initCell()
{
    if (getSubviewByTag(kImageTag) != nullptr)
    {
        return;
    }
    CAImageView* image = CAImageView::createWithFrame(DRect(0, 0, 0, 0));
    image->setTag(kImageTag);
    addSubview(image);
    addLabel(this, kNameTag, 30, ZJPalette::kMainText);
    addLabel(this, kAmountTag, 30, ZJPalette::kRed);
    addLabel(this, kConditionTag, 28, ZJPalette::kRed);
    addLabel(this, kValidityTag, 24, ZJPalette::kMinorText);
}

void ZJRedpacketCell::fillCell(const ZJRedpacketData& packet)
{
    CAImageView* image = dynamic_cast<CAImageView*>(getSubviewByTag(kImageTag));
    CALabel* name = labelWithTag(this, kNameTag);
    CALabel* amount = labelWithTag(this, kAmountTag);
    CALabel* condition = labelWithTag(this, kConditionTag);
    CALabel* validity = labelWithTag(this, kValidityTag);
    if (image == nullptr || name == nullptr || amount == nullptr || condition == nullptr || validity == nullptr)
    {
        return;
    }
    const float w = getFrame().size.width;
    const float h = getFrame().size.height;

    image->setFrame(DRect(24, h / 2.0f - 55.0f, 84, 110));
    image->setImage(CAImage::create("zj/mine_rp_normal_im.png"));

    const std::string amountText = "¥" + floatToString(2, packet.packagePrice);
    const float amountWidth = ZJTextMetrics::width(amountText, 30);
    amount->setFrame(DRect(w - 24.0f - amountWidth, 20, amountWidth, 60));
    amount->setText(amountText);

    name->setFrame(DRect(128, 20, w - 128.0f - amountWidth - 24.0f, 60));
    name->setText(packet.packageName);

    condition->setFrame(DRect(128, 80, w - 138.0f, 60));
    condition->setText(packet.type == 1 ? std::string("只可单次使用")
                                        : "已使用¥" + floatToString(2, packet.usePrice));

    validity->setFrame(DRect(128, h - 50.0f, w - 152.0f, 50));
    validity->setText("有效期：" + packet.useStart + "-" + packet.useEnd);
}
