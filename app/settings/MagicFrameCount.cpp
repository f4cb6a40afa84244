/*
 * Supplies the frame-count options by hardware model, and two ways to read and write the chosen
 * count. One keeps it in the settings store; the other delegates to the magic screens' state and
 * saves that state on each change.
 */
#include "app/settings/MagicFrameCount.h"

#include <algorithm>

#include "app/magic/StateManager.h"
#include "app/platform/SettingsStore.h"
#include "app/settings/SettingsKeys.h"

namespace nvapp {

std::vector<int> magicFrameOptionsFor(const QString& hardwareModel) {
    // Only models beginning with "iPhone2" get the shorter list.
    if (hardwareModel.startsWith(QLatin1String("iPhone2"))) return {18, 24};
    return {24, 28, 32};
}

int SettingsMagicFrameCount::magicGifFrameNum() const {
    const int stored = static_cast<int>(settings_.intValue(QString::fromLatin1(settingkeys::kMagicCount), 0));
    // A missing, unparsable or unlisted count falls back to the last option; for example, a stored
    // 18 on a model offering {24, 28, 32} reads as 32.
    return std::find(options_.begin(), options_.end(), stored) != options_.end() ? stored : options_.back();
}

void SettingsMagicFrameCount::setMagicGifFrameNum(int count) {
    // The count is not checked against the options here; the read side filters it.
    settings_.setString(QString::fromLatin1(settingkeys::kMagicCount), QString::number(count));
}

std::vector<int> MagicStateFrameCount::options() const { return state_.options(); }

int MagicStateFrameCount::magicGifFrameNum() const { return state_.magicGifFrameNum(); }

void MagicStateFrameCount::setMagicGifFrameNum(int count) {
    state_.setMagicGifFrameNum(count);
    state_.saveState();
}

}  // namespace nvapp
