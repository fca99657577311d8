// The result of an operation that can fail in an expected way: a value, or an
// Error saying what went wrong — a code to branch on, the message to show (if
// any) and a detail for logs and tests. Programming errors are assertions, not
// Errors.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "platform/gbk_string.h"

namespace corvane {

enum class ErrorCode {
    kFailed,          // no more specific code fits
    kCancelled,       // the user (or a callback) asked to stop
    kSystem,          // a system call failed: Error::sysError holds errno
    kNotRegularFile,  // a FIFO, device, socket or folder where a file belongs
    kTooLarge,        // past a size limit
    kBadFormat,       // not the expected format, or damaged
    kTooNew,          // a newer version of the format
    kPasswordNeeded,  // a password is required and none was given
    kPasswordWrong,   // the password given is not the right one
    kTooSlow,         // a transfer stayed below its minimum rate
    kNetwork,         // connection, name resolution, TLS, server refusal
};

struct Error {
    ErrorCode code = ErrorCode::kFailed;
    int sysError = 0;    // errno for kSystem, else 0
    GbkString message;   // the text to show; empty when there is nothing to show
    std::string detail;  // why, in UTF-8, for logs and tests; never shown
};

inline Error MakeError(ErrorCode code, std::string detail = {}, GbkString message = {}) {
    return Error{code, 0, std::move(message), std::move(detail)};
}
inline Error SystemError(int err, std::string detail = {}) {
    return Error{ErrorCode::kSystem, err, GbkString(), std::move(detail)};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const {
        assert(ok());
        return std::get<0>(v_);
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const Error& error() const {
        assert(!ok());
        return std::get<1>(v_);
    }
    Error& error() {
        assert(!ok());
        return std::get<1>(v_);
    }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const {
        assert(!ok_);
        return error_;
    }
    Error& error() {
        assert(!ok_);
        return error_;
    }

private:
    Error error_;
    bool ok_ = true;
};

}  // namespace corvane
