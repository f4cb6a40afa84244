// Screen scaffolding: leaving a screen with goBack() and the common screen frame.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/shell/Navigation.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

using namespace nvapp;

namespace {

class NamedScreen final : public Screen {
public:
    explicit NamedScreen(QString name) : name_(std::move(name)) {}
    QString screenName() const override { return name_; }

protected:
    QWidget* loadView() override { return new NVScreenFrame(name_, [this] { goBack(); }); }

private:
    QString name_;
};

std::unique_ptr<Screen> screen(const char* name) { return std::make_unique<NamedScreen>(QString::fromLatin1(name)); }

}  // namespace

TEST(GoBackTest, PopsOrDismissesOnlyTheScreenOnTop) {
    NavigationController nav(screen("root"));
    nav.rootViewController()->goBack();  // the root stays
    EXPECT_EQ(nav.stackDepth(), 1u);

    nav.pushViewController(screen("a"));
    nav.pushViewController(screen("b"));
    Screen* b = nav.topViewController();
    nav.presentModalViewController(screen("modal"));
    b->goBack();  // covered by the modal screen: nothing happens
    EXPECT_EQ(nav.stackDepth(), 3u);
    EXPECT_EQ(nav.modalDepth(), 1u);

    // The back button of the frame runs goBack: the modal screen is dismissed, then b popped.
    auto* frame = static_cast<NVScreenFrame*>(nav.topViewController()->view());
    frame->navBar()->backButton()->click();
    EXPECT_EQ(nav.modalDepth(), 0u);
    EXPECT_EQ(nav.topViewController()->screenName(), "b");
    nav.topViewController()->goBack();
    EXPECT_EQ(nav.topViewController()->screenName(), "a");
    EXPECT_EQ(nav.stackDepth(), 2u);
    nvtest::settle(20);
}

// A screen that left is deleted from the event loop; one still waiting when its navigation goes
// is deleted with it, not later, when the services it refers to may be gone. A screen whose
// destructor serves events (a worker draining its queue) must not be deleted twice.
TEST(GoBackTest, ALeftScreenGoesFromTheEventLoopOrWithItsNavigation) {
    class CountedScreen final : public Screen {
    public:
        CountedScreen(int& deleted, bool serveEvents) : deleted_(deleted), serveEvents_(serveEvents) {}
        ~CountedScreen() override {
            if (serveEvents_) QCoreApplication::processEvents();
            ++deleted_;
        }
        QString screenName() const override { return "counted"; }

    protected:
        QWidget* loadView() override { return new QWidget; }

    private:
        int& deleted_;
        bool serveEvents_;
    };
    for (bool serveEvents : {false, true}) {
        int deleted = 0;
        {
            NavigationController nav(screen("root"));
            nav.pushViewController(std::make_unique<CountedScreen>(deleted, serveEvents));
            nav.popViewController();
            EXPECT_EQ(deleted, 0) << "not while its own handler may be running";
            nvtest::settle(20);
            EXPECT_EQ(deleted, 1);

            nav.pushViewController(std::make_unique<CountedScreen>(deleted, serveEvents));
            nav.pushViewController(std::make_unique<CountedScreen>(deleted, serveEvents));
            nav.popToRootViewController();
        }
        EXPECT_EQ(deleted, 3) << "serveEvents " << serveEvents;
        nvtest::settle(20);
        EXPECT_EQ(deleted, 3) << "serveEvents " << serveEvents;
    }
}

TEST(ScreenFrameTest, ContentFillsTheSpaceBetweenBarAndToolbar) {
    nvui::setScreenHeight(480);
    NVScreenFrame frame(QStringLiteral("t"), {});
    struct Case {
        const char* step;
        double contentTop, contentHeight;
    };
    auto check = [&](const Case& c) {
        EXPECT_EQ(frame.content()->geometry(), nvui::ptRect(0, c.contentTop, 320, c.contentHeight)) << c.step;
        EXPECT_DOUBLE_EQ(frame.contentHeightPoints(), c.contentHeight) << c.step;
    };
    check({"bar only", 44, 436});
    QWidget* toolbar = frame.addToolbar(49);
    check({"with toolbar", 44, 387});
    EXPECT_EQ(toolbar->geometry(), nvui::ptRect(0, 431, 320, 49));
    EXPECT_EQ(frame.addToolbar(60), toolbar);  // one toolbar, resized
    check({"taller toolbar", 44, 376});
    frame.setNavBarHidden(true);
    check({"bar hidden", 0, 420});
    nvui::setScreenHeight(568);
}
