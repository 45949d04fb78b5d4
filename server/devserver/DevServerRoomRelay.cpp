// The room relay: raised events, the event cache, and the lockstep ticks sent when due.

#include "server/devserver/DevServer.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <pthread.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/HeldAcknowledgements.h"
#include "platform/room/RoomLog.h"
#include "platform/room/UrlEscape.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"
#include "server/devserver/DevServerParts.h"

namespace devserver {

// ----- events

void DevServer::OpRaiseEvent(Connection& c, const Parameters& p) {
  ServerRoom* r = RoomOfConnection(c);
  if (!r) {
    Respond(c, Op::RaiseEvent, Err::NotAllowedInState, "not in a room");
    return;
  }
  const uint8_t* codePtr = p.Get<uint8_t>(P::Code);
  if (!codePtr) {
    Respond(c, Op::RaiseEvent, InvalidParameters, "no event code");
    return;
  }
  uint8_t code = *codePtr;
  auto caching = static_cast<room::EventCaching>(p.Get<uint8_t>(P::Cache) ? *p.Get<uint8_t>(P::Cache) : 0);
  const std::vector<int32_t>* rawTargets = p.Get<std::vector<int32_t>>(P::TargetActors);
  if (rawTargets && rawTargets->size() > settings_.maxEventTargets) {
    Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + " named " +
                               std::to_string(rawTargets->size()) + " event targets");
    Respond(c, Op::RaiseEvent, InvalidParameters,
            "more than " + std::to_string(settings_.maxEventTargets) + " target actors");
    return;
  }
  // Each target once: a repeated actor would otherwise receive the event again and again.
  std::vector<int32_t> uniqueTargets;
  if (rawTargets) {
    uniqueTargets = *rawTargets;
    std::sort(uniqueTargets.begin(), uniqueTargets.end());
    uniqueTargets.erase(std::unique(uniqueTargets.begin(), uniqueTargets.end()), uniqueTargets.end());
  }
  const std::vector<int32_t>* targets = rawTargets ? &uniqueTargets : nullptr;

  if (caching == room::EventCaching::RemoveFromRoomCache) {
    std::erase_if(r->cache, [&](const CachedEvent& e) {
      bool codeMatches = code == 0 || e.code == code;
      bool senderMatches = !targets || std::find(targets->begin(), targets->end(), e.sender) != targets->end();
      return codeMatches && senderMatches;
    });
    r->cacheBytes = 0;
    for (const CachedEvent& e : r->cache) r->cacheBytes += e.bytes;
    return;
  }
  // Event 180 is the game server's voice and codes from 200 up are the server's own.
  if (code >= Ev::FirstReserved || code == Ev::GameProtocol) {
    Respond(c, Op::RaiseEvent, InvalidParameters, "event code " + std::to_string(code) + " is reserved");
    return;
  }
  const Value* data = p.Find(P::Data);
  const std::vector<uint8_t>* bytes = data ? data->As<std::vector<uint8_t>>() : nullptr;
  std::string error;

  if (code == Ev::LockstepInput) {
    bool overflowed = false;
    if (!bytes || !r->relay.Submit(c.actorNr, *bytes, error, &overflowed)) {
      if (!bytes) error = "input records must be a byte array";
      Log(LogLevel::Warning, "devserver: input records of actor " + std::to_string(c.actorNr) + " refused: " + error);
      Respond(c, Op::RaiseEvent, InvalidParameters, error);
    } else if (overflowed) {
      // Its records no longer reach the ticks: the closed connection tells the client, whose
      // reconnection rejoins the room, announces again and catches up from the history.
      Drop(c, "its input queue overflowed");
      LeaveRoom(c, r->playerTtl != 0, false, false);  // away at once, as a lost connection is
    }
    return;
  }
  if (code == Ev::LockstepStart || code == Ev::LockstepChecksum) {
    // Both name the player they speak for in their first byte.
    int playerId = bytes && !bytes->empty() ? (*bytes)[0] : -1;
    bool computer = playerId >= kFirstComputerPlayer && playerId <= kLastComputerPlayer;
    if (playerId != c.actorNr && !(computer && r->master == c.actorNr)) {
      Respond(c, Op::RaiseEvent, Err::PropertiesRefused, "event " + std::to_string(code) + " speaks for another player");
      return;
    }
    if (code == Ev::LockstepStart) {
      std::string scene;
      if (!InputRelay::ParseStart(*bytes, playerId, scene, error)) {
        Respond(c, Op::RaiseEvent, InvalidParameters, error);
        return;
      }
      if (playerId == c.actorNr) {
        InputRelay::AnnounceResult announced =
            r->relay.Announce(c.actorNr, scene, ActiveSet(*r), clock_.NowMs(), StepMsOf(*r), AwaySet(*r));
        if (announced.repeatedAfterMs >= settings_.relayStartWaitLogMs && r->lateRepeatsLogged.insert(c.actorNr).second) {
          // A lockstep repeats its announcement only until it starts: one made anew in the scene
          // of a session its member has received for long (a level built again) gets no start.
          Log(LogLevel::Warning, "devserver: room '" + r->name + "': actor " + std::to_string(c.actorNr) +
                                     " announced the running scene '" + scene + "' again after receiving it for " +
                                     std::to_string(announced.repeatedAfterMs) + " ms (tick " +
                                     std::to_string(r->relay.nextTick()) + "): nothing is sent to it again");
        }
        if (announced.started) {
          SessionStarted(*r);
        } else {
          NoteTickDue(*r);
          ScheduleTick(*r);
          // The wait for a scene's session counts from its first announcement.
          if (r->startWaitSince == 0 && r->relay.AnnouncedAnotherScene(c.actorNr)) r->startWaitSince = clock_.NowMs();
        }
        if (announced.entered) {
          // The running value: the ms since the start tells the entering client to catch up. Only
          // that client is told: a positive value puts a lockstep into catch-up, and the players who
          // stayed would stop sending their inputs until they were within a few ticks again.
          int64_t elapsed = std::clamp<int64_t>(clock_.NowMs() - r->relay.startMs(), 1, INT32_MAX);
          Hashtable entered{{std::string("playTime"), static_cast<int32_t>(elapsed)}};
          r->props.Merge(entered);
          room::EventData changed;
          changed.code = Ev::PropertiesChanged;
          changed.parameters.Set(P::TargetActorNr, int32_t{0});
          changed.parameters.Set(P::Properties, entered);
          changed.parameters.Set(P::ActorNr, int32_t{0});
          SendEventTo(*r, {c.actorNr}, changed);
        }
        for (const auto& tick : announced.catchUp) {
          room::EventData e;
          e.code = Ev::LockstepInput;
          e.parameters.Set(P::Data, tick);
          e.parameters.Set(P::ActorNr, int32_t{0});
          Send(c, room::EncodeEvent(e));
        }
      }
    }
  }

