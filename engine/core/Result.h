#pragma once
// Errors as values: a Result<T> holds either a value or an error: a code that says what kind of
// failure it is (for exit statuses, retries and tests) and a one-line, user-readable message.
// The engine does not throw; callers test ok() and pass error() on to the user.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/ErrorCode.h"

namespace nv {

class Status;

template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string message) { return failure(ErrorCode::Failed, std::move(message)); }
    static Result failure(ErrorCode code, std::string message) {
        Result r;
        r.code_ = code;
        r.error_ = std::move(message);
        return r;
    }
    // Passes a failed Status on unchanged (its code and message).
    static Result failure(const Status& why);

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const std::string& error() const { return error_; }
    // ErrorCode::None when ok().
    ErrorCode code() const { return code_; }

private:
    Result() = default;
    std::optional<T> value_;
    ErrorCode code_ = ErrorCode::None;
    std::string error_;
};

// A Result without a value: success, or a message.
class Status {
public:
    Status() = default;
    static Status failure(std::string message) { return failure(ErrorCode::Failed, std::move(message)); }
    static Status failure(ErrorCode code, std::string message) {
        Status s;
        s.code_ = code == ErrorCode::None ? ErrorCode::Failed : code;
        s.error_ = std::move(message);
        return s;
    }
    bool ok() const { return code_ == ErrorCode::None; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_ = ErrorCode::None;
    std::string error_;
};

template <typename T>
Result<T> Result<T>::failure(const Status& why) {
    return failure(why.ok() ? ErrorCode::Failed : why.code(), why.error());
}

// A failed file operation as every layer reports it: "<subject>: <action>: <the system's reason
// for errnum>" with ErrorCode::Io (e.g. "out.gif: cannot write: No space left on device").
Status ioFailure(std::string_view subject, std::string_view action, int errnum);

// The one-line text shown for an outcome: its message, or the description of its code when the
// message is empty; "no error" for success.
std::string describe(const Status& status);
template <typename T>
std::string describe(const Result<T>& result) {
    return result.ok() ? describe(ErrorCode::None) : result.error().empty() ? describe(result.code()) : result.error();
}

}  // namespace nv
