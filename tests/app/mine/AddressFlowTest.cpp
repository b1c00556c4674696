// Addresses: the card list (default, delete, empty, a tap right after
// another or after a reload), the editor's checks, the region chooser over
// five levels and a four-level finish, the bodies of a new and an edited
// address, the list's reload, choose mode, the list's load against the
// commands the shop may take after reading it, the editor opened only on
// cards known to be the shop's, and a new address whose answer was lost never
// saved again.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/mine/ZJABManagerViewCell.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/mine/ZJChoiceAddressViewCell.h"
#include "app/mine/ZJChoiceAddressViewController.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/mine/MineScreenTest.h"
#include "tests/support/AddressShop.h"
#include "tests/support/LostAnswer.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

typedef std::vector<std::pair<int, std::string>> Areas;

// The area tree the shop answers: parent id to its areas.
const std::map<std::string, Areas>& areaTree()
{
    static const std::map<std::string, Areas> tree = {
        {"0", {{1, "北京市"}, {10, "广东省"}}},
        {"1", {{72, "北京城区"}}},
        {"72", {{2819, "朝阳区"}}},
        {"2819", {{51975, "三环以内"}}},
        {"51975", {}},
        {"10", {{20, "深圳市"}, {21, "广州市"}}},
        {"20", {{30, "南山区"}}},
        {"30", {{40, "粤海街道"}, {41, "蛇口街道"}}},
        {"40", {{50, "科技园社区"}, {51, "大冲社区"}}},
        {"41", {}},
    };
    return tree;
}

class Addresses : public MineScreenTest
{
protected:
    void SetUp() override
    {
        app.shop().on(ZJRequestGetDeliveryArea, [](const TestServer::Request& request) {
            const auto found = areaTree().find(request.field("id"));
            return TestServer::Reply::json(deliveryAreas(found != areaTree().end() ? found->second : Areas()));
        });
    }

    void serveList(const std::vector<ZJAddressData>& addresses)
    {
        app.shop().on(ZJRequestGetPostAddress, TestServer::Reply::json(addressList(addresses)));
    }

    ZJAddressManagerViewController* openList(int viewType = 0)
    {
        ZJAddressManagerViewController* list = new ZJAddressManagerViewController();
        list->setViewType(viewType);
        open(list);
        EXPECT_TRUE(waitForRequests(ZJRequestGetPostAddress, app.requestsOf(ZJRequestGetPostAddress).size() + 1));
        return list;
    }

    ZJABManagerViewCell* card(ZJAddressManagerViewController* list, unsigned int index)
    {
        return dynamic_cast<ZJABManagerViewCell*>(list->getTableView()->cellForRowAtIndexPath(index, 0));
    }

    // Types text into a field: a tap gives it the keyboard.
    void typeInto(CATextField* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        tap(app, field);
        app.tick(2);
        app.typeText(text);
        app.tick(1);
    }

    // The name of the ticked row of a chooser ("" for none).
    std::string tickedName(ZJChoiceAddressViewController* chooser)
    {
        for (ZJChoiceAddressViewCell* cell : findAllViewsByClass<ZJChoiceAddressViewCell>(chooser->getTableView()))
        {
            if (cell->getTickView()->isVisible() && isVisibleInWindow(cell))
            {
                return cell->getNameLabel()->getText();
            }
        }
        return std::string();
    }

    // Waits for a chooser of the level to be on top with its list in.
    ZJChoiceAddressViewController* chooserAt(int level)
    {
        app.runUntil(
            [&] {
                ZJChoiceAddressViewController* top = app.topScreenAs<ZJChoiceAddressViewController>();
                return top != nullptr && top->getAreaLevel() == level &&
                       !top->getAreaListData().deliveryAreaList.empty() && !top->getHub()->isVisible();
            },
            120);
        // Until its push has ended: touches wait for it.
        app.settle(level == 4 ? 24 : 2);
        ZJChoiceAddressViewController* top = app.topScreenAs<ZJChoiceAddressViewController>();
        return top != nullptr && top->getAreaLevel() == level ? top : nullptr;
    }

    // Taps the row of an area on the chooser on top.
    void choose(const std::string& name)
    {
        ZJChoiceAddressViewController* top = app.topScreenAs<ZJChoiceAddressViewController>();
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(tapLabel(name, top->getView()));
        app.tick(2);
    }

    ZJAddressNewAndEditViewController* waitForEditor()
    {
        ZJAddressNewAndEditViewController* editor = waitForTop<ZJAddressNewAndEditViewController>(90);
        app.settle(24);
        return editor;
    }
};

