/*
 * The settings screen is built from the fixed table that rows() returns. Each row names its
 * section, its title, the ScreenOpeners member that builds its destination, a click event code and
 * an action name. loadView draws a section header whenever the section changes and a 44-point row
 * for each entry. A row's click calls selectRow with its index, which counts the event and pushes
 * the opened screen.
 */
#include "app/settings/SettingVC.h"

#include "app/settings/SettingRows.h"
#include "app/shell/AppContext.h"
#include "app/widgets/ScreenFrame.h"

namespace nvapp {

// Rows of one section must stay next to each other, because loadView starts a new header at every
// change of section. A split section would show its header twice. The table is rebuilt on every
// call, so the titles follow the current translation.
std::vector<SettingVC::Row> SettingVC::rows() {
    const QString accounts = tr("帐号管理"), features = tr("功能设置"), other = tr("其他");
    return {
        {accounts, tr("社区帐号"), &ScreenOpeners::accountSettings, "1401", "accountSetting:"},
        {features, tr("特效GIF"), &ScreenOpeners::effectGifSettings, "1407", "effectGifSetting:"},
        {features, tr("魔术GIF"), &ScreenOpeners::magicGifSettings, "1408", "magicGifSetting:"},
        {other, tr("帮助"), &ScreenOpeners::tutorial, "1404", "help:"},
        {other, tr("意见反馈"), &ScreenOpeners::feedback, "1405", "suggestion:"},
        {other, tr("检查更新"), &ScreenOpeners::about, "1406", "checkUpdate:"},
    };
}

// An index outside the table is ignored. The event is counted even when there is no navigation
// controller, and the row's title is passed to the opener's make.
void SettingVC::selectRow(int index) {
    const auto all = rows();
    if (index < 0 || index >= static_cast<int>(all.size())) return;
    const Row& row = all[static_cast<std::size_t>(index)];
    context_.clicks.increaseCountForIndex(QString::fromLatin1(row.event));
    if (NavigationController* nav = navigationController())
        nav->pushViewController((context_.screens.*row.opens).make(context_, row.title));
}

// Trace of y: the first header is at 8 and its row at 34. The next section adds 10 points, so its
// header is at 88 and its rows at 114 and 158. The last header is at 212 and its first row at 238.
QWidget* SettingVC::loadView() {
    auto* frame = new NVScreenFrame(tr("设置"), [this] { goBack(); });
    frame->setAccessibleName(tr("设置"));
    frame->setAccessibleDescription(QStringLiteral("SettingVC"));
    settingsui::paintGroupedBackground(frame->content());
    double y = 8;
    QString section;
    const auto all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].section != section) {
            section = all[i].section;
            y += i == 0 ? 0 : 10;
            settingsui::sectionHeader(frame->content(), section, y);
            y += 26;
        }
        const int index = static_cast<int>(i);
        settingsui::tableRow(frame->content(), all[i].title, QString::fromLatin1(all[i].action), y,
                             [this, index] { selectRow(index); });
        y += 44;
    }
    return frame;
}

}  // namespace nvapp
