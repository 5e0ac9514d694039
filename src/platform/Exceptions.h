#pragma once
// The kinds of failure that the application's last-chance handler names.
// Code throws these where an index is out of range, a window is gone, and
// so on; the handler shows one message per kind and the application runs on.

#include <QString>
#include <stdexcept>
#include <string>

namespace platform {

enum class FailureKind {
    OutOfBounds,
    NilObject,
    IllegalCast,
    TypeMismatch,
    ShellNotRunning,
    UnsupportedFormat,
    OutOfMemory,
    KeyNotFound,
    RegEx,
    RbScriptAlreadyRunning,
    StackOverflow,
    Other,
};

class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    FailureKind kind() const { return kind_; }
private:
    FailureKind kind_;
};

#define HV_DECLARE_FAILURE(Name)                                                   \
    class Name##Exception : public Failure {                                       \
    public:                                                                        \
        explicit Name##Exception(const std::string& what = #Name)                  \
            : Failure(FailureKind::Name, what) {}                                  \
    };
HV_DECLARE_FAILURE(OutOfBounds)
HV_DECLARE_FAILURE(NilObject)
HV_DECLARE_FAILURE(IllegalCast)
HV_DECLARE_FAILURE(TypeMismatch)
HV_DECLARE_FAILURE(ShellNotRunning)
HV_DECLARE_FAILURE(UnsupportedFormat)
HV_DECLARE_FAILURE(OutOfMemory)
HV_DECLARE_FAILURE(KeyNotFound)
HV_DECLARE_FAILURE(RegEx)
HV_DECLARE_FAILURE(RbScriptAlreadyRunning)
HV_DECLARE_FAILURE(StackOverflow)
#undef HV_DECLARE_FAILURE

// Maps any exception to its kind: our Failures by their kind,
// std::out_of_range to OutOfBounds, std::bad_alloc to OutOfMemory,
// std::bad_cast to IllegalCast, everything else to Other.
FailureKind kindOf(const std::exception& e);

// The message shown for a kind ("An OutOfBounds exception has occured."),
// or "" for Other, which is dropped without a message.
QString failureMessage(FailureKind kind);

// Throws NilObjectException when p is null; gives p otherwise.
template <typename T> T* require(T* p)
{
    if (!p)
        throw NilObjectException();
    return p;
}

} // namespace platform
