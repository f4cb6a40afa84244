#pragma once
// The check that a random-input run cannot harm the machine: every mount this process sees must
// be read-only except the sandbox folder (and what is mounted under it). Random clicks reach file
// dialogs, whose Delete key and context menu remove files and folders; run as root outside such
// a sandbox they once deleted system folders.

#include <string>
#include <string_view>
#include <vector>

namespace nvmonkey {

struct MountEntry {
    std::string mountPoint;
    bool readOnly = false;  // the per-mount flag ("ro" in the mount options)
};

// The mounts listed in the text of /proc/self/mountinfo (octal escapes such as \040 decoded).
std::vector<MountEntry> parseMountInfo(std::string_view text);

// Whether `path` is `folder` or lies under it (whole path components: /a/bc is not under /a/b).
bool isUnder(std::string_view path, std::string_view folder);

// The mount points that are writable and lie outside `sandbox` (an absolute path).
std::vector<std::string> writableOutside(const std::vector<MountEntry>& mounts, std::string_view sandbox);

// Empty when this process's mounts make a sandbox of `folder`, else why not (one message).
std::string sandboxProblem(const std::string& folder);

}  // namespace nvmonkey
