#include "app/home/ZJSearchFilterViewController.h"

#include <algorithm>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/home/ZJFilterCell.h"
#include "app/home/ZJFilterConditionViewController.h"
#include "app/home/ZJSearchFilterDelegate.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

const float ZJSearchFilterViewController::kStripWidth = 100.0f;

namespace
{

const char* const kTextTag = "searchfilterviewshowtexttag";
const char* const kCellIdentifier = "zjsearchfiltercell";
const unsigned int kRowHeight = 90;
const unsigned int kHeaderHeight = 150;
const unsigned int kFooterHeight = 130;
const CAColorRGBA8 kDimmed = {0, 0, 0, 150};
const CAColorRGBA8 kPanelColor = {242, 242, 242, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kOptionColor = {90, 88, 88, 255};
const CAColorRGBA8 kOptionChosenColor = {255, 0, 0, 255};

// The titles of the quick-option buttons, in the order of the quick options.
const std::vector<std::string>& quickOptionTitles()
{
    static const std::vector<std::string> titles = {
        unicode_to_utf8(L"今日达"),
        unicode_to_utf8(L"次日达"),
        unicode_to_utf8(L"仅有货"),
    };
    return titles;
}

std::vector<ZJSearchFilterViewController*>& livePopups()
{
    static std::vector<ZJSearchFilterViewController*> popups;
    return popups;
}

CAWindow* rootWindow()
{
    CAApplication* application = CAApplication::peekApplication();
    return application != nullptr ? application->getRootWindow() : nullptr;
}

std::string joinValues(const std::vector<std::string>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
        {
            text += ",";
        }
        text += values[i];
    }
    return text;
}

} // namespace

void ZJSearchFilterViewController::removeDelegate(ZJSearchFilterDelegate* delegate)
{
    for (ZJSearchFilterViewController* popup : livePopups())
    {
        if (popup->m_pDelegate == delegate)
        {
            popup->m_pDelegate = nullptr;
        }
    }
}

ZJSearchFilterViewController::ZJSearchFilterViewController()
    : m_pPanelView(nullptr)
    , m_pFilterTable(nullptr)
    , m_pConditionView(nullptr)
    , m_pDelegate(nullptr)
    , m_pNavigationBar(nullptr)
    , m_pConfirmButton(nullptr)
    , m_pClearButton(nullptr)
    , m_bConfirmed(false)
{
    livePopups().push_back(this);
}

ZJSearchFilterViewController::~ZJSearchFilterViewController()
{
    std::vector<ZJSearchFilterViewController*>& popups = livePopups();
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
    releaseViews();
}

void ZJSearchFilterViewController::releaseViews()
{
    // The views may be held a little longer than the popup (a frame's
    // autorelease pool): none of them may reach it again.
    if (m_pFilterTable != nullptr)
    {
        m_pFilterTable->setTableViewDataSource(nullptr);
        m_pFilterTable->setTableViewDelegate(nullptr);
        m_pFilterTable->setScrollViewDelegate(nullptr);
    }
    if (m_pConditionView != nullptr && m_pConditionView->getDelegate() == this)
    {
        m_pConditionView->setDelegate(nullptr);
    }
    CAButton* buttons[] = {getCloseButton(), m_pConfirmButton, m_pClearButton};
    for (CAButton* button : buttons)
    {
        if (button != nullptr && button->getTarget(CAControlEventTouchUpInside) == this)
        {
            button->removeTarget(this, nullptr, CAControlEventTouchUpInside);
        }
    }
    for (CAButton* button : m_vQuickOptionButtons)
    {
        if (button->getTarget(CAControlEventTouchUpInside) == this)
        {
            button->removeTarget(this, nullptr, CAControlEventTouchUpInside);
        }
    }
    m_vQuickOptionButtons.clear();
    m_pPanelView = nullptr;
    m_pFilterTable = nullptr;
    m_pConditionView = nullptr;
    m_pNavigationBar = nullptr;
    m_pConfirmButton = nullptr;
    m_pClearButton = nullptr;
}

void ZJSearchFilterViewController::setFilterList(const ZJSearchFilterListData& filterList)
{
    m_filterList = filterList;
}

void ZJSearchFilterViewController::setSelectedFilters(const ZJSearchFilterListData& selectedFilters)
{
    m_selectedFilters = selectedFilters;
}

void ZJSearchFilterViewController::setQuickOptions(const std::vector<ZJOtherFiltersData>& quickOptions)
{
    m_quickOptions = quickOptions;
}

CAButton* ZJSearchFilterViewController::getCloseButton() const
{
    return m_pNavigationBar != nullptr ? m_pNavigationBar->getLeftButton() : nullptr;
}

