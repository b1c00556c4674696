#include "app/home/ZJFilterConditionCell.h"

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"

using namespace CAKit;

namespace
{

const int kFontSize = 28;
const float kLeft = 30.0f;
const float kLabelHeight = 56.0f;
const CAColorRGBA8 kPlainColor = {90, 88, 88, 255};
const CAColorRGBA8 kChosenColor = {255, 0, 0, 255};

} // namespace

ZJFilterConditionCell* ZJFilterConditionCell::create(const std::string& reuseIdentifier)
{
    ZJFilterConditionCell* cell = new ZJFilterConditionCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

ZJFilterConditionCell::ZJFilterConditionCell()
    : m_pCheckImageView(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pClickButton(nullptr)
    , m_bChosen(false)
{
}

ZJFilterConditionCell::~ZJFilterConditionCell()
{
}

void ZJFilterConditionCell::initCell()
{
    if (m_pTitleLabel != nullptr)
    {
        return;
    }
    m_pTitleLabel = CALabel::createWithFrame(DRectZero);
    m_pTitleLabel->setFontSize(kFontSize);
    m_pTitleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pTitleLabel->setColor(kPlainColor);
    addSubview(m_pTitleLabel);

    m_pCheckImageView = CAImageView::createWithImage(CAImage::create("zj/ok_select.png"));
    m_pCheckImageView->setVisible(false);
    addSubview(m_pCheckImageView);

    m_pClickButton = CAButton::createWithFrame(DRectZero, CAButtonTypeCustom);
    addSubview(m_pClickButton);
}

void ZJFilterConditionCell::fillCell(const std::string& text)
{
    if (m_pTitleLabel == nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    const int width = CAFTFontCache::getInstance()->getStringWidth("", kFontSize, text, false, false) + 1;
    m_pTitleLabel->setFrame(DRect(kLeft, size.height / 2 - kLabelHeight / 2, static_cast<float>(width), kLabelHeight));
    m_pTitleLabel->setText(text);
    m_pCheckImageView->setFrame(DRect(size.width - 70, size.height / 2 - 14, 40, 28));
    m_pClickButton->setFrame(DRect(0, 0, size.width, size.height));
    setChosen(false);
}

void ZJFilterConditionCell::setChosen(bool chosen)
{
    m_bChosen = chosen;
    if (m_pTitleLabel == nullptr)
    {
        return;
    }
    m_pTitleLabel->setColor(chosen ? kChosenColor : kPlainColor);
    m_pCheckImageView->setVisible(chosen);
}
