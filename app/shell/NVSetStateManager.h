#pragma once
// Small per-version facts in the settings store (launch count, whether the sibling-app advert
// was shown) and the one-time prompt asking the user to rate the application.

#include <QCoreApplication>
#include <QString>

#include "app/platform/Platform.h"

namespace nvapp {

class ClickCount;

class NVSetStateManager {
    Q_DECLARE_TR_FUNCTIONS(NVSetStateManager)

public:
    NVSetStateManager(const Platform& platform, ClickCount& clicks);

    static NVSetStateManager* sharedStateManager();

    void increaseCurrentVersionLaunchTime();
    int launchTimeOfCurrentVesion() const;

    bool isNeedShowBlindZELKAlert() const;
    void setBlindZELKALertShowed(bool showed);

    // true arms the prompt unless it was ever armed or answered; false always disarms.
    void setShowCommentPromptState(bool state);
    bool isNeedToShowCommentprompt() const;
    // Counts "411" and asks; either answer disarms the prompt for good, "好的" opens the store page.
    void showCommentPrompt();

    static constexpr const char* kLaunchInfoKey = "lauchInfo";
    static constexpr const char* kZelkAlertKey = "zelkAlertShowInfo";
    static constexpr const char* kCommentPromptKey = "needShowCommentPrompt";

private:
    QUrl reviewUrl() const;
    const Platform& platform_;
    ClickCount& clicks_;
};

}  // namespace nvapp
