/*
 * Shows a short message and a button that opens the recommended-apps page named in settings
 * through the URL opener. When nothing opens, the message is replaced with a nothing-to-show text.
 */
#include "app/settings/RecommendAppsVC.h"

#include <QLabel>
#include <QPushButton>

#include "app/settings/SettingRows.h"
#include "app/settings/SettingsKeys.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

bool RecommendAppsVC::openRecommendedApps() {
    // Surrounding whitespace is trimmed before parsing. The opener runs only when isWebUrl accepts
    // the URL, so false covers both a rejected URL and an open that failed.
    const QUrl url(context_.platform.settings->stringValue(QString::fromLatin1(settingkeys::kRecommendedAppsUrl)).trimmed());
    return isWebUrl(url) && context_.platform.urlOpener->openUrl(url);
}

QWidget* RecommendAppsVC::loadView() {
    auto* frame = new NVScreenFrame(tr("精品推荐"), [this] { goBack(); });
    frame->setAccessibleName(tr("精品推荐"));
    frame->setAccessibleDescription(QStringLiteral("RecommendAppsVC"));
    QWidget* c = frame->content();
    settingsui::paintGroupedBackground(c);
    auto* text = new QLabel(tr("推荐应用的页面在浏览器中打开。"), c);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(nvui::font(14));
    text->setGeometry(nvui::ptRect(20, 40, 280, 60));
    nvui::setAccessible(text, text->text(), QStringLiteral("messageLabel"));
    auto* open = new QPushButton(tr("打开推荐页面"), c);
    open->setFont(nvui::font(15));
    open->setGeometry(nvui::ptRect(60, 120, 200, 40));
    nvui::setAccessible(open, open->text(), QStringLiteral("openRecommendedApps:"));
    QObject::connect(open, &QPushButton::clicked, open, [this, text] {
        // The label changes only on failure and is never restored, so a later success leaves the
        // failure text in place.
        if (!openRecommendedApps()) text->setText(tr("暂无推荐内容"));
    });
    return frame;
}

}  // namespace nvapp
