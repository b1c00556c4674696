#pragma once

class ZJJsonReader;

// The paging block of a paged list reply: the page this reply holds and
// where the next one starts. Screens keep the block of the last page they
// accepted; only nextPage, hasNext and pageNo drive the paging.
struct ZJPageInfo
{
    int prePage = 0;
    bool hasPre = false;
    int nextPage = 1;
    int totalCount = 0;
    bool hasNext = false;
    int pageNo = 1;
    int pageSize = 10;
    int first = 1;
    int totalPages = 0;
};

// Reads the reply's "pageInfo" object into *page. All nine fields are
// assigned, so a missing key (or a missing "pageInfo") leaves 0 or false,
// not the defaults above.
void readPageInfo(const ZJJsonReader& reply, ZJPageInfo* page);

// The evaluation list's form: "hasNextPage", "nextPage" and "page" of the
// given "evaluateList" object go to hasNext, nextPage and pageNo; the other
// six fields are left as they are.
void readEvaluatePageInfo(const ZJJsonReader& evaluateList, ZJPageInfo* page);
