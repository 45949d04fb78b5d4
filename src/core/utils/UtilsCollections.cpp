/*
 * Hands work to the main thread, answers questions about the player and the device through hooks,
 * times stretches of code and accesses bytes by checked index. Two pieces of state outlive a call:
 * the queue pointer, atomic because workers read it, and the stopwatch table, which has no lock.
 * Helpers that cannot do without their hook throw std::logic_error while it is unset.
 */
#include "core/utils/UtilsCollections.h"

#include <atomic>
#include <chrono>
#include <map>

#include "core/utils/UtilsHooks.h"
#include "platform/engine/Logger.h"
#include "platform/engine/MainThreadQueue.h"

namespace core::Utils {
namespace {
std::atomic<engine::MainThreadQueue*> g_mainQueue{nullptr};

// The index only rises, so a stopped watch's key is not handed out again.
struct StopWatches {
    std::map<int, std::chrono::steady_clock::time_point> running;
    int stopWatchIndex = 0;
};
StopWatches& Watches() {
    static StopWatches w;
    return w;
}

void CheckIndex(std::size_t size, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= size) {
        throw std::out_of_range("Index was outside the bounds of the array.");
    }
}
}  // namespace

void SetMainThreadQueue(engine::MainThreadQueue* queue) { g_mainQueue.store(queue); }

// On the main thread the action has finished when this returns, and its exceptions reach the
// caller. From a worker it may still be waiting in the queue, so whatever it captures has to live
// until it runs.
void AutoExecuteInMainThread(std::function<void()> action) {
    if (engine::MainThread::IsCurrent()) {
        action();
        return;
    }
    // One load into a local, so the null test and the later use see the same pointer even if the
    // setter runs in between.
    engine::MainThreadQueue* queue = g_mainQueue.load();
    if (!queue) {
        // The World is made on the main thread before any worker exists, so reading it is safe.
        engine::World* world = engine::World::TryCurrent();
        if (!world) throw std::logic_error("AutoExecuteInMainThread: no main-thread queue (no World, none set)");
        queue = &world->MainQueue();
    }
    queue->Post(std::move(action));
}

void SmallestAndActiveID(const std::function<void()>& action) { action(); }

std::string GetHolderCharacterName(int holderIndex) {
    if (!UtilsHooks::HolderCharacterName) {
        throw std::logic_error("GetHolderCharacterName: the match manager is not connected (UtilsHooks::HolderCharacterName)");
    }
    return UtilsHooks::HolderCharacterName(holderIndex);
}

bool IsPad(std::string_view deviceModel) {
    std::size_t b = 0;
    std::size_t e = deviceModel.size();
    while (b < e && std::isspace(static_cast<unsigned char>(deviceModel[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(deviceModel[e - 1]))) --e;
    std::string model(deviceModel.substr(b, e - b));
    for (char& c : model) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (model.size() < 3) return false;
    if (model.starts_with("iph")) return false;
    return model.starts_with("ipa");
}

bool IsPad() { return IsPad(UtilsHooks::DeviceModel ? UtilsHooks::DeviceModel() : std::string()); }

bool PayDeviceCheck() {
    if (!UtilsHooks::RegisterDeviceType) {
        throw std::logic_error("PayDeviceCheck: the account store is not connected (UtilsHooks::RegisterDeviceType)");
    }
    // The Android hook is optional but the account hook is not: with the latter unset this throws
    // even on Android.
    const bool android = UtilsHooks::IsAndroid && UtilsHooks::IsAndroid();
    return UtilsHooks::RegisterDeviceType() != 1 || android;
}

int StartStopWatch() {
    StopWatches& w = Watches();
    const int key = w.stopWatchIndex++;
    w.running[key] = std::chrono::steady_clock::now();
    return key;
}

void StopStopWatch(int key) {
    StopWatches& w = Watches();
    auto it = w.running.find(key);
    if (it == w.running.end()) {
        throw std::out_of_range("The given key '" + std::to_string(key) + "' was not present in the dictionary.");
    }
    // Whole milliseconds, cut and not rounded: 1.9 ms is logged as 1.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - it->second);
    w.running.erase(it);
    engine::Logger::Info(std::to_string(ms.count()));
}

int ReadByteArray(std::span<const std::uint8_t> array, int index) {
    CheckIndex(array.size(), index);
    return array[static_cast<std::size_t>(index)];
}

void WriteByteArray(std::span<std::uint8_t> array, int index, int v) {
    CheckIndex(array.size(), index);
    // Keeps the low eight bits: 256 is stored as 0 and -1 as 255.
    array[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(v);
}

int ByteArrayLength(std::span<const std::uint8_t> array) { return static_cast<int>(array.size()); }

}  // namespace core::Utils
