#pragma once

#include <string>

// Hands a payment outcome to the bridge's pay-result delegate
// (ZJAppToolManager::getPayResultDelegate), always on the main thread: the
// payment glue reports from whatever thread a client library calls it back
// on, and the outcome reaches the delegate at the start of the next frame.
// The delegate is looked up when the outcome arrives there, so a screen
// that has gone in between (its ZJPayResultDelegate part takes itself off
// the bridge) is never reached; with no delegate the outcome is dropped.
//
//   ZJPayResultReporter::report(0, 0, "");      // from any thread
//
// The outcome never reaches the log; callers log status and code only.
class ZJPayResultReporter
{
public:
    static void report(int payType, int code, const std::string& message);
    // Outcomes reported so far and not yet delivered are dropped (the
    // platform layers start afresh). Main thread.
    static void dropPending();
};
