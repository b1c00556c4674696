#include "app/sales/ZJSalesHistoryCell.h"

#include "CAKit/drawing/CALabel.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJTextMetrics.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kTimeColor = {154, 154, 154, 255};
const CAColorRGBA8 kContentColor = {90, 88, 88, 255};
const CAColorRGBA8 kCountColor = {102, 102, 102, 255};
const CAColorRGBA8 kGainColor = {255, 0, 0, 255};

} // namespace

ZJSalesHistoryCell* ZJSalesHistoryCell::create(const std::string& reuseIdentifier)
{
    ZJSalesHistoryCell* cell = new ZJSalesHistoryCell();
    if (!cell->initWithReuseIdentifier(reuseIdentifier))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

ZJSalesHistoryCell::ZJSalesHistoryCell()
{
}

ZJSalesHistoryCell::~ZJSalesHistoryCell()
{
}

void ZJSalesHistoryCell::initCell()
{
    if (getSubviewByTag(kTimeTag) != nullptr)
    {
        return;
    }
    addSubview(ZJLabelFactory::makeTagged(kTimeTag, 24, kTimeColor, CATextAlignmentCenter));
    CALabel* content = ZJLabelFactory::makeTagged(kContentTag, 30, kContentColor, CATextAlignmentLeft);
    content->setWordWrap(true);
    addSubview(content);
    addSubview(ZJLabelFactory::makeTagged(kCountTag, 32, kCountColor, CATextAlignmentCenter));
}

void ZJSalesHistoryCell::fillCell(const ZJMySalesHistory& history)
{
    CALabel* time = dynamic_cast<CALabel*>(getSubviewByTag(kTimeTag));
    CALabel* content = dynamic_cast<CALabel*>(getSubviewByTag(kContentTag));
    CALabel* count = dynamic_cast<CALabel*>(getSubviewByTag(kCountTag));
    if (time == nullptr || content == nullptr || count == nullptr)
    {
        return;
    }
    const float w = getFrame().size.width;
    const float h = getFrame().size.height;

    const float countWidth = ZJTextMetrics::width(history.count, 32);
    count->setFrame(DRect(w - 24 - countWidth, 0, countWidth, h));
    count->setColor(history.count.find('+') != std::string::npos ? kGainColor : kCountColor);
    count->setText(history.count);

    content->setFrame(DRect(30, 0, w * 0.7f, h - 40));
    content->setText(history.content);

    const float timeWidth = ZJTextMetrics::width(history.time, 24);
    time->setFrame(DRect(24, h - 50, timeWidth, 50));
    time->setText(history.time);
}
