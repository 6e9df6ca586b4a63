/*
 * Keeps, for the whole program, how many upgrades run for each register name with the latest
 * progress of each, under one mutex, and the watchers under another. A run is counted in as it is
 * constructed, passes its progress through Report and is counted out as it is destroyed. Progress
 * is stored first and the watchers are told after, with the state's mutex already let go.
 */
#include "upgrade_progress.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <map>
#include <mutex>

namespace {

struct TUpgrades {
    struct TRuns {
        int Running = 0;
        TUpgradeProgress Latest;
    };
    struct TWatcher {
        QString Name;
        TUpgradeWatch::TMoved Moved;
    };
    // What runs, asked for by the window's thread at any time.
    std::mutex StateMutex;
    // An entry lives only while its Running is above zero, so finding one means an upgrade is on.
    std::map<QString, TRuns> Runs;
    // Held while the watchers are told, so that a watch does not go while it is being called.
    std::mutex WatchMutex;
    std::map<std::uint64_t, TWatcher> Watchers;
    std::uint64_t NextWatcher = 0;

    void Tell(const QString& name, const std::optional<TUpgradeProgress>& progress) {
        const std::lock_guard lock(WatchMutex);
        for (const auto& [id, watcher] : Watchers) {
            if (watcher.Name == name) {
                watcher.Moved(progress);
            }
        }
    }
};

// One for the program: every connection to a register, on whatever thread, reports to it.
TUpgrades& Upgrades() {
    static TUpgrades upgrades;
    return upgrades;
}

} // namespace

QString UpgradeText(const TUpgradeProgress& progress) {
    return ToQString(Messages().RegisterUpgrading)
        .arg(QString::number(progress.Step), QString::number(progress.Steps),
             QString::number(progress.Percent));
}

std::optional<TUpgradeProgress> UpgradeOf(const QString& registerName) {
    TUpgrades& upgrades = Upgrades();
    const std::lock_guard lock(upgrades.StateMutex);
    const auto runs = upgrades.Runs.find(registerName);
    if (runs == upgrades.Runs.end()) {
        return std::nullopt;
    }
    return runs->second.Latest;
}

TUpgradeRun::TUpgradeRun(QString registerName) : name_(std::move(registerName)) {
    TUpgrades& upgrades = Upgrades();
    const std::lock_guard lock(upgrades.StateMutex);
    ++upgrades.Runs[name_].Running;
}

TUpgradeRun::~TUpgradeRun() {
    TUpgrades& upgrades = Upgrades();
    {
        const std::lock_guard lock(upgrades.StateMutex);
        const auto runs = upgrades.Runs.find(name_);
        // With two connections upgrading one register, the first to end takes 2 to 1 and returns
        // without telling anyone; the second takes 1 to 0, erases the entry and lets the watchers
        // know.
        if (--runs->second.Running > 0) {
            return;
        }
        upgrades.Runs.erase(runs);
    }
    upgrades.Tell(name_, std::nullopt);
}

void TUpgradeRun::Report(const TUpgradeProgress& progress) {
    TUpgrades& upgrades = Upgrades();
    {
        const std::lock_guard lock(upgrades.StateMutex);
        upgrades.Runs[name_].Latest = progress;
    }
    // StateMutex is released by now, so a watcher may call UpgradeOf, which locks it.
    upgrades.Tell(name_, progress);
}

TUpgradeWatch::TUpgradeWatch(QString registerName, TMoved moved) {
    TUpgrades& upgrades = Upgrades();
    const std::lock_guard lock(upgrades.WatchMutex);
    id_ = upgrades.NextWatcher++;
    upgrades.Watchers.emplace(id_, TUpgrades::TWatcher{std::move(registerName), std::move(moved)});
}

TUpgradeWatch::~TUpgradeWatch() {
    TUpgrades& upgrades = Upgrades();
    const std::lock_guard lock(upgrades.WatchMutex);
    upgrades.Watchers.erase(id_);
}
