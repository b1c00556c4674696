#ifndef ZJ_TESTS_APP_GOODS_GOODSSHOPTEST_H
#define ZJ_TESTS_APP_GOODS_GOODSSHOPTEST_H

// The fixture of the goods folder's tests: the headless application on the
// virtual clock, the demo shop on a loopback port as the server base, and a
// writable root of the test's own (the picture cache writes there).
//
//   TEST_F(GoodsShopTest, Something)
//   {
//       app.window()->addSubview(view);
//       ASSERT_TRUE(pump([&] { return imageView->getImage() != nullptr; }));
//   }

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CACapturedFrame.h"
#include "tests/support/DemoShop.h"
#include "tests/support/TestKitApp.h"

class GoodsShopTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Ticks until pred holds, waiting a millisecond of real time between
    // ticks for the loopback transfers; false after maxTicks or 15 s.
    bool pump(const std::function<bool()>& pred, int maxTicks = 3000);
    // A fresh frame of the window as it stands now.
    bool captureNow(CAKit::CACapturedFrame& frame);

    CAKit::TestKit::HeadlessApp app;
    DemoShop shop;

private:
    std::string m_writable;
    std::string m_oldWritable;
    std::string m_oldServerBase;
    bool m_hadOldWritable = false;
    bool m_hadOldServerBase = false;
};

#endif
