/*
 * Builds and runs the form that adds or edits one delivery address: the record in m_addressData is
 * shown in two text fields, a region label and a detail field, changed by typing and by the region
 * chooser's answer, then checked and sent on "保存". An edit (mode 0) is sent as a change of the
 * addresses through ZJRecordFreshness, while any other mode counts as new and is sent through the
 * m_newSave ZJOnceChange, named by the member and the address's contents. Both paths end in
 * onSaveReply, which shows the toast and pops the form only when the reply is read as a success.
 */
#include "app/mine/ZJAddressNewAndEditViewController.h"

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJChoiceAddressViewController.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// Indexed by row: 0 and 1 are the two text fields, 2 the region row and 3 the detail row.
const char* const kFormTitles[] = {"收货人：", "手机号码：", "所在地区：", "详细地址："};

// The rows stack down the scroll view: two text rows of 100 each end at 200, the region row ends
// at 320 and the detail row at 490, inside the 510 of kFormHeight.
const float kFieldRowHeight = 100.0f;
const float kRegionRowTop = 200.0f;
const float kRegionRowHeight = 120.0f;
const float kDetailRowTop = 320.0f;
const float kDetailRowHeight = 170.0f;
const float kFormHeight = 510.0f;

const char* const kEmptyText = "数据为空，请填写完整!";
const char* const kMobileText = "请填写有效的11位电话号码";
const char* const kRegionText = "城市选择不完整，请重新选择";

CALabel* titleLabel(int index)
{
    const std::string title = kFormTitles[index];
    // The width is cut to a whole number; titleWidth measures the same way, so each value view
    // starts right where its title ends.
    const float width = static_cast<float>(static_cast<int>(ZJTextMetrics::width(title, 32)));
    return ZJLabelFactory::make(DRect(30, 20, width, 60), 32, ZJPalette::kMainText, CATextAlignmentLeft,
                                CAVerticalTextAlignmentCenter, title);
}

float titleWidth(int index)
{
    return static_cast<float>(static_cast<int>(ZJTextMetrics::width(kFormTitles[index], 32)));
}

} // namespace

const char* const ZJAddressNewAndEditViewController::kSaveTakenText = "地址已添加成功，请到地址列表中查看";
const char* const ZJAddressNewAndEditViewController::kSaveUnknownText =
    "未能确认地址是否保存成功，地址可能已经添加，请到地址列表中查看，以免重复添加";

// Mode starts at 1, so a form whose mode is never set adds a new address; m_newSave is bound to
// onSaveReply, the reply callback of both save paths.
ZJAddressNewAndEditViewController::ZJAddressNewAndEditViewController()
    : m_pProgressHub(nullptr)
    , m_nKeyboardRaise(0)
    , m_nAddressMode(1)
    , m_pDelegate(nullptr)
    , m_pScrollView(nullptr)
    , m_pRegionLabel(nullptr)
    , m_pDetailField(nullptr)
    , m_bDetailShown(false)
    , m_newSave(this, commonhttpdata_selector(ZJAddressNewAndEditViewController::onSaveReply))
{
}

ZJAddressNewAndEditViewController::~ZJAddressNewAndEditViewController()
{
    ZJViewDetach::detachOwner(this, getView());
}

void ZJAddressNewAndEditViewController::setAddressData(const ZJAddressData& address)
{
    m_addressData = address;
}

void ZJAddressNewAndEditViewController::setAddressMode(int addressMode)
{
    m_nAddressMode = addressMode;
}

void ZJAddressNewAndEditViewController::setDelegate(ZJAddressNewAndEditViewDelegate* delegate)
{
    m_pDelegate = delegate;
}

