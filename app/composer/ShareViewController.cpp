/*
 * Runs the composer screen that posts a GIF with text through one share client, chosen by client
 * type. The client does the network work, and the composer subscribes to groups of its answers
 * (account, login, user info, upload, progress) through listen. Each answer updates the panel,
 * HUD, keyboard or location state and then calls refresh, which forwards to refreshView_. The
 * draft text and cursor live here: they are restored from the client on load and saved back to it
 * on disappearing, on the app resigning, or on destruction while still open. popSelf is the one
 * closing path, and setClientType must run before viewDidLoad, since almost every entry point
 * returns early without a client.
 */
#include "app/composer/ShareViewController.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>

#include "app/composer/ShareAlbumsViewController.h"
#include "app/composer/SinaFriendListViewController.h"
#include "app/platform/MainLoop.h"
#include "app/platform/NotificationCenter.h"
#include "app/share/ShareServices.h"
#include "app/shell/AppContext.h"
#include "engine/store/GifManager.h"

namespace nvapp {

namespace {

// Posted when the application leaves the front; the composer keeps its draft then.
constexpr const char* kAppWillResignActive = "AppWillResignActive";
// Joined to the service URL under kActivityHostKey; the JSON fetched from there is handled by
// didReceiveVersionInfo.
constexpr const char* kActivityPath = "json/gif/iphone/activity.json";

}  // namespace

// Unknown types give a default-constructed Artwork.
ShareViewController::Artwork ShareViewController::artworkFor(int type) {
    switch (type) {
    case kShareTencentWeibo:
        return {"share_top_qq.png", "share_bottom_qq.png", "share_btn_close_qq", "share_send_qq", "share_logo_qq.png"};
    case kShareQZone:
        return {"share_top_qzone.png", "share_login_bottom_qzone.png", "share_btn_close_qzone", "share_send_qzone",
                "share_logo_qzone.png"};
    case kShareSina:
        return {"share_top_sina.png", "share_login_bottom.png", "share_btn_close_sina", "share_send_sina",
                "share_logo_sina.png"};
    case kShareRenRen:
        return {"share_top_ren.png", "share_login_bottom_ren.png", "share_btn_close_ren", "share_send_ren",
                "share_logo_ren.png"};
    }
    return {};
}

// Six codes per client type, passed to count; an unknown type yields empty codes, which count
// skips, so nothing is recorded.
ShareViewController::EventCodes ShareViewController::codesFor(int type) {
    switch (type) {
    case kShareTencentWeibo: return {"5501", "5502", "30601", "30602", "55021", "55022"};
    case kShareQZone: return {"5401", "5402", "30201", "30202", "54021", "54022"};
    case kShareSina: return {"5301", "5302", "30501", "30502", "53021", "53022"};
    case kShareRenRen: return {"5601", "5602", "30701", "30702", "56021", "56022"};
    }
    return {};
}

// Uses a ShareContext held elsewhere. HUD changes redraw the screen, and the default presentModal
// pushes onto the navigation controller; with none, the screen is destroyed when the lambda ends.
ShareViewController::ShareViewController(AppContext& app, ShareContext& share)
    : app_(app), share_(share), hud_(*app.platform.scheduler, this) {
    hud_.changed = [this] { refresh(); };
    presentModal = [this](std::unique_ptr<Screen> screen) {
        if (NavigationController* nav = navigationController()) nav->presentModalViewController(std::move(screen));
    };
}

// share_ is bound to the context inside ownedServices_, so this relies on ownedServices_ being
// declared, and thus initialized, before share_.
ShareViewController::ShareViewController(AppContext& app)
    : app_(app),
      ownedServices_(std::make_unique<ShareServices>(app.platform)),
      share_(ownedServices_->context()),
      hud_(*app.platform.scheduler, this) {
    hud_.changed = [this] { refresh(); };
    presentModal = [this](std::unique_ptr<Screen> screen) {
        if (NavigationController* nav = navigationController()) nav->presentModalViewController(std::move(screen));
    };
}

// A closed composer has already saved through popSelf's viewWillDisappear. Observers are removed
// so their lambdas, which capture this, are not called afterwards.
ShareViewController::~ShareViewController() {
    // Quitting with the composer open keeps the text as after leaving it.
    if (shareClient_ && isNeedToSaveTopicText_ && !closed_)
        shareClient_->saveDraft(currentTextViewDraft_, currentTextViewCursor_);
    for (int token : observers_) app_.platform.notifications->removeObserver(token);
    // The client goes with the composer, its request in flight and its answers with it.
}

// Builds a fresh client bound to share_; the type is also kept for event codes and the per-type
// checks below.
void ShareViewController::setClientType(int type) {
    clientType_ = type;
    shareClient_ = NVShareBaseClient::clientFromType(type, share_);
}

// The call is scheduled with this as owner, the same owner the HUD passes for its hiding.
void ShareViewController::later(int ms, std::function<void()> fn) {
    app_.platform.scheduler->callAfter(this, ms, std::move(fn));
}

// Routes authentication failure and location answers here; called before sending, before starting
// location updates and before following.
void ShareViewController::listenForAccountEvents() {
    using C = NVShareBaseClient;
    using S = ShareViewController;
    C* c = shareClient_.get();
    c->listen(C::Answers::Account, this,
              {connect(c, &C::authenticationFailureWithClient, this, &S::authenticationFailureWithClient),
               connect(c, &C::locationManagerDidUpdateToLocation, this, &S::locationManagerDidUpdateToLocation),
               connect(c, &C::locationManagerDidFailWithError, this, &S::locationManagerDidFailWithError)});
}

void ShareViewController::listenForLogin() {
    using C = NVShareBaseClient;
    using S = ShareViewController;
    C* c = shareClient_.get();
    c->listen(C::Answers::Login, this,
              {connect(c, &C::loginSuccessWithClient, this, &S::loginSuccessWithClient),
               connect(c, &C::loginFailedWithClient, this, &S::loginFailedWithClient),
               connect(c, &C::loginCanceledWithClient, this, &S::loginCanceledWithClient),
               connect(c, &C::applicationDidFailedOpenSSOClient, this, &S::applicationDidFailedOpenSSOClient)});
}

void ShareViewController::listenForUserInfo() {
    using C = NVShareBaseClient;
    using S = ShareViewController;
    C* c = shareClient_.get();
    c->listen(C::Answers::UserInfo, this,
              {connect(c, &C::getUserInfoSuccessWithClient, this, &S::getUserInfoSuccessWithClient),
               connect(c, &C::getUserInfoFailWithClient, this, &S::getUserInfoFailWithClient)});
}

void ShareViewController::listenForUpload() {
    using C = NVShareBaseClient;
    using S = ShareViewController;
    C* c = shareClient_.get();
    c->listen(C::Answers::Upload, this,
              {connect(c, &C::shareSuccessWithClient, this, &S::shareSuccessWithClient),
               connect(c, &C::shareFailedWithClient, this, &S::shareFailedWithClient)});
    // Progress is its own group and feeds setProgress, which clamps the value into the panel.
    c->listen(C::Answers::Progress, this, {connect(c, &C::progressChanged, this, &S::setProgress)});
}

// An empty code, as from an unknown client type, records nothing.
void ShareViewController::count(const QString& code) {
    if (!code.isEmpty()) app_.clicks.increaseCountForIndex(code);
}

// A no-op until refreshView_ is set.
void ShareViewController::refresh() {
    if (refreshView_) refreshView_();
}

// --- Opening and appearing ---------------------------------------------------------------------

void ShareViewController::viewDidLoad() {
    // Registered before the client check so the destructor's removal always has tokens for every
    // observer added.
    observers_.push_back(app_.platform.notifications->addObserver(
        QString::fromLatin1(kAppBecomeActive), [this](const QVariantMap&) { appBecomeActive(); }));
    observers_.push_back(app_.platform.notifications->addObserver(
        QString::fromLatin1(kAppWillResignActive), [this](const QVariantMap&) { appWillResignActive(); }));
    // Without a client nothing else is loaded or fetched.
    if (!shareClient_) return;
    // Toggles location sharing, starting updates when no location is marked yet.
    actionShareLocation();
    // Resets the panel so no earlier upload or result panel stays shown.
    panel_ = Panel{};
    readGif();
    // After a reload the draft in memory is newer and is pushed to the client; otherwise the
    // client's last draft and cursor are restored.
    if (reloaded_) {
        if (isNeedToSaveTopicText_) shareClient_->saveDraft(currentTextViewDraft_, currentTextViewCursor_);
        reloaded_ = false;
    } else {
        currentTextViewDraft_ = shareClient_->lastDraft();
        currentTextViewCursor_ = shareClient_->lastCursor();
    }
    // The activity info is fetched only with a usable network and a valid, non-empty URL; its
    // answer arrives at didReceiveVersionInfo.
    if (app_.platform.network().isNetworkCanUse()) {
        const QUrl url = app_.platform.serviceUrl(kActivityHostKey, QString::fromLatin1(kActivityPath));
        if (url.isValid() && !url.isEmpty()) {
            activity_ = std::make_unique<NVConnection>(*app_.platform.http);
            connect(activity_.get(), &NVConnection::didReceiveVersionInfo, this,
                    &ShareViewController::didReceiveVersionInfo);
            activity_->get(url.toString());
        }
    }
    refresh();
}

// shareFile_ is either a library GIF name or a file path; data, thumbnail and size text all come
// from the resolved path.
void ShareViewController::readGif() {
    QString path = shareFile_;
    // A library name stands for its GIF in the library.
    if (::GifManager::isValidGifName(shareFile_.toStdString())) {
        const ::GifManager library(app_.platform.home);
        path = QString::fromStdString(library.gifPath(shareFile_.toStdString()).string());
    }
    QFile file(path);
    // A file that cannot be opened leaves gifData_ empty, which is what gets sent.
    gifData_ = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QImageReader reader(path);
    thumbnail_ = reader.read();
    // Integer division: 1536 bytes shows "1KB" and 500 bytes "0KB"; only empty data shows a bare
    // "0".
    fileSizeText_ = QStringLiteral("%1KB").arg(gifData_.size() / 1024);
    if (gifData_.isEmpty()) fileSizeText_ = QStringLiteral("0");
}

void ShareViewController::viewWillAppear() {
    if (!shareClient_) return;
    keyboardUp_ = true;
    refresh();
}

void ShareViewController::viewDidAppear() {
    // waitingForSecrets_ stops repeated appearances from queuing more waits while the store loads.
    if (!shareClient_ || closed_ || waitingForSecrets_) return;
    // Whether an account is stored is known once the credential store has loaded.
    if (!share_.secrets.isLoaded()) {
        waitingForSecrets_ = true;
        // Once loaded, credentials are read and the method reruns itself, now taking the
        // authorized or login branch.
        share_.secrets.whenLoaded(this, [this] {
            waitingForSecrets_ = false;
            shareClient_->loadCredentials();
            refresh();
            viewDidAppear();
        });
        return;
    }
    // Setting loginOpened_ here means a later appearance without authorization closes the composer
    // instead of starting another login.
    if (shareClient_->isAuthorized()) {
        keyboardUp_ = true;
        loginOpened_ = true;
        if (shareClient_->needCheckFollowerNuvat()) shareClient_->checkFollowedNuvat();
        return refresh();
    }
    // Login was already opened and still no account: the user came back without logging in, so the
    // composer closes.
    if (loginOpened_) return actionClose();
    startLogin();
}

// Saving stops once isNeedToSaveTopicText_ is cleared after a successful share, so a sent text is
// not restored later.
void ShareViewController::viewWillDisappear() {
    if (shareClient_ && isNeedToSaveTopicText_)
        shareClient_->saveDraft(currentTextViewDraft_, currentTextViewCursor_);
}

void ShareViewController::appWillResignActive() { viewWillDisappear(); }

// On returning to the app after an outside login, a composer on top with no OAuth info closes
// itself; kShareRenRen clients are left open.
void ShareViewController::appBecomeActive() {
    if (!shareClient_ || closed_ || clientType_ == kShareRenRen) return;
    NavigationController* nav = navigationController();
    const bool visible = nav && nav->topViewController() == this;
    if (loginOpened_ && !shareClient_->isOauthInfoExist() && visible) popSelf();
}

// --- Text ---------------------------------------------------------------------------------------

QString ShareViewController::countText() const {
    // Pads the count to five characters: 12 gives "   12/140".
    const int n = shareClient_ ? shareClient_->calculateTextNumber(currentTextViewDraft_) : 0;
    return QString::asprintf("%5d/140", n);
}

// The placeholder appears only for clients with albums and an empty draft.
bool ShareViewController::placeholderVisible() const { return currentTextViewDraft_.isEmpty() && hasAlbums(); }

QString ShareViewController::userNameTitle() const {
    if (!shareClient_) return {};
    // The user name replaces the generic title only when authorized and known.
    if (shareClient_->isAuthorized() && !shareClient_->userName.isEmpty()) return shareClient_->userName;
    return tr("分享到%1").arg(shareClient_->platformName);
}

bool ShareViewController::albumRowVisible() const { return hasAlbums(); }

QString ShareViewController::albumLabel() const { return hasAlbums() ? shareClient_->albumName() : QString(); }

void ShareViewController::textViewDidChange(const QString& text, TextRange cursor) {
    // Typing hides the face panel.
    faceVisible_ = false;
    setText(text, cursor);
}

void ShareViewController::textViewDidChangeSelection(TextRange cursor) {
    currentTextViewCursor_ = cursor;
    // The cursor is also written to settings under kCursorKey, where insertAtStoredCursor reads
    // it.
    app_.platform.settings->setString(QString::fromLatin1(kCursorKey), cursor.toString());
}

void ShareViewController::setText(const QString& text, TextRange cursor) {
    currentTextViewDraft_ = text;
    textViewDidChangeSelection(cursor);
    refresh();
}

void ShareViewController::storeSelection() {
    app_.platform.settings->setString(QString::fromLatin1(kCursorKey), currentTextViewCursor_.toString());
}

// A non-negative at overrides the stored cursor. A negative cursorOffset puts the caret after the
// piece: "abc" at 1 with "##" and offset 1 gives "a##bc" with the caret at 2, between the hashes.
void ShareViewController::insertAtStoredCursor(const QString& piece, int cursorOffset, qint64 at) {
    const QString& text = currentTextViewDraft_;
    qint64 location = at >= 0 ? at
                              : TextRange::fromString(app_.platform.settings->stringValue(QString::fromLatin1(kCursorKey)))
                                    .location;
    // A stored place beyond the text (the text changed since) is taken as its end.
    location = std::clamp<qint64>(location, 0, text.size());
    const QString joined = location == text.size() ? text + piece : text.left(location) + piece + text.mid(location);
    const qint64 caret = location + (cursorOffset < 0 ? piece.size() : cursorOffset);
    setText(joined, TextRange{caret, 0});
}

// --- Actions ------------------------------------------------------------------------------------

void ShareViewController::actionClose() {
    // The close code is counted even when popSelf finds the composer already closed.
    count(codesFor(clientType_).close);
    popSelf();
}

void ShareViewController::popSelf() {
    // The guard makes repeat calls no-ops, such as a delayed popSelf arriving after another close.
    if (closed_) return;
    // Saving comes before closed_ is set; listening stops so no further answers reach a closed
    // composer.
    viewWillDisappear();
    closed_ = true;
    if (shareClient_) shareClient_->stopListening(this);
    goBack();
}

void ShareViewController::actionSend() {
    const EventCodes codes = codesFor(clientType_);
    // Both codes are counted before any check, so aborted sends are counted too.
    count(codes.send);
    count(codes.sendShare);
    storeSelection();
    if (!shareClient_ || !app_.platform.network().isNetworkCanUse(true)) return;
    // The client's own count of the text is what is limited, not the QString length.
    if (shareClient_->calculateTextNumber(currentTextViewDraft_) > kMaxCount) {
        app_.platform.alerts->showAlert(tr("发送失败"), tr("消息文字不可以超过140个字"), {tr("确定")});
        return;
    }
    keyboardUp_ = false;
    panel_ = Panel{true, tr("图片正在上传中..."), 0, true, false};
    // Subscribes before shareWithStatus so no answer of this upload is missed.
    listenForAccountEvents();
    listenForUpload();
    refresh();
    shareClient_->shareWithStatus(currentTextViewDraft_, gifData_);
}

void ShareViewController::setProgress(double p) {
    panel_.progress = std::clamp(p, 0.0, 1.0);
    refresh();
}

void ShareViewController::shareSuccessWithClient(NVShareBaseClient*, const QString&) {
    count(codesFor(clientType_).succeeded);
    // The success panel is set on a later scheduler turn rather than inside the answer itself.
    later(0, [this] {
        panel_.title = tr("分享成功");
        panel_.okMode = true;
        refresh();
        // The follow question is asked only when the client wants it, and setNoRemind runs right
        // after showing it, whichever button is pressed later.
        if (!shareClient_->needsRemindToFollowingNVGIF()) return;
        app_.platform.alerts->showAlert(tr("关注"), tr("发送成功!是否关注NuvatGIF官方微博,及时获取最新软件资讯."),
                                        {tr("取消"), tr("关注")}, [self = QPointer(this)](int button) {
                                            // The alert may be answered after the composer has gone.
                                            if (!self) return;
                                            self->followOfficialAccount(button);
                                        });
        shareClient_->setNoRemind();
    });
}

void ShareViewController::followOfficialAccount(int button) {
    // Index 1 is the second button in the alert's list; a composer closed meanwhile does nothing.
    if (button != 1 || closed_) return;
    listenForAccountEvents();
    shareClient_->followingNuvat();
}

void ShareViewController::shareFailedWithClient(NVShareBaseClient*, const QString& message) {
    // The client's message becomes the panel title, and OK mode lets clickedOnOk dismiss it.
    panel_.title = message;
    panel_.okMode = true;
    refresh();
}

void ShareViewController::authenticationFailureWithClient(NVShareBaseClient*, const QString&) {
    panel_.title = tr("授权失效，请重新登录");
    panel_.okMode = true;
    refresh();
    // After one second the panel is cleared and login starts again, which cleans the stored
    // authentication first.
    later(1000, [this] {
        panel_ = Panel{};
        startLogin();
    });
}

void ShareViewController::cancel() {
    // Hides the panel and drops the request in flight.
    count(codesFor(clientType_).cancelled);
    panel_.shown = false;
    if (shareClient_) shareClient_->cancelShareRequest();
    refresh();
}

void ShareViewController::clickedOnOk() {
    panel_.shown = false;
    if (shareClient_) shareClient_->cancelShareRequest();
    // Success is recognized by the panel title matching the translated success text set in
    // shareSuccessWithClient.
    if (panel_.title == tr("分享成功")) {
        count(codesFor(clientType_).ok);
        app_.state.setShowCommentPromptState(true);
        if (isNeedToSaveTopicText_) {
            // The draft is removed and saving turned off, so popSelf's viewWillDisappear does not
            // store it again.
            shareClient_->removeDraftAndCursor();
            isNeedToSaveTopicText_ = false;
        }
        later(0, [this] { popSelf(); });
    } else {
        // After a failure the panel stays hidden with OK mode cleared, ready for the next send.
        panel_.okMode = false;
    }
    refresh();
}

void ShareViewController::addTopic() {
    storeSelection();
    if (clientType_ == kShareSina) count(QStringLiteral("5306"));
    // Inserts "##" with the caret between the hashes, ready for the topic text.
    insertAtStoredCursor(QStringLiteral("##"), 1);
    keyboardUp_ = true;
    refresh();
}

void ShareViewController::actionAddFace() {
    storeSelection();
    if (clientType_ == kShareSina) count(QStringLiteral("5305"));
    // Toggles between face panel and keyboard; the face view is created once, on first use, and
    // kept.
    if (faceView_ && faceVisible_) {
        faceVisible_ = false;
        keyboardUp_ = true;
    } else {
        if (!faceView_) faceView_ = std::make_unique<FaceViewVC>(this);
        faceVisible_ = true;
        keyboardUp_ = false;
    }
    refresh();
}

void ShareViewController::actionShareLocation() {
    storeSelection();
    if (!shareClient_) return;
    // Toggles location: unmarked starts updates with a spinner, marked clears the mark and stops
    // them.
    if (!locationMark_) {
        if (clientType_ == kShareSina) count(QStringLiteral("5304"));
        spinner_ = true;
        listenForAccountEvents();
        shareClient_->startUpdatingLocation();
    } else {
        locationMark_ = false;
        spinner_ = false;
        shareClient_->stopUpdatingLocation();
    }
    // The client's location is reset both ways; only an update answer sets the mark again.
    shareClient_->location = ShareLocation{};
    refresh();
}

void ShareViewController::locationManagerDidUpdateToLocation(NVShareBaseClient*, const ShareLocation&) {
    locationMark_ = true;
    spinner_ = false;
    refresh();
}

void ShareViewController::locationManagerDidFailWithError(NVShareBaseClient*, const QString&) {
    // The client tells the user itself.
    spinner_ = false;
    refresh();
}

void ShareViewController::actionClickOnBackGroundView() {
    keyboardUp_ = false;
    refresh();
}

void ShareViewController::actionSearchFollowers() {
    storeSelection();
    // Nothing opens without a client or a usable network.
    if (!shareClient_ || !app_.platform.network().isNetworkCanUse(true)) return;
    if (clientType_ == kShareSina) count(QStringLiteral("5303"));
    auto picker = std::make_unique<SinaFriendListViewController>(share_, shareClient_.get());
    // A chosen follower name is inserted by finishSelectedFollowerWithName; closing without login
    // sets loginOpened_.
    connect(picker.get(), &SinaFriendListViewController::finishSelectedFollowerWithName, this,
            &ShareViewController::finishSelectedFollowerWithName);
    connect(picker.get(), &SinaFriendListViewController::closeAblumsViewControllerWithOutLogined, this,
            &ShareViewController::closeAblumsViewControllerWithOutLogined);
    if (presentModal) presentModal(std::move(picker));
}

void ShareViewController::actionGetAlbums() {
    storeSelection();
    // The album picker opens only for clients with albums.
    if (!hasAlbums() || !app_.platform.network().isNetworkCanUse(true)) return;
    auto picker = std::make_unique<ShareAlbumsViewController>(share_, shareClient_.get());
    connect(picker.get(), &ShareAlbumsViewController::closeAblumsViewControllerWithOutLogined, this,
            &ShareViewController::closeAblumsViewControllerWithOutLogined);
    if (presentModal) presentModal(std::move(picker));
}

void ShareViewController::finishSelectedFollowerWithName(const QString& text) {
    // Inserts at the client's last cursor rather than at the one in settings, with the caret after
    // the name.
    insertAtStoredCursor(text, -1, shareClient_->lastCursor().location);
}

// With loginOpened_ set, the next appearance without authorization closes the composer instead of
// restarting login.
void ShareViewController::closeAblumsViewControllerWithOutLogined(Screen*) { loginOpened_ = true; }

void ShareViewController::adButtonClicked() {
    count(QStringLiteral("5307"));
    keyboardUp_ = true;
    // The alert is shown once per composer; the mention is inserted on every click.
    if (!reminded_) {
        reminded_ = true;
        const QString message = adContent_.isEmpty()
                                    ? tr("参加NuvatGIF大赛，10W奖品天天送！我们每天会抽取五名幸运得奖用户哦。(只要@NuvatGIF大赛 即可)")
                                    : adContent_;
        app_.platform.alerts->showAlert(QString(), message, {tr("确定")});
    }
    // A mention of the contest account: its handle is a name on the network, never translated.
    insertAtStoredCursor(QStringLiteral(" @NuvatGIF大赛 "));
}

void ShareViewController::didReceiveVersionInfo(const QJsonDocument& info) {
    const QJsonObject o = info.object();
    const QJsonValue subject = o.value(QLatin1String("subject"));
    const QJsonValue content = o.value(QLatin1String("content"));
    const QJsonValue isOn = o.value(QLatin1String("isOn"));
    // All three fields must be strings or the answer is ignored.
    if (!subject.isString() || !content.isString() || !isOn.isString()) return;
    adContent_ = content.toString();
    // A subject of a single space leaves the existing title in place.
    if (subject.toString() != QLatin1String(" ")) adTitle_ = subject.toString();
    // isOn is read as text: " 1 " turns the ad on; anything not parsing to 1 turns it off.
    adVisible_ = isOn.toString().trimmed().toInt() == 1;
    refresh();
}

// --- Login --------------------------------------------------------------------------------------

void ShareViewController::startLogin() {
    // Authentication is cleaned and login answers subscribed before loginBySSO starts.
    loginOpened_ = true;
    keyboardUp_ = false;
    shareClient_->cleanAuthentication();
    listenForLogin();
    refresh();
    shareClient_->loginBySSO();
}

// When the outside login app cannot be opened, the in-app login screen is presented modally
// instead.
void ShareViewController::applicationDidFailedOpenSSOClient(NVShareBaseClient* c) {
    loginOpened_ = true;
    keyboardUp_ = false;
    c->cleanAuthentication();
    auto login = std::make_unique<ShareLoginViewController>(share_.platform, c);
    connect(login.get(), &ShareLoginViewController::loginFinished, this, &ShareViewController::loginFinished);
    if (presentModal) presentModal(std::move(login));
}

void ShareViewController::loginSuccessWithClient(NVShareBaseClient* c, const QVariantMap&) {
    // Records method 1, which getUserInfoSuccessWithClient checks before the follow check.
    c->setAuthorizedMethod(1);
    // Shown without a timeout; it stays until a user-info answer arrives.
    hud_.show(tr("正在获取昵称中..."));
    listenForUserInfo();
    c->getCurrentUserInfo();
}

void ShareViewController::loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>& error) {
    app_.platform.alerts->showAlert(tr("提示"), error ? error->domain : QString(), {tr("确定")});
}

