#include "app/account/ZJSignInViewController.h"

ZJSignInViewController::ZJSignInViewController(const std::string& refereeNum)
    : m_sRefereeNum(refereeNum)
{
}

ZJSignInViewController::~ZJSignInViewController()
{
}
