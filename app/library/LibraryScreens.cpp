/*
 * Connects the library grid to the app's screen table and opens the library on a given GIF.
 */
#include "app/library/LibraryScreens.h"

#include <QCoreApplication>

#include "app/library/GifManagerDetailVC.h"
#include "app/library/GifManagerVC.h"
#include "app/shell/AppContext.h"

namespace nvapp {

void registerLibraryScreens(AppContext& context) {
    context.screens.library.provide([](AppContext& c) { return std::make_unique<GifManagerVC>(c); });
}

void openLibraryOnGif(AppContext& context, NavigationController& navigation, const QString& name) {
    auto grid = std::make_unique<GifManagerVC>(context);
    grid->setBackTitle(QCoreApplication::translate("GifManagerVC", "返回"), false);
    navigation.pushViewController(std::move(grid));
    // The grid is pushed before this check, so a GIF that is no longer in the library still leaves
    // the user on the grid.
    if (!GifManager(context.platform.home).fileIsExist(name.toStdString())) return;
    auto detail = std::make_unique<GifManagerDetailVC>(context, name);
    detail->setBackTitle(QCoreApplication::translate("GifManagerDetailVC", "相册"));
    navigation.pushViewController(std::move(detail));
}

}  // namespace nvapp