TEST_F(Addresses, CardsMakeADefaultWithoutAReloadAndDeleteDownToTheEmptyText)
{
    serveList({address(7, "王芳", 1), address(8, "王建国", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    ASSERT_EQ(list->getAddressListData().addressList.size(), 2u);
    EXPECT_EQ(lastField(ZJRequestGetPostAddress, "token"), "T1");

    ZJABManagerViewCell* first = card(list, 0);
    ZJABManagerViewCell* second = card(list, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getNameLabel()->getText(), "王芳");
    EXPECT_EQ(first->getDefaultLabel()->getText(), "默认地址");
    EXPECT_EQ(second->getDefaultLabel()->getText(), "设为默认");
    // The region text and the detail joined as they are.
    EXPECT_EQ(first->getAddressLabel()->getText(), "北京朝阳区建国路7号");
    // Manage mode: no tick anywhere.
    EXPECT_FALSE(first->getSelectImageView()->isVisible());
    expectScreenshot("address_list");

    // The default card's button sends nothing.
    tapView(first->getDefaultButton());
    app.settle(10);
    EXPECT_TRUE(app.requestsOf(ZJRequestChangeDefaultAddress).empty());
    EXPECT_FALSE(list->getHub()->isVisible());

    app.shop().on(ZJRequestChangeDefaultAddress, TestServer::Reply::json(command()));
    tapView(second->getDefaultButton());
    ASSERT_TRUE(waitForRequests(ZJRequestChangeDefaultAddress, 1));
    EXPECT_EQ(lastField(ZJRequestChangeDefaultAddress, "id"), "8");
    EXPECT_EQ(lastField(ZJRequestChangeDefaultAddress, "memberId"), "M1");
    EXPECT_EQ(card(list, 0)->getDefaultLabel()->getText(), "设为默认");
    EXPECT_EQ(card(list, 1)->getDefaultLabel()->getText(), "默认地址");
    EXPECT_EQ(app.requestsOf(ZJRequestGetPostAddress).size(), 1u);

    // "取消" sends nothing; "确定" deletes, down to the empty text.
    app.shop().on(ZJRequestDeletePostAddress, TestServer::Reply::json(command()));
    tapView(card(list, 0)->getDeleteButton());
    app.tick(3);
    ASSERT_TRUE(tapLabel("取消"));
    // The alert fades out over 0.2 s.
    app.settle(16);
    EXPECT_TRUE(app.requestsOf(ZJRequestDeletePostAddress).empty());
    for (int remaining = 1; remaining >= 0; --remaining)
    {
        tapView(card(list, 0)->getDeleteButton());
        app.tick(3);
        ASSERT_TRUE(tapLabel("确定"));
        ASSERT_TRUE(waitForRequests(ZJRequestDeletePostAddress, 2u - remaining));
        app.settle(16);
        EXPECT_EQ(list->getAddressListData().addressList.size(), static_cast<std::size_t>(remaining));
    }
    EXPECT_EQ(app.requestsOf(ZJRequestDeletePostAddress)[0].request.field("id"), "7");
    EXPECT_EQ(app.requestsOf(ZJRequestDeletePostAddress)[1].request.field("id"), "8");
    EXPECT_TRUE(isVisibleInWindow(list->getEmptyLabel()));
    EXPECT_EQ(list->getEmptyLabel()->getText(), "暂无收货地址");
    EXPECT_FALSE(list->getTableView()->isVisible());
    EXPECT_EQ(list->getTableView()->cellForRowAtIndexPath(0, 0), nullptr);
}

TEST_F(Addresses, ANewAddressGoesThroughFiveLevelsKeepsTheTypedDetailAndReloadsTheList)
{
    serveList({address(7, "王芳", 1)});
    app.shop().on(ZJRequestAddPostAddress, TestServer::Reply::json(command()));
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    ASSERT_TRUE(tapLabel("新增"));
    ZJAddressNewAndEditViewController* editor = waitForEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(label("新增收货地址", editor->getView()), nullptr);
    typeInto(editor->getNameField(), "李雷");
    typeInto(editor->getMobileField(), "13912345678");
    typeInto(editor->getDetailField(), "科技园 8 栋");
    // Without the blinking cursor.
    editor->getDetailField()->resignFirstResponder();
    expectScreenshot("address_editor");

    // Level by level: titles, the parent sent as "id", nothing ticked for a
    // new address.
    tapView(editor->getRegionLabel());
    const struct {
        int level;
        const char* title;
        const char* parent;
        const char* pick;
    } levels[] = {{0, "省份", "0", "广东省"},
                  {1, "城市选择", "10", "深圳市"},
                  {2, "区/县选择", "20", "南山区"},
                  {3, "乡镇/街道选择", "30", "粤海街道"}};
    for (const auto& level : levels)
    {
        SCOPED_TRACE(level.title);
        ZJChoiceAddressViewController* chooser = chooserAt(level.level);
        ASSERT_NE(chooser, nullptr);
        EXPECT_NE(label(level.title, chooser->getView()), nullptr);
        EXPECT_EQ(lastField(ZJRequestGetDeliveryArea, "id"), level.parent);
        EXPECT_EQ(lastField(ZJRequestGetDeliveryArea, "token"), "T1");
        EXPECT_EQ(tickedName(chooser), "");
        if (level.level == 0)
        {
            expectScreenshot("region_chooser");
        }
        choose(level.pick);
    }
    // The township's villages come with the fifth screen: no request of its
    // own.
    const std::size_t areaRequests = app.requestsOf(ZJRequestGetDeliveryArea).size();
    ZJChoiceAddressViewController* villages = chooserAt(4);
    ASSERT_NE(villages, nullptr);
    EXPECT_EQ(lastField(ZJRequestGetDeliveryArea, "id"), "40");
    EXPECT_NE(label("村/社区选择", villages->getView()), nullptr);
    app.settle(kLoadTicks + 4);
    EXPECT_EQ(app.requestsOf(ZJRequestGetDeliveryArea).size(), areaRequests);
    choose("科技园社区");

    // Back on the form: the full name, and the detail as typed.
    ASSERT_EQ(waitForEditor(), editor);
    EXPECT_EQ(app.countScreens<ZJChoiceAddressViewController>(), 0);
    EXPECT_EQ(editor->getRegionLabel()->getText(), "广东省深圳市南山区粤海街道科技园社区");
    EXPECT_EQ(editor->getDetailField()->getText(), "科技园 8 栋");

    ASSERT_TRUE(tapLabel("保存", editor->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestAddPostAddress, 1));
    const TestServer::Request save = app.requestsOf(ZJRequestAddPostAddress)[0].request;
    const std::map<std::string, std::string> body = {
        {"memberId", "M1"}, {"name", "李雷"},  {"mobile", "13912345678"}, {"province", "10"},
        {"city", "20"},     {"area", "30"},    {"street", "40"},          {"town", "50"},
        {"detailAddress", "科技园 8 栋"},       {"zipCode", ""},           {"token", "T1"},
        {"isDefault", "0"}};
    for (const auto& field : body)
    {
        EXPECT_EQ(save.field(field.first), field.second) << field.first;
    }
    EXPECT_EQ(save.form.size(), body.size()) << "a new address carries no id";

    // The editor closes, its toast stays, and the list loads again.
    EXPECT_TRUE(waitForToast(app, "添加成功!", 30));
    EXPECT_EQ(app.topScreen(), list);
    EXPECT_TRUE(waitForRequests(ZJRequestGetPostAddress, 2));
}

// A new address whose save's answer is lost after the shop may have added it
// (the connection reset, a server error, an empty or unreadable body) is
// never sent again: the shopper is told that it may have been added, a
// second "保存" sends nothing, and the notice's one button leads back to the
// list, which loads the addresses again. A readable refusal is a known
// outcome: the form stays and the next "保存" sends again. (An answer that
// comes while another screen covers the form is read as it shows again:
// the table of ChangeSentOnceTest.)
TEST_F(Addresses, ANewAddressWhoseAnswerIsLostIsNeverSavedAgain)
{
    struct Case
    {
        const char* name;
        TestServer::Reply reply;
        LostAnswer::Way loss;
        // The refusal's toast for a known outcome; null: not known.
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"a reset after the shop took it", TestServer::Reply::connectionReset(), LostAnswer::Reply, nullptr},
        {"a server error", TestServer::Reply::text("boom", 500), LostAnswer::Reply, nullptr},
        {"an empty body", TestServer::Reply::empty(200), LostAnswer::Reply, nullptr},
        {"a body that does not read", TestServer::Reply::invalidJson(), LostAnswer::Reply, nullptr},
        {"a readable refusal", TestServer::Reply::json(command("n", "地址数量已达上限")), LostAnswer::Reply,
         "地址数量已达上限"},
    };
    serveList({address(7, "王芳", 1)});
    ASSERT_TRUE(app.bootSignedIn());
    bool shot = false;
    int building = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestAddPostAddress, c.reply);
        ZJAddressManagerViewController* list = openList();
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !list->getHub()->isVisible(); }, 120));
        ASSERT_TRUE(tapLabel("新增", list->getView()));
        ZJAddressNewAndEditViewController* editor = waitForEditor();
        ASSERT_NE(editor, nullptr);
        editor->getNameField()->setText("李雷");
        editor->getMobileField()->setText("13912345678");
        // An address of its own: a new address is locked by what it holds.
        editor->getDetailField()->setText("科技园 " + std::to_string(++building) + " 栋");
        editor->onChoiceAddressFinish(10, 20, 30, 40, 50, "广东省深圳市南山区粤海街道科技园社区");
        const std::size_t saves = app.requestsOf(ZJRequestAddPostAddress).size();
        LostAnswer answer(app, c.loss);
        ASSERT_TRUE(tapLabel("保存", editor->getView()));
        ASSERT_TRUE(waitForRequests(ZJRequestAddPostAddress, saves + 1));
        ASSERT_TRUE(answer.play());
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !editor->getHub()->isVisible(); }, 120));
        app.settle(15);
        CAAlertView* notice = findViewByClass<CAAlertView>(app.window());

        if (c.refused != nullptr)
        {
            EXPECT_EQ(toastText(editor->getView()), c.refused);
            EXPECT_EQ(notice, nullptr);
            ASSERT_TRUE(tapLabel("保存", editor->getView()));
            EXPECT_TRUE(waitForRequests(ZJRequestAddPostAddress, saves + 2));
            ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
            popTop();
            popTop();
            continue;
        }

        // Told the truth, never the text of a failed load.
        EXPECT_EQ(toastsIn().size(), 0u) << toastText();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getMessageLabel()->getText(), ZJAddressNewAndEditViewController::kSaveUnknownText);
        if (!shot)
        {
            expectScreenshot("address_save_unknown");
            shot = true;
        }
        // "保存" again: the tap meets the notice, and the form's own save,
        // reached all the same, sends nothing and asks nothing more.
        tapLabel("保存", editor->getView());
        editor->onSaveClicked(nullptr, DPoint());
        app.settle(20);
        EXPECT_EQ(app.requestsOf(ZJRequestAddPostAddress).size(), saves + 1);
        EXPECT_EQ(findAllViewsByClass<CAAlertView>(app.window()).size(), 1u);
        EXPECT_EQ(app.topScreen(), editor);

        // The notice's button: back to the list, which loads the addresses.
        const std::size_t loads = app.requestsOf(ZJRequestGetPostAddress).size();
        CAButton* button = nullptr;
        for (CAButton* b : notice->getButtons())
        {
            button = b->getTitleForState(CAControlStateNormal) == "查看地址" ? b : button;
        }
        ASSERT_NE(button, nullptr);
        tapView(button);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == list; }, 60));
        EXPECT_TRUE(waitForRequests(ZJRequestGetPostAddress, loads + 1));
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !list->getHub()->isVisible(); }, 120));
        EXPECT_EQ(findViewByClass<CAAlertView>(app.window()), nullptr);
        EXPECT_EQ(app.requestsOf(ZJRequestAddPostAddress).size(), saves + 1);
        popTop();
    }
}

