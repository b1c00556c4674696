#include "app/cart/ZJPayTypeCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

namespace {


} // namespace

ZJPayTypeCell* ZJPayTypeCell::create(const std::string& reuseIdentifier)
{
    ZJPayTypeCell* cell = new ZJPayTypeCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

ZJPayTypeCell::ZJPayTypeCell()
    : m_pIconView(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pArrowView(nullptr)
{
}

std::string ZJPayTypeCell::payTypeName(int row)
{
    switch (row)
    {
    case 0:
        return unicode_to_utf8(L"支付宝");
    case 1:
        return unicode_to_utf8(L"微信支付");
    default:
        return std::string();
    }
}

const char* ZJPayTypeCell::payTypeIcon(int row)
{
    switch (row)
    {
    case 0:
        return "zj/alipay_imv.png";
    case 1:
        return "zj/wxpay_imv.png";
    default:
        return nullptr;
    }
}

void ZJPayTypeCell::initCell()
{
    const DExtent size = getFrame().size;
    const float cw = size.width;
    const float ch = size.height;
    m_pIconView = CAImageView::createWithFrame(DRect(24, ch / 2 - 24, 48, 48));
    addSubview(m_pIconView);
    m_pTitleLabel = CALabel::createWithFrame(DRect(92, 0, 0.75f * cw, ch));
    m_pTitleLabel->setFontSize(30);
    m_pTitleLabel->setColor(ZJPalette::kMainText);
    m_pTitleLabel->setTextAlignment(CATextAlignmentLeft);
    m_pTitleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    addSubview(m_pTitleLabel);
    m_pArrowView = CAImageView::createWithFrame(DRect(cw - 38, ch / 2 - 13, 14, 26));
    m_pArrowView->setImage(CAImage::create("zj/cell_next.png"));
    addSubview(m_pArrowView);
}

void ZJPayTypeCell::fillCell(int row)
{
    if (m_pIconView == nullptr)
    {
        return;
    }
    const char* icon = payTypeIcon(row);
    m_pIconView->setImage(icon != nullptr ? CAImage::create(icon) : nullptr);
    m_pTitleLabel->setText(payTypeName(row));
}