void ZJAddressNewAndEditViewController::viewDidLoad()
{
    const DExtent size = getView()->getBounds().size;
    const float W = size.width;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pProgressHub = ZJProgressHub::create(getView());
    // The notice and the taken text are set here in viewDidLoad, so they are in place before the
    // save button that can send through m_newSave exists.
    m_newSave.setNotice(kSaveUnknownText, "查看地址", this,
                        alertbutton_selector(ZJAddressNewAndEditViewController::onSaveUnknownClicked));
    m_newSave.setTakenText(kSaveTakenText);

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, W,
                                                        size.height - ZJNavigationBar::kHeight));
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    getView()->addSubview(m_pScrollView);

    // Field 0 is the receiver and field 1 the mobile number; onSaveClicked and saveParams rely on
    // that order of m_vTextFields.
    for (int i = 0; i < 2; ++i)
    {
        CAView* row = CAView::createWithFrame(DRect(0, kFieldRowHeight * i, W, kFieldRowHeight));
        row->addSubview(CAView::createWithFrameAndColor(DRect(0, kFieldRowHeight - 1.0f, W, 1), ZJPalette::kLineGrey));
        row->addSubview(titleLabel(i));
        const float w = titleWidth(i);
        // 30 of margin on each side: the field begins at 30 + title width and takes what is left
        // of W.
        CATextField* field = CATextField::createWithFrame(DRect(30.0f + w, 5, W - 60.0f - w, 90));
        field->setBackgroundView(nullptr);
        field->setFontSize(32);
        field->setTextColor(ZJPalette::kMainText);
        if (i == 1)
        {
            field->setKeyboardType(KeyBoardTypeNumberPad);
        }
        row->addSubview(field);
        m_vTextFields.push_back(field);
        m_pScrollView->addSubview(row);
    }
    // Filled once at load from the record, which is empty of typed text for a new address.
    m_vTextFields[0]->setText(m_addressData.name);
    m_vTextFields[1]->setText(m_addressData.mobile);

    CAView* region = CAView::createWithFrame(DRect(0, kRegionRowTop, W, kRegionRowHeight));
    region->addSubview(CAView::createWithFrameAndColor(DRect(0, kRegionRowHeight - 1.0f, W, 1), ZJPalette::kLineGrey));
    region->addSubview(titleLabel(2));
    const float regionTitle = titleWidth(2);
    const DRect valueFrame(30.0f + regionTitle, 0, W - 60.0f - regionTitle, kRegionRowHeight);
    m_pRegionLabel = ZJLabelFactory::make(valueFrame, 32, ZJPalette::kMainText, CATextAlignmentLeft,
                                          CAVerticalTextAlignmentCenter);
    region->addSubview(m_pRegionLabel);
    // An invisible button over the region label's frame, so a tap anywhere on the value opens the
    // chooser.
    CAButton* regionButton = CAButton::createWithFrame(valueFrame, CAButtonTypeCustom);
    regionButton->addTarget(this, control_selector(ZJAddressNewAndEditViewController::onRegionClicked),
                            CAControlEventTouchUpInside);
    region->addSubview(regionButton);
    m_pScrollView->addSubview(region);

    CAView* detail = CAView::createWithFrame(DRect(0, kDetailRowTop, W, kDetailRowHeight));
    detail->addSubview(titleLabel(3));
    m_pDetailField = CATextField::createWithFrame(DRect(30, 80, W - 60.0f, 90));
    m_pDetailField->setCursorColor(ZJPalette::kMainText);
    m_pDetailField->setHorizontalMargins(0);
    m_pDetailField->setTextColor(ZJPalette::kMainText);
    m_pDetailField->setFontSize(32);
    m_pDetailField->setBackgroundView(nullptr);
    // Only the detail field has this controller as its delegate, so only its keyboard moves the
    // form through keyboardHeightChanged.
    m_pDetailField->setTextFieldDelegate(this);
    detail->addSubview(m_pDetailField);
    detail->addSubview(CAView::createWithFrameAndColor(DRect(0, kDetailRowHeight - 1.0f, W, 1), ZJPalette::kLineGrey));
    m_pScrollView->addSubview(detail);

    // Any mode other than 0 gets the "new" title, matching onSaveClicked, which also treats every
    // nonzero mode as a new address.
    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), m_nAddressMode != 0 ? "新增收货地址" : "编辑收货地址");

    CAButton* save = CAButton::create(CAButtonTypeCustom);
    save->setFrame(DRect(W - 120.0f, 40, 120, 88));
    save->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    save->setTitleForState(CAControlStateAll, "保存");
    save->setTitleFontSize(30);
    save->setTag(0);
    save->addTarget(this, control_selector(ZJAddressNewAndEditViewController::onSaveClicked),
                    CAControlEventTouchUpInside);
    bar->addSubview(save);

    // Scrolling is set up only when the form does not fit: with 500 visible below the bar, 500 -
    // 510 = -10 < 0.01, so the content size becomes 510 and it bounces; with 800 visible it stays
    // fixed.
    if ((size.height - ZJNavigationBar::kHeight) - kFormHeight < 0.01f)
    {
        m_pScrollView->setScrollContentSize(DExtent(W, kFormHeight));
        m_pScrollView->setBounceVertical(true);
    }
    else
    {
        m_pScrollView->setBounceVertical(false);
    }
}

void ZJAddressNewAndEditViewController::viewDidUnload()
{
}

