#include "app/mine/ZJChoiceAddressViewCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

ZJChoiceAddressViewCell* ZJChoiceAddressViewCell::create(const std::string& identifier)
{
    ZJChoiceAddressViewCell* cell = new ZJChoiceAddressViewCell();
    if (cell->initWithReuseIdentifier(identifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJChoiceAddressViewCell::ZJChoiceAddressViewCell()
    : m_pTickView(nullptr)
    , m_pNameLabel(nullptr)
{
}

ZJChoiceAddressViewCell::~ZJChoiceAddressViewCell()
{
}

void ZJChoiceAddressViewCell::initCityViewCell()
{
    const float w = getFrame().size.width;
    const float h = getFrame().size.height;
    if (m_pNameLabel == nullptr)
    {
        m_pNameLabel = CALabel::createWithFrame(DRect(30, 0, w, h));
        m_pNameLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pNameLabel->setFontSize(32);
        addSubview(m_pNameLabel);
    }
    if (m_pTickView == nullptr)
    {
        m_pTickView = CAImageView::createWithFrame(DRect(w - 70.0f, h / 2.0f - 14.0f, 40, 28));
        m_pTickView->setImage(CAImage::create("zj/ok_select.png"));
        addSubview(m_pTickView);
    }
}

void ZJChoiceAddressViewCell::fill(const std::string& name, bool ticked)
{
    if (m_pNameLabel == nullptr)
    {
        return;
    }
    m_pNameLabel->setText(name);
    m_pNameLabel->setColor(ticked ? ZJPalette::kRed : ZJPalette::kMainText);
    m_pTickView->setVisible(ticked);
}
