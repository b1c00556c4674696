#pragma once

#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/mine/ZJAddressManagerViewDelegate.h"
#include "app/mine/ZJAddressNewAndEditViewDelegate.h"
#include "app/model/ZJAddressData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAControl;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The member's delivery addresses ("收货地址"), one card each. The account
// manager opens it to manage them (constructor only); the fill-order screen
// opens it to choose the address of the order:
//
//   ZJAddressManagerViewController* list = new ZJAddressManagerViewController();
//   list->setSelectedAddressId(order.address.id);
//   list->setDelegate(this);              // told through onAddressSelected
//   list->setViewType(1);
//   navigationController->pushViewController(list, true);
//   list->release();
//
// The list is loaded (getPostAddress) 0.3 s after every showing, so an
// address saved on the editor shows once the editor has closed. A card's
// buttons make its address the default (changeDefaultAddress), open the
// editor, or delete it after a confirmation (deletePostAddress); "新增"
// opens the editor for a new address. Each of those requests acts, when
// answered, on the address it was sent for, wherever a reload has moved its
// card; when that address is gone from the list, the list is loaded again.
// The list's load is weighed against every change of the addresses, the
// editor's saves too (ZJLoadFreshness, kind Addresses): a load the shop may
// have read before one is never shown, and is asked again once none is out.
// A command asked while the cards are not known to be the shop's (a change
// of unknown outcome, a load that failed, a save on the editor) waits for
// the list, and is sent once it is read, when its address is still there
// ("该地址已不存在" when it is not); so does the editor of a card, which
// saves the address as it was given (its default mark too). The hub stays
// up while the list is busy, also when it shows again while its load is
// still on its way.
// In choose mode the order's address carries a tick, and a tap on a card
// hands its address to the delegate and closes the list.
class ZJAddressManagerViewController : public CAKit::CAViewController,
                                       private CAKit::CATableViewDataSource,
                                       private CAKit::CATableViewDelegate,
                                       private ZJAddressNewAndEditViewDelegate
{
public:
    // Button kinds of a card, and the "新增" button of the top bar.
    enum ButtonKind
    {
        kAddButton = 0,
        kDefaultButton = 1,
        kEditButton = 2,
        kDeleteButton = 3,
    };
    // The tag of a card's button: index * 4 + kind, one tag per button
    // however long the list; "新增" is 0.
    static int buttonTag(int kind, int index) { return index * 4 + kind; }

    ZJAddressManagerViewController();
    virtual ~ZJAddressManagerViewController();

    // 0 manage (the default), 1 choose an address for an order.
    virtual int getViewType() { return m_nViewType; }
    virtual void setViewType(int viewType);
    // Told of the chosen address in choose mode; not retained.
    virtual ZJAddressManagerViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJAddressManagerViewDelegate* delegate);

    // The id of the address in use; in choose mode its card is ticked. -1
    // for none.
    int getSelectedAddressId() const { return m_nSelectedAddressId; }
    void setSelectedAddressId(int addressId);

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    void onButtonClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void requestAddressList(float dt);
    void onDeleteConfirm(int buttonIndex);
    void requestDeleteAddress(int addressId);
    void requestSetDefault(int addressId);
    // Opens the editor on the address at index of the cards, through the
    // commands' gate (editAddressWithId): the editor sends back what it was
    // given.
    void editAddress(int index);
    void editAddressWithId(int addressId);
    void addAddress();
    void onAddressListReply(int* status, const char* body);
    void onSetDefaultReply(int* status, const char* body);
    void onDeleteAddressReply(int* status, const char* body);

    const ZJAddressListData& getAddressListData() const { return m_addressListData; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CALabel* getEmptyLabel() const { return m_pEmptyLabel; }
    ZJProgressHub* getHub() const { return m_pHub; }

private:
    ZJAddressManagerViewController(const ZJAddressManagerViewController&) = delete;
    ZJAddressManagerViewController& operator=(const ZJAddressManagerViewController&) = delete;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* footerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int footerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    // CATableViewDelegate
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;

    // The index of the address with this id in the list, or -1.
    int indexOfAddress(int addressId) const;
    // Shows the table, or the empty text when the list is empty; reloads.
    void showList();
    // Sends a command about one address (asked through the kit's gate and
    // found on the cards); true when the manager took it.
    bool sendAddressCommand(ZJRequestType kind, int addressId, CommonHttpDataCallback callback);
    // The id a command reply answers (-1 when none).
    static int answeredAddressId();
    // The first steps of a set-default or delete reply: the command out no
    // more, the reply read, the list asked for again when it is due, the
    // hub hidden when nothing is out. The index of the address it answers;
    // -1 for a refusal or an unread reply, or when that address is no
    // longer held (the list is asked for again).
    int readAddressCommandReply(int* status, const char* body);

    ZJAddressListData m_addressListData;
    CAKit::CATableView* m_pTableView;
    CAKit::CALabel* m_pEmptyLabel;
    ZJProgressHub* m_pHub;
    // The address whose delete confirmation is up.
    int m_nDeleteAddressId;
    // The load against the commands (the load sent last, each command
    // out): whether a load's answer may be shown.
    ZJLoadFreshness m_freshness;
    int m_nViewType;
    ZJAddressManagerViewDelegate* m_pDelegate;
    int m_nSelectedAddressId;
};