void ZJAddressNewAndEditViewController::viewDidAppear()
{
    // A null region label means viewDidLoad has not run yet, so there is nothing to fill.
    if (m_pRegionLabel == nullptr)
    {
        return;
    }
    // A new address's answer that came while another screen covered the
    // form is read now, the hub up until then.
    m_newSave.appear(m_pProgressHub);
    // Refreshed on every showing because onChoiceAddressFinish writes only the record; the label
    // catches up when the chooser is popped and the form shows again.
    m_pRegionLabel->setText(m_addressData.address);
    // Filled from the record once: what the member types stays across a
    // visit to the region chooser.
    if (!m_bDetailShown)
    {
        m_bDetailShown = true;
        m_pDetailField->setText(m_addressData.detailAddress);
    }
}

void ZJAddressNewAndEditViewController::viewDidDisappear()
{
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
}

// Stores the ids as given, -1 included; onSaveClicked later refuses a province, city, area or
// street of -1, while the town may stay -1.
void ZJAddressNewAndEditViewController::onChoiceAddressFinish(int provinceId, int cityId, int areaId, int streetId,
                                                              int townId, const std::string& fullName)
{
    m_addressData.province = provinceId;
    m_addressData.city = cityId;
    m_addressData.area = areaId;
    m_addressData.street = streetId;
    m_addressData.town = townId;
    m_addressData.address = fullName;
}

void ZJAddressNewAndEditViewController::keyboardHeightChanged(int height)
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    if (height <= 0)
    {
        // The keyboard has gone: the form comes back down.
        if (m_nKeyboardRaise > 0)
        {
            m_pScrollView->setContentOffset(DPoint(0, 0), true);
        }
        m_nKeyboardRaise = 0;
        return;
    }
    // The raise is how far the keyboard plus the detail row (with 20 spare) overreaches the room
    // below the detail row's top plus 88.
    CAApplication* application = CAApplication::getApplication();
    const int windowHeight = static_cast<int>(application->getWinSize().height);
    const int room = static_cast<int>(windowHeight - (kDetailRowTop + 88.0f));
    const float keyboard = static_cast<float>(height) / application->getScreenScaleRatio();
    // Example: window 1000, ratio 1, height 800: room = 1000 - 408 = 592, raise = 800 + 170 + 20 -
    // 592 = 398, so the form scrolls up 398. With window 1334, ratio 2 and height 600, the raise
    // is -436 and nothing moves.
    m_nKeyboardRaise = static_cast<int>(keyboard + kDetailRowHeight + 20.0f - room);
    if (m_nKeyboardRaise > 0)
    {
        m_pScrollView->setContentOffset(DPoint(0, static_cast<float>(m_nKeyboardRaise)), true);
    }
}

void ZJAddressNewAndEditViewController::onRegionClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    if (m_newSave.isOut())
    {
        // The address on its way is the form's as it stands.
        return;
    }
    // The chooser starts at level 0 under parent 0 and gets the record's current ids, so it can
    // show the region already chosen.
    ZJChoiceAddressViewController* chooser = new ZJChoiceAddressViewController();
    chooser->setChoiceAddressDelegate(this);
    chooser->setAreaLevel(0);
    chooser->setParentAreaId(0);
    chooser->setSelectedAreaId(m_addressData.province);
    chooser->setProvinceId(m_addressData.province);
    chooser->setCityId(m_addressData.city);
    chooser->setAreaId(m_addressData.area);
    chooser->setStreetId(m_addressData.street);
    chooser->setTownId(m_addressData.town);
    ZJScreenNavigation::pushScreen(chooser);
}

CommonHttpParams ZJAddressNewAndEditViewController::saveParams() const
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    // Only an edit names the address by id; a new address gets its id from the shop.
    if (m_nAddressMode == 0)
    {
        params["id"] = intToString(m_addressData.id);
    }
    params["name"] = m_addressData.name;
    params["mobile"] = m_addressData.mobile;
    params["province"] = intToString(m_addressData.province);
    params["city"] = intToString(m_addressData.city);
    params["area"] = intToString(m_addressData.area);
    params["street"] = intToString(m_addressData.street);
    // The town is optional: -1 (none chosen) goes out as an empty value, while the other four ids
    // are checked before any send.
    params["town"] = m_addressData.town == -1 ? std::string() : intToString(m_addressData.town);
    params["detailAddress"] = m_addressData.detailAddress;
    // A new address is not the default and has no zip code yet; an edit
    // keeps the ones the address has, so saving the default address leaves
    // it the default.
    params["zipCode"] = m_nAddressMode == 0 ? m_addressData.zipCode : std::string();
    params["isDefault"] = m_nAddressMode == 0 ? intToString(m_addressData.isDefault) : std::string("0");
    return params;
}

