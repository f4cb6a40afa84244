#pragma once
// The kinds of failure the engine reports. Every failure also carries a message that names the
// file or value concerned; the code says what kind of failure it is, so the tool can pick its
// exit status and the app its alert without parsing text.

#include <string>

namespace nv {

enum class ErrorCode {
    None = 0,         // success
    Failed,           // a failure with no more specific kind
    InvalidArgument,  // a value the caller passed is out of range or malformed
    NotFound,         // a file, resource or library entry does not exist
    BadInput,         // an input file is damaged, truncated or of an unsupported kind
    TooLarge,         // an input exceeds a size, pixel or count limit
    Io,               // reading or writing a file failed (the message gives the system's reason)
    Cancelled,        // the work was stopped on request; nothing was kept
    Denied,           // the platform refused access (e.g. the user withheld the album permission)
};

// A short English description of a code ("damaged or unsupported input"), for logs and for
// messages that have nothing more specific to say.
constexpr const char* describe(ErrorCode code) {
    switch (code) {
        case ErrorCode::None: return "no error";
        case ErrorCode::Failed: return "failed";
        case ErrorCode::InvalidArgument: return "invalid argument";
        case ErrorCode::NotFound: return "not found";
        case ErrorCode::BadInput: return "damaged or unsupported input";
        case ErrorCode::TooLarge: return "too large";
        case ErrorCode::Io: return "read or write error";
        case ErrorCode::Cancelled: return "cancelled";
        case ErrorCode::Denied: return "access denied";
    }
    return "unknown error";
}

// The system's reason for an errno value ("No space left on device"), safe on any thread.
std::string systemReason(int errnum);

}  // namespace nv
