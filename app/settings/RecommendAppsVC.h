#pragma once
// The recommended-apps entry: the page of the setting nvgif_recommended_apps_url opens in the
// user's browser; without the setting the screen says there is nothing to show.

#include <QCoreApplication>

#include "app/shell/Navigation.h"

namespace nvapp {

struct AppContext;

class RecommendAppsVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(RecommendAppsVC)

public:
    explicit RecommendAppsVC(AppContext& context) : context_(context) {}
    QString screenName() const override { return QStringLiteral("RecommendAppsVC"); }

    // Opens the page in the browser; false when no page is configured.
    bool openRecommendedApps();

protected:
    QWidget* loadView() override;

private:
    AppContext& context_;
};

}  // namespace nvapp
