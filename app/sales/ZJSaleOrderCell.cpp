#include "app/sales/ZJSaleOrderCell.h"

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kGreen = {0, 255, 0, 255};

struct LabelSpec
{
    int tag;
    int fontSize;
    CAColorRGBA8 colour;
    CATextAlignment alignment;
};
const LabelSpec kLabels[5] = {
    {ZJSaleOrderCell::kOrderNumTag, 28, ZJPalette::kMainText, CATextAlignmentLeft},
    {ZJSaleOrderCell::kAmountTag, 28, ZJPalette::kRed, CATextAlignmentRight},
    {ZJSaleOrderCell::kNicknameTag, 24, ZJPalette::kMinorText, CATextAlignmentLeft},
    {ZJSaleOrderCell::kStatusTag, 28, ZJPalette::kRed, CATextAlignmentRight},
    {ZJSaleOrderCell::kTimeTag, 24, ZJPalette::kMinorText, CATextAlignmentLeft},
};

} // namespace

ZJSaleOrderCell* ZJSaleOrderCell::create(const std::string& reuseIdentifier)
{
    ZJSaleOrderCell* cell = new ZJSaleOrderCell();
    if (!cell->initWithReuseIdentifier(reuseIdentifier))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

ZJSaleOrderCell::ZJSaleOrderCell()
{
}

ZJSaleOrderCell::~ZJSaleOrderCell()
{
}

void ZJSaleOrderCell::initCell()
{
    if (getSubviewByTag(kOrderNumTag) != nullptr)
    {
        return;
    }
    for (const LabelSpec& spec : kLabels)
    {
        addSubview(ZJLabelFactory::makeTagged(spec.tag, spec.fontSize, spec.colour, spec.alignment));
    }
}

void ZJSaleOrderCell::fillCell(const ZJMySalesOrder& order)
{
    CALabel* orderNum = dynamic_cast<CALabel*>(getSubviewByTag(kOrderNumTag));
    CALabel* amount = dynamic_cast<CALabel*>(getSubviewByTag(kAmountTag));
    CALabel* nickname = dynamic_cast<CALabel*>(getSubviewByTag(kNicknameTag));
    CALabel* status = dynamic_cast<CALabel*>(getSubviewByTag(kStatusTag));
    CALabel* time = dynamic_cast<CALabel*>(getSubviewByTag(kTimeTag));
    if (orderNum == nullptr || amount == nullptr || nickname == nullptr || status == nullptr || time == nullptr)
    {
        return;
    }
    const double w = getFrame().size.width;
    const float left = static_cast<float>(0.6 * w);
    const float right = static_cast<float>(0.4 * w);

    orderNum->setFrame(DRect(24, 10, left, 60));
    orderNum->setText(unicode_to_utf8(L"订单号：") + order.orderNum);

    amount->setFrame(DRect(left, 10, right - 24, 60));
    amount->setText(order.amount);

    nickname->setFrame(DRect(24, 60, left, 60));
    nickname->setText(unicode_to_utf8(L"会员：") + order.nickname);

    status->setFrame(DRect(left, 60, right - 24, 90));
    status->setColor(order.status == unicode_to_utf8(L"已结算") ? kGreen : ZJPalette::kRed);
    status->setText(order.status);

    time->setFrame(DRect(24, 100, left, 50));
    time->setText(unicode_to_utf8(L"时间：") + order.time);
}
