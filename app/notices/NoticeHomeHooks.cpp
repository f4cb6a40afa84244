/*
 * Wires the home screen to the notice controller. Observers registered in the constructor route
 * announced notices, update offers and empty checks to handlers. These handlers show an item only
 * while the named screen stands alone at the root of its navigation with nothing modal; otherwise
 * they park it in the controller. install keeps the hooks alive through a shared pointer captured
 * in the context's home-appearance list. Each appearance records the navigation and then shows a
 * parked item or runs a check.
 */
#include "app/notices/NoticeHomeHooks.h"

#include <QUrl>
#include <cstdio>

#include "app/shell/AppContext.h"

namespace nvapp {

using namespace notices;

NoticeHomeHooks::NoticeHomeHooks(AppContext& context) : context_(context), controller_(context) {
    // The controller is this object's own, so it is the receiver that lives exactly as long.
    QObject::connect(&controller_, &NVPushAndUpdateController::openUrlWithNVWebViewController, &controller_,
                     [this](const QString& url) { openUrlWithNVWebViewController(url); });
    // Each observer token is kept so the destructor can remove all four registrations, whose
    // lambdas capture this.
    NotificationCenter& center = *context.platform.notifications;
    observers_.push_back(center.addObserver(QString::fromLatin1(kPushInfoShow), [this](const QVariantMap&) { showInternalPushInfo(); }));
    observers_.push_back(center.addObserver(QString::fromLatin1(kVersionUpdateShow), [this](const QVariantMap&) { showVersionUpdateInfo(); }));
    observers_.push_back(center.addObserver(QString::fromLatin1(kCheckNewVersion), [](const QVariantMap&) {
        std::fprintf(stderr, "notices: a newer version is available\n");
    }));
    observers_.push_back(center.addObserver(QString::fromLatin1(kCheckFinishNoShow),
                                            [this](const QVariantMap&) { pushAndUpdateControllerCheckNoInfo(); }));
}

NoticeHomeHooks::~NoticeHomeHooks() {
    for (int token : observers_) context_.platform.notifications->removeObserver(token);
}

void NoticeHomeHooks::checkInternelPushAndVersionUpdate(Screen& home) {
    navigation_ = home.navigationController();
    controller_.setAppName({});
    // The periodic check runs only when isExistSavedInfoNeedToShowThenShow returns false.
    if (!controller_.isExistSavedInfoNeedToShowThenShow()) controller_.checkAllIfNeed();
}

bool NoticeHomeHooks::isViewTopInKeyWindow() const {
    // navigation_ is a QPointer, so a navigation that has been destroyed reads as null and the
    // test returns false instead of dereferencing it.
    if (!navigation_) return false;
    const Screen* top = navigation_->topViewController();
    return navigation_->modalDepth() == 0 && top && top == navigation_->rootViewController() &&
           top->screenName() == QLatin1String("NVPZGifMakerVC");
}

void NoticeHomeHooks::showInternalPushInfo() {
    // While the controller is already showing an item, the announcement is dropped: it is neither
    // shown nor parked.
    if (controller_.isShowingPushInfo()) return;
    if (isViewTopInKeyWindow()) controller_.showLatestPushInfoWithAlertView();
    else controller_.saveCurrentInfo(2);
}

void NoticeHomeHooks::showVersionUpdateInfo() {
    if (controller_.isShowingPushInfo()) return;
    if (isViewTopInKeyWindow()) controller_.showUpdateInfoWithAlert();
    else controller_.saveCurrentInfo(1);
}

void NoticeHomeHooks::pushAndUpdateControllerCheckNoInfo() {
    // The advert is offered only when nothing is being shown and the home screen is unobstructed;
    // otherwise nothing happens.
    if (!controller_.isShowingPushInfo() && isViewTopInKeyWindow()) controller_.showBlindAppInfoWithAlertIfNeed();
}

// The desktop has no in-app browser: the user's browser shows the page.
void NoticeHomeHooks::openUrlWithNVWebViewController(const QString& url) { context_.platform.urlOpener->openUrl(QUrl(url)); }

void NoticeHomeHooks::install(AppContext& context) {
    auto hooks = std::make_shared<NoticeHomeHooks>(context);
    context.homeDidAppear.push_back([hooks](Screen& home) { hooks->checkInternelPushAndVersionUpdate(home); });
}

}  // namespace nvapp
