/*
 * Reads the mount list of the running process and checks that the only writable mounts are the
 * sandbox folder and mounts under it. parseMountInfo turns mountinfo text into mount points with a
 * read-only flag, writableOutside filters them through isUnder, and sandboxProblem reads the file
 * and combines these steps into one message.
 */
#include "app/tests/monkey/Sandbox.h"

#include <fstream>
#include <sstream>

namespace nvmonkey {

namespace {

// Mount points in mountinfo escape space, tab, newline and backslash as \ooo.
std::string unescape(std::string_view field) {
    // Three octal digits after a backslash make one byte. Example: \040 gives 0 * 64 + 4 * 8 + 0 =
    // 32, a space; a backslash without three octal digits is kept as it is.
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Options match only as whole comma-separated items: "ro,nosuid" has "ro", but "rw,relatime" and
// "errors=remount-ro" do not.
bool hasOption(std::string_view options, std::string_view wanted) {
    std::size_t start = 0;
    while (start <= options.size()) {
        const std::size_t comma = options.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? options.size() : comma;
        if (options.substr(start, end - start) == wanted) return true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return false;
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options ...
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options;
        // A line with fewer than six fields is skipped, not reported.
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) continue;
        mounts.push_back(MountEntry{unescape(mountPoint), hasOption(options, "ro")});
    }
    return mounts;
}

// Trailing slashes are dropped first, so "/tmp/box/" compares as "/tmp/box", while "/" is kept.
// "/tmp/box/a" and "/tmp/box" are under it; "/tmp/boxes" is not.
bool isUnder(std::string_view path, std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    if (folder == "/") return !path.empty() && path.front() == '/';
    if (path.substr(0, folder.size()) != folder) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::vector<std::string> writableOutside(const std::vector<MountEntry>& mounts, std::string_view sandbox) {
    std::vector<std::string> out;
    for (const MountEntry& m : mounts)
        if (!m.readOnly && !isUnder(m.mountPoint, sandbox)) out.push_back(m.mountPoint);
    return out;
}

// An empty mount list counts as a problem, so an unreadable or empty mountinfo never passes as a
// sandbox. Otherwise every writable mount outside the folder is named in the message.
std::string sandboxProblem(const std::string& folder) {
    if (folder.empty() || folder.front() != '/' || folder == "/")
        return "the sandbox folder must be an absolute path other than /";
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return "cannot read /proc/self/mountinfo";
    std::ostringstream text;
    text << in.rdbuf();
    const auto mounts = parseMountInfo(text.str());
    if (mounts.empty()) return "no mounts listed in /proc/self/mountinfo";
    const auto writable = writableOutside(mounts, folder);
    if (writable.empty()) return {};
    std::string message = "writable outside the sandbox " + folder + ":";
    for (const std::string& m : writable) message += " " + m;
    return message;
}

}  // namespace nvmonkey