void ZJSearchFilterViewController::viewDidLoad()
{
    setTextTag(kTextTag);
    CAView* view = getView();
    view->setColor(kDimmed);
    const DExtent size = view->getFrame().size;
    const float w = size.width - kStripWidth;
    const float h = size.height;

    m_pPanelView = CAView::createWithFrame(DRect(kStripWidth, 0, w, h));
    m_pPanelView->setColor(kPanelColor);
    view->addSubview(m_pPanelView);

    m_pFilterTable = CATableView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w, h - ZJNavigationBar::kHeight));
    m_pFilterTable->setSeparatorColor(kClear);
    m_pFilterTable->setSeparatorHeight(0);
    m_pFilterTable->setSectionHeaderPinned(false);
    m_pFilterTable->setSectionFooterPinned(false);
    m_pFilterTable->setAllowsSelection(true);
    m_pFilterTable->setTableViewDataSource(this);
    m_pFilterTable->setTableViewDelegate(this);
    m_pFilterTable->setScrollViewDelegate(this);
    m_pPanelView->addSubview(m_pFilterTable);

    m_pNavigationBar = new ZJNavigationBar(true);
    m_pNavigationBar->init();
    m_pNavigationBar->setFrame(DRect(0, 0, w, ZJNavigationBar::kHeight));
    m_pNavigationBar->setLeftButtonVisible(true, false);
    m_pNavigationBar->setTitle(unicode_to_utf8(L"筛选"));
    if (CAButton* close = m_pNavigationBar->getLeftButton())
    {
        close->addTarget(this, control_selector(ZJSearchFilterViewController::onCloseClicked),
                         CAControlEventTouchUpInside);
    }
    m_pPanelView->addSubview(m_pNavigationBar);
    m_pNavigationBar->release();

    m_pConfirmButton = ZJFilterConditionViewController::createConfirmButton(
        w, this, control_selector(ZJSearchFilterViewController::onConfirmClicked));
    m_pNavigationBar->addSubview(m_pConfirmButton);

    // The dimmed strip takes its touches itself, its right edge included,
    // so they reach the popup rather than the panel's list.
    CAView* strip = CAView::createWithFrame(DRect(0, 0, kStripWidth, h));
    strip->setColor(kClear);
    view->addSubview(strip);

    m_pConditionView = ZJFilterConditionViewController::createWithFrame(DRect(0, 0, size.width, size.height));
    if (m_pConditionView != nullptr)
    {
        m_pConditionView->setVisible(false);
        view->addSubview(m_pConditionView);
    }
}

void ZJSearchFilterViewController::viewDidUnload()
{
    // The view's subviews go right after this.
    releaseViews();
}

bool ZJSearchFilterViewController::isConditionViewVisible() const
{
    return m_pConditionView != nullptr && m_pConditionView->isVisible();
}

void ZJSearchFilterViewController::setConditionViewVisible(bool visible)
{
    if (m_pConditionView != nullptr)
    {
        m_pConditionView->setVisible(visible);
    }
}

bool ZJSearchFilterViewController::touchBegan(CATouch* touch, CAEvent* event)
{
    if (touch != nullptr && m_pPanelView != nullptr)
    {
        // The dimmed strip on the left, edges included.
        const DPoint point = touch->getPoint();
        const DRect strip(0, 0, kStripWidth, m_pPanelView->getFrame().size.height);
        if (strip.containsPoint(point))
        {
            if (isConditionViewVisible())
            {
                setConditionViewVisible(false);
            }
            else
            {
                close();
            }
        }
    }
    return CAViewController::touchBegan(touch, event);
}

void ZJSearchFilterViewController::close()
{
    CAWindow* window = rootWindow();
    if (window != nullptr && window->getModalViewController() == this && !window->isModalDismissing())
    {
        window->dismissModalViewController(false);
    }
}

void ZJSearchFilterViewController::onCloseClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    close();
}

void ZJSearchFilterViewController::onConfirmClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_bConfirmed)
    {
        return;
    }
    m_bConfirmed = true;
    retain();
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->onSearchFilterConfirm(m_selectedFilters, m_quickOptions);
    }
    close();
    release();
}

void ZJSearchFilterViewController::onQuickOptionClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    const int index = control->getTag();
    if (index < 0 || static_cast<std::size_t>(index) >= m_quickOptions.size())
    {
        return;
    }
    ZJOtherFiltersData& option = m_quickOptions[static_cast<std::size_t>(index)];
    option.state = option.state == 1 ? 0 : 1;
}

void ZJSearchFilterViewController::onClearClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    for (ZJSearchFilterData& group : m_selectedFilters.faceList)
    {
        group.params.clear();
    }
    // Every option is turned off; only the buttons that exist are touched.
    for (std::size_t i = 0; i < m_quickOptions.size(); ++i)
    {
        m_quickOptions[i].state = 0;
        if (i < m_vQuickOptionButtons.size())
        {
            m_vQuickOptionButtons[i]->setControlState(CAControlStateNormal);
        }
    }
    if (m_pFilterTable != nullptr)
    {
        m_pFilterTable->reloadData();
    }
}

CATableViewCell* ZJSearchFilterViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                          unsigned int section, unsigned int row)
{
    (void)section;
    ZJFilterCell* cell = dynamic_cast<ZJFilterCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJFilterCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->initCell();
    }
    const std::vector<ZJSearchFilterData>& groups = m_filterList.faceList;
    const std::vector<ZJSearchFilterData>& chosen = m_selectedFilters.faceList;
    const std::string name = row < groups.size() ? groups[row].typeValue : std::string();
    const std::string values = row < chosen.size() ? joinValues(chosen[row].params) : std::string();
    cell->fillCell(name, values, row + 1 >= groups.size());
    return cell;
}

