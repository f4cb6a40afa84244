/*
 * Reads the capture settings through range checks that fall back to the defaults. Hands frames to
 * the editor by wrapping them in an edit session and pushing the registered stylize editor onto
 * the source screen's navigation stack.
 */
#include <any>
#include "app/capture/CaptureSettings.h"

#include <QCoreApplication>

#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"

namespace nvapp::capture {

int captureCountSetting(const SettingsStore& settings) {
    bool ok = false;
    const int count = settings.stringValue(QString::fromLatin1(kCaptureCount)).trimmed().toInt(&ok);
    // " 18 " passes after trimming. "30", "1" or a non-number all give kDefaultCount (21).
    return ok && count >= 2 && count <= kMaxCount ? count : kDefaultCount;
}

double captureTimeSetting(const SettingsStore& settings) {
    const double seconds = settings.doubleValue(QString::fromLatin1(kCaptureTime), kDefaultCaptureTime);
    return seconds > 0 && seconds <= kMaxCaptureTime ? seconds : kDefaultCaptureTime;
}

flow::EditSessionPtr makeEditSession(const SettingsStore& settings, std::vector<nv::Image> frames) {
    auto session = std::make_shared<flow::EditSession>();
    session->setFrames(std::move(frames));
    // The stored double is truncated to an int, so 220.0 gives an output size of 220.
    session->setOutputSize(static_cast<int>(settings.doubleValue(QString::fromLatin1(kPicScale), kDefaultPicScale)));
    return session;
}

void openEditor(AppContext& context, Screen& from, std::vector<nv::Image> frames) {
    NavigationController* navigation = from.navigationController();
    // On a screen with no navigation controller nothing opens and the frames are dropped.
    if (!navigation) return;
    auto session = makeEditSession(*context.platform.settings, std::move(frames));
    navigation->pushViewController(context.screens.stylizeEditor.make(
        context, QCoreApplication::translate("CameraPicVC", "编辑"), std::move(session)));
}

}  // namespace nvapp::capture
