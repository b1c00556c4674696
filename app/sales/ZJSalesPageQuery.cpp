#include "app/sales/ZJSalesPageQuery.h"

#include "app/shell/kit/ZJScreenRequest.h"

ZJSalesPageQuery::ZJSalesPageQuery()
    : m_bOut(false)
{
}

void ZJSalesPageQuery::begin(const std::string& url, const CommonHttpParams& params)
{
    m_sUrl = url;
    m_params = params;
    m_bOut = true;
}

bool ZJSalesPageQuery::takeAnswer()
{
    if (ZJScreenRequest::answeredRequest() == nullptr || !ZJScreenRequest::isAnswering(m_sUrl, m_params))
    {
        return false;
    }
    m_bOut = false;
    return true;
}

bool ZJSalesPageQuery::isFirstPage() const
{
    const auto page = m_params.find("page");
    return page != m_params.end() && page->second == "1";
}
