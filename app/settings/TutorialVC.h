#pragma once
// Help: the help pages ("help01.jpg", "help02.jpg", … of the resources, as many as exist) one
// page at a time, and the tutorial video. MoviePlayerVC plays "tutorial.mp4" with the platform's
// media player under a control bar that hides itself 3 seconds after it is shown.

#include <QCoreApplication>
#include <QStringList>
#include <functional>

#include "app/shell/Navigation.h"

namespace nvapp {

struct AppContext;

class TutorialVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(TutorialVC)

public:
    explicit TutorialVC(AppContext& context);
    QString screenName() const override { return QStringLiteral("TutorialVC"); }

    // The file name of help page `index` (0-based): "help01.jpg" for the first.
    static QString pageFileName(int index);
    // Paths of the pages found in `folder`, in order, stopping at the first missing one.
    static QStringList pagesIn(const QString& folder);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    int currentPage() const { return page_; }
    void setPage(int index);  // clamped to the pages
    void nextPage() { setPage(page_ + 1); }
    void previousPage() { setPage(page_ - 1); }
    void showTutorial();  // pushes the video player

protected:
    QWidget* loadView() override;

private:
    void refreshPage();
    AppContext& context_;
    QStringList pages_;
    int page_ = 0;
    QWidget* frame_ = nullptr;
};

class MoviePlayerVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(MoviePlayerVC)

public:
    static constexpr int kControlBarHideMs = 3000;
    explicit MoviePlayerVC(AppContext& context);
    ~MoviePlayerVC() override;
    QString screenName() const override { return QStringLiteral("MoviePlayerVC"); }

    static QString videoPath();
    bool isControlBarShown() const { return barShown_; }
    // Shows the bar and hides it again kControlBarHideMs later.
    void showControlBar();
    void playOrStop();
    QString errorText() const { return error_; }

    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    QWidget* loadView() override;

private:
    void setBarShown(bool shown);
    AppContext& context_;
    bool barShown_ = false;
    int hideCall_ = 0;  // the pending hide, replaced when the bar is shown again
    QString error_;
    QWidget* bar_ = nullptr;
};

}  // namespace nvapp
