#include "app/home/ZJFilterCell.h"

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

namespace
{

const int kFontSize = 28;
const float kLeft = 30.0f;
const float kLabelHeight = 56.0f;
const CAColorRGBA8 kNameColor = {90, 88, 88, 255};
const CAColorRGBA8 kChosenColor = {255, 0, 0, 255};
const CAColorRGBA8 kAllColor = {106, 106, 106, 255};

} // namespace

ZJFilterCell* ZJFilterCell::create(const std::string& reuseIdentifier)
{
    ZJFilterCell* cell = new ZJFilterCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

ZJFilterCell::ZJFilterCell()
    : m_pSeparatorLine(nullptr)
    , m_pArrowView(nullptr)
{
}

ZJFilterCell::~ZJFilterCell()
{
}

void ZJFilterCell::initCell()
{
    if (m_pSeparatorLine != nullptr)
    {
        return;
    }
    CALabel* name = CALabel::createWithFrame(DRectZero);
    name->setFontSize(kFontSize);
    name->setColor(kNameColor);
    name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    name->setTag(kNameLabelTag);
    addSubview(name);

    CALabel* value = CALabel::createWithFrame(DRectZero);
    value->setFontSize(kFontSize);
    value->setTextAlignment(CATextAlignmentRight);
    value->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    value->setWordWrap(true);
    value->setTag(kValueLabelTag);
    addSubview(value);

    m_pSeparatorLine = CAView::createWithColor(ZJPalette::kLineGrey);
    addSubview(m_pSeparatorLine);

    m_pArrowView = CAImageView::createWithImage(CAImage::create("zj/cell_next.png"));
    addSubview(m_pArrowView);
}

CALabel* ZJFilterCell::getNameLabel()
{
    return dynamic_cast<CALabel*>(getSubviewByTag(kNameLabelTag));
}

CALabel* ZJFilterCell::getValueLabel()
{
    return dynamic_cast<CALabel*>(getSubviewByTag(kValueLabelTag));
}

void ZJFilterCell::fillCell(const std::string& name, const std::string& values, bool lastRow)
{
    if (m_pSeparatorLine == nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    const float w = size.width;
    const float h = size.height;

    if (CALabel* nameLabel = getNameLabel())
    {
        const int width = CAFTFontCache::getInstance()->getStringWidth("", kFontSize, name, false, false) + 1;
        nameLabel->setFrame(DRect(kLeft, h / 2 - kLabelHeight / 2, static_cast<float>(width), kLabelHeight));
        nameLabel->setText(name);
    }
    if (CALabel* valueLabel = getValueLabel())
    {
        valueLabel->setFrame(DRect(w / 3, h / 2 - kLabelHeight / 2, 2 * w / 3 - 64, kLabelHeight));
        if (values.empty())
        {
            valueLabel->setColor(kAllColor);
            valueLabel->setText(unicode_to_utf8(L"全部"));
        }
        else
        {
            valueLabel->setColor(kChosenColor);
            valueLabel->setText(values);
        }
    }
    m_pSeparatorLine->setFrame(DRect(kLeft, h - 1, w - kLeft, 1));
    m_pSeparatorLine->setVisible(!lastRow);
    m_pArrowView->setFrame(DRect(w - 44, h / 2 - 13, 14, 26));
}
