#pragma once

#include <string>

namespace fennick {

// What a unit-test runner offers a fixture: checks and step announcements.
class ITestManager {
public:
    virtual ~ITestManager() = default;
    // Records a failed check with its message when condition is false; the result may be ignored.
    virtual bool Check(bool condition, const std::string& message) = 0;
    // Announces the next step.
    virtual void Announce(const std::string& text) = 0;
};

} // namespace fennick
