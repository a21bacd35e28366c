// The live settings record: every copy published, the lock that publishes them, and the copy each
// thread's export holds (the thread's snapshots, in a thread slot).

#include "settings/manager_settings.h"

#include "config/win_handles.h"

#include <windows.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

struct PublishedSettings {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<std::unique_ptr<const ManagerSettings>> copies;  // every copy published; kept until unload
    const ManagerSettings* latest = nullptr;                     // one of `copies`; read under the lock

    PublishedSettings() {
        copies.push_back(std::make_unique<const ManagerSettings>());  // the defaults until the first load
        latest = copies.back().get();
    }
};

// Built on first use, so that a call during the start-up of other module objects finds it ready.
PublishedSettings& Published() {
    static PublishedSettings published;
    return published;
}

// The publishing lock, held for a scope.
class PublishLock : public SrwLockHold {
public:
    explicit PublishLock(LockMode mode) : SrwLockHold(Published().lock, mode) {}
};

// The copies that the calling thread's snapshots hold, outermost first, in a thread slot.
using SnapshotChain = std::vector<const ManagerSettings*>;
DWORD SnapshotSlot = TLS_OUT_OF_INDEXES;
INIT_ONCE SnapshotSlotOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK AllocateSnapshotSlot(PINIT_ONCE, PVOID, PVOID*) {
    SnapshotSlot = TlsAlloc();
    return SnapshotSlot != TLS_OUT_OF_INDEXES;
}

SnapshotChain* ThreadSnapshots() {
    if (SnapshotSlot == TLS_OUT_OF_INDEXES) return nullptr;
    return static_cast<SnapshotChain*>(TlsGetValue(SnapshotSlot));
}

// The snapshots of the calling thread beyond the first `depth` end. The thread's last-error code is
// kept (TlsGetValue clears it): an export's snapshot ends after its body set the code for the host.
void CutSnapshots(size_t depth) {
    const DWORD lastError = GetLastError();
    if (SnapshotChain* chain = ThreadSnapshots())
        if (chain->size() > depth) chain->resize(depth);
    SetLastError(lastError);
}

const ManagerSettings* LatestSettings() {
    PublishLock lock(LockMode::Shared);
    return Published().latest;
}

// With the lock held: the copy equal to the record, made when there is none yet, becomes the latest.
const ManagerSettings* PublishLocked(const ManagerSettings& settings) {
    PublishedSettings& published = Published();
    const ManagerSettings* copy = nullptr;
    for (const auto& existing : published.copies)
        if (*existing == settings) copy = existing.get();
    if (!copy) {
        published.copies.push_back(std::make_unique<const ManagerSettings>(settings));
        copy = published.copies.back().get();
    }
    published.latest = copy;
    return copy;
}

// The calling thread's exports see what they published themselves.
void FollowOnThisThread(const ManagerSettings* copy) {
    if (SnapshotChain* chain = ThreadSnapshots())
        for (const ManagerSettings*& held : *chain) held = copy;
}

auto Fields(const ManagerSettings& s) {
    return std::tie(s.theme, s.languageIndex, s.view, s.listShowType, s.openIniCommand, s.showSettingsEntry,
                    s.showOrderEntry, s.showExtensionFolder, s.listShowNumber, s.storePathWithVariable,
                    s.onlyOwnBitness, s.askBeforeInstall, s.messageAfterInstall, s.askBeforeUninstall,
                    s.messageAfterUninstall, s.reorderHotkey, s.toggleHotkey, s.reorderKeys);
}

}  // namespace

bool operator==(const ManagerSettings& a, const ManagerSettings& b) { return Fields(a) == Fields(b); }

const ManagerSettings& CurrentSettings() {
    if (SnapshotChain* chain = ThreadSnapshots())
        if (!chain->empty()) return *chain->back();
    return *LatestSettings();
}

void ApplySettings(const ManagerSettings& settings) {
    const ManagerSettings* copy;
    {
        PublishLock lock(LockMode::Exclusive);
        copy = PublishLocked(settings);
    }
    FollowOnThisThread(copy);
}

void UpdateSettings(const std::function<void(ManagerSettings&)>& change) {
    const ManagerSettings* copy;
    {
        PublishLock lock(LockMode::Exclusive);
        ManagerSettings changed = *Published().latest;
        change(changed);
        copy = PublishLocked(changed);
    }
    FollowOnThisThread(copy);
}

SettingsSnapshot::SettingsSnapshot() {
    if (!InitOnceExecuteOnce(&SnapshotSlotOnce, AllocateSnapshotSlot, nullptr, nullptr)) return;
    SnapshotChain* chain = ThreadSnapshots();
    if (!chain) {
        chain = new SnapshotChain;
        TlsSetValue(SnapshotSlot, chain);
    }
    depth_ = chain->size();
    chain->push_back(LatestSettings());
    pushed_ = true;
    JoinThreadHolds(hold_, this, [](void* owner) { CutSnapshots(static_cast<SettingsSnapshot*>(owner)->depth_); },
                    {[](uintptr_t depth, uintptr_t) { CutSnapshots(depth); }, depth_, 0});
}

SettingsSnapshot::~SettingsSnapshot() {
    if (!pushed_) return;
    LeaveThreadHolds(hold_);
    CutSnapshots(depth_);
}

void EndSettingsSnapshots() {
    if (SnapshotSlot == TLS_OUT_OF_INDEXES) return;
    delete ThreadSnapshots();
    TlsSetValue(SnapshotSlot, nullptr);
}

void ReleaseSettingsSnapshots() {
    EndSettingsSnapshots();
    if (SnapshotSlot != TLS_OUT_OF_INDEXES) TlsFree(SnapshotSlot);
    SnapshotSlot = TLS_OUT_OF_INDEXES;
    InitOnceInitialize(&SnapshotSlotOnce);  // a later snapshot takes a slot again
}
