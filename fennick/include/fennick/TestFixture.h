#pragma once

#include "fennick/Export.h"
#include "fennick/ITestFixture.h"

#include <memory>
#include <string>

namespace fennick {

// The library's self-test: writes "MP3Tst00.mp3" in the current folder, tags it twice and checks each step.
class FENNICK_EXPORT TestFixture : public ITestFixture {
public:
    TestFixture();
    ~TestFixture() override;

    // Keeps the manager for RunTest; the path is kept but not used.
    void Setup(std::shared_ptr<ITestManager> manager, const std::string& vbpPath) override;
    // Throws Error without a manager, and when a step after the file's creation fails.
    void RunTest() override;
    // Releases the manager.
    void TearDown() override;
    // "Fennick Test".
    std::string Name() const override;
    // Always true.
    bool ContinueAfterError() const override;

private:
    void writeAndCompare();

    std::shared_ptr<ITestManager> m_manager;
    std::string m_vbpPath;
};

} // namespace fennick
