#include "app/mine/ZJAddressManagerViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJABManagerViewCell.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const char* const kCellIdentifier = "ZJABMANAGERCell_IDENTIFIER";
const unsigned int kCardHeight = 303;
const unsigned int kGapHeight = 20;
const char* const kEmptyText = "暂无收货地址";
// A command whose address is no longer on the cards read since it was asked.
const char* const kGoneText = "该地址已不存在";

const CAColorRGBA8 kBackground = {234, 233, 233, 255};
const CAColorRGBA8 kGapColor = {240, 242, 242, 255};
const CAColorRGBA8 kEmptyColor = {166, 166, 166, 255};

} // namespace

ZJAddressManagerViewController::ZJAddressManagerViewController()
    : m_pTableView(nullptr)
    , m_pEmptyLabel(nullptr)
    , m_pHub(nullptr)
    , m_nDeleteAddressId(-1)
    , m_freshness(ZJRecordKind::Addresses, this, schedule_selector(ZJAddressManagerViewController::requestAddressList))
    , m_nViewType(0)
    , m_pDelegate(nullptr)
    , m_nSelectedAddressId(-1)
{
}

ZJAddressManagerViewController::~ZJAddressManagerViewController()
{
    CAScheduler::unschedule(schedule_selector(ZJAddressManagerViewController::requestAddressList), this);
    CAAlertView::clearTarget(this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJAddressManagerViewController::setViewType(int viewType)
{
    m_nViewType = viewType;
}

void ZJAddressManagerViewController::setDelegate(ZJAddressManagerViewDelegate* delegate)
{
    m_pDelegate = delegate;
}

void ZJAddressManagerViewController::setSelectedAddressId(int addressId)
{
    m_nSelectedAddressId = addressId;
}

void ZJAddressManagerViewController::viewDidLoad()
{
    const DExtent size = getView()->getBounds().size;
    getView()->setColor(kBackground);

    m_pHub = ZJProgressHub::create(getView());

    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setSectionHeaderPinned(true);
    m_pTableView->setSectionFooterPinned(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTableView->setSeparatorHeight(1);
    getView()->addSubview(m_pTableView);

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), "收货地址");

    CAButton* add = CAButton::createWithFrame(DRect(size.width - 120.0f, 40, 120, 88), CAButtonTypeCustom);
    add->setTitleForState(CAControlStateAll, "新增");
    add->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    add->setTitleFontSize(30);
    add->addTarget(this, control_selector(ZJAddressManagerViewController::onButtonClicked),
                   CAControlEventTouchUpInside);
    add->setTag(buttonTag(kAddButton, 0));
    bar->addSubview(add);

    const float labelHeight = ZJTextMetrics::height(kEmptyText, 30, size.width);
    m_pEmptyLabel = CALabel::createWithCenter(DRect(size.width / 2.0f, size.height / 2.0f, size.width, labelHeight));
    m_pEmptyLabel->setTextAlignment(CATextAlignmentCenter);
    m_pEmptyLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pEmptyLabel->setFontSize(30);
    m_pEmptyLabel->setColor(kEmptyColor);
    m_pEmptyLabel->setText(kEmptyText);
    m_pEmptyLabel->setVisible(false);
    getView()->addSubview(m_pEmptyLabel);
}

void ZJAddressManagerViewController::viewDidUnload()
{
}

void ZJAddressManagerViewController::viewDidAppear()
{
    ZJScreenLoad::appear(this, schedule_selector(ZJAddressManagerViewController::requestAddressList), m_pHub,
                         m_freshness);
}

void ZJAddressManagerViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJAddressManagerViewController::requestAddressList), m_pHub,
                         m_freshness);
}

void ZJAddressManagerViewController::requestAddressList(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJAddressManagerViewController::requestAddressList), this);
    if (m_pEmptyLabel == nullptr)
    {
        return;
    }
    m_pEmptyLabel->setVisible(false);
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJToastView::show(getView(), ZJScreenRequest::kNotSignedInText);
        return;
    }
    // Refused, the same load is on its way, and its answer comes here.
    m_freshness.sendLoad(m_pHub,
                         ZJScreenRequest::post(getRequestUrl(ZJRequestGetPostAddress), ZJScreenRequest::memberParams()),
                         commonhttpdata_selector(ZJAddressManagerViewController::onAddressListReply));
}

