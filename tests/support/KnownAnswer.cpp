/*
 * Sets up one way in which a one-time change meets a shop that refuses it or cannot be reached.
 * The constructor either points ZJ_SERVER_BASE at a closed port or overrides the kind's route on
 * the app's shop. reaching and told give the request count and the message a test should expect.
 * handled waits for that count. mend and the destructor undo the setup.
 */
#include "tests/support/KnownAnswer.h"

#include "app/shell/kit/ZJReplyStatus.h"
#include "tests/support/ReplyJson.h"

namespace CAKit {
namespace TestKit {

const std::vector<KnownAnswer::Way>& KnownAnswer::ways()
{
    // The order matches the enum. The vector is built once, on first use.
    static const std::vector<Way> all = {Unreachable, RefusedWith409, RefusedWith500, RefusedWithFieldsOfOtherTypes};
    return all;
}

const char* KnownAnswer::nameOf(Way way)
{
    switch (way)
    {
    case Unreachable:
        return "the shop unreachable";
    case RefusedWith409:
        return "a refusal with status 409";
    case RefusedWith500:
        return "a refusal with status 500";
    case RefusedWithFieldsOfOtherTypes:
        return "a refusal with fields of other types";
    }
    // This is reached only for a value outside the enum, such as one made by a cast.
    return "?";
}

KnownAnswer::KnownAnswer(ScreenApp& app, Way way, ZJRequestType kind, const std::string& refusalText)
    : m_app(app), m_way(way), m_kind(kind), m_sRefusal(refusalText)
{
    // Every refusing way starts from this envelope, with errorCode "n" and the caller's text.
    Json::Value refusal = ReplyJson::envelope("n", refusalText);
    switch (m_way)
    {
    case Unreachable:
        // The closed port has to outlive the environment setting that names it. Dropping m_pBase,
        // in mend or the destructor, makes the shop reachable again.
        m_pClosed.reset(new TestServer::ClosedPort());
        m_pBase.reset(new ScopedEnv());
        m_pBase->set("ZJ_SERVER_BASE", m_pClosed->url("/").c_str());
        break;
    case RefusedWith409:
        m_app.shop().on(m_kind, TestServer::Reply::json(ReplyJson::compact(refusal, true), 409));
        break;
    case RefusedWith500:
        m_app.shop().on(m_kind, TestServer::Reply::json(ReplyJson::compact(refusal, true), 500));
        break;
    case RefusedWithFieldsOfOtherTypes:
        // Numbers as text, text as a number, an object for a number and for
        // a list: none of them the success record's types.
        refusal["orderId"] = "";
        refusal["orderNum"] = 0;
        refusal["finalMoney"] = Json::Value(Json::objectValue);
        refusal["list"] = Json::Value(Json::objectValue);
        m_app.shop().on(m_kind, TestServer::Reply::json(ReplyJson::compact(refusal, true)));
        break;
    }
}

KnownAnswer::~KnownAnswer()
{
    m_pBase.reset();
    m_pClosed.reset();
    m_app.shop().restore(m_kind);
}

std::size_t KnownAnswer::reaching() const
{
    // After mend, m_pBase is null, so even the Unreachable way reports one request per send.
    return m_way == Unreachable && m_pBase ? 0u : 1u;
}

std::string KnownAnswer::told() const
{
    return m_way == Unreachable ? ZJReplyStatus::kTimeoutText : m_sRefusal;
}

::testing::AssertionResult KnownAnswer::handled(std::size_t before)
{
    const std::size_t expected = before + reaching();
    // For example, with before = 3 and the Unreachable way, this waits for the count to stay at 3
    // and for the app to have no requests out.
    if (!m_app.runUntil([&] { return m_app.requestsOf(m_kind).size() >= expected && m_app.requestsIdle(); }, 120))
    {
        return ::testing::AssertionFailure() << "the answer was never handled: the shop got "
                                             << m_app.requestsOf(m_kind).size() - before << " of " << reaching();
    }
    // The app settles first and the count is checked again, so a retry or a second send that comes
    // after the first wait still fails the check.
    m_app.settle(5);
    if (m_app.requestsOf(m_kind).size() != expected)
    {
        return ::testing::AssertionFailure() << "the shop got " << m_app.requestsOf(m_kind).size() - before
                                             << " requests, not " << reaching();
    }
    return ::testing::AssertionSuccess();
}

void KnownAnswer::mend(const TestServer::Reply& reply)
{
    // For the refusing ways, the reply given here replaces the refusal override.
    m_pBase.reset();
    m_pClosed.reset();
    m_app.shop().on(m_kind, reply);
}

} // namespace TestKit
} // namespace CAKit
