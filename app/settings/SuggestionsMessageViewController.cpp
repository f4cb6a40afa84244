/*
 * The feedback screen. The two editors built in loadView copy their text into message and contact
 * on every change. send checks the network, shows a HUD and defers the work to sendOnNextTurn
 * through the scheduler. sendOnNextTurn posts, shows the thanks, and one second later clears the
 * HUD and leaves the screen. The HUD is created lazily over the frame and held by a QPointer, so a
 * deleted HUD reads as null.
 */
#include "app/settings/SuggestionsMessageViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/settings/SettingRows.h"
#include "app/settings/SettingsKeys.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

SuggestionsMessageViewController::~SuggestionsMessageViewController() = default;

// The click is counted before the network check, so it is counted even when sending stops there.
// Clearing focus ends editing before the HUD appears, and the zero-delay call runs the post on a
// later turn, after the HUD text is set.
void SuggestionsMessageViewController::send() {
    context_.clicks.increaseCountForIndex(QStringLiteral("14051"));
    if (!context_.platform.network().isNetworkCanUse(true)) return;
    if (frame_)
        if (QWidget* focus = frame_->focusWidget()) focus->clearFocus();
    setHud(tr("发送建议中"));
    context_.platform.scheduler->callAfter(this, 0, [this] { sendOnNextTurn(); });
}

// The post's reply is not awaited and its result is ignored, so the thanks appears even when no
// URL is configured. For example, a message of "   " trims to empty, nothing is posted, and the
// screen still thanks the user and goes back after 1000 ms.
void SuggestionsMessageViewController::sendOnNextTurn() {
    const QString m = message.trimmed(), c = contact.trimmed();
    if (!m.isEmpty()) sendSuggestinoMessage(m, c);
    setHud(tr("谢谢您的建议"));
    context_.platform.scheduler->callAfter(this, 1000, [this] {
        setHud({});
        goBack();
    });
}

// The version is the bundle version, a dot and the partner code; for example, a bundle version of
// 2.1 gives "2.1." followed by the code, passed through queryValue. An empty service URL returns
// false before any request is built. The response handler ignores the reply.
bool SuggestionsMessageViewController::sendSuggestinoMessage(const QString& m, const QString& c) {
    const QString version = QStringLiteral("%1.%2").arg(context_.platform.info.bundleVersion, QString::fromLatin1(kPartnerCode));
    const QUrl url = context_.platform.serviceUrl(
        settingkeys::kFeedbackHost, QStringLiteral("feedback_iphone.php?software=rOzuveruz&version=%1").arg(queryValue(version)));
    if (url.isEmpty()) return false;
    // The values are form-encoded, so an "&" or "=" in the text cannot end a field early.
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.contentType = "application/x-www-form-urlencoded";
    request.body = QStringLiteral("&message=%1&contact=%2").arg(queryValue(m), queryValue(c)).toUtf8();
    context_.platform.http->send(request, [](const HttpResponse&) {});
    return true;
}

// Counts the event, then pops this screen. backRequested also routes here.
void SuggestionsMessageViewController::back() {
    context_.clicks.increaseCountForIndex(QStringLiteral("14052"));
    if (NavigationController* nav = navigationController()) nav->popViewController();
}

// The text is recorded even before the view exists, so hudText() reports it. Empty text closes the
// HUD but keeps the pointer. An existing HUD is retitled and shown again rather than recreated.
void SuggestionsMessageViewController::setHud(const QString& text) {
    hudText_ = text;
    if (!frame_) return;
    if (text.isEmpty()) {
        if (hud_) hud_->close();
        return;
    }
    if (!hud_) {
        hud_ = new NVProgressHud(frame_, text);
        hud_->showProgress(false);
        hud_->hideButton();
    }
    hud_->setTitle(text);
    hud_->show();
}

// frame_ is set only after every child is built. Until then, setHud just records its text.
QWidget* SuggestionsMessageViewController::loadView() {
    auto* frame = new NVScreenFrame(tr("意见反馈"), [this] { back(); });
    frame->setAccessibleName(tr("意见反馈"));
    frame->setAccessibleDescription(QStringLiteral("SuggestionsMessageViewController"));
    frame->navBar()->setRightButton(tr("发送"), QStringLiteral("send:"), [this] { send(); });
    QWidget* c = frame->content();
    settingsui::paintGroupedBackground(c);
    settingsui::sectionHeader(c, tr("您的意见或建议"), 8);
    auto* messageEdit = new QPlainTextEdit(c);
    messageEdit->setFont(nvui::font(14));
    messageEdit->setGeometry(nvui::ptRect(14, 34, 292, 150));
    messageEdit->setPlaceholderText(tr("请写下您的意见或建议"));
    nvui::setAccessible(messageEdit, tr("意见或建议"), QStringLiteral("messageTextView"));
    QObject::connect(messageEdit, &QPlainTextEdit::textChanged, messageEdit,
                     [this, messageEdit] { message = messageEdit->toPlainText(); });
    settingsui::sectionHeader(c, tr("联系方式"), 194);
    auto* contactEdit = new QLineEdit(c);
    contactEdit->setFont(nvui::font(14));
    contactEdit->setGeometry(nvui::ptRect(14, 220, 292, 36));
    contactEdit->setPlaceholderText(tr("QQ、邮箱或电话（选填）"));
    nvui::setAccessible(contactEdit, tr("联系方式"), QStringLiteral("contactTextField"));
    QObject::connect(contactEdit, &QLineEdit::textChanged, contactEdit, [this](const QString& t) { contact = t; });
    frame_ = frame;
    return frame;
}

}  // namespace nvapp
