#pragma once
// The mention picker of the Sina composer: the names this Sina user mentioned recently, then the
// friends the last refresh fetched, and, while a name is typed into the search bar, "@<text>"
// followed by Sina's suggestions. A chosen name goes to the composer as "@name " and moves to
// the top of the recent list. Pulling the list down (or F5) reloads the friend list.

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/composer/SharePickers.h"
#include "app/share/NVShareBaseClient.h"
#include "app/share/ShareLoginViewController.h"
#include "app/shell/Navigation.h"

class QLineEdit;

namespace nvapp {

// The last element of a suggestion list from the Sina client.
inline constexpr const char* kAtSearchListMarker = "nvpz_at_search_list";

class SinaFriendListViewController final : public Screen {
    Q_OBJECT

public:
    // The client is the composer's; should it go first, the picker closes.
    SinaFriendListViewController(ShareContext& context, NVShareBaseClient* weiboClient);
    ~SinaFriendListViewController() override;
    QString screenName() const override { return QStringLiteral("SinaFriendListViewController"); }

    QPointer<NVShareBaseClient> weiboClient;

    // Offline, the refresh header closes after this long.
    static constexpr int kOfflineRefreshMs = 4000;

    // The rows shown: while the search text is empty the recent names and then the friends not
    // among them; else the results.
    QStringList rows() const;
    QStringList contacts() const { return contacts_; }
    QStringList friends() const { return friends_; }
    bool isRefreshing() const { return refreshing_; }
    QString searchText() const { return searchText_; }
    QString hudText() const { return hud_.text(); }
    bool isClosed() const { return closed_; }
    bool searchFocused() const { return searchFocused_; }

    // Pull-to-refresh: fetches the friend list through the client while the header shows.
    void reloadFriendList();
    void searchTextDidChange(const QString& text);
    void didSelectRow(int row);
    // The text a row gives the composer, and the name it records ("" when none).
    static QString mentionText(const QString& rowText, QString* recordedName);
    void cancel();

    // Shows the browser login; by default presented over this screen. Tests replace it.
    std::function<void(std::unique_ptr<ShareLoginViewController>)> presentLogin;

    void viewDidAppear() override;

    // Answers of the client and the login screen.
    void getFollowersSuccessWithClient(NVShareBaseClient*, const QStringList& list);
    void getFollowersFailedWithClient(NVShareBaseClient*, const QString&) { endRefresh(); }
    void authenticationFailureWithClient(NVShareBaseClient*, const QString&);
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>&) { closeUnlessLoggedIn(); }
    void loginCanceledWithClient(NVShareBaseClient*) { closeUnlessLoggedIn(); }
    void applicationDidFailedOpenSSOClient(NVShareBaseClient*);
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&);
    void loginFinished(ShareLoginViewController*, bool);

Q_SIGNALS:
    // The chosen mention ("@name ").
    void finishSelectedFollowerWithName(const QString& text);
    // The picker closed because the user did not log in.
    void closeAblumsViewControllerWithOutLogined(nvapp::Screen* picker);

protected:
    QWidget* loadView() override;

private:
    void requestSuggestions(const QString& text);
    // Makes this picker the listener of the friend list or suggestions and of a rejected token.
    void listenForUserLists();
    void endRefresh();
    void startLogin();
    void closeUnlessLoggedIn();
    void focusSearch();
    void close();
    void refresh();

    ShareContext& context_;
    QStringList contacts_;
    QStringList results_;
    QStringList friends_;
    bool refreshing_ = false;
    QString searchText_;
    QString lastSearch_;
    PickerHud hud_;
    int loginCall_ = 0;
    bool closed_ = false;
    bool searchFocused_ = false;
    bool loginStarted_ = false;
    QPointer<QLineEdit> searchBar_;
    std::function<void()> refreshView_;
};

}  // namespace nvapp