  room::EventData event;
  event.code = code;
  if (data && !data->IsNull()) event.parameters.Set(P::Data, *data);
  event.parameters.Set(P::ActorNr, static_cast<int32_t>(c.actorNr));
  std::vector<int> receivers;
  if (targets) {
    receivers.assign(targets->begin(), targets->end());
  } else {
    uint8_t group = p.Get<uint8_t>(P::ReceiverGroup) ? *p.Get<uint8_t>(P::ReceiverGroup) : 0;
    if (group == static_cast<uint8_t>(room::ReceiverGroup::All)) {
      receivers = ActiveActors(*r);
    } else if (group == static_cast<uint8_t>(room::ReceiverGroup::MasterClient)) {
      receivers = {r->master};
    } else {
      receivers = ActiveActors(*r, c.actorNr);
    }
  }
  SendEventTo(*r, receivers, event);
  if (caching == room::EventCaching::AddToRoomCache || caching == room::EventCaching::AddToRoomCacheGlobal) {
    // Past its share the event is still relayed, only not kept for later joiners.
    const size_t encoded = room::EncodeEvent(event).size();
    if (CacheHasRoom(*r, c.actorNr, encoded)) {
      r->cache.push_back(CachedEvent{code, c.actorNr, data ? *data : Value(),
                                     caching == room::EventCaching::AddToRoomCacheGlobal, encoded});
      r->cacheBytes += encoded;
    }
  }
}

int DevServer::StepMsOf(const ServerRoom& r) const {
  if (const Value* s = r.props.Find(std::string("stepDeltaTime"))) {
    int64_t v = s->AsInteger(0);
    if (v >= 1 && v <= 1000) return static_cast<int>(v);
  }
  return settings_.defaultStepMs;
}

void DevServer::SessionStarted(ServerRoom& r) {
  GameServerHook::RoomScene scene;
  if (const Value* v = r.props.Find(std::string("sceneName")); v && v->As<std::string>()) scene.sceneName = *v->As<std::string>();
  if (const Value* v = r.props.Find(std::string("BigMapName")); v && v->As<std::string>()) {
    scene.adventureMap = !v->As<std::string>()->empty();
  }
  hook_.OnRoomSessionStarted(r.name, r.relay.sceneName(), scene);
  NoteTickDue(r);
  ScheduleTick(r);
  r.startWaitSince = 0;
  r.startWaitLogged = false;
  r.lateRepeatsLogged.clear();
  r.silentLogged = false;
  Hashtable started{{std::string("startTime"), r.relay.startMs()},
                    {std::string("playTime"), int32_t{0}},
                    {std::string("isReadyAll"), int32_t{1}},
                    {std::string("isSend"), true}};
  r.props.Merge(started);
  BroadcastRoomProperties(r, started, 0);
}

bool DevServer::CacheHasRoom(ServerRoom& r, int sender, size_t bytes) {
  size_t count = 0, senderBytes = 0;
  for (const CachedEvent& e : r.cache) {
    if (e.sender != sender) continue;
    ++count;
    senderBytes += e.bytes;
  }
  const bool fits = count < settings_.maxCachedEventsPerActor && senderBytes + bytes <= settings_.maxCachedBytesPerActor &&
                    r.cacheBytes + bytes <= settings_.maxCachedBytesPerRoom;
  if (!fits && !r.cacheFullLogged) {
    // Once per room: a hostile member would otherwise fill the log instead.
    r.cacheFullLogged = true;
    Log(LogLevel::Warning, "devserver: room '" + r.name + "': event cache full for actor " + std::to_string(sender) +
                               " (" + std::to_string(count) + " events, " + std::to_string(senderBytes) + " bytes; room " +
                               std::to_string(r.cacheBytes) + " bytes): further events are not cached");
  }
  return fits;
}

const InputRelay* DevServer::RelayOf(const std::string& roomName, const std::string& appVersion) const {
  auto it = rooms_.find(RoomKey(appVersion, roomName));
  return it == rooms_.end() ? nullptr : &it->second->relay;
}

}  // namespace devserver
