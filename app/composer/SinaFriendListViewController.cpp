/*
 * The mention picker reads the recent names for the client's user through PlistManager, merges
 * them with a fetched friend list, and while search text is present shows "@text" followed by the
 * client's suggestions. Friend lists and suggestions both arrive at getFollowersSuccessWithClient
 * and are told apart by a trailing marker. A rejected token leads to SSO login, then a browser
 * login if SSO cannot open, then a user-info request. Every exit goes through close(), which acts
 * once, removes this picker as listener of the client and goes back. refresh() redraws through
 * refreshView_, which exists only after loadView.
 */
#include "app/composer/SinaFriendListViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/composer/PlistManager.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/PullToRefresh.h"
#include "app/widgets/Ui.h"

namespace nvapp {

SinaFriendListViewController::SinaFriendListViewController(ShareContext& context, NVShareBaseClient* client)
    : weiboClient(client), context_(context), hud_(*context.platform.scheduler, this) {
    // Without a client contacts_ stays empty; with one the recent names are read for its userId.
    if (weiboClient) contacts_ = PlistManager(context_.platform.home, weiboClient->userId).readContacts();
    // The default presenter does nothing when the picker is not inside a navigation controller.
    presentLogin = [this](std::unique_ptr<ShareLoginViewController> screen) {
        if (NavigationController* nav = navigationController()) nav->presentModalViewController(std::move(screen));
    };
    // Any change of the hud text redraws, so the hud label follows show() and hide() without
    // explicit refresh calls.
    hud_.changed = [this] { refresh(); };
}

SinaFriendListViewController::~SinaFriendListViewController() = default;

void SinaFriendListViewController::viewDidAppear() {
    // Once closed, a later appearance must not emit the not-logged-in signal again.
    if (closed_) return;
    // Only an authorized client focuses the search; no client, or one the QPointer reports gone,
    // counts as not logged in.
    if (weiboClient && weiboClient->isAuthorized()) return focusSearch();
    Q_EMIT closeAblumsViewControllerWithOutLogined(this);
    close();
}

// Called before each friend-list or suggestion request, so this picker listens for the Followers
// and Account answers when they arrive; callers check weiboClient first, since c is used
// unchecked.
void SinaFriendListViewController::listenForUserLists() {
    using C = NVShareBaseClient;
    using S = SinaFriendListViewController;
    C* c = weiboClient;
    c->listen(C::Answers::Followers, this,
              {connect(c, &C::getFollowersSuccessWithClient, this, &S::getFollowersSuccessWithClient),
               connect(c, &C::getFollowersFailedWithClient, this, &S::getFollowersFailedWithClient)});
    c->listen(C::Answers::Account, this,
              {connect(c, &C::authenticationFailureWithClient, this, &S::authenticationFailureWithClient)});
}

// Example: contacts [a, b], friends [b, c] and empty search give [a, b, c], with recent names
// first and friends already shown skipped. Any search text shows only results_.
QStringList SinaFriendListViewController::rows() const {
    if (!searchText_.isEmpty()) return results_;
    QStringList shown = contacts_;
    for (const QString& name : friends_) {
        if (!shown.contains(name)) shown << name;
    }
    return shown;
}

void SinaFriendListViewController::reloadFriendList() {
    // A pull during a refresh or after closing is ignored; refreshing_ is set before the network
    // check so the header shows even offline.
    if (refreshing_ || closed_) return;
    refreshing_ = true;
    refresh();
    // Offline, without a client or without authorization no request is sent, and the header simply
    // closes after kOfflineRefreshMs.
    if (!context_.platform.network().isNetworkCanUse() || !weiboClient || !weiboClient->isAuthorized()) {
        context_.platform.scheduler->callAfter(this, kOfflineRefreshMs, [this] { endRefresh(); });
        return;
    }
    listenForUserLists();
    // The answer reaches getFollowersSuccessWithClient or getFollowersFailedWithClient, and either
    // one ends the refresh.
    weiboClient->getFollowers();
}

void SinaFriendListViewController::endRefresh() {
    if (!refreshing_) return;
    refreshing_ = false;
    refresh();
}

void SinaFriendListViewController::searchTextDidChange(const QString& text) {
    // Results are cleared on every edit, so rows from an earlier text vanish at once.
    results_.clear();
    searchText_ = text;
    if (!text.isEmpty()) {
        // A new text always gets the "@text" row and asks for suggestions only when the network is
        // usable; the same text again gets both only when the network is usable, so offline it
        // shows no rows.
        if (text != lastSearch_) {
            lastSearch_ = text;
            if (context_.platform.network().isNetworkCanUse(true)) requestSuggestions(text);
            // Suggestions arrive later and are appended, so "@text" stays the first row.
            results_.prepend(QStringLiteral("@%1").arg(text));
        } else if (context_.platform.network().isNetworkCanUse(true)) {
            results_.prepend(QStringLiteral("@%1").arg(text));
            requestSuggestions(text);
        }
    }
    refresh();
}

void SinaFriendListViewController::requestSuggestions(const QString& text) {
    // Without a client the search shows only the "@text" row.
    if (!weiboClient) return;
    listenForUserLists();
    weiboClient->getAtSearchSuggestionWithKeyword(text);
}

void SinaFriendListViewController::getFollowersSuccessWithClient(NVShareBaseClient*, const QStringList& list) {
    // A friend list has no marker at its end; suggestions have.
    if (list.isEmpty() || list.last() != QLatin1String(kAtSearchListMarker)) {
        // A friend list that arrives while no refresh is waiting is dropped.
        if (!refreshing_) return;
        friends_ = list;
        return endRefresh();
    }
    // A marker alone means no suggestions. Example: [x, y, marker] appends x and y after "@text".
    if (list.size() < 2) return;
    results_ << list.mid(0, list.size() - 1);
    refresh();
}

QString SinaFriendListViewController::mentionText(const QString& rowText, QString* recordedName) {
    // Examples: " bob " gives "@bob " recording "bob"; "@bob" gives "@bob " recording "bob"; a
    // blank row gives "@" recording nothing.
    const QString text = rowText.trimmed();
    recordedName->clear();
    if (text.isEmpty()) return QStringLiteral("@");
    if (text.startsWith(QLatin1Char('@'))) {
        *recordedName = text.mid(1);
        return text + QLatin1Char(' ');
    }
    *recordedName = text;
    return QStringLiteral("@%1 ").arg(text);
}

void SinaFriendListViewController::didSelectRow(int row) {
    const QStringList shown = rows();
    if (row < 0 || row >= shown.size()) return;
    QString name;
    const QString text = mentionText(shown.at(row), &name);
    // Only a non-empty name is recorded, under the client's userId, before the composer gets the
    // text.
    if (!name.isEmpty() && weiboClient) PlistManager(context_.platform.home, weiboClient->userId).write(name);
    // The signal goes out before close(), while this picker is still connected.
    Q_EMIT finishSelectedFollowerWithName(text);
    close();
}

void SinaFriendListViewController::cancel() {
    // Any request in flight is cancelled; the composer gets no text.
    if (weiboClient) weiboClient->cancelShareRequest();
    close();
}

// Reached only through a connection from the client, so weiboClient is set here.
void SinaFriendListViewController::authenticationFailureWithClient(NVShareBaseClient*, const QString&) {
    weiboClient->cancelShareRequest();
    endRefresh();
    hud_.show(tr("授权失效，请重新登录"));
    // A further failure within the delay replaces the pending login call rather than queuing a
    // second login.
    if (loginCall_) context_.platform.scheduler->cancel(loginCall_);
    loginCall_ = context_.platform.scheduler->callAfter(this, 1100, [this] {
        // Cleared when it runs, so a later failure does not cancel a call that already fired.
        loginCall_ = 0;
        // The client may have gone during the 1100 ms delay.
        if (weiboClient) startLogin();
    });
}

// If SSO cannot open, applicationDidFailedOpenSSOClient falls back to the browser login screen.
void SinaFriendListViewController::startLogin() {
    hud_.hide();
    loginStarted_ = true;
    using C = NVShareBaseClient;
    using S = SinaFriendListViewController;
    C* c = weiboClient;
    c->listen(C::Answers::Login, this,
              {connect(c, &C::loginSuccessWithClient, this, &S::loginSuccessWithClient),
               connect(c, &C::loginFailedWithClient, this, &S::loginFailedWithClient),
               connect(c, &C::loginCanceledWithClient, this, &S::loginCanceledWithClient),
               connect(c, &C::applicationDidFailedOpenSSOClient, this, &S::applicationDidFailedOpenSSOClient)});
    c->loginBySSO();
}

void SinaFriendListViewController::applicationDidFailedOpenSSOClient(NVShareBaseClient* c) {
    // Stored authentication is cleared before the browser login, whose result returns through
    // loginFinished.
    c->cleanAuthentication();
    auto login = std::make_unique<ShareLoginViewController>(context_.platform, c);
    connect(login.get(), &ShareLoginViewController::loginFinished, this, &SinaFriendListViewController::loginFinished);
    // Nothing is shown when presentLogin is empty.
    if (presentLogin) presentLogin(std::move(login));
}

void SinaFriendListViewController::loginSuccessWithClient(NVShareBaseClient* c, const QVariantMap&) {
    // A successful login is followed by a user-info request; only its answer decides between
    // focusing the search and closing.
    hud_.show(tr("正在获取个人信息"));
    using C = NVShareBaseClient;
    using S = SinaFriendListViewController;
    c->listen(C::Answers::UserInfo, this,
              {connect(c, &C::getUserInfoSuccessWithClient, this, &S::getUserInfoSuccessWithClient),
               connect(c, &C::getUserInfoFailWithClient, this, &S::getUserInfoFailWithClient)});
    c->getCurrentUserInfo();
}

void SinaFriendListViewController::getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) {
    hud_.hide();
    // Even after user info arrives, the picker closes unless the client now reports itself
    // authorized.
    if (!weiboClient || !weiboClient->isAuthorized()) return closeUnlessLoggedIn();
    focusSearch();
}

