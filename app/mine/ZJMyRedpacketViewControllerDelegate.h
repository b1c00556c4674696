#pragma once

// Told by the red packet chooser of the shopper's choice, just before it
// pops itself. A packet other than the one in use gives its id, true, the
// amount it takes off (yuan) and the share of the goods amount it may cover
// at most (1 = all); the packet in use tapped again withdraws it: -1, false,
// 0, 0.
class ZJMyRedpacketViewControllerDelegate
{
public:
    virtual ~ZJMyRedpacketViewControllerDelegate() {}

    virtual void onRedpacketSelected(int redpacketId, bool selected, float amount, float percent)
    {
        (void)redpacketId;
        (void)selected;
        (void)amount;
        (void)percent;
    }
};
