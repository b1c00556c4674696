#include "app/mine/ZJMoreCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

ZJMoreCell* ZJMoreCell::create(const std::string& identifier)
{
    ZJMoreCell* cell = new ZJMoreCell();
    if (cell->initWithReuseIdentifier(identifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJMoreCell::ZJMoreCell()
    : m_pIconView(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pArrowView(nullptr)
    , m_pValueLabel(nullptr)
{
}

ZJMoreCell::~ZJMoreCell()
{
}

void ZJMoreCell::initCell()
{
    if (m_pIconView != nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    const float w = size.width;
    const float h = size.height;

    m_pIconView = CAImageView::createWithFrame(DRect(24, h / 2.0f - 21.5f, 43, 43));
    addSubview(m_pIconView);

    m_pTitleLabel = ZJLabelFactory::make(DRect(87, 0, w * 0.75f, h), 30, ZJPalette::kMainText,
                                         CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
    addSubview(m_pTitleLabel);

    m_pArrowView = CAImageView::createWithFrame(DRect(w - 38.0f, h / 2.0f - 13.0f, 14, 26));
    m_pArrowView->setImage(CAImage::create("zj/cell_next.png"));
    addSubview(m_pArrowView);

    m_pValueLabel = ZJLabelFactory::make(DRect(w * 0.75f, 0, 0, h), 26, ZJPalette::kMainText,
                                         CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
    m_pValueLabel->setVisible(false);
    addSubview(m_pValueLabel);
}
