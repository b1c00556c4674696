#ifndef CAKIT_SUPPORT_ACCELEROMETERDISPATCHER_H
#define CAKIT_SUPPORT_ACCELEROMETERDISPATCHER_H

#include "CAKit/support/CCAccelerometerDelegate.h"

namespace CAKit {

// Hands the device's accelerometer samples to one delegate (not owned),
// with x and y turned to the interface orientation. Main thread only.
//
// The dispatcher listens to the device's accelerometer only while it has a
// delegate; the host (or a test) feeds device samples through
// deliverPlatformSample.
class AccelerometerDispatcher {
public:
    // The shared dispatcher, made on first use.
    static AccelerometerDispatcher* sharedAccelerometerDispather();
    // Deletes the shared dispatcher (clearing its delegate); the next
    // sharedAccelerometerDispather makes a new one.
    static void purgeSharedAccelerometerDispatcher();
    // One sample from the device's accelerometer. It reaches the shared
    // dispatcher only while that is listening.
    static void deliverPlatformSample(const CCAcceleration& sample);

    // Stores the delegate; with null the dispatcher stops listening and
    // samples stop.
    void addDelegate(CCAccelerometerDelegate* delegate);
    CCAccelerometerDelegate* getDelegate() const { return m_delegate; }
    bool isListening() const { return m_listening; }

    // The device's update interval in seconds; values that are not positive
    // are ignored.
    void setAccelerometerInterval(float seconds);
    float getAccelerometerInterval() const { return m_interval; }

    // One sample as the device reports it: ignored without a delegate, else
    // stored, turned to the interface orientation and passed on.
    void accelerometerDidAccelerate(const CCAcceleration& sample);

    // The last sample passed on (zero before the first).
    const CCAcceleration& getAcceleration() const { return m_acceleration; }

private:
    AccelerometerDispatcher() = default;
    ~AccelerometerDispatcher();
    AccelerometerDispatcher(const AccelerometerDispatcher&) = delete;
    AccelerometerDispatcher& operator=(const AccelerometerDispatcher&) = delete;

    CCAccelerometerDelegate* m_delegate = nullptr;
    CCAcceleration m_acceleration;
    bool m_listening = false;
    float m_interval = 0.0f;
};

} // namespace CAKit

#endif
