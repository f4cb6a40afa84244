/*
 * Backs the magic-GIF settings screen. The size choice is read from and written to the settings
 * store under the magic picture-size key. The frame count goes through the shared MagicFrameCount
 * object, which supplies both the option list and the current value. loadView builds two segmented
 * controls whose callbacks route to sizeChanged and countChanged. The size index is read once at
 * construction, while the count index is recomputed each time the view is built.
 */
#include "app/settings/SettingPicSize.h"

#include <algorithm>

#include "app/settings/SettingRows.h"
#include "app/settings/SettingsKeys.h"
#include "app/shell/AppContext.h"
#include "app/widgets/ScreenFrame.h"

namespace nvapp {

using namespace settingkeys;

SettingPicSize::SettingPicSize(AppContext& context, std::shared_ptr<MagicFrameCount> frameCount)
    : context_(context), frameCount_(std::move(frameCount)), sizeIndex_(sizeIndexFor(*context.platform.settings)) {}

// A stored 150 gives index 0. A missing key or any other number, such as 180 or 160, gives index
// 1, so the large size is what the control shows by default. The match is an exact comparison of
// doubles.
int SettingPicSize::sizeIndexFor(const SettingsStore& s) {
    const QString key = QString::fromLatin1(kMagicPicSize);
    return s.contains(key) && s.doubleValue(key) == 150.0 ? 0 : 1;
}

QStringList SettingPicSize::countTitles() const {
    QStringList titles;
    for (int option : frameCount_->options()) titles << QString::number(option);
    return titles;
}

// Returns the position of the current count among the options, or -1 when that count is not
// offered. For example, options {16, 20, 24} with a count of 20 give 1. A -1 is passed straight to
// the segmented control as its selection.
int SettingPicSize::countIndex() const {
    const auto options = frameCount_->options();
    const auto it = std::find(options.begin(), options.end(), frameCount_->magicGifFrameNum());
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
}

// Indices other than 0 and 1 are ignored without counting a click. Index 0 stores 150 and index 1
// stores 180, the same values sizeIndexFor reads back.
void SettingPicSize::sizeChanged(int index) {
    if (index < 0 || index > 1) return;
    sizeIndex_ = index;
    context_.clicks.increaseCountForIndex(index == 0 ? QStringLiteral("14081") : QStringLiteral("14082"));
    context_.platform.settings->setValue(QString::fromLatin1(kMagicPicSize), QVariant(index == 0 ? 150.0f : 180.0f));
}

// An index outside the current option list is ignored. Otherwise the option at that position
// becomes the magic frame count.
void SettingPicSize::countChanged(int index) {
    const auto options = frameCount_->options();
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    frameCount_->setMagicGifFrameNum(options[static_cast<std::size_t>(index)]);
}

// Layout is in points: the size header at y 6, its segments at 32, the count header at 74 and the
// count segments at 100.
QWidget* SettingPicSize::loadView() {
    using namespace settingsui;
    auto* frame = new NVScreenFrame(tr("魔术GIF"), [this] { goBack(); });
    frame->setAccessibleName(tr("魔术GIF"));
    frame->setAccessibleDescription(QStringLiteral("SettingPicSize"));
    QWidget* c = frame->content();
    paintGroupedBackground(c);
    sectionHeader(c, tr("图片尺寸"), 6);
    segments(c, {tr("小图(150*200)"), tr("大图(180*240)")}, QStringLiteral("sizeSegCtrl"), 32, sizeIndex_,
             [this](int i) { sizeChanged(i); });
    sectionHeader(c, tr("拍摄张数"), 74);
    segments(c, countTitles(), QStringLiteral("countSegCtrl"), 100, countIndex(), [this](int i) { countChanged(i); });
    return frame;
}

}  // namespace nvapp
