/*
 * Backs the effect-GIF settings screen: picture size, shot count, capture mode, total capture time
 * and the shadow switch. Each choice is read from the settings store once, at construction, into a
 * member. Every change then writes the store at once and records a click count. Mode and time
 * changes also update widgets found by object name in the loaded view. The mode decides, through
 * isIntervalVisible, isManualExplanationVisible and isShadowSwitchEnabled, which of the time
 * control and manual note shows and whether the shadow switch is enabled. refreshModeDependencies
 * applies these after each mode change and once after loadView builds the widgets.
 */
#include "app/settings/SettingMore.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "app/settings/SettingRows.h"
#include "app/settings/SettingsKeys.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

using namespace settingkeys;

namespace {
QString key(const char* k) { return QString::fromLatin1(k); }
}  // namespace

SettingMore::SettingMore(AppContext& context)
    : context_(context),
      sizeIndex_(sizeIndexFor(*context.platform.settings)),
      countIndex_(countIndexFor(*context.platform.settings)),
      mode_(modeFor(*context.platform.settings)),
      captureTime_(captureTimeFor(*context.platform.settings)),
      shadowOn_(shadowOnFor(*context.platform.settings)) {}

int SettingMore::sizeIndexFor(const SettingsStore& s) {
    // Only a stored 160 selects the small size; an absent key or any other number, such as 220 or
    // 200, selects index 1.
    return s.contains(key(kPicScale)) && s.doubleValue(key(kPicScale)) == 160.0 ? 0 : 1;
}

int SettingMore::countIndexFor(const SettingsStore& s) {
    // An absent count selects 21. A stored 18 selects index 0 and 21 index 1; anything else,
    // including 24 or an unparsable value read as 0, selects index 2.
    if (!s.contains(key(kCaptureCount))) return 1;
    const qint64 count = s.intValue(key(kCaptureCount));
    return count == 18 ? 0 : count == 21 ? 1 : 2;
}

// Only the integer 1 means manual; any other value, or none, gives automatic mode 0.
int SettingMore::modeFor(const SettingsStore& s) { return s.intValue(key(kCaptureMode), 0) == 1 ? 1 : 0; }

float SettingMore::captureTimeFor(const SettingsStore& s) {
    const double v = s.doubleValue(key(kCaptureTime), kCaptureTimeDefault);
    // A stored NaN or infinity falls back to the default. A finite value outside the slider range
    // is kept as it is here and is only clamped when the slider changes it.
    return std::isfinite(v) ? static_cast<float>(v) : kCaptureTimeDefault;
}

bool SettingMore::shadowOnFor(const SettingsStore& s) { return s.boolValue(key(kCaptureShadowOn), true); }

void SettingMore::sizeChanged(int index) {
    // Out-of-range indices are ignored before any state, click count or setting changes.
    if (index < 0 || index > 1) return;
    sizeIndex_ = index;
    context_.clicks.increaseCountForIndex(index == 0 ? QStringLiteral("14071") : QStringLiteral("14072"));
    // The size is stored as a floating-point number. sizeIndexFor reads it back with doubleValue
    // and compares it exactly with 160.0, which a float holds exactly, so the round trip matches.
    context_.platform.settings->setValue(key(kPicScale), QVariant(index == 0 ? 160.0f : 220.0f));
}

void SettingMore::countChanged(int index) {
    static const int counts[] = {18, 21, 24};
    static const char* const events[] = {"14073", "14074", "14075"};
    if (index < 0 || index > 2) return;
    countIndex_ = index;
    context_.clicks.increaseCountForIndex(QString::fromLatin1(events[index]));
    // Stored as a decimal string; intValue converts it back, so "18" maps to index 0 at the next
    // construction.
    context_.platform.settings->setString(key(kCaptureCount), QString::number(counts[index]));
}

void SettingMore::modeChanged(int index) {
    if (index < 0 || index > 1) return;
    mode_ = index;
    context_.clicks.increaseCountForIndex(index == 0 ? QStringLiteral("14076") : QStringLiteral("14077"));
    // Stored as an integer, unlike the count and shadow keys, which are written as strings.
    context_.platform.settings->setInt(key(kCaptureMode), index);
    refreshModeDependencies();
}

void SettingMore::captureTimeChanged(float seconds) {
    // Clamping keeps the stored value inside the slider range; a value below kCaptureTimeMin is
    // saved as kCaptureTimeMin.
    captureTime_ = std::clamp(seconds, kCaptureTimeMin, kCaptureTimeMax);
    // No click is counted for each slider move; the flag defers a single count to
    // viewWillDisappear.
    timeValueChanged_ = true;
    context_.platform.settings->setValue(key(kCaptureTime), QVariant(captureTime_));
    // Before loadView there is no label to update, but the setting is still written.
    if (view_)
        if (auto* label = view_->findChild<QLabel*>(QStringLiteral("captureTimeLabel")))
            label->setText(QString::asprintf("%.1f", captureTime_));
}

