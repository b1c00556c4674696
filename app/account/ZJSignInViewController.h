#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

// Phone registration. The login screen opens it with an empty referee
// number, a scanned registration link with the number it carries:
//
//   ZJSignInViewController* signIn = new ZJSignInViewController(refereeNum);
//   navigationController->pushViewController(signIn, true);
//   signIn->release();
//
// So far the screen is an empty white view.
class ZJSignInViewController : public CAKit::CAViewController
{
public:
    explicit ZJSignInViewController(const std::string& refereeNum);
    virtual ~ZJSignInViewController();

    // The number of the member who recommended the app, as given.
    const std::string& getRefereeNum() const { return m_sRefereeNum; }

private:
    std::string m_sRefereeNum;
};
