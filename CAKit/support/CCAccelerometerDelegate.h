#ifndef CAKIT_SUPPORT_CCACCELEROMETERDELEGATE_H
#define CAKIT_SUPPORT_CCACCELEROMETERDELEGATE_H

namespace CAKit {

// One accelerometer sample: x, y, z in g, timestamp in seconds.
struct CCAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Receives accelerometer samples, already turned to the interface's
// orientation.
class CCAccelerometerDelegate {
public:
    virtual ~CCAccelerometerDelegate() = default;
    virtual void didAccelerate(CCAcceleration* acceleration) { (void)acceleration; }
};

} // namespace CAKit

#endif
