// Shared widgets driven offscreen: the confirm and progress panels, message alerts, the
// segmented control and the slider, and the home screen's buttons reaching their controller.

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "app/shell/AppContext.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/shell/Navigation.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"

using namespace nvapp;
using nvtest::settle;

namespace {

// Runs the same script once for each button index. It clicks one button, then presses the other
// directly, and expects only the first choice to be reported. The QPointer turns the alert's
// self-deletion after the settle into a null check.
TEST(NVAlertViewTest, ReportsTheButtonOnceAndRemovesItself) {
    QWidget screen;
    screen.resize(nvui::px(320), nvui::px(480));
    for (int index : {0, 1}) {
        QPointer<NVAlertView> alert = new NVAlertView(&screen, "删除这个GIF?", "取消", "确定");
        std::vector<int> got;
        alert->buttonClicked = [&](NVAlertView* a, int i) {
            EXPECT_EQ(a, alert.data());
            got.push_back(i);
        };
        alert->show();
        EXPECT_EQ(alert->geometry(), screen.rect());
        EXPECT_EQ(alert->button(0)->text(), "取消");
        EXPECT_EQ(alert->button(1)->text(), "确定");
        alert->button(index)->click();
        alert->press(1 - index);  // a second press is ignored
        EXPECT_EQ(got, std::vector<int>{index});
        settle(30);
        EXPECT_TRUE(alert.isNull());
    }
}

TEST(NVProgressHudTest, ButtonModesReachTheirCallbacksAndHideThePanel) {
    QWidget screen;
    screen.resize(nvui::px(320), nvui::px(480));
    auto* hud = new NVProgressHud(&screen, "正在生成GIF");
    int cancels = 0, oks = 0;
    hud->onCancel = [&](NVProgressHud*) { ++cancels; };
    hud->onOk = [&](NVProgressHud*) { ++oks; };
    hud->show();
    // A progress above 1 is expected to read back as 1.0, so values are clamped to the top of the
    // range.
    hud->setProgress(1.7);
    EXPECT_DOUBLE_EQ(hud->progress(), 1.0);
    // In cancel mode with the activity indicator on, a click must reach onCancel, hide the panel
    // and turn the indicator off.
    hud->showActivity();
    EXPECT_TRUE(hud->isActivityShown());
    EXPECT_EQ(hud->button()->text(), "取消");
    hud->button()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_FALSE(hud->isActivityShown());

    hud->show();
    // After the switch the same button is expected to reach onOk instead, leaving the cancel count
    // at one.
    hud->changeButtonToOK();
    EXPECT_EQ(hud->button()->text(), "确定");
    hud->setTitle("完成");
    hud->setButtonTitle("好");
    hud->showProgress(false);
    EXPECT_FALSE(hud->isProgressShown());
    hud->button()->click();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(hud->title(), "完成");
    // Taken before close so that the deletion after the settle can be observed without touching a
    // dangling pointer.
    QPointer<NVProgressHud> guard(hud);
    hud->close();
    settle(30);
    EXPECT_TRUE(guard.isNull());
}

TEST(WidgetAlertPresenterTest, ShowsTheTextsAndReportsTheChoice) {
    QWidget window;
    window.resize(nvui::px(320), nvui::px(480));
    WidgetAlertPresenter alerts(&window);
    int chosen = -1;
    // The empty title is deliberate; the label check below expects only the message, with no title
    // label.
    alerts.showAlert("", "觉得不错,就赏个好评吧!", {"取消", "好的"}, [&](int i) { chosen = i; });
    ASSERT_NE(alerts.current(), nullptr);
    QStringList texts;
    for (auto* l : alerts.current()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, QStringList{"觉得不错,就赏个好评吧!"});  // no title label for an empty title
    QList<QAbstractButton*> buttons = alerts.current()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // Buttons are found by text rather than by position, because findChildren order is not tied to
    // the choice index. Clicking "好的" must report 1, its place in the list given to showAlert.
    for (auto* b : buttons)
        if (b->text() == "好的") b->click();
    EXPECT_EQ(chosen, 1);

    // The helper is expected to supply the app name as the title, so two labels appear.
    ShowAlertViewWithString(alerts, "保存成功");
    texts.clear();
    for (auto* l : alerts.current()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, (QStringList{"NuvatGIF", "保存成功"}));
}

// Sends only a press with no release, so the controls are expected to react on the press itself.
void clickAt(QWidget* w, QPoint p) {
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Only user presses are reported: setting the index in code fires nothing, nor does pressing the
// segment already selected. With three segments across 300 pixels, x 250 falls in segment 2 and x
// 10 in segment 0, giving {2, 0}.
TEST(ControlsTest, SegmentedControlAndSliderReportUserChangesOnly) {
    NVGUISegmentedControl seg({"慢", "中", "快"});
    seg.resize(300, 30);
    std::vector<int> segs;
    seg.onValueChanged = [&](int i) { segs.push_back(i); };
    seg.setSelectedSegmentIndex(1);
    clickAt(&seg, {250, 15});
    clickAt(&seg, {250, 15});  // already selected
    clickAt(&seg, {10, 15});
    EXPECT_EQ(segs, (std::vector<int>{2, 0}));
    // An index outside the three segments is expected to clear the selection to -1.
    seg.setSelectedSegmentIndex(9);
    EXPECT_EQ(seg.selectedSegmentIndex(), -1);

    NVSlider slider;
    slider.resize(220, 20);
    slider.setRange(0.1f, 1.0f);
    std::vector<float> vals;
    slider.onValueChanged = [&](float v) { vals.push_back(v); };
    // 5.0 lies above the range set just before and must clamp to 1.0 without calling
    // onValueChanged, since vals stays empty until the click.
    slider.setValue(5.0f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    // A press at the left edge maps to the range minimum, 0.1, and is the one change reported.
    clickAt(&slider, {0, 10});
    ASSERT_EQ(vals.size(), 1u);
    EXPECT_FLOAT_EQ(vals[0], 0.1f);
}

// Each of the six home buttons must push exactly one screen over the root, and popping after each
// keeps the depth check at 2 for the next button. Every click must also be counted under its own
// key, "11" through "16".
TEST(HomeViewTest, EveryButtonReachesItsEntry) {
    nvtest::TestPlatform tp;
    AppContext context(tp.p);
    NavigationController nav(std::make_unique<NVPZGifMakerVC>(context));
    QWidget* view = nav.rootViewController()->view();
    EXPECT_EQ(view->size(), QSize(nvui::px(320), nvui::px(nvui::screenHeight())));
    QList<QAbstractButton*> buttons = view->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 6);
    for (auto* b : buttons) {
        b->click();
        EXPECT_EQ(nav.stackDepth(), 2u) << b->text().toStdString();
        nav.popViewController();
    }
    EXPECT_EQ(context.clicks.loadCounts().keys(), (QStringList{"11", "12", "13", "14", "15", "16"}));
    settle(20);
}

}  // namespace
