#ifndef CAKIT_SUPPORT_CCACCELEROMETER_H
#define CAKIT_SUPPORT_CCACCELEROMETER_H

namespace CAKit {

// The application's accelerometer handle. It carries nothing; samples reach
// their receiver through the AccelerometerDispatcher.
class CCAccelerometer {
public:
    CCAccelerometer() = default;
    virtual ~CCAccelerometer() = default;
};

} // namespace CAKit

#endif
