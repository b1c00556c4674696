/*
 * Holds one lazily made shared dispatcher in a file-level pointer. Device samples enter through
 * deliverPlatformSample, which forwards them only while the shared dispatcher exists and listens.
 * accelerometerDidAccelerate turns each sample to the interface orientation read from CADevice and
 * hands the delegate a pointer to the stored copy.
 */
#include "CAKit/support/AccelerometerDispatcher.h"

#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

AccelerometerDispatcher* s_sharedDispatcher = nullptr;

} // namespace

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather()
{
    // Only the first call allocates; later calls return the same object until it is purged.
    if (s_sharedDispatcher == nullptr) {
        s_sharedDispatcher = new AccelerometerDispatcher();
    }
    return s_sharedDispatcher;
}

void AccelerometerDispatcher::purgeSharedAccelerometerDispatcher()
{
    // The destructor clears s_sharedDispatcher, so the next sharedAccelerometerDispather builds a
    // fresh one.
    delete s_sharedDispatcher;
}

void AccelerometerDispatcher::deliverPlatformSample(const CCAcceleration& sample)
{
    // Never creates the dispatcher: samples that come before the first
    // sharedAccelerometerDispather call, or after a purge, are dropped.
    if (s_sharedDispatcher != nullptr && s_sharedDispatcher->m_listening) {
        s_sharedDispatcher->accelerometerDidAccelerate(sample);
    }
}

AccelerometerDispatcher::~AccelerometerDispatcher()
{
    // Checked against this so that only the shared instance resets the pointer.
    if (s_sharedDispatcher == this) {
        s_sharedDispatcher = nullptr;
    }
    m_delegate = nullptr;
    m_listening = false;
}

void AccelerometerDispatcher::addDelegate(CCAccelerometerDelegate* delegate)
{
    // Replaces any earlier delegate rather than adding to a list.
    m_delegate = delegate;
    m_listening = delegate != nullptr;
}

void AccelerometerDispatcher::setAccelerometerInterval(float seconds)
{
    // Also false for NaN, so NaN leaves the interval unchanged.
    if (seconds > 0.0f) {
        m_interval = seconds;
    }
}

void AccelerometerDispatcher::accelerometerDidAccelerate(const CCAcceleration& sample)
{
    if (m_delegate == nullptr) {
        return;
    }
    // The whole sample is copied first, so fields other than x and y pass on as they came.
    m_acceleration = sample;
    const double x = sample.x;
    const double y = sample.y;
    switch (getInterfaceOrientation()) {
    case CAInterfaceOrientation::LandscapeRight:
        // Example: sample x 0.5, y 0.2 gives x -0.2, y 0.5.
        m_acceleration.x = -y;
        m_acceleration.y = x;
        break;
    case CAInterfaceOrientation::LandscapeLeft:
        m_acceleration.x = y;
        m_acceleration.y = -x;
        break;
    case CAInterfaceOrientation::PortraitUpsideDown:
        m_acceleration.x = -y;
        m_acceleration.y = -x;
        break;
    case CAInterfaceOrientation::Portrait:
        break;
    }
    // The pointer is to the stored copy and stays valid until the next sample overwrites it.
    m_delegate->didAccelerate(&m_acceleration);
}

} // namespace CAKit