void ShareViewController::getUserInfoSuccessWithClient(NVShareBaseClient* c, const QVariantMap&) {
    if (!c->userName.isEmpty()) keyboardUp_ = true;
    hud_.hide();
    // kShareSina clients end the outside login session once user info has arrived.
    if (c->type() == kShareSina) {
        c->logOutSSO();
        if (c->authorizedMethod() == 1 && c->needCheckFollowerNuvat()) c->checkFollowedNuvat();
    }
    refresh();
}

void ShareViewController::getUserInfoFailWithClient(NVShareBaseClient* c, const ShareError& error) {
    if (c->type() == kShareSina) c->logOutSSO();
    // The error stays shown for two seconds, then the HUD hides and the composer closes.
    hud_.show(error.domain);
    later(2000, [this] {
        hud_.hide();
        popSelf();
    });
}

void ShareViewController::loginFinished(ShareLoginViewController*, bool) { refresh(); }

// --- Making one ---------------------------------------------------------------------------------

std::unique_ptr<ShareViewController> makeShareViewController(AppContext& context, int clientType,
                                                             const QString& gifPath) {
    // Owns its own services; the share file is set before the client, and both come before the
    // view loads.
    auto composer = std::make_unique<ShareViewController>(context);
    composer->setShareFile(gifPath);
    composer->setClientType(clientType);
    return composer;
}

}  // namespace nvapp