void ZJAddressManagerViewController::onAddressListReply(int* status, const char* body)
{
    // An answer to a load sent for another login is not this list's; one
    // the shop may have read before a change of the addresses it took since
    // leaves the cards as the changes left them, and the list is asked for
    // again once none is out. A command that waited for the cards acts on
    // them once they show.
    m_freshness.readLoadReply(status, body, getView(), &parseAddressListData, m_pHub,
                              [this](const ZJAddressListData& list) {
                                  m_addressListData = list;
                                  showList();
                              });
}

void ZJAddressManagerViewController::showList()
{
    if (m_pTableView == nullptr)
    {
        return;
    }
    const bool empty = m_addressListData.addressList.empty();
    m_pEmptyLabel->setVisible(empty);
    m_pTableView->setVisible(!empty);
    // Reloaded in both cases: no card of an address that is gone stays in
    // the table.
    m_pTableView->reloadData();
}

int ZJAddressManagerViewController::indexOfAddress(int addressId) const
{
    for (std::size_t i = 0; i < m_addressListData.addressList.size(); ++i)
    {
        if (m_addressListData.addressList[i].id == addressId)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ZJAddressManagerViewController::answeredAddressId()
{
    const std::string id = ZJScreenRequest::answeredParam("id");
    return id.empty() ? -1 : leadingInt(id);
}

void ZJAddressManagerViewController::onButtonClicked(CAControl* sender, DPoint point)
{
    (void)point;
    if (sender == nullptr || sender->getTag() < 0)
    {
        return;
    }
    const int kind = sender->getTag() % 4;
    const int index = sender->getTag() / 4;
    if (kind == kAddButton)
    {
        addAddress();
        return;
    }
    if (static_cast<std::size_t>(index) >= m_addressListData.addressList.size())
    {
        return;
    }
    const ZJAddressData& address = m_addressListData.addressList[static_cast<std::size_t>(index)];
    switch (kind)
    {
    case kDefaultButton:
        if (address.isDefault == 0)
        {
            requestSetDefault(address.id);
        }
        break;
    case kEditButton:
        editAddress(index);
        break;
    case kDeleteButton:
    {
        m_nDeleteAddressId = address.id;
        CAAlertView* alert = showConfirmAlert("提示", "确定删除?");
        alert->setTarget(this, alertbutton_selector(ZJAddressManagerViewController::onDeleteConfirm));
        alert->show();
        break;
    }
    default:
        break;
    }
}

bool ZJAddressManagerViewController::sendAddressCommand(ZJRequestType kind, int addressId,
                                                        CommonHttpDataCallback callback)
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["id"] = intToString(addressId);
    return m_freshness.sendChange(m_pHub, ZJScreenRequest::post(getRequestUrl(kind), params), callback);
}

void ZJAddressManagerViewController::requestSetDefault(int addressId)
{
    if (!m_freshness.mayChange(getView(), [this, addressId] { requestSetDefault(addressId); }))
    {
        return;
    }
    const int index = indexOfAddress(addressId);
    if (index < 0)
    {
        ZJToastView::show(getView(), kGoneText);
        return;
    }
    // Already the default on the cards read since it was asked.
    if (m_addressListData.addressList[static_cast<std::size_t>(index)].isDefault == 0)
    {
        sendAddressCommand(ZJRequestChangeDefaultAddress, addressId,
                           commonhttpdata_selector(ZJAddressManagerViewController::onSetDefaultReply));
    }
}

void ZJAddressManagerViewController::onDeleteConfirm(int buttonIndex)
{
    if (buttonIndex != 1 || m_nDeleteAddressId < 0)
    {
        return;
    }
    requestDeleteAddress(m_nDeleteAddressId);
}

void ZJAddressManagerViewController::requestDeleteAddress(int addressId)
{
    if (!m_freshness.mayChange(getView(), [this, addressId] { requestDeleteAddress(addressId); }))
    {
        return;
    }
    if (indexOfAddress(addressId) < 0)
    {
        ZJToastView::show(getView(), kGoneText);
        return;
    }
    sendAddressCommand(ZJRequestDeletePostAddress, addressId,
                       commonhttpdata_selector(ZJAddressManagerViewController::onDeleteAddressReply));
}

int ZJAddressManagerViewController::readAddressCommandReply(int* status, const char* body)
{
    const int addressId = answeredAddressId();
    // Taken off the commands out: one whose answer did not read (the shop
    // may have taken it) has the list asked for again; a reply to none of
    // the list's commands (sent for another login) changes no card.
    if (!m_freshness.readChangeReply(status, body, getView(), m_pHub))
    {
        return -1;
    }
    const int index = indexOfAddress(addressId);
    if (index < 0)
    {
        // The cards have changed under the command: the list is asked for
        // again.
        m_freshness.requestLoad();
    }
    return index;
}

void ZJAddressManagerViewController::onSetDefaultReply(int* status, const char* body)
{
    const int index = readAddressCommandReply(status, body);
    if (index < 0)
    {
        return;
    }
    for (std::size_t i = 0; i < m_addressListData.addressList.size(); ++i)
    {
        m_addressListData.addressList[i].isDefault = static_cast<int>(i) == index ? 1 : 0;
    }
    m_pTableView->reloadData();
}

void ZJAddressManagerViewController::onDeleteAddressReply(int* status, const char* body)
{
    const int index = readAddressCommandReply(status, body);
    if (index < 0)
    {
        return;
    }
    m_addressListData.addressList.erase(m_addressListData.addressList.begin() + index);
    showList();
}

void ZJAddressManagerViewController::editAddress(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_addressListData.addressList.size())
    {
        return;
    }
    editAddressWithId(m_addressListData.addressList[static_cast<std::size_t>(index)].id);
}