TEST_F(Addresses, AnEditTicksTheKnownAreasFinishesAtFourLevelsAndKeepsItsOwnDefaultAndZip)
{
    ZJAddressData home = address(7, "王芳", 1);
    home.zipCode = "100020";
    serveList({home});
    app.shop().on(ZJRequestUpdatePostAddress, TestServer::Reply::json(command()));
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    tapView(card(list, 0)->getEditButton());
    ZJAddressNewAndEditViewController* editor = waitForEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(label("编辑收货地址", editor->getView()), nullptr);
    EXPECT_EQ(editor->getNameField()->getText(), "王芳");
    EXPECT_EQ(editor->getRegionLabel()->getText(), "北京朝阳区");
    EXPECT_EQ(editor->getDetailField()->getText(), "建国路7号");

    // Each level ticks the area the address has there.
    tapView(editor->getRegionLabel());
    const struct {
        int level;
        const char* ticked;
    } levels[] = {{0, "北京市"}, {1, "北京城区"}, {2, "朝阳区"}, {3, "三环以内"}};
    for (const auto& level : levels)
    {
        SCOPED_TRACE(level.ticked);
        ZJChoiceAddressViewController* chooser = chooserAt(level.level);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(tickedName(chooser), level.ticked);
        choose(level.ticked);
    }
    // No villages: done at the township, four screens closed.
    ASSERT_EQ(waitForEditor(), editor);
    EXPECT_EQ(app.countScreens<ZJChoiceAddressViewController>(), 0);
    EXPECT_EQ(editor->getRegionLabel()->getText(), "北京市北京城区朝阳区三环以内");
    EXPECT_EQ(editor->getAddressData().town, -1);

    ASSERT_TRUE(tapLabel("保存", editor->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestUpdatePostAddress, 1));
    EXPECT_EQ(lastField(ZJRequestUpdatePostAddress, "id"), "7");
    EXPECT_EQ(lastField(ZJRequestUpdatePostAddress, "town"), "");
    EXPECT_EQ(lastField(ZJRequestUpdatePostAddress, "street"), "51975");
    // The default address stays the default, with its zip code.
    EXPECT_EQ(lastField(ZJRequestUpdatePostAddress, "isDefault"), "1");
    EXPECT_EQ(lastField(ZJRequestUpdatePostAddress, "zipCode"), "100020");
    EXPECT_TRUE(waitForToast(app, "修改成功!", 30));
    EXPECT_EQ(app.topScreen(), list);
}

