#include "app/home/ZJFilterConditionViewController.h"

#include <algorithm>

#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/home/ZJFilterConditionCell.h"
#include "app/home/ZJFilterConditionDelegate.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

namespace
{

const float kStripWidth = 100.0f;
const unsigned int kRowHeight = 90;
const int kConfirmFontSize = 30;
const char* const kCellIdentifier = "zjsearchfilterconditioncell";
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kPanelColor = {242, 242, 242, 255};
const CAColorRGBA8 kConfirmColor = {154, 154, 154, 255};

std::vector<ZJFilterConditionViewController*>& livePanels()
{
    static std::vector<ZJFilterConditionViewController*> panels;
    return panels;
}

} // namespace

ZJFilterConditionViewController* ZJFilterConditionViewController::createWithFrame(const DRect& frame)
{
    ZJFilterConditionViewController* panel = new ZJFilterConditionViewController();
    if (panel->initWithFrame(frame))
    {
        panel->autorelease();
        return panel;
    }
    panel->release();
    return nullptr;
}

CAButton* ZJFilterConditionViewController::createConfirmButton(float barWidth, CAObject* target,
                                                              SEL_CAControl selector)
{
    const std::string confirm = unicode_to_utf8(L"确定");
    const float u = ZJTextMetrics::width(confirm, kConfirmFontSize);
    CAButton* button = CAButton::createWithFrame(DRect(barWidth - u - 40, 40, u + 40, 88), CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, confirm);
    button->setTitleFontSize(kConfirmFontSize);
    button->setTitleColorForState(CAControlStateAll, kConfirmColor);
    button->addTarget(target, selector, CAControlEventTouchUpInside);
    return button;
}

void ZJFilterConditionViewController::removeDelegate(ZJFilterConditionDelegate* delegate)
{
    for (ZJFilterConditionViewController* panel : livePanels())
    {
        if (panel->m_pDelegate == delegate)
        {
            panel->m_pDelegate = nullptr;
        }
    }
}

ZJFilterConditionViewController::ZJFilterConditionViewController()
    : m_pContentView(nullptr)
    , m_pConditionTable(nullptr)
    , m_pNavigationBar(nullptr)
    , m_pConfirmButton(nullptr)
    , m_pDelegate(nullptr)
{
    livePanels().push_back(this);
}

ZJFilterConditionViewController::~ZJFilterConditionViewController()
{
    std::vector<ZJFilterConditionViewController*>& panels = livePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
    // The table may be held a little longer than the panel (a frame's
    // autorelease pool): it must not reach the panel again.
    if (m_pConditionTable != nullptr)
    {
        m_pConditionTable->setTableViewDataSource(nullptr);
        m_pConditionTable->setTableViewDelegate(nullptr);
        m_pConditionTable->setScrollViewDelegate(nullptr);
    }
}

bool ZJFilterConditionViewController::initWithFrame(const DRect& frame)
{
    if (!CAView::initWithFrame(frame))
    {
        return false;
    }
    setColor(kClear);
    const float cw = frame.size.width - kStripWidth;
    const float ch = frame.size.height;

    m_pContentView = CAView::createWithFrame(DRect(kStripWidth, 0, cw, ch));
    m_pContentView->setColor(kPanelColor);
    addSubview(m_pContentView);

    m_pConditionTable = CATableView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, cw,
                                                           ch - ZJNavigationBar::kHeight));
    m_pConditionTable->setSeparatorColor(ZJPalette::kLineGrey);
    m_pConditionTable->setSeparatorHeight(1);
    m_pConditionTable->setBackgroundColor(kPanelColor);
    m_pConditionTable->setAllowsSelection(true);
    m_pConditionTable->setAllowsMultipleSelection(true);
    m_pConditionTable->setTableViewDataSource(this);
    m_pConditionTable->setTableViewDelegate(this);
    m_pConditionTable->setScrollViewDelegate(this);
    m_pContentView->addSubview(m_pConditionTable);

    m_pNavigationBar = new ZJNavigationBar(true);
    m_pNavigationBar->init();
    m_pNavigationBar->setFrame(DRect(0, 0, cw, ZJNavigationBar::kHeight));
    m_pNavigationBar->setLeftButtonVisible(true, false);
    if (CAButton* back = m_pNavigationBar->getLeftButton())
    {
        back->addTarget(this, control_selector(ZJFilterConditionViewController::onBackClicked),
                        CAControlEventTouchUpInside);
    }
    m_pContentView->addSubview(m_pNavigationBar);
    m_pNavigationBar->release();

    // The see-through strip on the left takes its touches itself, its right
    // edge included, so they reach the popup behind rather than the list.
    CAView* strip = CAView::createWithFrame(DRect(0, 0, kStripWidth, ch));
    strip->setColor(kClear);
    addSubview(strip);

    m_pConfirmButton =
        createConfirmButton(cw, this, control_selector(ZJFilterConditionViewController::onConfirmClicked));
    m_pNavigationBar->addSubview(m_pConfirmButton);
    return true;
}

