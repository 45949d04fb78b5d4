/*
 * Flies pooled number and text objects and places each one so that it stays clear of what is
 * already shown. A Fly call goes through FlyOne, which takes an object from the pool, readies its
 * record, predicts its path, raises its start by ClearStart and plays its sequence; the Fly method
 * then writes the content. The records are shared by all emitters, so one emitter can read the
 * paths of numbers flown by another. Each emitter's list holds its running sequences, and
 * completion takes the entry off and returns the object to the pool.
 */
#include "ui/hud/UIFlyObj.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/appstate/SystemStateManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"

namespace ui {
namespace {

// One record per pooled number object, made by the first emitter kind that flies it.
std::unordered_map<std::uint64_t, std::unique_ptr<UIFlyNumObjCache>>& Records() {
    // Keyed by instance id, so a pooled object that flies again finds its earlier record, with its
    // completion handler already connected.
    static std::unordered_map<std::uint64_t, std::unique_ptr<UIFlyNumObjCache>> records;
    return records;
}

// T counts only when the record is first made. A later call with another T returns the record as
// it stands, which is why the Fly methods check its dynamic type before they touch the content.
template <class T>
UIFlyNumObjCache& RecordOf(engine::GameObject& o) {
    std::unique_ptr<UIFlyNumObjCache>& slot = Records()[o.InstanceId()];
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}

// Entries whose sequence is gone are dropped in the same pass, so they do not add to FlyingCount.
void Unlink(const std::shared_ptr<FlyingList>& list, const GlideSequence* s) {
    if (!list) return;
    std::erase_if(*list, [s](const engine::Ref<GlideSequence>& r) { return r.Get() == s || !r; });
}

}  // namespace

UIFlyNumObjCache* UIFlyObj::FlyOne(bool isPosStay, const SequenceAddition& sequenceAddition) {
    // Dead references go first, or they would count towards the limit below.
    std::erase_if(*usingTextSequence_, [](const engine::Ref<GlideSequence>& r) { return !r; });
    // The new number is not in the list yet: with maxText 5, a call that finds five flying goes
    // ahead and makes six, and one that finds six is refused.
    if (FlyingCount() > maxText) return nullptr;
    auto& pool = resources::GameResourceManager::Instance();
    engine::GameObject* o = pool.LoadSyncAndInstantiate(cloneObjPathName, gameObjectType);
    if (o == nullptr) return nullptr;
    UIFlyNumObjCache& cache = GetObjCache(*o);
    // One-time setup for an object whose record has no sequence yet. Reuse skips it, so onComplete
    // is connected once and the template's place and scale are not read again.
    if (!cache.glideSequence) {
        cache.gameobject = o;
        cache.transform = o->GetComponent<engine::RectTransform>();
        if (engine::GameObject* t = pool.LoadSync(cloneObjPathName)) {
            if (auto* rt = t->GetComponent<engine::RectTransform>()) cache.templatePosition = rt->anchoredPosition;
            cache.templateScale = t->GetTransform().LocalScale();
        }
        o->SetActive(false);
        InitCache(*o, cache);
        cache.glideSequence = o->GetComponent<GlideSequence>();
        if (GlideSequence* s = cache.glideSequence.Get()) {
            // The handler outlives this flight and may serve another emitter later, so it captures
            // the shared cell and not a list. Each flight points the cell at the current emitter's
            // list before playing.
            const auto ref = cache.usingTextSequenceRef;
            engine::Ref<engine::GameObject> obj = o;
            const engine::Vector2 pos = cache.templatePosition;
            const engine::Vector3 scale = cache.templateScale;
            s->onComplete.Connect([ref, obj, s, pos, scale] {
                engine::GameObject* go = obj.Get();
                if (go == nullptr) return;
                // The object must be hidden and back at its template place and scale before it is
                // returned, since the next flight starts from whatever position it finds there.
                go->SetActive(false);
                if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->anchoredPosition = pos;
                go->GetTransform().SetLocalScale(scale);
                Unlink(*ref, s);
                *ref = nullptr;
                resources::GameResourceManager::Instance().ReturnGameObject(*go);
            });
        }
    }
    o->SetActive(true);
    // With isPosStay the number hangs beside the marker, under the marker's parent, so it is no
    // longer a child of the emitter. If the marker has no parent, it goes under the marker itself.
    if (isPosStay) {
        engine::GameObject* parent = GetGameObject().Parent();
        o->SetParent(parent != nullptr && parent->Parent() != nullptr ? parent->Parent() : parent, true);
    } else {
        o->SetParent(&GetGameObject(), false);
    }
    // The order matters: draw fixes any random part of the motion, the path is then complete, and
    // ClearStart needs that path. The start is raised before Play, so an addition that reads the
    // position while the sequence is built sees the raised one.
    if (engine::RectTransform* rt = cache.transform.Get()) {
        if (sequenceAddition.draw) sequenceAddition.draw();
        cache.path = PathOfFlight(cache.glideSequence.Get(), sequenceAddition, rt->anchoredPosition.y);
        rt->anchoredPosition.y += ClearStart(cache, cache.path);
    }
    if (GlideSequence* s = cache.glideSequence.Get()) {
        *cache.usingTextSequenceRef = usingTextSequence_;
        // A sequence takes no items once started and a play builds it afresh and starts it, so
        // the addition goes in as the play builds it.
        if (sequenceAddition && cache.transform) {
            engine::RectTransform& rect = *cache.transform;
            // The callback holds the addition by reference, so it is cleared right after Play and
            // cannot run once this call has returned.
            s->CallOnSequenceCreate([&sequenceAddition, &rect, s](engine::Sequence&) { sequenceAddition(rect, *s); });
        }
        s->Play();
        s->CallOnSequenceCreate({});
        usingTextSequence_->emplace_back(s);
    }
    return &cache;
}

namespace {

// Highest start over its template's place that a number takes to stay clear of the others.
constexpr float kHighestStart = 240.0f;
// Steps per second at which two flights are compared.
constexpr float kSamplesPerSecond = 120.0f;

float RiseOf(const FlightPath& path, float age) { return path.rise ? path.rise(age) : 0.0f; }
float SideOf(const FlightPath& path, float age) { return path.side ? path.side(age) : 0.0f; }
// How far sideways a path of unknown drift may have moved `age` seconds in.
float LooseOf(const FlightPath& path, float age) {
    // The possible drift grows evenly with age: with reach 100 and length 1.2, it is 25 at 0.3 s.
    // A path with a known side function has no such uncertainty and gives 0.
    return path.side || path.length <= 0 ? 0.0f : path.reach * std::clamp(age / path.length, 0.0f, 1.0f);
}

// A part's centre on the markers' layer: the marker's anchored place plus its parts' own, as the
// marker templates anchor every part at its parent's centre.
engine::Vector2 CentreOn(const engine::GameObject& o, const engine::GameObject* layer) {
    engine::Vector2 at{};
    for (const engine::GameObject* g = &o; g != nullptr && g != layer; g = g->Parent()) {
        if (const auto* rt = g->GetComponent<engine::RectTransform>()) {
            at.x += rt->anchoredPosition.x;
            at.y += rt->anchoredPosition.y;
        }
    }
    return at;
}

struct LineBox {
    float left, right, bottom, top;
};

// Where a label's lines are drawn in its rectangle, centred at `at`.
LineBox LineBoxOf(const engine::Text& text, engine::Vector2 at, engine::Vector2 size) {
    const engine::TextLayout layout = text.Layout();
    const float w = text.wrap ? std::min(static_cast<float>(layout.width), size.x) : static_cast<float>(layout.width);
    const float h = static_cast<float>(layout.height);
    const int a = static_cast<int>(text.alignment);
    const float left = at.x - size.x * 0.5f, bottom = at.y - size.y * 0.5f;
    const float x = a % 3 == 0 ? left : a % 3 == 1 ? left + (size.x - w) * 0.5f : left + size.x - w;
    const float y = a / 3 == 0 ? bottom + size.y - h : a / 3 == 1 ? bottom + (size.y - h) * 0.5f : bottom;
    return {x, x + w, y, y + h};
}

// Text that is blank, transparent, disabled or scaled to nothing takes no room, so numbers need
// not avoid it.
bool ShowsText(const engine::Text& text) {
    const engine::GameObject& g = text.GetGameObject();
    return text.Enabled() && text.color.a > 0.0f && text.text.find_first_not_of(" \t\r\n") != std::string::npos &&
           engine::CanvasGroup::EffectiveAlpha(g) > 0.0f && !engine::ScaledToNothing(g);
}

// The shown lines of a marker (names, speech), its flying numbers left out.
// A wrapped label draws within its rectangle: one clear of [left, right] is left out unmeasured.
void CollectLines(const engine::GameObject& g, const engine::GameObject* layer, float left, float right, std::vector<LineBox>& out) {
    // Returning here skips the whole subtree, so nothing below an inactive object or an emitter is
    // collected.
    if (!g.ActiveSelf() || !g.GetComponents<UIFlyObj>().empty()) return;
    const auto* text = g.GetComponent<engine::Text>();
    const auto* rt = g.GetComponent<engine::RectTransform>();
    if (text != nullptr && rt != nullptr) {
        const engine::Vector2 at = CentreOn(g, layer);
        const bool away = text->wrap && (at.x + rt->sizeDelta.x * 0.5f <= left || at.x - rt->sizeDelta.x * 0.5f >= right);
        if (!away && ShowsText(*text)) out.push_back(LineBoxOf(*text, at, rt->sizeDelta));
    }
    for (const engine::GameObject* child : g.Children()) CollectLines(*child, layer, left, right, out);
}

// The width a flying number's content is drawn at (its rectangle's before it has any).
float DrawnWidth(engine::GameObject& o, float fallback) {
    // Only the object and its direct children are measured. When none of them shows text, the
    // result stays 0 and the fallback is used.
    float widest = 0;
    const auto measure = [&widest](const engine::GameObject& g) {
        const auto* t = g.GetComponent<engine::Text>();
        if (t != nullptr && g.ActiveSelf() && ShowsText(*t)) widest = std::max(widest, static_cast<float>(t->Layout().width));
    };
    measure(o);
    for (const engine::GameObject* child : o.Children()) measure(*child);
    return widest > 0 ? widest : fallback;
}

// The height a flying number is drawn at: its rectangle's, or its font's line when that is taller
// (the label draws past its rectangle then). Its content may not be written yet, so any line.
float DrawnHeight(const engine::GameObject& o, float rectHeight) {
    float tallest = rectHeight;
    const auto measure = [&tallest](const engine::GameObject& g) {
        if (const auto* t = g.GetComponent<engine::Text>())
            tallest = std::max(tallest, static_cast<float>(engine::FontLibrary::Default().Measure(t->font, t->fontSize, "0", 0).height));
    };
    measure(o);
    for (const engine::GameObject* child : o.Children()) measure(*child);
    return tallest;
}

// The path of the template's own position tweens, one after another unless the sequence starts
// them together.
FlightPath TemplatePath(GlideSequence& glide, float startY) {
    struct Leg {
        float begin, length, rise;
        engine::Ease ease;
    };
    std::vector<Leg> legs;
    float next = 0, length = 0;
    for (const auto& r : glide.animations()) {
        const engine::TweenAnimation* a = r.Get();
        if (a == nullptr) continue;
        // With autoAppend, a tween begins where the previous one ended, plus its own delay. Delay
        // 0.1 and duration 0.4, followed by delay 0 and duration 0.3, begin at 0.1 and 0.5 and
        // give a length of 0.8. Without it both count from 0, and the length is 0.5.
        const float begin = (glide.autoAppend ? next : 0.0f) + a->delay;
        // Legs hold rises over the start: a relative end value already is one, while an absolute
        // end of 50 from a startY of 20 becomes 30.
        if (a->kind == engine::TweenAnimation::Kind::AnchorPos)
            legs.push_back({begin, a->duration, a->isRelative ? a->endValueV2.y : a->endValueV2.y - startY, a->ease});
        next = begin + a->duration;
        length = std::max(length, next);
    }
    FlightPath path;
    path.length = length;
    if (!legs.empty()) {
        path.rise = [legs](float age) {
            float rise = 0;
            for (const Leg& l : legs) {
                // A leg without duration jumps to its end at its begin time, which also avoids
                // dividing by zero.
                const float k = l.length > 0 ? std::clamp((age - l.begin) / l.length, 0.0f, 1.0f) : (age >= l.begin ? 1.0f : 0.0f);
                rise += l.rise * engine::Evaluate(l.ease, k);
            }
            return rise;
        };
    }
    return path;
}

}  // namespace

FlightPath UIFlyObj::PathOfFlight(GlideSequence* glide, const SequenceAddition& addition, float startY) {
    FlightPath own = glide != nullptr ? TemplatePath(*glide, startY) : FlightPath{};
    if (!addition.path.rise) return own;
    // The addition's tweens set the position outright after the template's own, unless the
    // sequence makes every tween a step from the value before.
    FlightPath path = addition.path;
    // The number stays in the air until the longer of the two motions is over, so later flights
    // must reckon with it until then.
    path.length = std::max(path.length, own.length);
    // In a relative sequence both motions add up: a template rise of 20 and an addition's 35 lift
    // the number by 55.
    if (glide != nullptr && glide->setRelative && own.rise) {
        path.rise = [a = addition.path.rise, b = own.rise](float age) { return a(age) + b(age); };
    }
    return path;
}

// Returns a start offset between 0 and kHighestStart. It collects the offsets at which this number
// would meet a flying number or a shown line, then takes the lowest one outside them all. It runs
// before the new sequence joins the emitter's list, and it compares predicted paths, so a number's
// record must hold its path by the time its sequence is listed.
float UIFlyObj::ClearStart(const UIFlyNumObjCache& number, const FlightPath& path) const {
    const engine::GameObject* marker = GetGameObject().Parent();
    const engine::RectTransform* rect = number.transform.Get();
    if (marker == nullptr || rect == nullptr) return 0.0f;
    const engine::GameObject* layer = marker->Parent();
    const engine::Vector2 emitter = CentreOn(GetGameObject(), layer);
    const float x0 = emitter.x + rect->anchoredPosition.x;
    const float y0 = emitter.y + rect->anchoredPosition.y;
    const engine::GameObject* self = number.gameobject.Get();
    const float h = self != nullptr ? DrawnHeight(*self, rect->sizeDelta.y) : rect->sizeDelta.y;
    const float halfWidth = rect->sizeDelta.x * 0.5f;
    const float length = std::max(path.length, 0.0f);
    const int steps = static_cast<int>(std::ceil(length * kSamplesPerSecond));
    // With n at 0 the one sample is at time 0, so a path without length is still tested at its
    // start.
    const auto sample = [](float span, int k, int n) { return n > 0 ? span * static_cast<float>(k) / static_cast<float>(n) : 0.0f; };
    // Starts (over the template's place) that would meet something: open intervals.
    std::vector<std::pair<float, float>> numbers, lines;
    // Without a layer only the emitter's own marker is searched.
    const auto markers = layer != nullptr ? layer->Children() : std::vector<engine::GameObject*>{const_cast<engine::GameObject*>(marker)};
    for (const engine::GameObject* m : markers) {
        for (const engine::GameObject* child : m->Children()) {
            for (const UIFlyObj* e : child->GetComponents<UIFlyObj>()) {
                for (const engine::Ref<GlideSequence>& ref : *e->usingTextSequence_) {
                    GlideSequence* s = ref.Get();
                    if (s == nullptr) continue;
                    engine::GameObject& o = s->GetGameObject();
                    const auto it = Records().find(o.InstanceId());
                    const auto* rt = o.GetComponent<engine::RectTransform>();
                    // An object without a record has no known path to compare, and the number
                    // being placed must not avoid itself.
                    if (it == Records().end() || rt == nullptr || &o == self) continue;
                    const FlightPath& other = it->second->path;
                    const float age = s->sequence() ? s->sequence()->Position() : 0.0f;
                    // The two are compared only while both fly. If the other lasts 1.0 s and is
                    // 0.5 s in, and the new one lasts longer, that is 0.5 s: 60 steps, or 61
                    // samples.
                    const float together = std::min(std::max(other.length - age, 0.0f), length);
                    const engine::Vector2 at = CentreOn(o, layer);
                    // A number draws within its rectangle's width: one that far away is not measured.
                    if (std::abs(at.x - x0) >= rt->sizeDelta.x * 0.5f + halfWidth + other.reach + path.reach) continue;
                    const float wide = DrawnWidth(o, rt->sizeDelta.x) * 0.5f + halfWidth;
                    const float apart = (DrawnHeight(o, rt->sizeDelta.y) + h) * 0.5f;
                    // The other's current position already includes its rise and drift so far.
                    // Both are subtracted below, so that adding the predicted values for a later
                    // moment does not count them twice.
                    const float now = RiseOf(other, age);
                    const float nowSide = SideOf(other, age);
                    const int n = static_cast<int>(std::ceil(together * kSamplesPerSecond));
                    for (int k = 0; k <= n; ++k) {
                        const float t = sample(together, k, n);
                        // Only where the two can meet sideways at that moment.
                        const float xo = at.x - nowSide + SideOf(other, age + t);
                        const float xn = x0 + SideOf(path, t);
                        // Only the drift still to come is uncertain for the other number, while
                        // for the new one it is all the drift up to t.
                        const float loose = LooseOf(other, age + t) - LooseOf(other, age) + LooseOf(path, t);
                        if (std::abs(xo - xn) >= wide + loose) continue;
                        const float gap = at.y + RiseOf(other, age + t) - now - (y0 + RiseOf(path, t));
                        // The centres must be at least `apart` from each other. If the other is 10
                        // higher at this moment and apart is 20, starts between -10 and 30
                        // collide, and 30 is the first clear one above.
                        numbers.emplace_back(gap - apart, gap + apart);
                    }
                }
            }
        }
        std::vector<LineBox> boxes;
        CollectLines(*m, layer, x0 - halfWidth - path.reach, x0 + halfWidth + path.reach, boxes);
        for (const LineBox& b : boxes) {
            // The lowest and highest the number is while it is under or over the line.
            bool meets = false;
            float lowest = 0, highest = 0;
            for (int k = 0; k <= steps; ++k) {
                const float t = sample(length, k, steps);
                const float x = x0 + SideOf(path, t);
                const float loose = LooseOf(path, t);
                // Edges that just touch count as clear, in keeping with the open intervals.
                if (b.right <= x - halfWidth - loose || b.left >= x + halfWidth + loose) continue;
                const float r = RiseOf(path, t);
                lowest = meets ? std::min(lowest, r) : r;
                highest = meets ? std::max(highest, r) : r;
                meets = true;
            }
            // The line is taken as still, so one interval covers the whole flight. For a line from
            // 130 to 150, y0 100, h 20 and a rise between 0 and 35, it is (-15, 60): from 60 up,
            // the number stays above the line even at its lowest.
            if (meets) lines.emplace_back(b.bottom - (y0 + highest + h * 0.5f), b.top - (y0 + lowest - h * 0.5f));
        }
    }
    const auto lowestClear = [](std::vector<std::pair<float, float>> taken) {
        // Sorted by lower end, one pass is enough. For (-10, 30), (20, 50) and (80, 110), start
        // goes from 0 to 30 to 50 and stops, as 80 leaves the place at 50 free. An interval wholly
        // below 0 changes nothing.
        std::sort(taken.begin(), taken.end());
        float start = 0;
        for (const auto& [from, to] : taken) {
            if (from >= start) break;
            start = std::max(start, to);
        }
        return start;
    };
    std::vector<std::pair<float, float>> all = numbers;
    all.insert(all.end(), lines.begin(), lines.end());
    const float clear = lowestClear(std::move(all));
    if (clear <= kHighestStart) return clear;
    // No room under the cap: clear of the other numbers at least.
    return std::min(lowestClear(std::move(numbers)), kHighestStart);
}

// Must stay in step with the vertical tweens that BeHurtMotion inserts, because placement relies
// on this prediction. At 0.2 s the rise is 8.75 (a quarter of 35), at 0.55 s and again at 0.95 s
// it is 52.5, and from 1.2 s on it stays at 35.
float BeHurtRise(float age) {
    if (age <= 0.0f) return 0.0f;
    if (age < 0.4f) return 35.0f * engine::Evaluate(engine::Ease::InQuad, age / 0.4f);
    if (age < 0.7f) return 35.0f + 35.0f * (age - 0.4f) / 0.3f;
    if (age < 1.2f) return 70.0f - 35.0f * (age - 0.7f) / 0.5f;
    return 35.0f;
}

// The path, draw and add share one drawn value through the pointer, so the predicted drift and the
// played one agree. Once drawn it is kept, so a motion used again would repeat the same drift.
SequenceAddition BeHurtMotion() {
    // The sideways drift, drawn once the flight is taken (before its start is placed).
    const auto drawn = std::make_shared<std::optional<float>>();
    const auto draw = [drawn] {
        if (!*drawn) *drawn = static_cast<float>(engine::Random::Engine().Range(-100, 100));
    };
    SequenceAddition motion;
    motion.draw = draw;
    // Until the value is drawn, side gives 0. The reach of 100 bounds every possible drift;
    // ClearStart uses it to rule out numbers and lines too far away to matter.
    motion.path = {BeHurtRise, [drawn](float age) { return drawn->value_or(0.0f) * std::clamp(age / 1.2f, 0.0f, 1.0f); }, 1.2f, 100.0f};
    motion.add = [drawn, draw](engine::RectTransform& rect, GlideSequence& glide) {
        const std::shared_ptr<engine::Sequence>& sequence = glide.sequence();
        if (!sequence) return;
        const engine::Vector2 at = rect.anchoredPosition;
        // Does nothing if FlyOne has already drawn; otherwise it ensures there is a value to read
        // on the next line.
        draw();
        const float drift = **drawn;
        // A relative sequence makes every end a step from the value before.
        const bool relative = sequence->IsRelative();
        // The tweens keep a Ref, not the plain reference, and test it at each access, as the
        // object may be gone before they end.
        engine::Ref<engine::RectTransform> r(&rect);
        const auto alive = [r] { return static_cast<bool>(r); };
        const auto axis = [r, alive](bool vertical, float end, float length, engine::Ease ease) {
            auto t = engine::Tweens::To<float>([r, vertical] { return r ? (vertical ? r->anchoredPosition.y : r->anchoredPosition.x) : 0.0f; },
                                               [r, vertical](const float& v) {
                                                   if (!r) return;
                                                   (vertical ? r.Get()->anchoredPosition.y : r.Get()->anchoredPosition.x) = v;
                                               },
                                               end, length, alive);
            t->SetEase(ease);
            return t;
        };
        // From a start of 10 the absolute ends are 45, 80 and 45. The relative steps of 35, 35 and
        // -35 lead to the same heights. Times and ends must match BeHurtRise.
        sequence->Insert(0.0f, axis(true, relative ? 35.0f : at.y + 35.0f, 0.4f, engine::Ease::InQuad));
        sequence->Insert(0.4f, axis(true, relative ? 35.0f : at.y + 70.0f, 0.3f, engine::Ease::Linear));
        sequence->Insert(0.7f, axis(true, relative ? -35.0f : at.y + 35.0f, 0.5f, engine::Ease::Linear));
        sequence->Insert(0.0f, axis(false, relative ? drift : at.x + drift, 1.2f, engine::Ease::Linear));
    };
    return motion;
}

const engine::GameObject* UIFlyObj::EmitterOf(const engine::GameObject& object) {
    // The search begins at the parent, so an emitter on the object itself does not count, and the
    // nearest one above wins.
    for (const engine::GameObject* g = &object; g->Parent() != nullptr; g = g->Parent()) {
        if (!g->Parent()->GetComponents<UIFlyObj>().empty()) return g->Parent();
    }
    return nullptr;
}

void UIFlyObj::ResetObj() {
    // Each completion takes its entry off the list, so walk a copy from the last.
    const FlyingList flying = *usingTextSequence_;
    for (auto it = flying.rbegin(); it != flying.rend(); ++it) {
        if (GlideSequence* s = it->Get()) s->KillSequnce(true);
    }
    // Clears whatever the completions did not remove, such as entries whose sequence no longer
    // exists.
    usingTextSequence_->clear();
}

void UIFlyObj::OnDestroy() {
    // The list is emptied before the sequences are killed, and the loop walks a copy. Unlike
    // ResetObj, this ends the flights without completing them, so the objects are destroyed here.
    const FlyingList flying = *usingTextSequence_;
    usingTextSequence_->clear();
    const bool canDestroy = core::SystemStateManager::Instance().canCreateOnDestroy();
    for (const auto& r : flying) {
        GlideSequence* s = r.Get();
        if (s == nullptr) continue;
        s->KillSequnce(false);
        // A number already being destroyed, for instance along with its parent, must not be
        // destroyed a second time.
        if (canDestroy && !s->GetGameObject().IsDestroying()) {
            resources::GameResourceManager::Instance().DestroyGameObject(s->GetGameObject());
        }
    }
    engine::Behaviour::OnDestroy();
}

UIFlyNumObjCache& UIFlyNum::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyNumObjCache>(o); }
UIFlyNumObjCache& UIFlyDamgeNormalNum::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyDamgeNormalNumObjCache>(o); }
UIFlyNumObjCache& UIFlyDamgeCritNum::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyDamgeCritNumObjCache>(o); }
UIFlyNumObjCache& UIFlyText::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyTextObjCache>(o); }

