// One application per app home: a second instance on the same home hands over to the first
// (which is asked to raise its window); another home runs side by side.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/platform/SingleInstance.h"
#include "app/tests/LoopbackHttpServer.h"

using namespace nvapp;

TEST(SingleInstanceTest, ASecondInstanceOnTheHomeHandsOverToTheFirst) {
    QTemporaryDir home, otherHome;
    int raised = 0;
    SingleInstance first(home.path().toStdString());
    ASSERT_EQ(first.claim([&] { ++raised; }), SingleInstance::Claim::First);

    SingleInstance second(home.path().toStdString());
    EXPECT_EQ(second.claim([] {}), SingleInstance::Claim::HandedOver);
    EXPECT_TRUE(nvtest::waitFor([&] { return raised == 1; }));

    SingleInstance elsewhere(otherHome.path().toStdString());
    EXPECT_EQ(elsewhere.claim([] {}), SingleInstance::Claim::First);
    EXPECT_NE(SingleInstance::serverName(home.path().toStdString()),
              SingleInstance::serverName(otherHome.path().toStdString()));
}

TEST(SingleInstanceTest, AnInstanceThatIsGoneLeavesTheHomeFree) {
    QTemporaryDir home;
    {
        SingleInstance gone(home.path().toStdString());
        ASSERT_EQ(gone.claim([] {}), SingleInstance::Claim::First);
    }
    SingleInstance next(home.path().toStdString());
    EXPECT_EQ(next.claim([] {}), SingleInstance::Claim::First);
}