unsigned int ZJSearchFilterViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJSearchFilterViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_filterList.faceList.size());
}

CAView* ZJSearchFilterViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                           unsigned int section)
{
    (void)table;
    (void)section;
    const float w = viewSize.width;
    const float h = viewSize.height;

    // The header shown before has left the list with its buttons (they
    // may be gone already): only the new ones are kept.
    m_vQuickOptionButtons.clear();

    CAView* header = CAView::createWithFrame(DRect(0, 0, w, h));
    header->setColor(kPanelColor);

    CAView* inner = CAView::createWithFrame(DRect(0, 20, w, h - 40));
    inner->setColor(kClear);
    header->addSubview(inner);

    CAScale9ImageView* frame = CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png"));
    frame->setFrame(DRect(0, 0, w, h - 40));
    inner->addSubview(frame);

    const std::vector<std::string>& titles = quickOptionTitles();
    const float b = (w - 80) / 3;
    for (std::size_t i = 0; i < titles.size(); ++i)
    {
        CAButton* button =
            CAButton::createWithFrame(DRect(20 + (20 + b) * static_cast<float>(i), 20, b, 70), CAButtonTypeCustom);
        button->setBackgroundViewForState(CAControlStateNormal,
                                          CAScale9ImageView::createWithImage(CAImage::create("zj/spec_disable.png")));
        button->setBackgroundViewForState(CAControlStateSelected,
                                          CAScale9ImageView::createWithImage(CAImage::create("zj/spec_selected.png")));
        button->setTitleForState(CAControlStateAll, titles[i]);
        button->setTitleColorForState(CAControlStateNormal, kOptionColor);
        button->setTitleColorForState(CAControlStateSelected, kOptionChosenColor);
        button->setToggleEnabled(true);
        button->setTag(static_cast<int>(i));
        const bool chosen = i < m_quickOptions.size() && m_quickOptions[i].state == 1;
        button->setControlState(chosen ? CAControlStateSelected : CAControlStateNormal);
        button->addTarget(this, control_selector(ZJSearchFilterViewController::onQuickOptionClicked),
                          CAControlEventTouchUpInside);
        inner->addSubview(button);
        m_vQuickOptionButtons.push_back(button);
    }

    CAView* line = CAView::createWithColor(ZJPalette::kLineGrey);
    line->setFrame(DRect(0, h - 1, w, 1));
    header->addSubview(line);
    return header;
}

unsigned int ZJSearchFilterViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kHeaderHeight;
}

CAView* ZJSearchFilterViewController::footerViewForSection(CATableView* table, const DExtent& viewSize,
                                                           unsigned int section)
{
    (void)table;
    (void)section;
    const float w = viewSize.width;
    const float h = viewSize.height;
    CAView* footer = CAView::createWithFrame(DRect(0, 0, w, h));
    footer->setColor(kClear);

    CAView* line = CAView::createWithColor(ZJPalette::kLineGrey);
    line->setFrame(DRect(0, 0, w, 1));
    footer->addSubview(line);

    m_pClearButton = CAButton::createWithCenter(DRect(w / 2, h / 2, 250, 60), CAButtonTypeCustom);
    m_pClearButton->setBackgroundViewForState(CAControlStateAll,
                                              CAScale9ImageView::createWithImage(CAImage::create("zj/spec_normal.png")));
    m_pClearButton->setTitleForState(CAControlStateAll, unicode_to_utf8(L"清除选项"));
    m_pClearButton->setTitleFontSize(30);
    m_pClearButton->setTitleColorForState(CAControlStateAll, kOptionColor);
    m_pClearButton->addTarget(this, control_selector(ZJSearchFilterViewController::onClearClicked),
                              CAControlEventTouchUpInside);
    footer->addSubview(m_pClearButton);
    return footer;
}

unsigned int ZJSearchFilterViewController::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kFooterHeight;
}

void ZJSearchFilterViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    if (m_pConditionView == nullptr || row >= m_filterList.faceList.size() ||
        row >= m_selectedFilters.faceList.size())
    {
        return;
    }
    const ZJSearchFilterData& group = m_filterList.faceList[row];
    m_pConditionView->setFilterData(group);
    m_pConditionView->setSelectedData(m_selectedFilters.faceList[row]);
    m_pConditionView->setDelegate(this);
    m_pConditionView->setConditionTitle(group.typeValue);
    m_pConditionView->setVisible(true);
}

void ZJSearchFilterViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view, true);
}

void ZJSearchFilterViewController::onFilterConditionConfirm(const ZJSearchFilterData& selection)
{
    for (ZJSearchFilterData& group : m_selectedFilters.faceList)
    {
        if (group.type == selection.type && group.typeValue == selection.typeValue)
        {
            group.params = selection.params;
            break;
        }
    }
    if (m_pFilterTable != nullptr)
    {
        m_pFilterTable->reloadData();
    }
}
