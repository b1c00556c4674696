#pragma once

#include <string>

#include "app/shell/requests/CommonHttpTypes.h"

// The page request a list screen asked for last, so that a reply to an
// older one (another sort, tab or page asked since) is told apart and
// dropped, and so that no next page is asked for while the first page is on
// its way.
//
//   m_query.begin(url, params);                  // every page request sent
//   ...
//   void Screen::onReply(int* status, const char* body)
//   {
//       if (!m_query.takeAnswer())                // an older request's reply
//           return;
//       ...
//   }
class ZJSalesPageQuery
{
public:
    ZJSalesPageQuery();

    // The request now asked for, whether the request manager took it or
    // refused it as the duplicate of one it already has (that one answers).
    void begin(const std::string& url, const CommonHttpParams& params);
    // Inside a reply callback: whether the reply answers the request asked
    // for last. When it does, that request is no longer out.
    bool takeAnswer();
    // Nothing is out any more (a reply withheld while the screen was not
    // shown, or a request that never went).
    void forget() { m_bOut = false; }

    bool isOut() const { return m_bOut; }
    // Page 1 is asked for and not yet answered.
    bool isFirstPageOut() const { return m_bOut && isFirstPage(); }
    // The request asked for last is for page 1 (out or answered).
    bool isFirstPage() const;
    // The request asked for last (empty before the first).
    const std::string& getUrl() const { return m_sUrl; }
    const CommonHttpParams& getParams() const { return m_params; }

private:
    std::string m_sUrl;
    CommonHttpParams m_params;
    bool m_bOut;
};
