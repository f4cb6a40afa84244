#pragma once
// The notice hooks of the home screen: after the home screen has appeared the shared notice
// controller shows a parked item or runs its periodic check; announced notices and update
// offers are shown while the home screen is the unobstructed top screen and parked otherwise;
// when a check has nothing to show, the sibling-app advert may appear. Web pages of notices open
// in the user's browser.

#include <QPointer>
#include <memory>
#include <vector>

#include "app/notices/NVPushAndUpdateController.h"
#include "app/shell/Navigation.h"

namespace nvapp {

class NoticeHomeHooks final {
public:
    explicit NoticeHomeHooks(AppContext& context);
    ~NoticeHomeHooks();
    NoticeHomeHooks(const NoticeHomeHooks&) = delete;
    NoticeHomeHooks& operator=(const NoticeHomeHooks&) = delete;

    // The shared controller (shareController).
    NVPushAndUpdateController& controller() { return controller_; }

    // checkInternelPushAndVersionUpdate, run when the home screen has appeared.
    void checkInternelPushAndVersionUpdate(Screen& home);

    void showInternalPushInfo();
    void showVersionUpdateInfo();
    void pushAndUpdateControllerCheckNoInfo();
    // The home screen is the navigation's top screen and nothing is presented over it.
    bool isViewTopInKeyWindow() const;

    void openUrlWithNVWebViewController(const QString& url);

    // Installs the hooks into the context's home-screen appearance list; they live as long as
    // the context keeps its hooks.
    static void install(AppContext& context);

private:
    AppContext& context_;
    NVPushAndUpdateController controller_;
    QPointer<NavigationController> navigation_;
    std::vector<int> observers_;
};

}  // namespace nvapp