TEST_F(Addresses, TheEditorChecksItsRowsInOrder)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressNewAndEditViewController* editor = open(new ZJAddressNewAndEditViewController());
    app.settle(4);
    const struct {
        const char* name;
        const char* mobile;
        const char* detail;
        const char* toast;
    } cases[] = {
        {"", "", "", "数据为空，请填写完整!"},
        {"李雷", "", "", "数据为空，请填写完整!"},
        {"李雷", "1391234567", "", "请填写有效的11位电话号码"},
        {"李雷", "139123456789", "", "请填写有效的11位电话号码"},
        // Eleven bytes of anything pass; multi-byte text counts in bytes.
        {"李雷", "手机号码一", "", "请填写有效的11位电话号码"},
        {"李雷", "abcdefghijk", "", "数据为空，请填写完整!"},
        {"   ", "abcdefghijk", "幸福路", "城市选择不完整，请重新选择"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "|" + c.mobile + "|" + c.detail);
        editor->getNameField()->setText(c.name);
        editor->getMobileField()->setText(c.mobile);
        editor->getDetailField()->setText(c.detail);
        waitForNoToast(app);
        ASSERT_TRUE(tapLabel("保存", editor->getView()));
        EXPECT_TRUE(waitForToast(app, c.toast));
    }
    // A region down to the township is complete without a village.
    editor->onChoiceAddressFinish(10, 20, 30, 40, -1, "广东省深圳市南山区粤海街道");
    waitForNoToast(app);
    ASSERT_TRUE(tapLabel("保存", editor->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestAddPostAddress, 1));
    EXPECT_EQ(lastField(ZJRequestAddPostAddress, "name"), "   ");
    EXPECT_EQ(lastField(ZJRequestAddPostAddress, "mobile"), "abcdefghijk");
}

TEST_F(Addresses, ChooseModeTicksTheOrdersAddressAndHandsTheTappedOne)
{
    struct Receiver : public ZJAddressManagerViewDelegate {
        void onAddressSelected(const ZJAddressData& address) override { chosen.push_back(address.id); }
        std::vector<int> chosen;
    } receiver;
    serveList({address(7, "王芳", 1), address(8, "王建国", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = new ZJAddressManagerViewController();
    list->setSelectedAddressId(8);
    list->setDelegate(&receiver);
    list->setViewType(1);
    open(list);
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 1));
    EXPECT_FALSE(card(list, 0)->getSelectImageView()->isVisible());
    EXPECT_TRUE(card(list, 1)->getSelectImageView()->isVisible());

    const unsigned int stack = app.stackSize();
    tapView(card(list, 0)->getNameLabel());
    app.tick(2);
    ASSERT_EQ(receiver.chosen, std::vector<int>({7}));
    EXPECT_EQ(app.stackSize(), stack - 1);
}

TEST_F(Addresses, AReloadAnsweredWhileACommandIsOutIsAskedAgainOnceItIsAnswered)
{
    serveList({address(7, "王芳", 1), address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    // The default request for the third card is held while a reload finds
    // the first card gone: the shop may have read it before it took the
    // command, so it is not shown, and the cards stay until the answer.
    app.shop().on(ZJRequestChangeDefaultAddress, TestServer::Reply::json(command()).hold());
    tapView(card(list, 2)->getDefaultButton());
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }, 60));
    serveList({address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    open(new CAViewController());
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 2));
    ASSERT_EQ(list->getAddressListData().addressList.size(), 3u);
    EXPECT_TRUE(list->getHub()->isVisible());

    // The command's answer marks its own card, and the list asked again
    // shows the shop's.
    serveList({address(8, "王建国", 0), address(9, "韩梅梅", 1)});
    app.shop().releaseHeld();
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 3));
    app.runUntil([&] { return !list->getHub()->isVisible(); }, 60);
    const std::vector<ZJAddressData>& now = list->getAddressListData().addressList;
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].isDefault, 0);
    EXPECT_EQ(now[1].id, 9);
    EXPECT_EQ(now[1].isDefault, 1);

    // A delete of an address that another reload no longer has: that
    // reload is not shown either; the delete's answer takes its own card
    // and the list comes again as the shop holds it.
    app.shop().on(ZJRequestDeletePostAddress, TestServer::Reply::json(command()).hold());
    tapView(card(list, 0)->getDeleteButton());
    app.tick(3);
    ASSERT_TRUE(tapLabel("确定"));
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }, 60));
    serveList({address(9, "韩梅梅", 1)});
    open(new CAViewController());
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 4));
    EXPECT_EQ(list->getAddressListData().addressList.size(), 2u);
    app.shop().releaseHeld();
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 5));
    app.runUntil([&] { return !list->getHub()->isVisible(); }, 60);
    ASSERT_EQ(list->getAddressListData().addressList.size(), 1u);
    EXPECT_EQ(list->getAddressListData().addressList[0].id, 9);
    EXPECT_EQ(app.requestsOf(ZJRequestDeletePostAddress).back().request.field("id"), "8");
}

