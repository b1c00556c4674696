#include "app/home/ZJSearchViewController.h"

ZJSearchViewController::ZJSearchViewController()
    : m_nSearchType(0)
{
}

ZJSearchViewController::~ZJSearchViewController()
{
}

void ZJSearchViewController::setSearchWord(const std::string& word)
{
    m_sSearchWord = word;
}

void ZJSearchViewController::setSearchType(int type)
{
    m_nSearchType = type;
}
