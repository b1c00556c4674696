#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJAddressNewAndEditViewDelegate.h"
#include "app/mine/ZJChoiceAddressDelegate.h"
#include "app/model/ZJAddressData.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAControl;
class CALabel;
class CAScrollView;
} // namespace CAKit

class ZJProgressHub;

// The form on which a delivery address is added or changed, opened by the
// address list:
//
//   ZJAddressNewAndEditViewController* editor = new ZJAddressNewAndEditViewController();
//   editor->setAddressMode(0);            // 1 for a new address
//   editor->setDelegate(this);
//   editor->setAddressData(address);      // an edit only
//   navigationController->pushViewController(editor, true);
//   editor->autorelease();
//
// Four rows: receiver, mobile number, region (a tap opens the region
// chooser, which reports back through onChoiceAddressFinish) and detail
// address. "保存" checks the form in that order and sends the address
// (doAddPostAddress for a new one, updatePostAddress with its id for an
// edit); on success the toast "添加成功!" or "修改成功!" goes on the
// navigation controller's view and the form closes, while it is still the
// top screen. An edit sends the address's own default mark and zip code (the
// list opens it only on an address read from the shop since the last change
// of the addresses); a new address is sent as not the default and without a
// zip code. What was typed stays in the fields across a visit to the
// chooser. A save is a change of the addresses (ZJRecordFreshness): the
// list's load that the shop may have read before it is not shown. A new
// address is made by the shop each time it takes one, so its save goes
// through a ZJOnceChange, locked by the member and what the address holds:
// while it is out, the form stays, however the shopper tries to leave
// (ZJScreenStay), and "保存" of the same address, here or on another form,
// waits for its answer and sends nothing (nor does the region row open the
// chooser here); the answer is read when it comes (as the form shows again,
// when another screen covered it then), and only for the member who sent
// it.
// Once its outcome is not known (a failed transfer that may have reached
// the shop, an unreadable answer) that address is not sent again until the
// addresses have been loaded and read since; the shopper is told that it
// may have been added (kSaveUnknownText), and the notice's button leads back
// to the address list, which loads the addresses again. A refusal or a save that never reached the shop is told, and
// "保存" sends it again. An edit sends the same address again harmlessly
// and goes as any change.
class ZJAddressNewAndEditViewController : public CAKit::CAViewController,
                                          private ZJChoiceAddressDelegate,
                                          private CAKit::CATextFieldDelegate
{
public:
    ZJAddressNewAndEditViewController();
    virtual ~ZJAddressNewAndEditViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // The record being edited; a fresh record (no region chosen) at first.
    virtual ZJAddressData& getAddressData() { return m_addressData; }
    virtual void setAddressData(const ZJAddressData& address);
    // 1 new address (the default), 0 edit.
    virtual int getAddressMode() { return m_nAddressMode; }
    virtual void setAddressMode(int addressMode);
    // The opener; kept, not retained, never called.
    virtual ZJAddressNewAndEditViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJAddressNewAndEditViewDelegate* delegate);

    // The region chooser's answer: the five ids go into the record's
    // province, city, area, street and town, the full name into its address.
    virtual void onChoiceAddressFinish(int provinceId, int cityId, int areaId, int streetId, int townId,
                                       const std::string& fullName) override;

    // The detail field lifts the form above the keyboard, and brings it
    // back when the keyboard goes (height 0).
    virtual void keyboardHeightChanged(int height) override;

    void onRegionClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onSaveClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onSaveReply(int* status, const char* body);
    // The notice of a new address of unknown outcome: back to the list.
    void onSaveUnknownClicked(int index);

    // The notice of a new address whose save's answer was lost.
    static const char* const kSaveUnknownText;
    // What the shopper is told of a new address taken once the form has
    // gone.
    static const char* const kSaveTakenText;

    // The parameters a save sends for the form as it stands (after the
    // checks, with the typed texts in the record).
    CommonHttpParams saveParams() const;
    // The name of the new address's save: the member and what it holds.
    std::string newAddressName() const;

    ZJProgressHub* getHub() const { return m_pProgressHub; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CATextField* getNameField() const { return m_vTextFields.size() > 0 ? m_vTextFields[0] : nullptr; }
    CAKit::CATextField* getMobileField() const { return m_vTextFields.size() > 1 ? m_vTextFields[1] : nullptr; }
    CAKit::CALabel* getRegionLabel() const { return m_pRegionLabel; }
    CAKit::CATextField* getDetailField() const { return m_pDetailField; }
    int getKeyboardRaise() const { return m_nKeyboardRaise; }

private:
    ZJAddressNewAndEditViewController(const ZJAddressNewAndEditViewController&) = delete;
    ZJAddressNewAndEditViewController& operator=(const ZJAddressNewAndEditViewController&) = delete;

    ZJProgressHub* m_pProgressHub;
    int m_nKeyboardRaise;
    ZJAddressData m_addressData;
    int m_nAddressMode;
    ZJAddressNewAndEditViewDelegate* m_pDelegate;
    CAKit::CAScrollView* m_pScrollView;
    std::vector<CAKit::CATextField*> m_vTextFields;
    CAKit::CALabel* m_pRegionLabel;
    CAKit::CATextField* m_pDetailField;
    // The detail field has been filled from the record once.
    bool m_bDetailShown;
    // The save of a new address, never sent again blindly.
    ZJOnceChange m_newSave;
};