TEST_F(Addresses, ButtonsOfCardsFromTheThousandthOnActOnTheirOwnCard)
{
    std::vector<ZJAddressData> many;
    for (int i = 0; i < 1002; ++i)
    {
        many.push_back(address(100 + i, "收货人" + std::to_string(i), i == 0 ? 1 : 0));
    }
    serveList(many);
    app.shop().on(ZJRequestChangeDefaultAddress, TestServer::Reply::json(command()));
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    ASSERT_EQ(list->getAddressListData().addressList.size(), 1002u);
    // Card 1000 at the top of the table.
    CATableView* table = list->getTableView();
    table->setContentOffset(DPoint(0, 1000.0f * (303 + 20)), false);
    app.settle(4);
    ZJABManagerViewCell* thousandth = card(list, 1000);
    ASSERT_NE(thousandth, nullptr);
    ASSERT_EQ(thousandth->getNameLabel()->getText(), "收货人1000");
    // Rows have their separators too: bring the card's buttons on screen.
    const float below = rectInWindow(thousandth->getDefaultButton()).origin.y - 500.0f;
    table->setContentOffset(DPoint(0, table->getContentOffset().y + below), false);
    app.settle(4);
    thousandth = card(list, 1000);
    ASSERT_NE(thousandth, nullptr);
    ASSERT_TRUE(isVisibleInWindow(thousandth->getDefaultButton()));
    tapView(thousandth->getDefaultButton());
    ASSERT_TRUE(waitForRequests(ZJRequestChangeDefaultAddress, 1));
    // Its own address, not the first card's edit.
    EXPECT_EQ(lastField(ZJRequestChangeDefaultAddress, "id"), "1100");
    EXPECT_EQ(app.topScreen(), list);
    EXPECT_EQ(list->getAddressListData().addressList[1000].isDefault, 1);
    EXPECT_EQ(list->getAddressListData().addressList[0].isDefault, 0);
}

// What the list went through just before the shopper's tap.
enum class JustBefore
{
    ATapOnAnotherCard,  // a finger lifted off the list a frame ago
    AReload,            // the list's load redrew the cards this frame
};

void PrintTo(JustBefore moment, std::ostream* out)
{
    *out << (moment == JustBefore::ATapOnAnotherCard ? "a tap on another card" : "a reload");
}

class ATapRightAfter : public Addresses, public ::testing::WithParamInterface<JustBefore>
{
};

