#ifndef ZJ_TESTS_SUPPORT_ADDRESSSHOP_H
#define ZJ_TESTS_SUPPORT_ADDRESSSHOP_H

// The shop's side of the member's addresses, over a DemoShop (header only):
// the addresses it holds, changed by the commands it takes (the list's
// default and delete, the editor's update of one). A command is taken when
// it arrives, unless its answer is held: then when the test lets it go, so
// the shop may read a load sent after it first. The next load or command is
// held back when asked; the routes share the state, made on the server's
// threads.
//
//   AddressShop shop(app.shop(), {MineReplies::address(7, "王芳", 1), MineReplies::address(8, "王建国", 0)});
//   shop.holdNextCommand();
//   ... the app deletes 8 ...
//   shop.takeHeldCommand();
//   EXPECT_EQ(AddressShop::describe(shop.addresses()), "7*");
//
// An update takes every field the editor sends; its default mark "1" makes
// the address the default (and no other), "0" leaves it not the default. The
// region text is the names of the area ids it knows (regionName), joined.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/common/ZJRequestType.h"
#include "app/model/ZJAddressData.h"
#include "tests/support/DemoShop.h"
#include "tests/support/ReplyBuildersMine.h"

class AddressShop
{
public:
    // How the shop answers a command it takes.
    enum class Answer
    {
        Taken,       // "y"
        Cut,         // the connection reset: the app knows nothing
        Unreadable,  // a body that is not JSON
    };

    AddressShop(DemoShop& shop, const std::vector<ZJAddressData>& addresses)
        : m_shop(shop)
        , m_state(std::make_shared<State>())
    {
        m_state->addresses = addresses;
        std::shared_ptr<State> state = m_state;
        shop.on(ZJRequestGetPostAddress, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            TestServer::Reply reply = state->failLoads
                                          ? TestServer::Reply::text("boom", 500)
                                          : TestServer::Reply::json(MineReplies::addressList(state->addresses));
            if (state->holdLoad)
            {
                state->holdLoad = false;
                reply.hold();
            }
            return reply;
        });
        for (ZJRequestType kind :
             {ZJRequestDeletePostAddress, ZJRequestChangeDefaultAddress, ZJRequestUpdatePostAddress})
        {
            shop.on(kind, [state, kind](const TestServer::Request& request) {
                std::lock_guard<std::mutex> lock(state->mutex);
                const Command command{kind, request};
                TestServer::Reply reply = answerOf(state->answer);
                if (state->holdCommand && state->answer != Answer::Cut)
                {
                    state->holdCommand = false;
                    state->pending.push_back(command);
                    reply.hold();
                }
                else
                {
                    apply(*state, command);
                }
                return reply;
            });
        }
    }

    void holdNextLoad()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdLoad = true;
    }
    void holdNextCommand()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdCommand = true;
    }
    // Loads answer status 500 while set.
    void failLoads(bool fail)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->failLoads = fail;
    }
    void answerCommands(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answer = answer;
    }
    // The held command is taken, then answered.
    void takeHeldCommand()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (const Command& command : m_state->pending)
            {
                apply(*m_state, command);
            }
            m_state->pending.clear();
        }
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestDeletePostAddress));
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestChangeDefaultAddress));
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestUpdatePostAddress));
    }
    void answerHeldLoad() { m_shop.releaseHeld(DemoShop::pathOf(ZJRequestGetPostAddress)); }

    std::vector<ZJAddressData> addresses() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->addresses;
    }

    // "7*,8,9": the ids in order, the default marked.
    static std::string describe(const std::vector<ZJAddressData>& addresses)
    {
        std::string text;
        for (const ZJAddressData& a : addresses)
        {
            text += (text.empty() ? "" : ",") + std::to_string(a.id) + (a.isDefault == 1 ? "*" : "");
        }
        return text;
    }

    // The names of the areas the shop knows (those of the tests' area
    // tree); empty for another id.
    static std::string regionName(int areaId)
    {
        static const std::map<int, std::string> names = {
            {1, "北京市"},     {72, "北京城区"},   {2819, "朝阳区"},   {51975, "三环以内"},
            {10, "广东省"},    {20, "深圳市"},     {30, "南山区"},     {40, "粤海街道"},
            {41, "蛇口街道"},  {50, "科技园社区"}, {51, "大冲社区"},
        };
        const auto found = names.find(areaId);
        return found != names.end() ? found->second : std::string();
    }

private:
    struct Command
    {
        ZJRequestType kind;
        TestServer::Request request;
    };
    struct State
    {
        std::mutex mutex;
        std::vector<ZJAddressData> addresses;
        std::vector<Command> pending;
        bool holdLoad = false;
        bool holdCommand = false;
        bool failLoads = false;
        Answer answer = Answer::Taken;
    };

    static TestServer::Reply answerOf(Answer answer)
    {
        switch (answer)
        {
        case Answer::Cut:
            return TestServer::Reply::connectionReset();
        case Answer::Unreadable:
            return TestServer::Reply::invalidJson();
        case Answer::Taken:
            break;
        }
        return TestServer::Reply::json(MineReplies::command());
    }

    static int number(const TestServer::Request& request, const char* name)
    {
        const std::string text = request.field(name);
        return text.empty() ? -1 : std::stoi(text);
    }

    static void update(ZJAddressData& a, const TestServer::Request& request)
    {
        a.name = request.field("name");
        a.mobile = request.field("mobile");
        a.province = number(request, "province");
        a.city = number(request, "city");
        a.area = number(request, "area");
        a.street = number(request, "street");
        a.town = number(request, "town");
        a.detailAddress = request.field("detailAddress");
        a.zipCode = request.field("zipCode");
        a.address.clear();
        for (int id : {a.province, a.city, a.area, a.street, a.town})
        {
            a.address += regionName(id);
        }
    }

    static void apply(State& state, const Command& command)
    {
        std::vector<ZJAddressData>& held = state.addresses;
        const int id = std::stoi(command.request.field("id"));
        if (command.kind == ZJRequestUpdatePostAddress)
        {
            const bool makesDefault = command.request.field("isDefault") == "1";
            for (ZJAddressData& a : held)
            {
                if (a.id == id)
                {
                    update(a, command.request);
                    a.isDefault = makesDefault ? 1 : 0;
                }
                else if (makesDefault)
                {
                    a.isDefault = 0;
                }
            }
            return;
        }
        if (command.kind == ZJRequestDeletePostAddress)
        {
            held.erase(std::remove_if(held.begin(), held.end(), [&](const ZJAddressData& a) { return a.id == id; }),
                       held.end());
            return;
        }
        for (ZJAddressData& a : held)
        {
            a.isDefault = a.id == id ? 1 : 0;
        }
    }

    DemoShop& m_shop;
    std::shared_ptr<State> m_state;
};

#endif // ZJ_TESTS_SUPPORT_ADDRESSSHOP_H