void SettingMore::shadowSwitchChanged(bool on) {
    shadowOn_ = on;
    context_.clicks.increaseCountForIndex(on ? QStringLiteral("14078") : QStringLiteral("14079"));
    // Written as "1" or "0"; boolValue reads either back through its integer conversion.
    context_.platform.settings->setString(key(kCaptureShadowOn), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingMore::viewWillDisappear() {
    // Counts at most one time change per visit; clearing the flag means leaving again without a
    // new change counts nothing.
    if (!timeValueChanged_) return;
    timeValueChanged_ = false;
    context_.clicks.increaseCountForIndex(QStringLiteral("140761"));
}

void SettingMore::refreshModeDependencies() {
    // Without a view there is nothing to update; loadView calls this again once its widgets exist.
    if (!view_) return;
    if (auto* w = view_->findChild<QWidget*>(QStringLiteral("timeControlView"))) w->setVisible(isIntervalVisible());
    if (auto* w = view_->findChild<QWidget*>(QStringLiteral("manualLabel"))) w->setVisible(isManualExplanationVisible());
    if (auto* w = view_->findChild<QWidget*>(QStringLiteral("shadowSwitch"))) w->setEnabled(isShadowSwitchEnabled());
}

QWidget* SettingMore::loadView() {
    using namespace settingsui;
    auto* frame = new NVScreenFrame(tr("特效GIF"), [this] { goBack(); });
    frame->setAccessibleName(tr("特效GIF"));
    frame->setAccessibleDescription(QStringLiteral("SettingMore"));
    QWidget* c = frame->content();
    paintGroupedBackground(c);
    // Offsets are points on a 320-wide layout. The time control and the manual note share offset
    // 208, and the mode decides which of them is shown.
    sectionHeader(c, tr("图片尺寸"), 6);
    segments(c, {tr("小图(160*160)"), tr("大图(220*220)")}, QStringLiteral("sizeSegCtrl"), 32, sizeIndex_,
             [this](int i) { sizeChanged(i); });
    sectionHeader(c, tr("拍摄张数"), 74);
    segments(c, {tr("18张"), tr("21张"), tr("24张")}, QStringLiteral("countSegCtrl"), 100, countIndex_,
             [this](int i) { countChanged(i); });
    sectionHeader(c, tr("拍摄方式"), 142);
    segments(c, {tr("自动"), tr("手动")}, QStringLiteral("modeSegCtrl"), 168, mode_, [this](int i) { modeChanged(i); });

    auto* timeView = new QWidget(c);
    timeView->setObjectName(QStringLiteral("timeControlView"));
    timeView->setGeometry(nvui::ptRect(0, 208, 320, 44));
    auto* timeTitle = new QLabel(tr("拍摄总时长(秒)"), timeView);
    timeTitle->setFont(nvui::font(13));
    timeTitle->setGeometry(nvui::ptRect(20, 0, 110, 40));
    nvui::setAccessible(timeTitle, timeTitle->text(), QStringLiteral("captureTimeTitle"));
    auto* slider = new NVSlider(timeView);
    slider->setRange(kCaptureTimeMin, kCaptureTimeMax);
    slider->setValue(captureTime_);
    slider->setGeometry(nvui::ptRect(130, 4, 130, 32));
    // Each slider move goes through captureTimeChanged, which clamps, stores and relabels.
    slider->onValueChanged = [this](float v) { captureTimeChanged(v); };
    nvui::setAccessible(slider, tr("拍摄总时长"), QStringLiteral("durationSlider"));
    auto* timeLabel = new QLabel(QString::asprintf("%.1f", captureTime_), timeView);
    // captureTimeChanged looks up this object name to relabel the value.
    timeLabel->setObjectName(QStringLiteral("captureTimeLabel"));
    timeLabel->setFont(nvui::font(13, true));
    timeLabel->setGeometry(nvui::ptRect(266, 0, 40, 40));
    nvui::setAccessible(timeLabel, tr("拍摄总时长"), QStringLiteral("captureTimeLabel"));

    auto* manual = new QLabel(tr("手动模式：每点一次拍摄一张"), c);
    manual->setObjectName(QStringLiteral("manualLabel"));
    manual->setFont(nvui::font(13));
    manual->setGeometry(nvui::ptRect(20, 208, 280, 40));
    nvui::setAccessible(manual, manual->text(), QStringLiteral("manualLabel"));

    sectionHeader(c, tr("残影设置"), 258);
    auto* shadow = new QCheckBox(tr("显示上一张的残影"), c);
    shadow->setObjectName(QStringLiteral("shadowSwitch"));
    shadow->setFont(nvui::font(14));
    shadow->setGeometry(nvui::ptRect(20, 284, 280, 34));
    shadow->setChecked(shadowOn_);
    nvui::setAccessible(shadow, shadow->text(), QStringLiteral("shadowSwitch"));
    QObject::connect(shadow, &QCheckBox::toggled, shadow, [this](bool on) { shadowSwitchChanged(on); });
    // view_ is set before refreshModeDependencies so the current mode's visibility applies to the
    // new widgets at once.
    view_ = frame;
    refreshModeDependencies();
    return frame;
}

}  // namespace nvapp
