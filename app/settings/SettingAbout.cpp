/*
 * Builds the version screen and drives its progress panel around a version check. checkUpdate
 * counts the click and returns if the network is unusable; otherwise it shows the panel and starts
 * the controller's check. The version-check-finished notice hides the panel, and leaving or
 * destroying the screen cancels the check. The panel text is kept in hudText_, so a check started
 * before the view exists shows its panel once loadView runs.
 */
#include "app/settings/SettingAbout.h"

#include <QLabel>
#include <QPainter>

#include "app/notices/NVPushAndUpdateController.h"
#include "app/settings/SettingRows.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Art.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

// Paints the application icon over the whole widget area.
class IconView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        nvart::drawAppIcon(p, rect());
    }
};

}  // namespace

SettingAbout::SettingAbout(AppContext& context)
    : context_(context), controller_(std::make_unique<NVPushAndUpdateController>(context)) {
    controller_->setAppName({});
    // The observer id is kept so the destructor can remove it; the callback captures this, so it
    // must not fire after the screen is gone.
    observer_ = context.platform.notifications->addObserver(QString::fromLatin1(notices::kVersionCheckFinished),
                                                            [this](const QVariantMap&) { versionCheckDidFinish(); });
}

SettingAbout::~SettingAbout() {
    context_.platform.notifications->removeObserver(observer_);
    // Stops a check still running when the screen is destroyed.
    controller_->canceledVersionUpdateChecks();
}

QString SettingAbout::versionText() const { return QStringLiteral("V%1").arg(context_.platform.info.bundleVersion); }

void SettingAbout::checkUpdate() {
    context_.clicks.increaseCountForIndex(QStringLiteral("14061"));
    // The click is counted even when the network is unusable; in that case no panel is shown and
    // no check starts.
    if (!context_.platform.network().isNetworkCanUse(true)) return;
    setHud(tr("获取最新版本信息..."));
    controller_->checkVersionUpdate();
}

void SettingAbout::versionCheckDidFinish() { setHud({}); }

void SettingAbout::viewWillDisappear() {
    controller_->canceledVersionUpdateChecks();
    setHud({});
}

void SettingAbout::setHud(const QString& text) {
    hudText_ = text;
    // Before loadView sets frame_, only the text is stored; loadView replays it.
    if (!frame_) return;
    if (text.isEmpty()) {
        // hud_ is a QPointer, so a panel that has already been deleted reads as null and is
        // skipped here; the next non-empty text then creates a new one.
        if (hud_) hud_->close();
        return;
    }
    // The panel is created once and reused; later calls only retitle and show it.
    if (!hud_) {
        hud_ = new NVProgressHud(frame_, text);
        hud_->showProgress(false);
        hud_->hideButton();
    }
    hud_->setTitle(text);
    hud_->showActivity();
    hud_->show();
}

QWidget* SettingAbout::loadView() {
    auto* frame = new NVScreenFrame(tr("检查更新"), [this] { goBack(); });
    frame->setAccessibleName(tr("检查更新"));
    frame->setAccessibleDescription(QStringLiteral("SettingAbout"));
    QWidget* c = frame->content();
    settingsui::paintGroupedBackground(c);
    auto* icon = new IconView(c);
    icon->setGeometry(nvui::ptRect(110, 40, 100, 100));
    nvui::setAccessible(icon, QStringLiteral("NuvatGIF"), QStringLiteral("iconView"));
    auto* name = new QLabel(QStringLiteral("NuvatGIF"), c);
    name->setAlignment(Qt::AlignCenter);
    name->setFont(nvui::font(20, true));
    name->setGeometry(nvui::ptRect(0, 150, 320, 30));
    nvui::setAccessible(name, name->text(), QStringLiteral("nameLabel"));
    auto* version = new QLabel(versionText(), c);
    version->setAlignment(Qt::AlignCenter);
    version->setFont(nvui::font(15));
    version->setGeometry(nvui::ptRect(0, 182, 320, 24));
    nvui::setAccessible(version, version->text(), QStringLiteral("versionLabel"));
    auto* again = new QPushButton(tr("检查更新"), c);
    again->setFont(nvui::font(15));
    again->setGeometry(nvui::ptRect(60, 230, 200, 40));
    nvui::setAccessible(again, again->text(), QStringLiteral("checkUpdate:"));
    QObject::connect(again, &QPushButton::clicked, again, [this] { checkUpdate(); });
    // frame_ is set before the replay so that setHud can parent a new panel to it.
    frame_ = frame;
    if (!hudText_.isEmpty()) setHud(hudText_);
    return frame;
}

}  // namespace nvapp
