#pragma once
// Network reachability and the shared network check.

#include <QString>

namespace nvapp {

class AlertPresenter;

class Reachability {
public:
    virtual ~Reachability() = default;
    // The machine has a usable network connection.
    virtual bool isReachable() const = 0;
    // The connection is not metered (the desktop counterpart of "reachable via Wi-Fi").
    virtual bool isUnmetered() const = 0;
};

// The system's view: Qt's network-information backend when one answers, otherwise any
// interface that is up, not loopback and has an address.
class SystemReachability final : public Reachability {
public:
    SystemReachability();
    bool isReachable() const override;
    bool isUnmetered() const override;
};

class FixedReachability final : public Reachability {
public:
    FixedReachability(bool reachable, bool unmetered) : reachable_(reachable), unmetered_(unmetered) {}
    bool isReachable() const override { return reachable_; }
    bool isUnmetered() const override { return reachable_ && unmetered_; }
    void set(bool reachable, bool unmetered) {
        reachable_ = reachable;
        unmetered_ = unmetered;
    }

private:
    bool reachable_;
    bool unmetered_;
};

// The network check every screen uses (`isNetworkCanUse`).
class NetInterface {
public:
    NetInterface(const Reachability& reachability, AlertPresenter* alerts)
        : reachability_(reachability), alerts_(alerts) {}
    bool isNetworkCanUse() const { return reachability_.isReachable(); }
    // Same answer; when not connected and showAlert is true, tells the user.
    bool isNetworkCanUse(bool showAlert) const;

private:
    const Reachability& reachability_;
    AlertPresenter* alerts_;
};

}  // namespace nvapp
