#ifndef CAKIT_WIDGETS_CAKEEPALIVE_H
#define CAKIT_WIDGETS_CAKEEPALIVE_H

// The scope hold lives in basics, where the platform layer reaches it too.
#include "CAKit/basics/CAKeepAlive.h"

#endif // CAKIT_WIDGETS_CAKEEPALIVE_H
