#ifndef ZJ_TESTS_SUPPORT_KNOWNANSWER_H
#define ZJ_TESTS_SUPPORT_KNOWNANSWER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/ZJRequestType.h"
#include "tests/support/TestKitEnv.h"
#include "tests/support/TestKitScreens.h"

namespace CAKit {
namespace TestKit {

// How a change the app sends only once (an order, an evaluation, a points
// code, a new address) meets a shop that did not take it, and says so, or
// never got it: played the same way for every such change, the rows of
// their table. The shopper is told so and may ask again; it is never of
// unknown outcome (LostAnswer plays the answers that are).
//
//   KnownAnswer answer(app, way, ZJRequestAddOrder, "库存不足");   // before the tap
//   const std::size_t before = app.requestsOf(ZJRequestAddOrder).size();
//   tap(app, form->getSubmitButton());
//   ASSERT_TRUE(answer.handled(before));     // the shop got what reaches it,
//                                            // nothing of the app's is out
//   EXPECT_EQ(toastText(form->getView()), answer.told());
//   answer.mend(TestServer::Reply::json(addOrderReply(...)));   // the shop there, taking it
class KnownAnswer
{
public:
    enum Way
    {
        // Nothing listens where the shop is: the connection is refused and
        // nothing of the request is sent (no network, no such host).
        Unreachable,
        // The shop's refusal (an envelope with errorCode "n") under an error
        // status.
        RefusedWith409,
        RefusedWith500,
        // A refusal whose other fields are of other types than those of the
        // record the change's success carries ("orderId":"", ...).
        RefusedWithFieldsOfOtherTypes,
    };

    // Every way, in the order above.
    static const std::vector<Way>& ways();
    static const char* nameOf(Way way);

    // The way for the requests of kind: the shop's answer set to the
    // refusal with refusalText, or the shop cut off (ZJ_SERVER_BASE names a
    // port where nothing listens).
    KnownAnswer(ScreenApp& app, Way way, ZJRequestType kind, const std::string& refusalText);
    // The shop reachable again; kind's answer the demo's.
    ~KnownAnswer();
    KnownAnswer(const KnownAnswer&) = delete;
    KnownAnswer& operator=(const KnownAnswer&) = delete;

    // The requests of kind one send brings the shop now: none while it
    // cannot be reached, else one.
    std::size_t reaching() const;
    // What the shopper is told: "网络请求超时!" for a shop never reached,
    // else the refusal's text.
    std::string told() const;
    // Ticks until the shop has got, of kind, before + reaching() requests
    // and nothing of the app's is out any more.
    ::testing::AssertionResult handled(std::size_t before);
    // The shop reachable again, answering kind with reply.
    void mend(const TestServer::Reply& reply);

private:
    ScreenApp& m_app;
    Way m_way;
    ZJRequestType m_kind;
    std::string m_sRefusal;
    std::unique_ptr<TestServer::ClosedPort> m_pClosed;
    std::unique_ptr<ScopedEnv> m_pBase;
};

} // namespace TestKit
} // namespace CAKit

#endif