void ZJAddressNewAndEditViewController::onSaveClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    if (m_pDetailField == nullptr)
    {
        return;
    }
    // An edit has no such guard: each tap can send another update.
    if (m_nAddressMode != 0 && m_newSave.isOut())
    {
        // Its answer answers this tap too.
        return;
    }
    // The fields are checked in order and the first failure stops the save: an empty receiver
    // shows kEmptyText even when the mobile number is also short. "13800000000" passes the length
    // check; ten digits would not.
    for (std::size_t i = 0; i < m_vTextFields.size(); ++i)
    {
        const std::string& text = m_vTextFields[i]->getText();
        if (text.empty())
        {
            ZJToastView::show(getView(), kEmptyText);
            return;
        }
        // Eleven bytes, as the server takes it.
        if (i == 1 && text.size() != 11)
        {
            ZJToastView::show(getView(), kMobileText);
            return;
        }
    }
    if (m_pDetailField->getText().empty())
    {
        ZJToastView::show(getView(), kEmptyText);
        return;
    }
    if (m_addressData.province == -1 || m_addressData.area == -1 || m_addressData.city == -1 ||
        m_addressData.street == -1)
    {
        ZJToastView::show(getView(), kRegionText);
        return;
    }
    // The typed texts enter the record only after every check passes, and before any send, since
    // saveParams and newAddressName read the record and not the fields.
    m_addressData.name = m_vTextFields[0]->getText();
    m_addressData.mobile = m_vTextFields[1]->getText();
    m_addressData.detailAddress = m_pDetailField->getText();
    if (m_nAddressMode != 0)
    {
        // Kept at 0 in the record as well, so the record matches the "0" that saveParams sends for
        // a new address.
        m_addressData.isDefault = 0;
        // A new address of the member that holds the same (on its way from
        // a form opened before, say, or one whose outcome is not known: the
        // notice shows again) is not sent again.
        if (!m_newSave.maySend(newAddressName(), m_pProgressHub))
        {
            return;
        }
    }

    // A change of the addresses: the list's load out, or sent before its
    // answer, is not shown (it may not hold the save).
    const CommonHttpDataCallback reply = commonhttpdata_selector(ZJAddressNewAndEditViewController::onSaveReply);
    if (m_nAddressMode != 0)
    {
        m_newSave.send({ZJRecordKind::Addresses}, m_pProgressHub,
                       ZJScreenRequest::post(getRequestUrl(ZJRequestAddPostAddress), saveParams()), newAddressName());
        return;
    }
    // The edit's reply comes through the same onSaveReply, which tells the two modes apart by
    // m_nAddressMode.
    ZJRecordFreshness::sendChange(ZJRecordKind::Addresses, m_pProgressHub,
                                  ZJScreenRequest::post(getRequestUrl(ZJRequestUpdatePostAddress), saveParams()), this,
                                  reply);
}

std::string ZJAddressNewAndEditViewController::newAddressName() const
{
    // The member (its id among the parameters) and what the address holds;
    // not the token, which a new login changes.
    CommonHttpParams held = saveParams();
    // The name is built from the same parameters that are sent, so two forms holding the same
    // member and address get the same name and share one lock.
    held.erase("token");
    return ZJOnceChange::nameOf("new address", held);
}

void ZJAddressNewAndEditViewController::onSaveReply(int* status, const char* body)
{
    ZJDataStructure result;
    // A new address continues only on ZJOnceChange::Taken; an edit continues only when
    // ZJLoadFailure::readReply reports a read success. Every other outcome stops here and leaves
    // the form open.
    if (m_nAddressMode != 0)
    {
        // A refusal is shown; an outcome not known shows the notice.
        if (m_newSave.readReply(status, body, getView(), &parseDataStructure, &result, m_pProgressHub) !=
            ZJOnceChange::Taken)
        {
            return;
        }
    }
    else if (!ZJLoadFailure::readReply(status, body, getView(), &parseDataStructure, &result, m_pProgressHub))
    {
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    // Without a root navigation there is neither a toast nor a pop, and the form stays as it is.
    if (navigation == nullptr)
    {
        return;
    }
    // The toast outlives the form on the navigation controller's view; the
    // form closes only itself, and only while nothing covers it.
    if (m_nAddressMode == 0)
    {
        // Mode 1 is the only nonzero mode with a toast; any other new-address mode closes without
        // one.
        ZJToastView::show(navigation->getView(), "修改成功!");
    }
    else if (m_nAddressMode == 1)
    {
        ZJToastView::show(navigation->getView(), "添加成功!");
    }
    ZJScreenNavigation::popIfTop(this);
}

// The button index is ignored: the notice has one action, back to the list.
void ZJAddressNewAndEditViewController::onSaveUnknownClicked(int index)
{
    (void)index;
    // The pop lets the form go: it lives to the end of this call. The list
    // below loads the addresses as it shows again.
    CAKeepAlive keep(this);
    ZJScreenNavigation::popIfTop(this);
}