void SinaFriendListViewController::getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&) {
    hud_.hide();
    closeUnlessLoggedIn();
}

void SinaFriendListViewController::loginFinished(ShareLoginViewController*, bool success) {
    // A failed browser login closes only if the client is still unauthorized.
    if (!success) return closeUnlessLoggedIn();
    focusSearch();
}

void SinaFriendListViewController::closeUnlessLoggedIn() {
    if (weiboClient && weiboClient->isAuthorized()) return;
    Q_EMIT closeAblumsViewControllerWithOutLogined(this);
    close();
}

void SinaFriendListViewController::focusSearch() {
    // The request is recorded even before the view exists; the widget gets focus only once
    // loadView has built it.
    searchFocused_ = true;
    if (searchBar_) searchBar_->setFocus();
}

void SinaFriendListViewController::close() {
    // Several paths can end the screen, such as cancel and a failed login, so only the first one
    // acts.
    if (closed_) return;
    closed_ = true;
    if (weiboClient) weiboClient->stopListening(this);
    goBack();
}

void SinaFriendListViewController::refresh() {
    // Before loadView this is empty, and state changes are only kept.
    if (refreshView_) refreshView_();
}

QWidget* SinaFriendListViewController::loadView() {
    auto* view = new QWidget;
    view->setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    view->setAutoFillBackground(true);
    nvui::setAccessible(view, tr("提到的人"), QStringLiteral("SinaFriendListViewController"));

    // The bar's back button goes through cancel(), which also cancels any request in flight.
    auto* bar = new NVNavBar(tr("提到的人"), [this] { cancel(); }, view);
    bar->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, 44));
    nvui::setAccessible(bar, tr("提到的人"), QStringLiteral("navigationBar"));
    nvui::setAccessible(bar->backButton(), tr("取消"), QStringLiteral("cancel:"));

    auto* search = new QLineEdit(view);
    search->setGeometry(nvui::ptRect(8, 50, 304, 32));
    search->setPlaceholderText(tr("搜索昵称"));
    search->setFont(nvui::font(14));
    nvui::setAccessible(search, tr("搜索昵称"), QStringLiteral("searchBar"));
    // textEdited fires only on user edits, not on programmatic setText, so only typing reaches
    // searchTextDidChange.
    QObject::connect(search, &QLineEdit::textEdited, search, [this](const QString& t) { searchTextDidChange(t); });
    searchBar_ = search;

    auto* list = new QListWidget(view);
    list->setGeometry(nvui::ptRect(0, 88, nvui::kScreenWidth, nvui::screenHeight() - 88));
    list->setFont(nvui::font(15));
    nvui::setAccessible(list, tr("昵称列表"), QStringLiteral("tableView"));
    new nvui::PullToRefresh(list, [this] { reloadFriendList(); });

    // The header overlaps the top of the list and shows only while refreshing_; raise keeps it
    // above the list.
    auto* header = new QLabel(tr("正在刷新..."), view);
    header->setGeometry(nvui::ptRect(0, 88, nvui::kScreenWidth, 36));
    header->setAlignment(Qt::AlignCenter);
    header->setFont(nvui::font(13));
    header->setStyleSheet(QStringLiteral("background: #f2efe9; color: #8a8377;"));
    nvui::setAccessible(header, header->text(), QStringLiteral("refreshHeaderView"));
    // Activation and a single click both map the item to its index in rows().
    QObject::connect(list, &QListWidget::itemActivated, list,
                     [this, list](QListWidgetItem* item) { didSelectRow(list->row(item)); });
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [this, list](QListWidgetItem* item) { didSelectRow(list->row(item)); });

    auto* hud = new QLabel(view);
    hud->setGeometry(nvui::ptRect(40, 200, 240, 50));
    hud->setAlignment(Qt::AlignCenter);
    hud->setStyleSheet(QStringLiteral("background: rgba(0,0,0,170); color: white; border-radius: 8px;"));
    hud->setAccessibleDescription(QStringLiteral("progressHud"));

    // QPointers let refreshView_ skip widgets already destroyed with the view.
    QPointer<QListWidget> listRef(list);
    QPointer<QLabel> hudRef(hud);
    QPointer<QLabel> headerRef(header);
    // Each redraw rebuilds the list from rows(), so a row's index is its index in rows() as of the
    // last refresh.
    refreshView_ = [this, listRef, hudRef, headerRef] {
        if (headerRef) {
            headerRef->setVisible(refreshing_);
            headerRef->raise();
        }
        if (listRef) {
            listRef->clear();
            listRef->addItems(rows());
        }
        if (hudRef) {
            hudRef->setText(hud_.text());
            hudRef->setAccessibleName(hud_.text());
            hudRef->setVisible(!hud_.text().isEmpty());
        }
    };
    // Drawn once, so the first view reflects state gathered before it existed.
    refreshView_();
    return view;
}

}  // namespace nvapp
