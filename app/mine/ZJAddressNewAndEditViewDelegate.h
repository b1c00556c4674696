#pragma once

// The address list hands itself to the address editor through this
// interface. The editor keeps the pointer and calls nothing on it: the list
// reloads from the server whenever it comes back on screen.
class ZJAddressNewAndEditViewDelegate
{
public:
    virtual ~ZJAddressNewAndEditViewDelegate() {}

    virtual void onAddressEditFinish(void* sender, int addressMode)
    {
        (void)sender;
        (void)addressMode;
    }
};
