#pragma once
// The screen after a finished GIF, which it knows by its library name: back, home, the share
// targets, mail, saving to the album folder, where the library folder is, a shortcut into the
// library and two links. Every action counts its event code first (mail only once the file
// check has passed).
//
// Opened with the GIF's name: std::make_unique<SaveViewController>(context, name), or from
// another area through its opener, context.screens.saveScreen.make(context, title, name).

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <vector>

#include "app/library/WeiXinShare.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Overlays.h"

namespace nvapp {

struct AppContext;
class NVProgressHud;

namespace editor {

class SaveViewController final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(SaveViewController)

public:
    // The share targets; the numbered ones are the posting networks' client types.
    enum class ShareTarget { TencentWeibo = 0, QZone = 1, Sina = 2, RenRen = 3, WechatCircle, WechatFriends, QQ };
    static constexpr const char* kAdOneKey = "nvgif_ad_one_url";
    static constexpr const char* kAdTwoKey = "nvgif_ad_two_url";
    static constexpr const char* kSiteKey = "nvgif_site_url";
    static constexpr double kContentHeight = 783;

    SaveViewController(AppContext& context, QString gifFileName);
    QString screenName() const override { return QStringLiteral("SaveViewController"); }

    const QString& gifFileName() const { return gifFileName_; }
    bool savedToAlbum() const { return m_bSaveToAlbum_; }
    NVProgressHud* albumPanel() const { return nvhudSave_; }

    // Actions.
    void back();
    void backRequested() override { back(); }
    void goToMainMenu();
    void actionShareToSina() { shareToNetwork("53", ShareTarget::Sina); }
    void actionShareToQzone() { shareToNetwork("54", ShareTarget::QZone); }
    void actionShareToQQWeibo() { shareToNetwork("55", ShareTarget::TencentWeibo); }
    void actionShareToRRen() { shareToNetwork("56", ShareTarget::RenRen); }
    void sendMail();
    void saveToAlbum();
    void shareToiTunes();
    void goToAlbum();
    void goToAdOne();
    void goToAdTwo();
    void actionShareToWechatCircle() { shareToApp("1110703", ShareTarget::WechatCircle); }
    void actionShareToWechatFriends() { shareToApp("1110705", ShareTarget::WechatFriends); }
    void actionShareToTencentClient() { shareToApp("1110706", ShareTarget::QQ); }

    bool isFileExists();
    // The hint naming where the library folder is on this machine.
    QString fileSharingHint() const;
    // Shares the GIF to a target whose checks have passed: the posting networks through the
    // share composer pushed on top, WeChat and QQ through their apps.
    void openShare(ShareTarget target);
    // The busy message of a Moments upload on show; empty when none is.
    QString momentsHudTitle() const { return momentsHudTitle_; }

    void viewDidAppear() override;

    // The buttons of the page, in order: visible text and action name.
    struct Action {
        QString title;
        QString name;
        void (SaveViewController::*run)();
    };
    static std::vector<Action> actions();

protected:
    QWidget* loadView() override;

private:
    void shareToNetwork(const char* code, ShareTarget target);
    void shareToApp(const char* code, ShareTarget target);
    void count(const QString& code);
    static QString deletedText();
    void standardAlert(const QString& message);
    void albumSaved(bool ok, const QString& reason);
    void openLink(const char* key);
    QString mailHtmlBody() const;
    void showMomentsHud(const QString& title);
    void hideMomentsHud();

    AppContext& context_;
    QString gifFileName_;
    bool m_bSaveToAlbum_ = false;
    QPointer<NVProgressHud> nvhudSave_;
    QPointer<NVProgressHud> momentsHud_;
    QString momentsHudTitle_;
    // Last member: going away cancels its upload before the rest goes.
    WeChatMomentsShare moments_;
};

}  // namespace editor
}  // namespace nvapp
