#pragma once
// The version screen: shows the application's version and, each time it is about to appear,
// runs a forced version check through a notice controller of its own. The check's result is
// shown by that controller (an update offer, "暂无新版" or the network message); this screen
// shows a progress panel until the check is over and cancels the check when it is left.

#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "app/shell/Navigation.h"

namespace nvapp {

struct AppContext;
class NVPushAndUpdateController;
class NVProgressHud;

class SettingAbout final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(SettingAbout)

public:
    explicit SettingAbout(AppContext& context);
    ~SettingAbout() override;
    QString screenName() const override { return QStringLiteral("SettingAbout"); }

    QString versionText() const;
    NVPushAndUpdateController& controller() { return *controller_; }
    // The progress text shown; empty when the panel is hidden.
    QString hudText() const { return hudText_; }

    void checkUpdate();
    void versionCheckDidFinish();

    void viewWillAppear() override { checkUpdate(); }
    void viewWillDisappear() override;

protected:
    QWidget* loadView() override;

private:
    void setHud(const QString& text);
    AppContext& context_;
    std::unique_ptr<NVPushAndUpdateController> controller_;
    int observer_ = 0;
    QString hudText_;
    QPointer<NVProgressHud> hud_;
    QWidget* frame_ = nullptr;
};

}  // namespace nvapp
