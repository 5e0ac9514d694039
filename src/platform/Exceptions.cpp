/*
 * Sorts a caught exception into a FailureKind, then turns that kind into a fixed sentence for the
 * user. The two steps share no state and meet only in the enum, so an exception's own what() text
 * never reaches the message.
 */
#include "platform/Exceptions.h"

#include <new>
#include <typeinfo>

namespace platform {

FailureKind kindOf(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the tests
    // can run in turn. A KeyNotFoundException matches here through its base class and returns
    // KeyNotFound.
    if (auto f = dynamic_cast<const Failure*>(&e))
        return f->kind();
    if (dynamic_cast<const std::out_of_range*>(&e))
        return FailureKind::OutOfBounds;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return FailureKind::OutOfMemory;
    // Derived classes match too: a failed std::any_cast throws std::bad_any_cast, which becomes
    // IllegalCast.
    if (dynamic_cast<const std::bad_cast*>(&e))
        return FailureKind::IllegalCast;
    return FailureKind::Other;
}

QString failureMessage(FailureKind kind)
{
    // Without a default label, a compiler that checks enum switches can point out a kind added
    // without a message.
    switch (kind) {
    case FailureKind::OutOfBounds: return QStringLiteral("An OutOfBounds exception has occured.");
    case FailureKind::NilObject: return QStringLiteral("A NilObject exception has occured.");
    case FailureKind::IllegalCast: return QStringLiteral("An IllegalCast exception has occured.");
    case FailureKind::TypeMismatch: return QStringLiteral("A TypeMismatch exception has occured.");
    case FailureKind::ShellNotRunning:
        return QStringLiteral("A ShellNotRunning exception has occured.");
    case FailureKind::UnsupportedFormat:
        return QStringLiteral("An UnsupportedFormat exception has occured.");
    case FailureKind::OutOfMemory: return QStringLiteral("An OutOfMemory exception has occured.");
    case FailureKind::KeyNotFound: return QStringLiteral("A KeyNotFound exception has occured.");
    case FailureKind::RegEx: return QStringLiteral("A RegEx exception has occured.");
    case FailureKind::RbScriptAlreadyRunning:
        return QStringLiteral("An RbScriptAlreadyRunning exception has occured.");
    case FailureKind::StackOverflow:
        return QStringLiteral("A StackOverflow exception has occured.");
    case FailureKind::Other: break;
    }
    return QString();
}

} // namespace platform
