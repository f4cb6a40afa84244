#pragma once
// The share composer: the text that goes with a GIF to Tencent Weibo, QZone, Sina Weibo or
// RenRen. It makes sure the user is logged in, keeps an unsent text as a draft per network,
// counts it against 140, offers mentions, topics, emoticons and the location (Sina) or an
// album (RenRen, QZone), sends with a progress panel and, after a success, may offer to follow
// the maker's account.
//
// How it is opened: `makeShareViewController(context, clientType, gifPath)`, or the screen
// table's "ShareViewController" followed by setShareFile() and setClientType() before the view
// loads. The GIF is a file path or the name of a GIF in the library.

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "app/composer/FaceViewVC.h"
#include "app/composer/SharePickers.h"
#include "app/platform/NVConnection.h"
#include "app/share/NVShareBaseClient.h"
#include "app/share/ShareLoginViewController.h"
#include "app/shell/Navigation.h"

namespace nvapp {

struct AppContext;
class ShareServices;

// The maker's activity server ("json/gif/iphone/activity.json" feeds the activity button).
inline constexpr const char* kActivityHostKey = "nvgif_activity_host";

class ShareViewController final : public Screen, public FaceViewDelegate {
    Q_OBJECT

public:
    static constexpr const char* kCursorKey = "shareView_draft_cursor";
    static constexpr int kMaxCount = 140;

    struct Artwork {
        QString top, background, closeButton, sendButton, logo;
    };
    struct EventCodes {
        QString close, send, sendShare, succeeded, cancelled, ok;
    };
    // The progress panel as the composer drives it.
    struct Panel {
        bool shown = false;
        QString title;
        double progress = 0;
        bool progressShown = false;
        bool okMode = false;
    };

    static Artwork artworkFor(int clientType);
    static EventCodes codesFor(int clientType);

    ShareViewController(AppContext& app, ShareContext& share);
    // Owns the share services (credential store, Sina messages) of the running application.
    explicit ShareViewController(AppContext& app);
    ~ShareViewController() override;
    QString screenName() const override { return QStringLiteral("ShareViewController"); }

    void setShareFile(const QString& gifNameOrPath) { shareFile_ = gifNameOrPath; }
    void setClientType(int type);
    int clientType() const { return clientType_; }
    QString shareFile() const { return shareFile_; }
    NVShareBaseClient* shareClient() const { return shareClient_.get(); }
    // The share services the composer and its pickers work over.
    ShareContext& shareContext() const { return share_; }

    // What the view shows.
    QString text() const { return currentTextViewDraft_; }
    TextRange cursor() const { return currentTextViewCursor_; }
    QString countText() const;
    bool placeholderVisible() const;
    QString userNameTitle() const;
    bool albumRowVisible() const;
    bool sinaButtonsVisible() const { return clientType_ == kShareSina; }
    QString albumLabel() const;
    QString fileSizeText() const { return fileSizeText_; }
    QByteArray gifData() const { return gifData_; }
    bool locationMarkVisible() const { return locationMark_; }
    bool spinnerVisible() const { return spinner_; }
    bool keyboardUp() const { return keyboardUp_; }
    bool faceViewVisible() const { return faceVisible_; }
    FaceViewVC* faceView() const { return faceView_.get(); }
    const Panel& panel() const { return panel_; }
    QString hudText() const { return hud_.text(); }
    bool adButtonVisible() const { return adVisible_; }
    QString adButtonTitle() const { return adTitle_; }
    bool isClosed() const { return closed_; }

    // Typing and moving the cursor in the text view.
    void textViewDidChange(const QString& text, TextRange cursor);
    void textViewDidChangeSelection(TextRange cursor);

    // Button actions.
    void actionClose();
    void actionSend();
    void actionGetAlbums();
    void actionSearchFollowers();
    void addTopic();
    void actionAddFace();
    void actionShareLocation();
    void actionClickOnBackGroundView();
    void adButtonClicked();
    void cancel();
    void clickedOnOk();

    // Presents a screen modally over the composer (login, pickers). Tests replace it.
    std::function<void(std::unique_ptr<Screen>)> presentModal;

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void appBecomeActive();
    void appWillResignActive();

    // Answers of the client, the login screen, the pickers and the activity feed, connected
    // with this screen as receiver.
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>&);
    void loginCanceledWithClient(NVShareBaseClient*) { popSelf(); }
    void applicationDidFailedOpenSSOClient(NVShareBaseClient*);
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&);
    void authenticationFailureWithClient(NVShareBaseClient*, const QString&);
    void locationManagerDidUpdateToLocation(NVShareBaseClient*, const ShareLocation&);
    void locationManagerDidFailWithError(NVShareBaseClient*, const QString&);
    void shareSuccessWithClient(NVShareBaseClient*, const QString&);
    void shareFailedWithClient(NVShareBaseClient*, const QString& message);
    void setProgress(double p);
    void loginFinished(ShareLoginViewController*, bool);
    void finishSelectedFollowerWithName(const QString& text);
    void closeAblumsViewControllerWithOutLogined(Screen*);
    void selectFace(const QString& text) override { insertAtStoredCursor(text); }
    void didReceiveVersionInfo(const QJsonDocument& info);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void readGif();
    void storeSelection();
    void setText(const QString& text, TextRange cursor);
    // Inserts at the stored cursor; `cursorOffset` places the cursor within the piece (its end
    // when negative).
    void insertAtStoredCursor(const QString& piece, int cursorOffset = -1, qint64 at = -1);
    void startLogin();
    void popSelf();
    void count(const QString& code);
    // Runs fn after `ms` on the main loop unless this screen has gone by then.
    void later(int ms, std::function<void()> fn);
    // Makes this screen the listener of the client's answers of one kind.
    void listenForAccountEvents();
    void listenForLogin();
    void listenForUserInfo();
    void listenForUpload();
    // The answer to the offer to follow the maker's account (button 1: follow).
    void followOfficialAccount(int button);
    void refresh();
    bool hasAlbums() const { return shareClient_ && shareClient_->enableGetAlbums(); }

    AppContext& app_;
    std::unique_ptr<ShareServices> ownedServices_;
    ShareContext& share_;
    int clientType_ = -1;
    QString shareFile_;
    std::unique_ptr<NVShareBaseClient> shareClient_;
    QByteArray gifData_;
    QImage thumbnail_;
    QString fileSizeText_;
    QString currentTextViewDraft_;
    TextRange currentTextViewCursor_;
    bool isNeedToSaveTopicText_ = true;
    bool loginOpened_ = false;
    bool waitingForSecrets_ = false;
    bool reloaded_ = false;
    bool reminded_ = false;
    bool closed_ = false;
    bool locationMark_ = false;
    bool spinner_ = false;
    bool keyboardUp_ = false;
    bool faceVisible_ = false;
    bool adVisible_ = false;
    QString adTitle_;
    QString adContent_;
    Panel panel_;
    PickerHud hud_;
    std::unique_ptr<FaceViewVC> faceView_;
    std::unique_ptr<NVConnection> activity_;
    std::vector<int> observers_;
    std::function<void()> refreshView_;
    QPointer<QWidget> faceHost_;
};

// A composer for `clientType` (0 Tencent Weibo, 1 QZone, 2 Sina Weibo, 3 RenRen) and the GIF at
// `gifPath` (or a library name), over the running application's share services.
std::unique_ptr<ShareViewController> makeShareViewController(AppContext& context, int clientType,
                                                             const QString& gifPath);

}  // namespace nvapp