// A lifted finger or a reload leaves the cards at rest: the very next tap
// on a card's button acts, whichever card it is (the third card's buttons
// sit at the bottom of the window, where the covered tabs' bar would be).
TEST_P(ATapRightAfter, TheThirdCardsDefaultButtonActs)
{
    serveList({address(7, "王芳", 1), address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    app.shop().on(ZJRequestChangeDefaultAddress, TestServer::Reply::json(command()));
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_NE(openMineTab(), nullptr);
    ZJAddressManagerViewController* list = openList();
    if (GetParam() == JustBefore::ATapOnAnotherCard)
    {
        // In manage mode a tap on a card's name does nothing.
        tapView(card(list, 0)->getNameLabel());
    }
    else
    {
        serveList({address(7, "王芳", 1), address(8, "王建国", 0), address(9, "李雷", 0)});
        open(new CAViewController());
        popTop();
        // Back on the frame that drew the reloaded cards.
        ASSERT_TRUE(app.runUntil(
            [&] { return card(list, 2) != nullptr && card(list, 2)->getNameLabel()->getText() == "李雷"; }, 120));
        ASSERT_FALSE(list->getHub()->isVisible());
    }
    // At once: a tap ends one frame after its finger lifts.
    tapView(card(list, 2)->getDefaultButton());
    ASSERT_TRUE(waitForRequests(ZJRequestChangeDefaultAddress, 1));
    EXPECT_EQ(lastField(ZJRequestChangeDefaultAddress, "id"), "9");
    EXPECT_EQ(card(list, 2)->getDefaultLabel()->getText(), "默认地址");
}

INSTANTIATE_TEST_SUITE_P(Moments, ATapRightAfter, ::testing::Values(JustBefore::ATapOnAnotherCard, JustBefore::AReload),
                         [](const ::testing::TestParamInfo<JustBefore>& info) {
                             return std::string(info.param == JustBefore::ATapOnAnotherCard ? "ATapOnAnotherCard"
                                                                                            : "AReload");
                         });

TEST_F(Addresses, TheEndOfAChoiceClosesOnlyTheChoosersAboveTheirOpener)
{
    struct Receiver : public ZJChoiceAddressDelegate {
        void onChoiceAddressFinish(int, int, int, int street, int town, const std::string& name) override
        {
            streets.push_back(street);
            towns.push_back(town);
            names.push_back(name);
        }
        std::vector<int> streets, towns;
        std::vector<std::string> names;
    } receiver;
    ASSERT_TRUE(app.bootSignedIn());
    // Two screens under the chooser that must stay.
    CAViewController* first = open(new CAViewController());
    CAViewController* opener = open(new CAViewController());
    const unsigned int stack = app.stackSize();
    (void)first;

    // A chooser opened at the township level: one screen to close.
    ZJChoiceAddressViewController* chooser = new ZJChoiceAddressViewController();
    chooser->setChoiceAddressDelegate(&receiver);
    chooser->setAreaLevel(3);
    chooser->setParentAreaId(30);
    chooser->setProvinceName("广东省");
    chooser->setCityName("深圳市");
    chooser->setAreaName("南山区");
    open(chooser);
    ASSERT_NE(chooserAt(3), nullptr);
    choose("蛇口街道");
    app.runUntil([&] { return app.topScreen() == opener; }, 120);
    EXPECT_EQ(app.topScreen(), opener);
    EXPECT_EQ(app.stackSize(), stack);
    ASSERT_EQ(receiver.towns, std::vector<int>({-1}));
    EXPECT_EQ(receiver.streets[0], 41);
    EXPECT_EQ(receiver.names[0], "广东省深圳市南山区蛇口街道");

    // Without a delegate the choosers still close, and only they.
    ZJChoiceAddressViewController* plain = new ZJChoiceAddressViewController();
    plain->setAreaLevel(2);
    plain->setParentAreaId(20);
    open(plain);
    ASSERT_NE(chooserAt(2), nullptr);
    choose("南山区");
    ASSERT_NE(chooserAt(3), nullptr);
    choose("粤海街道");
    ASSERT_NE(chooserAt(4), nullptr);
    choose("大冲社区");
    app.runUntil([&] { return app.topScreen() == opener; }, 120);
    EXPECT_EQ(app.topScreen(), opener);
    EXPECT_EQ(app.stackSize(), stack);
    EXPECT_EQ(receiver.towns.size(), 1u);
}

TEST_F(Addresses, TheDetailFieldLiftsTheFormAndItComesBackWhenTheKeyboardGoes)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressNewAndEditViewController* editor = open(new ZJAddressNewAndEditViewController());
    app.settle(4);
    // A tall keyboard, in pixels: the lift is keyboard + 598 - window height.
    editor->keyboardHeightChanged(1200);
    EXPECT_GT(editor->getKeyboardRaise(), 0);
    settle(app, editor->getScrollView());
    EXPECT_NEAR(editor->getScrollView()->getContentOffset().y, static_cast<float>(editor->getKeyboardRaise()), 1.0f);
    editor->keyboardHeightChanged(0);
    settle(app, editor->getScrollView());
    EXPECT_NEAR(editor->getScrollView()->getContentOffset().y, 0.0f, 1.0f);
}

} // namespace

namespace {

// Data requests the app has on their way.
std::size_t requestsOut()
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager == nullptr ? 0 : manager->getDataInFlight().size() + manager->getDataWaiting().size();
}

// A shopper's command on the list and the list's own load, as they meet at
// a slow shop.
struct RaceRow
{
    const char* name;
    // Delete (after "确定") or make default.
    ZJRequestType command;
    int addressId;
    // The load goes first: the delete's confirmation is up when the list's
    // load goes under it; otherwise the command goes as the list shows
    // again, before its load.
    bool loadFirst;
    // Which answer the shop lets go first.
    bool loadAnsweredFirst;
    AddressShop::Answer answer;
    // "新增" covers the list while the command is out; the shopper comes
    // back once the command has been answered, before the load has.
    bool coveredMeanwhile;
    // What the shop holds afterwards.
    const char* shopHolds;
    // The reference screenshot of the list at the end, if any.
    const char* screenshot = nullptr;
};

void PrintTo(const RaceRow& row, std::ostream* out)
{
    *out << row.name;
}

class AddressLoadRace : public Addresses, public ::testing::WithParamInterface<RaceRow>
{
protected:
    // Waits until every request out is one the shop holds back.
    bool waitForAnswers()
    {
        const bool answered = app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120);
        app.settle(3);
        return answered;
    }
};

// However the list's load and a command meet at the shop, once every
// answer is in the list shows what the shop holds, and the command stands.
TEST_P(AddressLoadRace, TheListEndsAsTheShopHoldsIt)
{
    const RaceRow& row = GetParam();
    AddressShop shop(app.shop(), {address(7, "王芳", 1), address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    ASSERT_EQ(AddressShop::describe(list->getAddressListData().addressList), "7*,8,9");
    const ZJRequestType load = ZJRequestGetPostAddress;

    shop.holdNextLoad();
    shop.answerCommands(row.answer);
    if (row.answer != AddressShop::Answer::Cut)
    {
        shop.holdNextCommand();
    }
    // The list shows again (back from another screen): its load goes 0.3 s
    // later.
    open(new CAViewController());
    popTop();
    const std::size_t loads = app.requestsOf(load).size();
    int index = -1;
    for (std::size_t i = 0; i < list->getAddressListData().addressList.size(); ++i)
    {
        index = list->getAddressListData().addressList[i].id == row.addressId ? static_cast<int>(i) : index;
    }
    ASSERT_GE(index, 0);
    ZJABManagerViewCell* target = card(list, static_cast<unsigned int>(index));
    ASSERT_NE(target, nullptr);
    if (row.command == ZJRequestDeletePostAddress)
    {
        tapView(target->getDeleteButton());
        app.tick(3);
        if (row.loadFirst)
        {
            ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(load).size() > loads; }, 60));
        }
        ASSERT_TRUE(tapLabel("确定"));
    }
    else
    {
        tapView(target->getDefaultButton());
    }
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(load).size() > loads && !app.requestsOf(row.command).empty(); }, 60));
    // The app sent them in the order the row says.
    const std::int64_t loadSent = app.requestsOf(load).back().atMicros;
    const std::int64_t commandSent = app.requestsOf(row.command).back().atMicros;
    EXPECT_LT(row.loadFirst ? loadSent : commandSent, row.loadFirst ? commandSent : loadSent);
    ASSERT_TRUE(waitForAnswers());

    if (row.coveredMeanwhile)
    {
        ASSERT_TRUE(tapLabel("新增"));
        ASSERT_NE(waitForEditor(), nullptr);
    }
    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == row.loadAnsweredFirst)
        {
            shop.answerHeldLoad();
        }
        else
        {
            shop.takeHeldCommand();
        }
        ASSERT_TRUE(waitForAnswers());
        if (turn == 0 && row.coveredMeanwhile)
        {
            popTop();
            app.settle(kLoadTicks);
        }
    }
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    app.settle(5);

    EXPECT_EQ(AddressShop::describe(shop.addresses()), row.shopHolds);
    EXPECT_EQ(AddressShop::describe(list->getAddressListData().addressList), row.shopHolds);
    if (row.screenshot != nullptr)
    {
        expectScreenshot(row.screenshot);
    }
    // One command went, and nothing after it.
    EXPECT_EQ(app.requestsOf(ZJRequestDeletePostAddress).size() + app.requestsOf(ZJRequestChangeDefaultAddress).size(),
              1u);
}

