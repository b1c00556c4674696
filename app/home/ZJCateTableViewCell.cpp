#include "app/home/ZJCateTableViewCell.h"

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

namespace
{

const int kFontSize = 28;
const float kTitleInset = 28.0f;
const CAColorRGBA8 kNameColor = {0, 0, 0, 255};

} // namespace

ZJCateTableViewCell* ZJCateTableViewCell::create(const std::string& reuseIdentifier)
{
    ZJCateTableViewCell* cell = new ZJCateTableViewCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJCateTableViewCell::ZJCateTableViewCell()
    : m_pTitleLabel(nullptr)
    , m_pRightLine(nullptr)
{
}

ZJCateTableViewCell::~ZJCateTableViewCell()
{
}

void ZJCateTableViewCell::initCell()
{
    if (m_pTitleLabel != nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    m_pTitleLabel = CALabel::createWithCenter(
        DRect(size.width / 2, size.height / 2, size.width - kTitleInset, size.height));
    m_pTitleLabel->setFontSize(kFontSize);
    m_pTitleLabel->setTextAlignment(CATextAlignmentCenter);
    m_pTitleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pTitleLabel->setWordWrap(true);
    m_pTitleLabel->setColor(kNameColor);
    getContentView()->addSubview(m_pTitleLabel);

    m_pRightLine = CAView::createWithFrame(DRect(size.width - 1, 0, 1, size.height));
    m_pRightLine->setColor(ZJPalette::kLineGrey);
    getContentView()->addSubview(m_pRightLine);
}

void ZJCateTableViewCell::fillCell(const std::string& name)
{
    if (m_pTitleLabel == nullptr)
    {
        return;
    }
    const float width = getFrame().size.width;
    const int oneLine = CAFTFontCache::getInstance()->getStringWidth("", kFontSize, name, false, false);
    m_pTitleLabel->setNumberOfLine(static_cast<float>(oneLine) > width ? 2 : 1);
    m_pTitleLabel->setText(name);
}
