#pragma once

#include <memory>
#include <string>

namespace fennick {

class ITestManager;

// A test that a unit-test runner drives: Setup, RunTest, TearDown.
class ITestFixture {
public:
    virtual ~ITestFixture() = default;
    virtual void Setup(std::shared_ptr<ITestManager> manager, const std::string& vbpPath) = 0;
    virtual void RunTest() = 0;
    virtual void TearDown() = 0;
    virtual std::string Name() const = 0;
    virtual bool ContinueAfterError() const = 0;
};

} // namespace fennick
