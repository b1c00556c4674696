#include "app/mine/ZJPointsDetailCell.h"

#include "CAKit/drawing/CALabel.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJTextMetrics.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kDateColor = {154, 154, 154, 255};
const CAColorRGBA8 kTextColor = {102, 102, 102, 255};
const CAColorRGBA8 kGainColor = {255, 0, 0, 255};

CALabel* labelWithTag(CAView* cell, int tag)
{
    return dynamic_cast<CALabel*>(cell->getSubviewByTag(tag));
}

} // namespace

ZJPointsDetailCell* ZJPointsDetailCell::create(const std::string& identifier)
{
    ZJPointsDetailCell* cell = new ZJPointsDetailCell();
    if (cell->initWithReuseIdentifier(identifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJPointsDetailCell::ZJPointsDetailCell()
{
}

ZJPointsDetailCell::~ZJPointsDetailCell()
{
}

void ZJPointsDetailCell::initCell()
{
    if (getSubviewByTag(kDateTag) != nullptr)
    {
        return;
    }
    CALabel* date = ZJLabelFactory::make(DRect(0, 0, 0, 0), 24, kDateColor, CATextAlignmentCenter,
                                         CAVerticalTextAlignmentCenter);
    date->setTag(kDateTag);
    addSubview(date);

    CALabel* content = ZJLabelFactory::make(DRect(0, 0, 0, 0), 30, kTextColor, CATextAlignmentLeft,
                                            CAVerticalTextAlignmentCenter);
    content->setWordWrap(true);
    content->setTag(kContentTag);
    addSubview(content);

    CALabel* count = ZJLabelFactory::make(DRect(0, 0, 0, 0), 32, kTextColor, CATextAlignmentCenter,
                                          CAVerticalTextAlignmentCenter);
    count->setTag(kCountTag);
    addSubview(count);
}

void ZJPointsDetailCell::fillCell(const ZJMyPointsDetailData& record)
{
    CALabel* date = labelWithTag(this, kDateTag);
    CALabel* content = labelWithTag(this, kContentTag);
    CALabel* count = labelWithTag(this, kCountTag);
    if (date == nullptr || content == nullptr || count == nullptr)
    {
        return;
    }
    const float w = getFrame().size.width;
    const float h = getFrame().size.height;

    // Measured one size up from the size it is drawn at, for room.
    const float countWidth = ZJTextMetrics::width(record.count, 36);
    count->setFrame(DRect(w - 24.0f - countWidth, 0, countWidth, h));
    count->setColor(record.count.find('+') != std::string::npos ? kGainColor : kTextColor);
    count->setText(record.count);

    content->setFrame(DRect(24, 0, w * 0.7f, h - 40.0f));
    content->setText(record.content);

    const float dateWidth = ZJTextMetrics::width(record.createTime, 24);
    date->setFrame(DRect(24, h - 50.0f, dateWidth, 50));
    date->setText(record.createTime);
}