void UIFlyText::InitCache(engine::GameObject& o, UIFlyNumObjCache& cache) {
    // The cast fails when another kind of emitter made the record, and there is then no text field
    // to fill.
    if (auto* t = dynamic_cast<UIFlyTextObjCache*>(&cache)) t->text = o.GetComponent<engine::Text>();
}

namespace {
// Gives null when the object is gone or has too few children; SetTextOf accepts that null, so
// callers need no check of their own.
engine::GameObject* ChildAt(UIFlyNumObjCache& c, std::size_t i) {
    engine::GameObject* o = c.gameobject.Get();
    return o != nullptr && o->ChildCount() > i ? &o->Child(i) : nullptr;
}
void SetTextOf(engine::GameObject* o, const std::string& s) {
    if (auto* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr) t->text = s;
}
}  // namespace

// The first child of a number template is its label, the second (damage) the dodge marker.
UIFlyNumObjCache* UIFlyNum::Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    // The exact type is compared, so records of the derived kinds fail the test too. Their content
    // is left alone, though the number still flies and is returned.
    if (c != nullptr && typeid(*c) == typeid(UIFlyNumObjCache)) SetTextOf(ChildAt(*c, 0), std::to_string(num));
    return c;
}

UIFlyNumObjCache* UIFlyDamgeNormalNum::Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    if (c == nullptr || typeid(*c) != typeid(UIFlyDamgeNormalNumObjCache)) return c;
    engine::GameObject* digits = ChildAt(*c, 0);
    engine::GameObject* dodge = ChildAt(*c, 1);
    // kDodge is the lowest int and serves as a marker, not an amount. Both children are switched
    // on every flight, because a reused object still has the state of its last one.
    const bool isDodge = num == kDodge;
    if (!isDodge) SetTextOf(digits, std::to_string(num));
    if (digits != nullptr) digits->SetActive(!isDodge);
    if (dodge != nullptr) dodge->SetActive(isDodge);
    return c;
}

UIFlyNumObjCache* UIFlyDamgeCritNum::Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    if (c == nullptr || typeid(*c) != typeid(UIFlyDamgeCritNumObjCache)) return c;
    engine::GameObject* digits = ChildAt(*c, 0);
    // An amount of 120 is written as "+120".
    SetTextOf(digits, "+" + std::to_string(num));
    if (digits != nullptr) digits->SetActive(true);
    return c;
}

UIFlyNumObjCache* UIFlyText::FlyText(const std::string& str, bool isPosStay, const std::function<void(engine::Text&)>& textInit,
                                     const SequenceAddition& sequenceAddition) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    auto* t = dynamic_cast<UIFlyTextObjCache*>(c);
    // A refused flight arrives here as null and is returned as null. A record without a text is
    // returned too, so a non-null result does not prove that str was written.
    if (t == nullptr || !t->text) return c;
    t->text->text = str;
    // Runs after the string is set, so textInit can restyle or even replace it.
    if (textInit) textInit(*t->text);
    return c;
}

}  // namespace ui