// A delete cut off after the shop took it leaves the cards unsure: the list
// is asked for at once, and while that load has not told what the shop
// holds (it failed), the next command waits for the list and goes on the
// cards it brings.
TEST_F(Addresses, AfterACommandOfUnknownOutcomeTheListLoadsBeforeTheNextOne)
{
    AddressShop shop(app.shop(), {address(7, "王芳", 1), address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    shop.answerCommands(AddressShop::Answer::Cut);
    shop.failLoads(true);
    tapView(card(list, 1)->getDeleteButton());
    app.tick(3);
    ASSERT_TRUE(tapLabel("确定"));
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 2));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    EXPECT_EQ(AddressShop::describe(shop.addresses()), "7*,9");
    // The alert fades out over 0.2 s.
    app.settle(16);

    // The shop answers loads again. The card of 8 still shows: its
    // "设为默认" waits for the shop's list, which no longer holds 8: the
    // shopper is told, and no command names it.
    shop.answerCommands(AddressShop::Answer::Taken);
    shop.failLoads(false);
    ASSERT_EQ(AddressShop::describe(list->getAddressListData().addressList), "7*,8,9");
    tapView(card(list, 1)->getDefaultButton());
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 3));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    EXPECT_TRUE(app.requestsOf(ZJRequestChangeDefaultAddress).empty());
    EXPECT_EQ(AddressShop::describe(list->getAddressListData().addressList), "7*,9");
    EXPECT_TRUE(waitForToast(app, "该地址已不存在"));

    // On the shop's list the shopper's next tap goes.
    tapView(card(list, 1)->getDefaultButton());
    ASSERT_TRUE(waitForRequests(ZJRequestChangeDefaultAddress, 1));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    EXPECT_EQ(lastField(ZJRequestChangeDefaultAddress, "id"), "9");
    EXPECT_EQ(AddressShop::describe(list->getAddressListData().addressList), "7,9*");
    EXPECT_EQ(AddressShop::describe(shop.addresses()), "7,9*");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AddressLoadRace,
    ::testing::Values(
        RaceRow{"a delete confirmed while the load is out, answered before it", ZJRequestDeletePostAddress, 7, true,
                false, AddressShop::Answer::Taken, false, "8,9"},
        RaceRow{"a delete confirmed as the list shows, its load read before it and answered last",
                ZJRequestDeletePostAddress, 8, false, false, AddressShop::Answer::Taken, false, "7*,9"},
        RaceRow{"a default set as the list shows, its load read before it and answered last",
                ZJRequestChangeDefaultAddress, 8, false, false, AddressShop::Answer::Taken, false, "7,8*,9",
                "address_list_after_late_load"},
        RaceRow{"a default set as the list shows, its load answered first, the command's answer unreadable",
                ZJRequestChangeDefaultAddress, 9, false, true, AddressShop::Answer::Unreadable, false, "7,8,9*"},
        RaceRow{"a delete cut off after the shop took it while the load is out", ZJRequestDeletePostAddress, 9, true,
                false, AddressShop::Answer::Cut, false, "7*,8"},
        RaceRow{"a default set whose answer came while the editor covered the list, its load answered after",
                ZJRequestChangeDefaultAddress, 8, false, false, AddressShop::Answer::Taken, true, "7,8*,9"}),
    [](const ::testing::TestParamInfo<RaceRow>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
        {
            name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
        }
        return name;
    });

// The editor saves the whole address it was given, its default mark too:
// it opens only on cards known to be the shop's. Here a command was cut off
// after the shop took it and the list's reload failed, so the cards are
// unsure; "编辑" on the first card (the default one as the cards show it)
// waits for the list and opens the editor on what the shop holds, or tells
// the shopper it was not done.
struct EditGateRow
{
    const char* name;
    // The command cut off: "设为默认" on 8, or the delete of 7.
    ZJRequestType cutCommand;
    // The shop answers the list's load the edit asks for.
    bool loadAnswers;
    // The toast instead of the editor; null when the editor opens (and the
    // test saves it with another receiver).
    const char* told;
    // What the shop holds at the end.
    const char* shopHolds;
};

void PrintTo(const EditGateRow& row, std::ostream* out)
{
    *out << row.name;
}

class AnEditOnUnsureCards : public Addresses, public ::testing::WithParamInterface<EditGateRow>
{
};

