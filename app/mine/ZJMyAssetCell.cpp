#include "app/mine/ZJMyAssetCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"

using namespace CAKit;

namespace
{

const char* const kAssetTitles[] = {"溪贝", "红包"};
const char* const kAssetIcons[] = {"zj/mine_asset_cell_4.png", "zj/mine_asset_cell_3.png"};
const int kAssetRows = 2;

} // namespace

ZJMyAssetCell* ZJMyAssetCell::create(const std::string& identifier)
{
    ZJMyAssetCell* cell = new ZJMyAssetCell();
    if (cell->initWithReuseIdentifier(identifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJMyAssetCell::ZJMyAssetCell()
{
}

ZJMyAssetCell::~ZJMyAssetCell()
{
}

void ZJMyAssetCell::initCell()
{
    if (getSubviewByTag(kIconTag) != nullptr)
    {
        return;
    }
    CAImageView* icon = CAImageView::createWithFrame(DRect(0, 0, 0, 0));
    icon->setTag(kIconTag);
    addSubview(icon);

    CALabel* title = ZJLabelFactory::make(DRect(0, 0, 0, 0), 30, ZJPalette::kMainText,
                                          CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
    title->setTag(kTitleTag);
    addSubview(title);

    CAImageView* arrow = CAImageView::createWithFrame(DRect(0, 0, 0, 0));
    arrow->setTag(kArrowTag);
    addSubview(arrow);

    CALabel* value = ZJLabelFactory::make(DRect(0, 0, 0, 0), 28, ZJPalette::kMainText,
                                          CATextAlignmentRight, CAVerticalTextAlignmentCenter);
    value->setTag(kValueTag);
    addSubview(value);
}

void ZJMyAssetCell::fillCell(const std::string& value, int index)
{
    CAImageView* icon = dynamic_cast<CAImageView*>(getSubviewByTag(kIconTag));
    CALabel* title = dynamic_cast<CALabel*>(getSubviewByTag(kTitleTag));
    CAImageView* arrow = dynamic_cast<CAImageView*>(getSubviewByTag(kArrowTag));
    CALabel* valueLabel = dynamic_cast<CALabel*>(getSubviewByTag(kValueTag));
    if (icon == nullptr || title == nullptr || arrow == nullptr || valueLabel == nullptr || index < 0 ||
        index >= kAssetRows)
    {
        return;
    }
    const float w = getFrame().size.width;
    const float h = getFrame().size.height;

    icon->setFrame(DRect(24, h / 2.0f - 21.5f, 43, 43));
    icon->setImage(CAImage::create(kAssetIcons[index]));

    title->setFrame(DRect(87, 0, w / 2.0f, h));
    title->setText(kAssetTitles[index]);

    arrow->setFrame(DRect(w - 38.0f, h / 2.0f - 13.0f, 14, 26));
    arrow->setImage(CAImage::create("zj/cell_next.png"));

    const float valueWidth = ZJTextMetrics::width(value, 28);
    valueLabel->setFrame(DRect(w - valueWidth - 58.0f, 0, valueWidth, h));
    valueLabel->setText(value);
}
