/*
 * Fills ZJPageInfo from the two paging forms the replies use: the full "pageInfo" object and the
 * three keys of the evaluation list.
 */
#include "app/model/ZJPageInfo.h"

#include "app/model/ZJJsonReader.h"

void readPageInfo(const ZJJsonReader& reply, ZJPageInfo* page)
{
    // The block is looked up once and every field is read from it; readPageInfo never reads paging
    // keys from the reply root itself.
    const ZJJsonReader info = reply.object("pageInfo");
    page->first = info.readInt("first");
    page->hasNext = info.readBool("hasNext");
    page->hasPre = info.readBool("hasPre");
    page->nextPage = info.readInt("nextPage");
    page->pageNo = info.readInt("pageNo");
    page->pageSize = info.readInt("pageSize");
    page->prePage = info.readInt("prePage");
    page->totalCount = info.readInt("totalCount");
    page->totalPages = info.readInt("totalPages");
}

void readEvaluatePageInfo(const ZJJsonReader& evaluateList, ZJPageInfo* page)
{
    page->hasNext = evaluateList.readBool("hasNextPage");
    page->nextPage = evaluateList.readInt("nextPage");
    page->pageNo = evaluateList.readInt("page");
}