void ZJFilterConditionViewController::setFilterData(const ZJSearchFilterData& filterData)
{
    m_filterData = filterData;
}

void ZJFilterConditionViewController::setSelectedData(const ZJSearchFilterData& selectedData)
{
    m_selectedData = selectedData;
}

void ZJFilterConditionViewController::setConditionTitle(const std::string& title)
{
    if (m_pNavigationBar != nullptr)
    {
        m_pNavigationBar->setTitle(title);
    }
    if (m_pConditionTable != nullptr)
    {
        m_pConditionTable->reloadData();
    }
}

void ZJFilterConditionViewController::onBackClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    setVisible(false);
}

void ZJFilterConditionViewController::onConfirmClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    retain();
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->onFilterConditionConfirm(m_selectedData);
    }
    setVisible(false);
    release();
}

void ZJFilterConditionViewController::onConditionClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    const int row = control->getTag();
    std::vector<std::string>& chosen = m_selectedData.params;
    const std::vector<std::string>& values = m_filterData.params;
    if (row < 0 || static_cast<std::size_t>(row) > values.size())
    {
        return;
    }
    if (row == 0)
    {
        chosen.clear();
    }
    else
    {
        const std::string& value = values[static_cast<std::size_t>(row - 1)];
        std::vector<std::string>::iterator found = std::find(chosen.begin(), chosen.end(), value);
        if (found != chosen.end())
        {
            chosen.erase(found);
            m_pConditionTable->reloadData();
            return;
        }
        chosen.push_back(value);
        // Every value chosen is the same as no value: "全部".
        if (chosen.size() == values.size())
        {
            chosen.clear();
        }
    }
    m_pConditionTable->reloadData();
}

CATableViewCell* ZJFilterConditionViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                             unsigned int section, unsigned int row)
{
    (void)section;
    ZJFilterConditionCell* cell =
        dynamic_cast<ZJFilterConditionCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJFilterConditionCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->initCell();
    }
    const std::vector<std::string>& values = m_filterData.params;
    const std::vector<std::string>& chosen = m_selectedData.params;
    const bool all = row == 0;
    const std::string text = all ? unicode_to_utf8(L"全部")
                                 : (row - 1 < values.size() ? values[row - 1] : std::string());
    cell->fillCell(text);
    if (all)
    {
        cell->setChosen(chosen.empty());
    }
    else
    {
        cell->setChosen(!chosen.empty() && std::find(chosen.begin(), chosen.end(), text) != chosen.end());
    }
    CAButton* button = cell->getClickButton();
    button->setTag(static_cast<int>(row));
    button->addTarget(this, control_selector(ZJFilterConditionViewController::onConditionClicked),
                      CAControlEventTouchUpInside);
    return cell;
}

unsigned int ZJFilterConditionViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJFilterConditionViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_filterData.params.size() + 1);
}

void ZJFilterConditionViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}

void ZJFilterConditionViewController::didDeselectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}

void ZJFilterConditionViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view, true);
}
