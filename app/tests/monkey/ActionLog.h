#pragma once
// The last actions of a random-input run, kept in fixed storage so that a crash handler can
// write them out with nothing but write(2): no allocation, no locks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nvmonkey {

class ActionLog {
public:
    static constexpr std::size_t kLines = 60;
    static constexpr std::size_t kWidth = 240;  // longer lines are cut (the end is lost)

    // Notes one action; called from the main thread only.
    void add(std::string_view line);
    // The kept lines, oldest first.
    std::vector<std::string> last() const;
    std::uint64_t total() const { return count_.load(std::memory_order_acquire); }
    // Writes "<header>\n" and the kept lines, one per line, to `fd`. Async-signal-safe.
    void dump(int fd, const char* header) const noexcept;

private:
    char lines_[kLines][kWidth] = {};
    std::atomic<std::uint64_t> count_{0};
};

}  // namespace nvmonkey
