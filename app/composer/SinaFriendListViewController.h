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

class SinaFriendListViewController final : public Screen,
                                           public NVShareFollowersDelegate,
                                           public NVShareClientDelegate,
                                           public NVShareLoginDelegate,
                                           public NVShareUserInfoDelegate,
                                           public ShareLoginViewControllerDelegate {
public:
    // The client is not owned and must outlive the picker.
    SinaFriendListViewController(ShareContext& context, NVShareBaseClient* weiboClient, SharePickerDelegate* delegate);
    ~SinaFriendListViewController() override;
    QString screenName() const override { return QStringLiteral("SinaFriendListViewController"); }

    NVShareBaseClient* weiboClient;
    SharePickerDelegate* delegate;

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

    void getFollowersSuccessWithClient(NVShareBaseClient*, const QStringList& list) override;
    void getFollowersFailedWithClient(NVShareBaseClient*, const QString&) override { endRefresh(); }
    void authenticationFailureWithClient(NVShareBaseClient*, const QString&) override;
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&) override;
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>&) override { closeUnlessLoggedIn(); }
    void loginCanceledWithClient(NVShareBaseClient*) override { closeUnlessLoggedIn(); }
    void applicationDidFailedOpenSSOClient(NVShareBaseClient*) override;
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) override;
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&) override;
    void loginFinished(ShareLoginViewController*, bool) override;

protected:
    QWidget* loadView() override;

private:
    void requestSuggestions(const QString& text);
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
    int refreshCall_ = 0;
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
