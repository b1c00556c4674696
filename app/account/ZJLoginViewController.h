#pragma once

#include "CAKit/widgets/CAViewController.h"

// The login screen. Screens that need a signed-in member (and every reply
// saying the login is no longer valid) make one with the default
// constructor, push it on the root navigation controller and release their
// reference. So far the screen is an empty white view.
class ZJLoginViewController : public CAKit::CAViewController
{
public:
    ZJLoginViewController();
    virtual ~ZJLoginViewController();
};
