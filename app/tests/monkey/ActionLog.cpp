/*
 * Keeps the latest action lines in a ring of fixed character arrays indexed by a running count, so
 * once kLines lines are stored each add overwrites the oldest slot. last copies the kept lines out
 * for ordinary code, and dump writes them with write(2) alone, which suits a signal handler.
 */
#include "app/tests/monkey/ActionLog.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace nvmonkey {

namespace {

// A single write may take only part of the buffer, so this loops until every byte is out; it stops
// silently on an error or a zero return, since a crash dump has no one to report to.
void writeAll(int fd, const char* text, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void ActionLog::add(std::string_view line) {
    const std::uint64_t n = count_.load(std::memory_order_relaxed);
    char* slot = lines_[n % kLines];
    // Keeps one byte of each kWidth slot for the terminator: a 300-byte line stores its first 239
    // bytes.
    const std::size_t size = std::min(line.size(), kWidth - 1);
    std::memcpy(slot, line.data(), size);
    slot[size] = '\0';
    // Published after the text: a dump from a signal handler sees whole lines.
    count_.store(n + 1, std::memory_order_release);
}

std::vector<std::string> ActionLog::last() const {
    const std::uint64_t n = total();
    const std::uint64_t first = n > kLines ? n - kLines : 0;
    std::vector<std::string> out;
    for (std::uint64_t i = first; i < n; ++i) out.emplace_back(lines_[i % kLines]);
    return out;
}

void ActionLog::dump(int fd, const char* header) const noexcept {
    writeAll(fd, header, std::strlen(header));
    writeAll(fd, "\n", 1);
    const std::uint64_t n = total();
    const std::uint64_t first = n > kLines ? n - kLines : 0;
    for (std::uint64_t i = first; i < n; ++i) {
        const char* line = lines_[i % kLines];
        // strnlen is bounded by kWidth, so even a slot without a terminator is never read past its
        // end.
        writeAll(fd, line, ::strnlen(line, kWidth));
        writeAll(fd, "\n", 1);
    }
}

}  // namespace nvmonkey