void ZJAddressManagerViewController::editAddressWithId(int addressId)
{
    // The editor saves the whole address as it takes it (its default mark
    // too): only an address read from the shop since its last change.
    if (!m_freshness.mayChange(getView(), [this, addressId] { editAddressWithId(addressId); }))
    {
        return;
    }
    const int index = indexOfAddress(addressId);
    if (index < 0)
    {
        ZJToastView::show(getView(), kGoneText);
        return;
    }
    ZJAddressNewAndEditViewController* editor = new ZJAddressNewAndEditViewController();
    editor->setAddressMode(0);
    editor->setDelegate(this);
    editor->setAddressData(m_addressListData.addressList[static_cast<std::size_t>(index)]);
    ZJScreenNavigation::pushScreen(editor);
}

void ZJAddressManagerViewController::addAddress()
{
    ZJAddressNewAndEditViewController* editor = new ZJAddressNewAndEditViewController();
    editor->setDelegate(this);
    editor->setAddressMode(1);
    ZJScreenNavigation::pushScreen(editor);
}

unsigned int ZJAddressManagerViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return static_cast<unsigned int>(m_addressListData.addressList.size());
}

unsigned int ZJAddressManagerViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return 1;
}

unsigned int ZJAddressManagerViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kCardHeight;
}

CAView* ZJAddressManagerViewController::footerViewForSection(CATableView* table, const DExtent& viewSize,
                                                             unsigned int section)
{
    (void)table;
    (void)viewSize;
    (void)section;
    return CAView::createWithColor(kGapColor);
}

unsigned int ZJAddressManagerViewController::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kGapHeight;
}

CATableViewCell* ZJAddressManagerViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                            unsigned int section, unsigned int row)
{
    (void)row;
    ZJABManagerViewCell* cell =
        ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJABManagerViewCell::initABManagerCell, true);
    if (cell == nullptr)
    {
        return nullptr;
    }
    if (section >= m_addressListData.addressList.size())
    {
        return cell;
    }
    const ZJAddressData& address = m_addressListData.addressList[section];
    const bool isDefault = address.isDefault == 1;
    cell->getDefaultImageView()->setImage(
        CAImage::create(isDefault ? "zj/address_default.png" : "zj/address_normal.png"));
    cell->getDefaultLabel()->setText(isDefault ? "默认地址" : "设为默认");
    cell->getSelectImageView()->setVisible(m_nViewType == 1 && address.id == m_nSelectedAddressId);
    cell->getNameLabel()->setText(address.name);
    cell->getMobileLabel()->setText(address.mobile);
    cell->getAddressLabel()->setText(address.address + address.detailAddress);

    const int index = static_cast<int>(section);
    const struct
    {
        CAButton* button;
        int kind;
    } buttons[] = {{cell->getDefaultButton(), kDefaultButton},
                   {cell->getEditButton(), kEditButton},
                   {cell->getDeleteButton(), kDeleteButton}};
    for (const auto& entry : buttons)
    {
        entry.button->addTarget(this, control_selector(ZJAddressManagerViewController::onButtonClicked),
                                CAControlEventTouchUpInside);
        entry.button->setTag(buttonTag(entry.kind, index));
    }
    return cell;
}

void ZJAddressManagerViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)row;
    if (m_nViewType != 1 || m_pDelegate == nullptr || section >= m_addressListData.addressList.size())
    {
        return;
    }
    // A copy: the delegate may do anything, this list included.
    const ZJAddressData address = m_addressListData.addressList[section];
    m_pDelegate->onAddressSelected(address);
    ZJScreenNavigation::popIfTop(this);
}
