#pragma once

#include <string>

#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAObject;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// A screen's requests: what the signed-in member's carry, how one goes with
// the screen's hub, and which request the reply being delivered answers.
// The one sender of the screens: each request it sends is stamped with the
// member's login of the moment (so that a refusal of a login that is gone
// can be told, ZJNoLoginHandler) and a number of its own (so that a reply
// can be told from one to an earlier send of the same request). Main
// thread only.
class ZJScreenRequest
{
public:
    // What a screen says when it would ask for the member's records while
    // nobody is signed in.
    static const char* const kNotSignedInText;   // "你未登录!!!"

    // A member is signed in: the member id is not empty.
    static bool isSignedIn();
    // isSignedIn(); when nobody is, kNotSignedInText on toastParent.
    static bool checkSignedIn(CAKit::CAView* toastParent);
    // "memberId" and "token" of the signed-in member, which every request
    // about the member carries.
    static CommonHttpParams memberParams();
    // "memberId" alone (its value empty while nobody is signed in): for a
    // request that says who asks without being about the member.
    static CommonHttpParams memberIdParams();
    // params with the member's "memberId" and "token" added (they replace
    // any of those names in params).
    static CommonHttpParams memberParams(const CommonHttpParams& params);

    // The request a screen describes: a form POST of params to url, a GET
    // with params in its query, an upload of the file at filePath with
    // params as fields of their own.
    static CommonHttpRequestInfo post(const std::string& url, const CommonHttpParams& params);
    static CommonHttpRequestInfo get(const std::string& url, const CommonHttpParams& params);
    static CommonHttpRequestInfo postFile(const std::string& url, const CommonHttpParams& params,
                                          const std::string& filePath);

    // Sends request for target's callback (without the request manager's
    // own loading indicator), stamped; hub (when given) shows only when the
    // manager takes it (the same request the target has on its way is not
    // taken: that one's reply answers). True when it was taken; then *sent
    // (when given) is the request as it went, stamps included.
    static bool send(ZJProgressHub* hub, const CommonHttpRequestInfo& request, CAKit::CAObject* target,
                     CommonHttpDataCallback callback, CommonHttpRequestInfo* sent = nullptr);
    // Posts params to url for target's callback (without the request
    // manager's own loading indicator); hub (when given) shows only when
    // the manager takes the request (a duplicate of one the target has on
    // its way is not taken: that one's reply answers). True when it was taken.
    static bool send(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                     CAKit::CAObject* target, CommonHttpDataCallback callback);

    // A request about the member: kNotSignedInText on toastParent while
    // nobody is signed in, and nothing sent; otherwise memberParams() sent
    // to url as send does. True when it was taken.
    static bool sendForMember(ZJProgressHub* hub, CAKit::CAView* toastParent, const std::string& url,
                              CAKit::CAObject* target, CommonHttpDataCallback callback);
    // The same with the request's own parameters: memberParams(params) sent.
    static bool sendForMember(ZJProgressHub* hub, CAKit::CAView* toastParent, const std::string& url,
                              const CommonHttpParams& params, CAKit::CAObject* target,
                              CommonHttpDataCallback callback);
    // As send, for a GET of params in url's query.
    static bool sendGet(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                        CAKit::CAObject* target, CommonHttpDataCallback callback);
    // As send, for an upload: the file at filePath posted with params as
    // fields of their own.
    static bool sendFile(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                         const std::string& filePath, CAKit::CAObject* target, CommonHttpDataCallback callback);
    // The number the request sent last went with (0 before any): a request
    // stamped with a greater one went after this call.
    static unsigned long lastSequence();

    // Whether target has the same request as request on its way: taken,
    // and its reply not delivered yet. A reply the request manager withheld
    // from a screen that was not shown counts as delivered. The form with
    // url and params asks about post(url, params).
    static bool isOut(CAKit::CAObject* target, const CommonHttpRequestInfo& request);
    static bool isOut(CAKit::CAObject* target, const std::string& url, const CommonHttpParams& params);

    // Whether the reply being delivered now answers the same request as
    // request (true outside a delivery, so a direct call is never dropped).
    // The form with url and params asks about post(url, params).
    static bool isAnswering(const CommonHttpRequestInfo& request);
    static bool isAnswering(const std::string& url, const CommonHttpParams& params);
    // Whether answered (a reply's request) answers the send sent (as send
    // gave it back): the same send when both carry the sender's number,
    // else the same request. Null answered (outside a delivery): true.
    static bool answers(const CommonHttpRequestInfo* answered, const CommonHttpRequestInfo& sent);
    // The request the reply being delivered answers (null outside a
    // delivery).
    static const CommonHttpRequestInfo* answeredRequest();
    // The parameter name of the request the reply being delivered answers;
    // empty when there is none or it has no such parameter.
    static std::string answeredParam(const std::string& name);

private:
    ZJScreenRequest() = delete;

    // The hub shown for a taken send; taken passed on.
    static bool showFor(ZJProgressHub* hub, bool taken);
};
