// The result of every operation that can fail in an expected way (reading or
// writing files, the network, opening documents): a value, or an Error saying
// what went wrong.
//
// Contract:
// - A Result holds exactly one of the two; value() and error() assert that the
//   one asked for is there, so check ok() (or the bool conversion) first.
// - An Error carries a code to branch on, errno for system failures, the
//   message to show (already in GBK, with the resource number it came from
//   and the icon of its box; an empty message means the user needs no box,
//   e.g. after a cancel), and a detail in UTF-8 for logs and tests that is
//   never shown.
// - A layer that knows better may replace the message as an error travels up
//   (a file error becomes "cannot open <name>") or fold the code into a
//   coarser one; the detail stays.
// Programming errors are assertions, not Errors.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "platform/gbk_string.h"
#include "platform/prompter.h"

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
    kNetwork,         // connection, name resolution, TLS, time-out, refused redirect
    kServer,          // the server answered with an error (HTTP >= 400, FTP refusal)
    kBadAddress,      // not an address the service takes, or malformed
};

struct Error {
    ErrorCode code = ErrorCode::kFailed;
    int sysError = 0;              // errno for kSystem, else 0
    GbkString message;             // the text to show; empty when there is nothing to show
    std::string detail;            // why, in UTF-8, for logs and tests; never shown
    int messageId = 0;             // the resource string number of `message`, 0 for none
    MsgIcon icon = MsgIcon::None;  // the icon of the message's box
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
