#pragma once
// The magic GIF's small store: frames per burst and the counts offered, the output size, and
// the two values the magic screens pass along (the orientation the burst was shot in and the
// still frame). One lives in the AppContext; it cannot be copied.

#include <QString>
#include <vector>

namespace nvapp {
class NotificationCenter;
class SettingsStore;
}

namespace nvapp::magic {

inline constexpr const char* kCountKey = "nvgif_magic_count";
inline constexpr const char* kPicSizeKey = "nvgif_magic_picSize";
inline constexpr const char* kTipRemindKey = "magic_paint_tipremind";
inline constexpr const char* kPenSizeKey = "magic_paint_pensize";

class StateManager {
public:
    StateManager(SettingsStore& settings, const QString& hardwareModel);
    ~StateManager();
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    // The application's instance (the installed AppContext's).
    static StateManager& sharedStateManager();

    void loadState();
    void saveState();
    // Runs saveState whenever `center` posts that the application goes to the background or
    // is about to quit, until this manager goes. The center must outlive it.
    void saveOnLeaving(NotificationCenter& center);

    int magicGifFrameNum() const { return frameNum_; }
    void setMagicGifFrameNum(int count) { frameNum_ = count; }
    int magicGifOptionsLength() const { return static_cast<int>(options_.size()); }
    const std::vector<int>& options() const { return options_; }

    // "nvgif_magic_picSize": 150 or 180 (180 when unset).
    float picSize() const;
    void setPicSize(float size);

    // The orientation read when the burst started (1 portrait, 2 upside down, 3 landscape
    // left, 4 landscape right) and the still frame's index.
    int picOrientation = 1;
    int maskCount = 0;

private:
    SettingsStore& settings_;
    std::vector<int> options_;
    int frameNum_;
    NotificationCenter* center_ = nullptr;
    std::vector<int> observers_;
};

}  // namespace nvapp::magic
