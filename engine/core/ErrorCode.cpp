#include <cstring>

#include "engine/core/ErrorCode.h"
#include "engine/core/Result.h"

namespace nv {

std::string systemReason(int errnum) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in the buffer.
    return ::strerror_r(errnum, buffer, sizeof buffer);
}

Status ioFailure(std::string_view subject, std::string_view action, int errnum) {
    std::string message(subject);
    message += ": ";
    message += action;
    message += ": ";
    message += systemReason(errnum);
    return Status::failure(ErrorCode::Io, std::move(message));
}

std::string describe(const Status& status) {
    if (status.ok()) return describe(ErrorCode::None);
    return status.error().empty() ? describe(status.code()) : status.error();
}

}  // namespace nv
