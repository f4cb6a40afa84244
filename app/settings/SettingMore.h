#pragma once
// The effect-GIF capture settings: picture size, shot count, capture mode, the automatic mode's
// total time and the ghost image of the manual mode. Every change is written at once; the
// capture screen reads the same keys when it opens.

#include <QCoreApplication>

#include "app/shell/Navigation.h"

namespace nvapp {

struct AppContext;
class SettingsStore;

class SettingMore final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(SettingMore)

public:
    explicit SettingMore(AppContext& context);
    QString screenName() const override { return QStringLiteral("SettingMore"); }

    // What the controls show for the stored values.
    static int sizeIndexFor(const SettingsStore& settings);   // 0: 160, 1: 220 (also absent or other)
    static int countIndexFor(const SettingsStore& settings);  // 0: 18, 1: 21 (also absent), 2: anything else
    static int modeFor(const SettingsStore& settings);        // 0 automatic, 1 manual
    static float captureTimeFor(const SettingsStore& settings);
    static bool shadowOnFor(const SettingsStore& settings);

    int sizeIndex() const { return sizeIndex_; }
    int countIndex() const { return countIndex_; }
    int mode() const { return mode_; }
    float captureTime() const { return captureTime_; }
    bool shadowOn() const { return shadowOn_; }
    // Mode dependencies.
    bool isIntervalVisible() const { return mode_ == 0; }
    bool isManualExplanationVisible() const { return mode_ == 1; }
    bool isShadowSwitchEnabled() const { return mode_ == 1; }

    // The controls' actions.
    void sizeChanged(int index);
    void countChanged(int index);
    void modeChanged(int index);
    void captureTimeChanged(float seconds);
    void shadowSwitchChanged(bool on);

    void viewWillDisappear() override;

protected:
    QWidget* loadView() override;

private:
    void refreshModeDependencies();
    AppContext& context_;
    int sizeIndex_, countIndex_, mode_;
    float captureTime_;
    bool shadowOn_;
    bool timeValueChanged_ = false;
    QWidget* view_ = nullptr;
};

}  // namespace nvapp
