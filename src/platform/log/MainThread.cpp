#include "platform/log/MainThread.h"

#include <atomic>

namespace engine {
namespace {
// Packed in an atomic so that any thread may ask IsCurrent while another sets it.
std::atomic<std::thread::id>& MainId() {
    static std::atomic<std::thread::id> id{};
    return id;
}
}  // namespace

void MainThread::SetCurrent() { MainId().store(std::this_thread::get_id()); }
std::thread::id MainThread::Id() { return MainId().load(); }
bool MainThread::IsCurrent() { return MainId().load() == std::this_thread::get_id(); }

}  // namespace engine
