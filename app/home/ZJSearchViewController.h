#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

// The search screen. The search boxes of the home and category tabs open it
// as it is; a leaf category opens it searching by that category:
//
//   ZJSearchViewController* search = new ZJSearchViewController();
//   search->setSearchWord(intToString(catId));
//   search->setSearchType(1);
//   navigationController->pushViewController(search, true);
//   search->release();
//
// Both setters come before the push. So far the screen is an empty white
// view.
class ZJSearchViewController : public CAKit::CAViewController
{
public:
    ZJSearchViewController();
    virtual ~ZJSearchViewController();

    // The word searched: a goods name, or a category id when the search
    // type is 1.
    virtual const std::string& getSearchWord() { return m_sSearchWord; }
    virtual void setSearchWord(const std::string& word);
    // 0: the word is a goods name; 1: it is a category id.
    virtual int getSearchType() { return m_nSearchType; }
    virtual void setSearchType(int type);

private:
    std::string m_sSearchWord;
    int m_nSearchType;
};
