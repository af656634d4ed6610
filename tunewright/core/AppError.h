#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace fennick {
class Error;
}

// Numbers of the failures the program raises itself, and of the platform-style ones it maps to.
namespace ErrorNumbers {
constexpr int32_t CustomBase = static_cast<int32_t>(0x80040000u); // -2147221504
constexpr int32_t NotImplemented = static_cast<int32_t>(0x80004001u);
constexpr int32_t NotInitialized = CustomBase + 1512;
constexpr int32_t StringBuilder = CustomBase + 512;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DuplicateKey = 457;
constexpr int32_t InvalidCall = 5;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t ObjectNotSet = 91;
constexpr int32_t Overflow = 6;
constexpr int32_t FileAccess = 75;
constexpr int32_t InvalidPropertyValue = 380;
} // namespace ErrorNumbers

// The one exception of the program: number, source and description, as the error record keeps them.
class AppError : public std::exception {
public:
    AppError(int32_t number, QString source, QString description);

    int32_t Number;
    QString Source;
    QString Description;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

[[noreturn]] void raiseError(int32_t number, const QString& source, const QString& description);

// The source of the failures the platform itself would raise: the application's name.
QString platformErrorSource();

// The tag library's failure as the program's own: the library's number, source and description.
AppError libraryError(const fennick::Error& error);

// The three fields of any caught exception, the tag library's as libraryError gives them; foreign exceptions
// get a platform-style number and the application's title as source.
AppError errorFrom(std::exception_ptr error);

// The platform's not-implemented error 0x80004001, with no source or description of its own, for
// contract members a page does not support.
[[noreturn]] void raiseNotImplemented();

// "Object variable or With block variable not set" for a null object where one is required.
[[noreturn]] void raiseObjectNotSet(const QString& source);
