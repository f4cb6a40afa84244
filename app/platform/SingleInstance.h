#pragma once
// One running application per app home. The first instance on a home answers on a local socket
// named after the home; a second one started on the same home asks the first to come forward
// (raise its window) and exits, so two instances never race on the launch count, the settings
// and the counters. Instances on different homes run side by side.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QLocalServer;

namespace nvapp {

class SingleInstance {
public:
    enum class Claim {
        First,       // this instance runs; later ones hand over to it
        HandedOver,  // another instance runs on this home and was asked to come forward
        Failed,      // no socket could be made: this instance runs alone without hand-over
    };

    explicit SingleInstance(const std::filesystem::path& home);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Hands over to a running instance, or becomes the one that answers; `onRaise` then runs on
    // the main thread each time a later instance hands over.
    Claim claim(std::function<void()> onRaise);

    // "nuvatgif-<user>-<hash of the home's absolute path>".
    static QString serverName(const std::filesystem::path& home);

private:
    std::filesystem::path home_;
    QString name_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onRaise_;
};

}  // namespace nvapp
