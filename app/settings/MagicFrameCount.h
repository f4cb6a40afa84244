#pragma once
// The magic burst's frame count and the counts offered: {18, 24} on the older phone class
// (hardware model beginning "iPhone2"), {24, 28, 32} elsewhere. The settings screen edits it
// through this interface: in the application through MagicStateFrameCount, the magic screens'
// own state; SettingsMagicFrameCount keeps it under "nvgif_magic_count" alone (decimal string,
// default the last option).

#include <QString>
#include <vector>

namespace nvapp {

class SettingsStore;
namespace magic {
class StateManager;
}

class MagicFrameCount {
public:
    virtual ~MagicFrameCount() = default;
    virtual std::vector<int> options() const = 0;
    virtual int magicGifFrameNum() const = 0;
    virtual void setMagicGifFrameNum(int count) = 0;
};

std::vector<int> magicFrameOptionsFor(const QString& hardwareModel);

class SettingsMagicFrameCount final : public MagicFrameCount {
public:
    SettingsMagicFrameCount(SettingsStore& settings, const QString& hardwareModel)
        : settings_(settings), options_(magicFrameOptionsFor(hardwareModel)) {}
    std::vector<int> options() const override { return options_; }
    // The stored count when it is one of the options, else the last option.
    int magicGifFrameNum() const override;
    void setMagicGifFrameNum(int count) override;

private:
    SettingsStore& settings_;
    std::vector<int> options_;
};

// The count the magic screens shoot with: a choice takes effect at once and is saved, so the
// state's own save on leaving keeps it.
class MagicStateFrameCount final : public MagicFrameCount {
public:
    explicit MagicStateFrameCount(magic::StateManager& state) : state_(state) {}
    std::vector<int> options() const override;
    int magicGifFrameNum() const override;
    void setMagicGifFrameNum(int count) override;

private:
    magic::StateManager& state_;
};

}  // namespace nvapp
