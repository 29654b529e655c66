#pragma once

// Shows the user that a long command is running (the wait cursor in the window). Calls
// nest: the indicator stays until the outermost end().
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

// Keeps an indicator, if there is one, on for a scope.
class BusyScope {
public:
    explicit BusyScope(BusyIndicator* indicator)
        : indicator_(indicator) {
        if (indicator_)
            indicator_->begin();
    }
    ~BusyScope() {
        if (indicator_)
            indicator_->end();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyIndicator* indicator_;
};
