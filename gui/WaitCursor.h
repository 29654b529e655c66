#pragma once

#include "platform/BusyIndicator.h"

// The wait cursor over the whole application; nested uses keep it until the last ends.
class WaitCursor : public BusyIndicator {
public:
    void begin() override;
    void end() override;
};
