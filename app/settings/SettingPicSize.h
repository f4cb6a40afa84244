#pragma once
// The magic-GIF settings: the output size (150 x 200 or 180 x 240) and the frames per burst,
// chosen from the counts the frame-count store offers.

#include <QCoreApplication>
#include <memory>

#include "app/settings/MagicFrameCount.h"
#include "app/shell/Navigation.h"

namespace nvapp {

struct AppContext;
class SettingsStore;

class SettingPicSize final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(SettingPicSize)

public:
    SettingPicSize(AppContext& context, std::shared_ptr<MagicFrameCount> frameCount);
    QString screenName() const override { return QStringLiteral("SettingPicSize"); }

    static int sizeIndexFor(const SettingsStore& settings);  // 0: 150, 1: 180 (also absent or other)
    int sizeIndex() const { return sizeIndex_; }
    // The count segments: one per option, titled "%d"; the selected one equals the current count.
    QStringList countTitles() const;
    int countIndex() const;

    void sizeChanged(int index);
    void countChanged(int index);

protected:
    QWidget* loadView() override;

private:
    AppContext& context_;
    std::shared_ptr<MagicFrameCount> frameCount_;
    int sizeIndex_;
};

}  // namespace nvapp