TEST_P(AnEditOnUnsureCards, OpensOnTheShopsAddressOrIsNotDone)
{
    const EditGateRow& row = GetParam();
    AddressShop shop(app.shop(), {address(7, "王芳", 1), address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    shop.answerCommands(AddressShop::Answer::Cut);
    shop.failLoads(true);
    if (row.cutCommand == ZJRequestDeletePostAddress)
    {
        tapView(card(list, 0)->getDeleteButton());
        app.tick(3);
        ASSERT_TRUE(tapLabel("确定"));
    }
    else
    {
        tapView(card(list, 1)->getDefaultButton());
    }
    // The command's outcome is unknown: the list asks the shop again, and
    // that fails too.
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, 2));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    app.settle(16);
    waitForNoToast(app);
    ASSERT_EQ(AddressShop::describe(list->getAddressListData().addressList), "7*,8,9");
    ASSERT_EQ(app.requestsOf(row.cutCommand).size(), 1u);

    shop.answerCommands(AddressShop::Answer::Taken);
    shop.failLoads(!row.loadAnswers);
    tapView(card(list, 0)->getEditButton());
    app.tick(3);
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    EXPECT_EQ(app.requestsOf(ZJRequestGetPostAddress).size(), 3u) << "the edit asks for the list first";
    if (row.told != nullptr)
    {
        EXPECT_TRUE(waitForToast(app, row.told, 30));
        app.settle(kLoadTicks);
        EXPECT_EQ(app.topScreen(), list) << "no editor";
        EXPECT_EQ(app.countScreens<ZJAddressNewAndEditViewController>(), 0);
    }
    else
    {
        ZJAddressNewAndEditViewController* editor = waitForEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getAddressData().id, 7);
        EXPECT_EQ(editor->getAddressData().isDefault, 0) << "the shop's address, not the card shown before";
        editor->getNameField()->setText("王芳芳");
        ASSERT_TRUE(tapLabel("保存", editor->getView()));
        ASSERT_TRUE(waitForRequests(ZJRequestUpdatePostAddress, 1));
        EXPECT_EQ(lastField(ZJRequestUpdatePostAddress, "isDefault"), "0");
        EXPECT_TRUE(waitForToast(app, "修改成功!", 30));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == list; }, 60));
        app.settle(kLoadTicks);
        ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
        EXPECT_EQ(list->getAddressListData().addressList[0].name, "王芳芳");
    }
    EXPECT_EQ(AddressShop::describe(shop.addresses()), row.shopHolds);
    EXPECT_EQ(app.requestsOf(ZJRequestUpdatePostAddress).size(), row.told != nullptr ? 0u : 1u);
    EXPECT_EQ(app.requestsOf(ZJRequestDeletePostAddress).size() + app.requestsOf(ZJRequestChangeDefaultAddress).size(),
              1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnEditOnUnsureCards,
    ::testing::Values(
        EditGateRow{"ADefaultCutOffAndTheListStillFailing", ZJRequestChangeDefaultAddress, false,
                    ZJLoadFreshness::kNotMadeText, "7,8*,9"},
        EditGateRow{"ADefaultCutOffThenTheListRead", ZJRequestChangeDefaultAddress, true, nullptr, "7,8*,9"},
        EditGateRow{"ADeleteCutOffThenTheListRead", ZJRequestDeletePostAddress, true, "该地址已不存在", "8,9"}),
    [](const ::testing::TestParamInfo<EditGateRow>& info) { return std::string(info.param.name); });

// The editor's save of an address and the list's load, both out: the
// shopper leaves the editor while its save is on its way (the list shows
// again and loads), and the shop reads that load before it takes the save.
// Whichever answer comes first (the save's reaches no screen: the editor
// has gone), the list ends showing what the shop holds.
struct EditorRow
{
    const char* name;
    bool loadAnsweredFirst;
};

void PrintTo(const EditorRow& row, std::ostream* out)
{
    *out << row.name;
}

class AddressEditorRace : public Addresses, public ::testing::WithParamInterface<EditorRow>
{
};

TEST_P(AddressEditorRace, TheListShowsTheEditWhateverOrderTheAnswersCome)
{
    const EditorRow& row = GetParam();
    AddressShop shop(app.shop(), {address(7, "王芳", 1), address(8, "王建国", 0), address(9, "韩梅梅", 0)});
    ASSERT_TRUE(app.bootSignedIn());
    ZJAddressManagerViewController* list = openList();
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    tapView(card(list, 1)->getEditButton());
    ZJAddressNewAndEditViewController* editor = waitForEditor();
    ASSERT_NE(editor, nullptr);
    editor->getNameField()->setText("李雷");
    shop.holdNextCommand();
    shop.holdNextLoad();
    ASSERT_TRUE(tapLabel("保存", editor->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestUpdatePostAddress, 1));
    // Back to the list while the save is out: its load goes, the shop reads
    // it first.
    const std::size_t loads = app.requestsOf(ZJRequestGetPostAddress).size();
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestGetPostAddress, loads + 1));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120));
    EXPECT_TRUE(list->getHub()->isVisible());

    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == row.loadAnsweredFirst)
        {
            shop.answerHeldLoad();
        }
        else
        {
            shop.takeHeldCommand();
        }
        ASSERT_TRUE(app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120));
        app.settle(3);
    }
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    app.settle(5);
    const std::vector<ZJAddressData> held = shop.addresses();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[1].name, "李雷");
    ASSERT_EQ(list->getAddressListData().addressList.size(), 3u);
    EXPECT_EQ(list->getAddressListData().addressList[1].name, "李雷");
    EXPECT_EQ(card(list, 1)->getNameLabel()->getText(), "李雷");
}

INSTANTIATE_TEST_SUITE_P(Orders, AddressEditorRace,
                         ::testing::Values(EditorRow{"TheLoadAnsweredFirst", true},
                                           EditorRow{"TheSaveAnsweredFirst", false}),
                         [](const ::testing::TestParamInfo<EditorRow>& info) { return std::string(info.param.name); });

} // namespace
