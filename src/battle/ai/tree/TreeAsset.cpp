/*
 * Reads behaviour trees from JSON text or binary tables into a Behavior's BehaviorSource, writes
 * the binary form, and keeps ready-made copies for quick reuse. TreeAsset::Read picks the loader;
 * both loaders create tasks by class name and let VisitFields pull the values through a
 * FieldVisitor. References between tasks wait in PendingRefs until every task exists. The writer
 * and the stock use the same VisitFields declarations, so a task must visit its fields in a steady
 * order. Stock has to run before ReadFromStock can hand out a tree.
 */
#include "battle/ai/tree/TreeAsset.h"

#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "battle/ai/tree/Behavior.h"
#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/Composites.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "battle/ai/tree/TreeStock.h"
#include "platform/log/Logger.h"

namespace battle::ai {

// ---------------------------------------------------------------- versions and keys

namespace {

// The next dotted part of a version as a number, taken off the front of `v` with its dot; false
// when the part is not a number. `more`: a dot followed it.
bool TakeVersionPart(std::string_view& v, int& n, bool& more) {
    const auto dot = v.find('.');
    const std::string_view part = v.substr(0, dot);
    n = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The number must fill the whole part, so "5b" and an empty part are refused. On failure v is
    // left as it was; on success "1.5.9" gives 1 and leaves "5.9".
    if (part.empty() || ec != std::errc() || p != part.data() + part.size()) return false;
    more = dot != std::string_view::npos;
    v = more ? v.substr(dot + 1) : std::string_view();
    return true;
}

// Starting with more set makes the empty text fail, and "1." fails as well because its dot
// promises a part that is empty.
bool ValidVersion(std::string_view v) {
    int n = 0;
    bool more = true;
    while (more) {
        if (!TakeVersionPart(v, n, more)) return false;
    }
    return true;
}

}  // namespace

// Read part by part without a list: a tree's enabling compares its version every time.
std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
    // Both texts are checked in full first, so the loop below can ignore the results of
    // TakeVersionPart.
    if (!ValidVersion(a) || !ValidVersion(b)) return std::nullopt;
    bool moreA = true;
    bool moreB = true;
    while (moreA || moreB) {
        // A version that has run out of parts counts as 0 from there on, so "1.5" equals "1.5.0".
        // Parts compare as numbers: "1.5.9" is below "1.5.11", which a text comparison would get
        // wrong.
        int x = 0;
        int y = 0;
        if (moreA) TakeVersionPart(a, x, moreA);
        if (moreB) TakeVersionPart(b, y, moreB);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// A version that cannot be read fails each comparison, which leaves the three key flags off and
// the stride at 20. For "1.5.10" namedKeys and digestHash are on, fastHash is off and a curve key
// takes 20 bytes.
VersionFlags VersionFlags::From(std::string_view version) {
    VersionFlags f;
    auto atLeast = [&](std::string_view v) {
        auto c = CompareVersions(version, v);
        return c && *c >= 0;
    };
    f.namedKeys = atLeast("1.5.7");
    f.digestHash = f.namedKeys && atLeast("1.5.9");
    f.fastHash = f.digestHash && atLeast("1.5.11");
    f.curveKeyStride = atLeast("1.5.12") ? 16 : 20;
    return f;
}

// Unsigned arithmetic wraps at 32 bits, and the stored keys depend on that. "ab" gives 23*31+97 =
// 810, then 810*31+98 = 25208. Empty text gives 0, not the starting 23.
std::uint32_t FastHash(std::u16string_view text) {
    if (text.empty()) return 0;
    std::uint32_t h = 23;
    for (char16_t c : text) h = h * 31U + static_cast<std::uint32_t>(c);
    return h;
}

std::uint32_t FastHashUtf8(std::string_view utf8) {
    // Field and type names are ASCII identifiers; other text goes through UTF-16 units.
    std::u16string units;
    // Each pass decodes one character. A lead byte with too few bytes after it falls through to a
    // shorter form, and at last to a single unit, so the reads stay inside the text.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        std::size_t len = 1;
        if (c >= 0xF0 && i + 3 < utf8.size() + 0) {
            cp = ((c & 0x07U) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3FU) << 12) |
                 ((static_cast<unsigned char>(utf8[i + 2]) & 0x3FU) << 6) | (static_cast<unsigned char>(utf8[i + 3]) & 0x3FU);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            cp = ((c & 0x0FU) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3FU) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3FU);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1FU) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU);
            len = 2;
        }
        // Characters above 0xFFFF take two UTF-16 units. 0x1F600 leaves 0xF600 after the
        // subtraction and becomes 0xD83D, 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return FastHash(units);
}

// Takes the first four bytes of the SHA-1 digest, lowest byte first. Building the number by shifts
// gives the same key whatever the byte order of the machine. Empty text gives 0, as in FastHash.
std::uint32_t DigestHash(std::string_view utf8) {
    if (utf8.empty()) return 0;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), digest);
    return static_cast<std::uint32_t>(digest[0]) | (static_cast<std::uint32_t>(digest[1]) << 8) |
           (static_cast<std::uint32_t>(digest[2]) << 16) | (static_cast<std::uint32_t>(digest[3]) << 24);
}

// The three parts are added with 32-bit wraparound and the sum is stored as signed. The prefix is
// 0 for an object's own fields; for list elements and the fields of an inspected task it derives
// from the owning field's key, which keeps equal names in different places apart.
std::int32_t FieldKey(const VersionFlags& flags, std::string_view typeName, std::string_view fieldName,
                      std::int32_t prefix) {
    // LoadBinary refuses such versions before it reads a field. WriteBinary does not, so an old
    // version given to it throws from here to its caller.
    if (!flags.digestHash) throw std::invalid_argument("tree data older than 1.5.9 uses hashed field keys, which are not supported");
    auto h = [&](std::string_view s) { return flags.fastHash ? FastHashUtf8(s) : DigestHash(s); };
    return static_cast<std::int32_t>(h(typeName) + h(fieldName) + static_cast<std::uint32_t>(prefix));
}

namespace {

// References recorded while reading, resolved once every task exists.
struct PendingRefs {
    // The list pointer aims at a field inside a task. Tasks live on the heap behind unique
    // pointers, so the field keeps its address while the task is handed from owner to owner, but
    // the task must still exist when Resolve runs.
    struct Ref {
        std::vector<Task*>* list;
        std::vector<int> keys;  // ids (JSON) or task indexes (binary)
        TaskFits fits;
    };
    std::vector<Ref> refs;
    // Each list is emptied first, so whatever the constructor put there is replaced. Keys that
    // find no task, or one the field does not accept, are dropped, and the others keep their
    // order.
    void Resolve(const std::function<Task*(int)>& find) {
        for (Ref& r : refs) {
            r.list->clear();
            for (int k : r.keys) {
                Task* t = find(k);
                if (t && (!r.fits || r.fits(*t))) r.list->push_back(t);
            }
        }
        refs.clear();
    }
};

constexpr const char* kUnknownComment = "Unknown Task. Right click and Replace to locate new task.";

// Always returns a task. The placeholder kind follows hasChildren, since only the parent kind can
// take the children read later.
std::unique_ptr<Task> CreateTask(const std::string& type, bool hasChildren, std::vector<std::string>& warnings, int id) {
    std::unique_ptr<Task> task = TaskRegistry::Instance().Create(type);
    if (!task) {
        if (hasChildren) task = std::make_unique<UnknownParentTask>();
        else task = std::make_unique<UnknownTask>();
        task->nodeData.comment = kUnknownComment;
        warnings.push_back("unknown task type \"" + type + "\" (id " + std::to_string(id) + ") replaced by a placeholder");
    }
    // Set on placeholders too, so that WriteBinary writes the class name the asset gave and not
    // that of the placeholder.
    task->typeName = type;
    return task;
}

// Must run after the friendly name is read. "Wait" becomes "Unknown Wait"; a name that already has
// the mark, as from a tree saved after an earlier load, is left alone.
void MarkUnknown(Task& task) {
    if (dynamic_cast<UnknownTask*>(&task) || dynamic_cast<UnknownParentTask*>(&task)) {
        if (task.friendlyName.find("Unknown ") == std::string::npos) task.friendlyName = "Unknown " + task.friendlyName;
    }
}

// ---------------------------------------------------------------- JSON form

class JsonFieldReader final : public FieldVisitor {
public:
    // Keeps references only, so it lives no longer than the JSON object it reads. A field whose
    // member is absent or of the wrong kind mostly keeps the value its constructor gave it; a
    // value that is present but unusable goes to errors.
    JsonFieldReader(const JsonValue& object, PendingRefs& refs, Behavior& behavior, std::vector<std::string>& warnings)
        : object_(object), refs_(refs), behavior_(behavior), warnings_(warnings) {}
    void TaskRefList(const char* arrayTypeName, const char*, const char* name, std::vector<Task*>& value,
                     TaskFits fits) override {
        const JsonValue* v = Find(arrayTypeName, name);
        if (!v || !v->Array()) return;
        // Recorded even for an empty array, so that Resolve clears the field. Entries that are not
        // numbers are skipped.
        PendingRefs::Ref ref{&value, {}, fits};
        for (const auto& e : *v->Array()) {
            if (auto n = e.Number()) ref.keys.push_back(static_cast<int>(*n));
        }
        refs_.refs.push_back(std::move(ref));
    }
    void TaskRef(const char* typeName, const char* name, std::vector<Task*>& value, TaskFits fits) override {
        const JsonValue* v = Find(typeName, name);
        if (!v || !v->Number()) return;
        refs_.refs.push_back(PendingRefs::Ref{&value, {static_cast<int>(*v->Number())}, fits});
    }
    void Curve(const char* name, AnimationCurve& value) override {
        const JsonValue* v = Find("AnimationCurve", name);
        if (!v || !v->Object()) return;
        // Starts from a blank curve, so keys set by the constructor do not mix with those from the
        // asset.
        value = AnimationCurve{};
        if (const JsonValue* keys = v->Find("Keys"); keys && keys->Array()) {
            for (const auto& k : *keys->Array()) {
                const JsonArray* a = k.Array();
                // A key is an array of time, value, in tangent and out tangent. Another length is
                // an error that makes the whole task fail, while an element that is not a number
                // counts as 0.
                if (!a || a->size() != 4) {
                    errors.push_back(std::string("curve ") + name + " has a key that is not four numbers");
                    return;
                }
                auto f = [&](std::size_t i) { return static_cast<float>((*a)[i].Number().value_or(0.0)); };
                value.keys.push_back({f(0), f(1), f(2), f(3)});
            }
        }
        if (const JsonValue* w = v->Find("PreWrapMode"); w && w->Number()) value.preWrapMode = static_cast<int>(*w->Number());
        if (const JsonValue* w = v->Find("PostWrapMode"); w && w->Number()) value.postWrapMode = static_cast<int>(*w->Number());
    }
    // The task's class name and its fields sit together in the field's own JSON object, so that
    // object serves as the source of the nested reader.
    void InspectedTask(const char* typeName, const char* name, std::unique_ptr<Task>& value) override {
        const JsonValue* v = Find(typeName, name);
        if (!v || !v->Object()) return;
        const JsonValue* type = v->Find("Type");
        if (!type || !type->String()) return;
        auto task = TaskRegistry::Instance().Create(*type->String());
        if (!task) {
            // An unknown class is only a warning and leaves the field as it was; the owning task
            // still loads.
            warnings_.push_back("unknown inspected task type \"" + *type->String() + "\" in field " + name);
            return;
        }
        task->owner = &behavior_;
        // Shares refs_, so references inside the inspected task are resolved together with those
        // of the tree.
        JsonFieldReader nested(*v, refs_, behavior_, warnings_);
        task->VisitFields(nested);
        // Without this copy an error inside the inspected task would be lost with the nested
        // reader.
        for (auto& e : nested.errors) errors.push_back(e);
        value = std::move(task);
    }
    void Int(const char* name, int& value) override {
        // Number() takes either stored form, and the cast cuts toward zero: 2.7 gives 2.
        if (const JsonValue* v = Find("Int32", name); v && v->Number()) value = static_cast<int>(*v->Number());
    }
    void Bool(const char* name, bool& value) override {
        if (auto* b = Find("Boolean", name); b && b->Bool()) value = *b->Bool();
    }
    void Float(const char* name, float& value) override {
        if (const JsonValue* v = Find("Single", name); v && v->Number()) value = static_cast<float>(*v->Number());
    }
    void String(const char* name, std::string& value) override {
        if (auto* s = Find("String", name); s && s->String()) value = *s->String();
    }
    // The field stores the position in members, so the second name gives 1. A missing member keeps
    // the old value, but a name not in the list is an error.
    void Enum(const char* typeName, const char* name, int& value, std::span<const char* const> members) override {
        const JsonValue* v = Find(typeName, name);
        if (!v || !v->String()) return;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (*v->String() == members[i]) {
                value = static_cast<int>(i);
                return;
            }
        }
        errors.push_back(std::string("unknown ") + typeName + " member \"" + *v->String() + "\" in field " + name);
    }
    void StringArray(const char* name, std::vector<std::string>& value) override {
        const JsonValue* v = Find("String[]", name);
        if (!v || !v->Array()) return;
        value.clear();
        value.reserve(v->Array()->size());
        // An element that is not a string becomes an empty one, which keeps the later elements at
        // their positions.
        for (const auto& e : *v->Array()) value.push_back(e.String() ? *e.String() : std::string());
    }
    void IntArray(const char* name, std::vector<int>& value) override {
        const JsonValue* v = Find("Int32[]", name);
        if (!v || !v->Array()) return;
        value.clear();
        value.reserve(v->Array()->size());
        for (const auto& e : *v->Array()) value.push_back(static_cast<int>(e.Number().value_or(0.0)));
    }
    // Differs from IntArray only in the type part of the key.
    void IntList(const char* name, std::vector<int>& value) override {
        const JsonValue* v = Find("List`1", name);
        if (!v || !v->Array()) return;
        value.clear();
        value.reserve(v->Array()->size());
        for (const auto& e : *v->Array()) value.push_back(static_cast<int>(e.Number().value_or(0.0)));
    }
    void EnumList(const char* typeName, const char* name, std::vector<int>& value,
                  std::span<const char* const> members) override {
        const JsonValue* v = Find("List`1", name);
        if (!v || !v->Array()) return;
        value.clear();
        for (const auto& e : *v->Array()) {
            const std::string* member = e.String();
            // An element that is not a string is treated as not found and ends in the same error
            // as an unknown name.
            auto it = member ? std::find_if(members.begin(), members.end(), [&](const char* m) { return *member == m; })
                             : members.end();
            if (it == members.end()) {
                errors.push_back(std::string("unknown ") + typeName + " member in list " + name);
                return;
            }
            value.push_back(static_cast<int>(it - members.begin()));
        }
    }
    // Gathered over all fields of a task; JsonTaskReader::Read rejects the task if there is any
    // and reports the first.
    std::vector<std::string> errors;

private:
    // The member keyed by the type's name followed by the field's, matched in its two parts so
    // that a tree's reading makes no key text.
    const JsonValue* Find(std::string_view type, std::string_view name) const {
        const JsonObject* members = object_.Object();
        if (!members) return nullptr;
        for (const auto& [key, value] : *members) {
            const std::string_view k = key;
            // The length test rules out keys with extra text between the two parts: type "Int32"
            // and name "count" match "Int32count" but not "Int32Maxcount".
            if (k.size() == type.size() + name.size() && k.starts_with(type) && k.ends_with(name)) return &value;
        }
        return nullptr;
    }
    const JsonValue& object_;
    PendingRefs& refs_;
    Behavior& behavior_;
    std::vector<std::string>& warnings_;
};

// Returns false when there is no type name, and LoadJson then leaves the variable out without
// failing the tree.
bool ReadJsonVariable(const JsonValue& obj, SharedVariable& out) {
    auto str = [&](const char* key) -> std::string {
        const JsonValue* v = obj.Find(key);
        return v && v->String() ? *v->String() : std::string();
    };
    auto flag = [&](const char* key) {
        const JsonValue* v = obj.Find(key);
        return v && v->Bool() && *v->Bool();
    };
    out.typeName = str("Type");
    if (out.typeName.empty()) return false;
    out.name = str("Name");
    out.isShared = flag("IsShared");
    out.isGlobal = flag("IsGlobal");
    out.networkSync = flag("NetworkSync");
    if (!out.isGlobal) out.propertyMapping = str("PropertyMapping");
    // The value's key is its type name followed by "mValue". The first one present with a fitting
    // kind wins, and with none of them out.value stays as it was.
    if (const JsonValue* v = obj.Find("Int32mValue"); v && v->Number()) out.value = static_cast<int>(*v->Number());
    else if (const JsonValue* f = obj.Find("SinglemValue"); f && f->Number()) out.value = static_cast<float>(*f->Number());
    else if (const JsonValue* b = obj.Find("BooleanmValue"); b && b->Bool()) out.value = *b->Bool();
    else if (const JsonValue* s = obj.Find("StringmValue"); s && s->String()) out.value = *s->String();
    return true;
}

// One reader serves the entry, root and detached tasks of a document, so that ids and references
// reach across all three.
struct JsonTaskReader {
    Behavior& behavior;
    std::vector<std::string>& warnings;
    std::string error;
    PendingRefs refs;
    std::map<int, Task*> byId;

    // Reads a task and then its children, depth first. Null means failure with error set, and
    // whatever was built below is freed with its owner.
    std::unique_ptr<Task> Read(const JsonValue& obj) {
        if (!obj.Object()) {
            error = "a task is not an object";
            return nullptr;
        }
        const JsonValue* type = obj.Find("Type");
        const JsonValue* idValue = obj.Find("ID");
        // A task without an id gets -1.
        const int id = idValue && idValue->Number() ? static_cast<int>(*idValue->Number()) : -1;
        if (!type || !type->String()) {
            error = "task (id " + std::to_string(id) + ") has no \"Type\"";
            return nullptr;
        }
        // The mere presence of this member picks the placeholder kind for an unknown class.
        const JsonValue* children = obj.Find("Children");
        auto task = CreateTask(*type->String(), children != nullptr, warnings, id);
        if (auto* unknown = dynamic_cast<UnknownTask*>(task.get())) unknown->jsonText = JsonSerialize(obj);
        task->owner = &behavior;
        task->id = id;
        if (const JsonValue* n = obj.Find("Name"); n && n->String()) task->friendlyName = *n->String();
        if (const JsonValue* i = obj.Find("Instant"); i && i->Bool()) task->instant = *i->Bool();
        if (const JsonValue* d = obj.Find("Disabled"); d && d->Bool()) task->disabled = *d->Bool();
        if (const JsonValue* nd = obj.Find("NodeData"); nd && nd->Object()) {
            // Read after "Name", so the name in the node data wins when both are there.
            if (const JsonValue* f = nd->Find("FriendlyName"); f && f->String()) task->friendlyName = *f->String();
            if (const JsonValue* c = nd->Find("Comment"); c && c->String()) task->nodeData.comment = *c->String();
            if (const JsonValue* b = nd->Find("IsBreakpoint"); b && b->Bool()) task->nodeData.isBreakpoint = *b->Bool();
            if (const JsonValue* b = nd->Find("Collapsed"); b && b->Bool()) task->nodeData.collapsed = *b->Bool();
            if (const JsonValue* c = nd->Find("ColorIndex"); c && c->Number()) task->nodeData.colorIndex = static_cast<int>(*c->Number());
        }
        MarkUnknown(*task);
        // emplace does not overwrite, so with a repeated id the first task read is the one
        // references find.
        byId.emplace(id, task.get());
        JsonFieldReader fields(obj, refs, behavior, warnings);
        task->VisitFields(fields);
        if (!fields.errors.empty()) {
            error = "task " + *type->String() + " (id " + std::to_string(id) + "): " + fields.errors.front();
            return nullptr;
        }
        if (children) {
            // Guards the cast below, which is only valid for a ParentTask.
            if (!task->IsParent() || !children->Array()) {
                error = "task " + *type->String() + " (id " + std::to_string(id) + ") cannot have children";
                return nullptr;
            }
            auto* parent = static_cast<ParentTask*>(task.get());
            for (const auto& c : *children->Array()) {
                auto child = Read(c);
                // The nested call has already set error.
                if (!child) return nullptr;
                parent->children.push_back(std::move(child));
            }
        }
        return task;
    }
};

// Empties the source first, then reads variables, entry, root and detached tasks. A missing entry
// or root is no error and leaves that place empty.
bool LoadJson(const JsonValue& doc, const TaskSerializationData& data, Behavior& behavior, std::vector<std::string>& warnings,
              std::string& error) {
    BehaviorSource& source = behavior.mBehaviorSource;
    source.Clear();
    if (!doc.Object()) {
        error = "Failed to deserialize";
        return false;
    }
    // The readers look members up by the text of type and field name, which needs 1.5.7 or later.
    // The binary form needs 1.5.9.
    if (!VersionFlags::From(data.Version).namedKeys) {
        error = "tree data of version " + data.Version + " uses hashed field keys, which are not supported";
        return false;
    }
    if (const JsonValue* vars = doc.Find("Variables"); vars && vars->Array()) {
        for (const auto& v : *vars->Array()) {
            SharedVariable variable;
            if (ReadJsonVariable(v, variable)) source.variables.push_back(std::move(variable));
        }
    }
    JsonTaskReader reader{behavior, warnings, {}, {}, {}};
    if (const JsonValue* entry = doc.Find("EntryTask")) {
        source.entryTask = reader.Read(*entry);
        if (!source.entryTask) {
            error = reader.error;
            return false;
        }
    }
    if (const JsonValue* root = doc.Find("RootTask")) {
        source.rootTask = reader.Read(*root);
        if (!source.rootTask) {
            error = reader.error;
            source.Clear();
            return false;
        }
    }
    if (const JsonValue* detached = doc.Find("DetachedTasks"); detached && detached->Array()) {
        for (const auto& d : *detached->Array()) {
            auto task = reader.Read(d);
            if (!task) {
                error = reader.error;
                source.Clear();
                return false;
            }
            source.detachedTasks.push_back(std::move(task));
        }
    }
    // Runs last because a task may refer to one read later, for instance from the root's subtree
    // to a detached task.
    reader.refs.Resolve([&](int id) {
        auto it = reader.byId.find(id);
        return it == reader.byId.end() ? nullptr : it->second;
    });
    return true;
}

// ---------------------------------------------------------------- binary form

struct BinaryInput {
    // The readers do not return failures. They write them to error, and LoadBinary looks at it
    // after each variable and each task.
    const TaskSerializationData& data;
    VersionFlags flags;
    std::string error;

    [[nodiscard]] int Entries() const { return static_cast<int>(data.fieldNameHash.size()); }

    // The bytes of a slot, or nullopt (with error) when the slot lies outside the data.
    std::optional<std::span<const std::uint8_t>> Slot(int slot) {
        const int slots = static_cast<int>(data.dataPosition.size());
        if (slot < 0 || slot >= slots) {
            error = "data slot " + std::to_string(slot) + " is outside the " + std::to_string(slots) + " slots";
            return std::nullopt;
        }
        // A slot reaches to the start of the next one, and the last slot to the end of the bytes.
        // With positions 0, 4, 9 and 12 bytes, slot 1 holds bytes 4 to 8 and slot 2 bytes 9 to 11.
        const int begin = data.dataPosition[static_cast<std::size_t>(slot)];
        const int end = slot + 1 < slots ? data.dataPosition[static_cast<std::size_t>(slot + 1)]
                                         : static_cast<int>(data.byteData.size());
        // Falling positions would give a negative length. An empty slot is allowed and stands, for
        // example, for an empty string.
        if (begin < 0 || end < begin || end > static_cast<int>(data.byteData.size())) {
            error = "data slot " + std::to_string(slot) + " runs past the end of the byte data (truncated)";
            return std::nullopt;
        }
        return std::span<const std::uint8_t>(data.byteData.data() + begin, static_cast<std::size_t>(end - begin));
    }
};

// Entry keys of one object's range: key -> slot, the first entry of a key winning.
using KeyMap = std::vector<std::pair<std::int32_t, int>>;

// Covers entries from begin up to but not including end. It indexes both tables without a check,
// so LoadBinary has to compare their lengths and check the ranges first.
KeyMap MapRange(const TaskSerializationData& d, int begin, int end) {
    KeyMap map;
    for (int e = begin; e < end; ++e) {
        const std::int32_t key = d.fieldNameHash[static_cast<std::size_t>(e)];
        if (std::none_of(map.begin(), map.end(), [&](const auto& p) { return p.first == key; })) {
            map.emplace_back(key, d.fieldStartIndex[static_cast<std::size_t>(e)]);
        }
    }
    return map;
}

class BinaryFieldReader final : public FieldVisitor {
public:
    // The prefix goes into every key this reader looks up. Without refs, as for variables,
    // references are not recorded. The map is held by reference and must outlive the reader.
    BinaryFieldReader(BinaryInput& in, const KeyMap& map, std::int32_t prefix, PendingRefs* refs = nullptr,
                      Behavior* behavior = nullptr)
        : in_(in), map_(map), prefix_(prefix), refs_(refs), behavior_(behavior) {}

    void TaskRefList(const char* arrayTypeName, const char* elementTypeName, const char* name, std::vector<Task*>& value,
                     TaskFits fits) override {
        std::vector<int> indexes;
        ReadList(elementTypeName, name, indexes, {}, arrayTypeName);
        // An absent or empty list records nothing, so the field keeps its value.
        if (refs_ && !indexes.empty()) refs_->refs.push_back({&value, std::move(indexes), fits});
    }
    // n keys of 16 bytes (20 before 1.5.12, the last 4 skipped), then the two wrap modes.
    void Curve(const char* name, AnimationCurve& value) override {
        auto bytes = Bytes("AnimationCurve", name, prefix_, 4);
        if (!bytes) return;
        std::int32_t count = 0;
        std::memcpy(&count, bytes->data(), 4);
        const auto stride = static_cast<std::size_t>(in_.flags.curveKeyStride);
        // The count is tested for negative values first, as the cast would turn them into huge
        // ones. Two keys need 4+2*16+8 = 44 bytes, or 52 with a stride of 20.
        if (count < 0 || bytes->size() < 4 + static_cast<std::size_t>(count) * stride + 8) {
            Fail(std::string("curve ") + name + " with " + std::to_string(count) + " keys does not fit its " +
                 std::to_string(bytes->size()) + " bytes (truncated)");
            return;
        }
        value = AnimationCurve{};
        const std::uint8_t* p = bytes->data() + 4;
        for (int i = 0; i < count; ++i, p += stride) {
            AnimationCurve::Keyframe k;
            std::memcpy(&k.time, p, 4);
            std::memcpy(&k.value, p + 4, 4);
            std::memcpy(&k.inTangent, p + 8, 4);
            std::memcpy(&k.outTangent, p + 12, 4);
            value.keys.push_back(k);
        }
        // The loop has moved p past the last key, which is where the wrap modes start.
        std::memcpy(&value.preWrapMode, p, 4);
        std::memcpy(&value.postWrapMode, p + 4, 4);
    }
    void InspectedTask(const char* typeName, const char* name, std::unique_ptr<Task>& value) override {
        const std::int32_t key = Key(typeName, name, prefix_);
        const int slot = SlotOf(key);
        if (slot < 0) return;
        auto bytes = in_.Slot(slot);
        if (!bytes || bytes->empty()) return;
        // The slot's bytes are the class name itself, without a terminator.
        auto task = TaskRegistry::Instance().Create(std::string(bytes->begin(), bytes->end()));
        if (!task) return;
        task->owner = behavior_;
        // The inspected task's fields lie among the owner's entries. Using the field's key as
        // prefix keeps them apart from the owner's fields and from other inspected tasks.
        BinaryFieldReader nested(in_, map_, key, refs_, behavior_);
        task->VisitFields(nested);
        value = std::move(task);
    }

    void Int(const char* name, int& value) override { ReadInt("Int32", name, prefix_, value); }
    void Bool(const char* name, bool& value) override {
        if (auto bytes = Bytes("Boolean", name, prefix_, 1)) value = (*bytes)[0] != 0;
    }
    void Float(const char* name, float& value) override {
        if (auto bytes = Bytes("Single", name, prefix_, 4)) std::memcpy(&value, bytes->data(), 4);
    }
    void String(const char* name, std::string& value) override {
        // No minimum length is asked for, so an empty slot sets the text to empty.
        if (auto bytes = Bytes("String", name, prefix_, 0)) value.assign(bytes->begin(), bytes->end());
    }
    void Enum(const char* typeName, const char* name, int& value, std::span<const char* const> members) override {
        // Read into a copy, so that a number out of range leaves the field unchanged.
        int n = value;
        if (!ReadInt(typeName, name, prefix_, n)) return;
        if (n < 0 || n >= static_cast<int>(members.size())) {
            Fail(std::string(typeName) + " value " + std::to_string(n) + " of field " + name + " is out of range");
            return;
        }
        value = n;
    }
    void IntList(const char* name, std::vector<int>& value) override { ReadList("Int32", name, value, {}); }
    void EnumList(const char* typeName, const char* name, std::vector<int>& value,
                  std::span<const char* const> members) override {
        ReadList(typeName, name, value, members);
    }
    // Arrays are laid out as lists under their array type.
    void IntArray(const char* name, std::vector<int>& value) override { ReadList("Int32", name, value, {}, "Int32[]"); }
    void StringArray(const char* name, std::vector<std::string>& value) override {
        const std::int32_t key = Key("String[]", name, prefix_);
        int count = 0;
        if (!ReadKey(key, count, name)) return;
        // Each element has an entry of its own, so a count above the number of entries is corrupt.
        // Testing this before the resize keeps a bad count from asking for a huge allocation.
        if (count < 0 || count > in_.Entries()) {
            Fail(std::string("array ") + name + " has a bad element count " + std::to_string(count));
            return;
        }
        value.assign(static_cast<std::size_t>(count), std::string());
        for (int i = 0; i < count; ++i) {
            // An element is named by its index, under the array's key divided by its position
            // counted from 1 and cut toward zero. With key 1000, elements 0, 1 and 2 use 1000, 500
            // and 333. BinaryWriter must compute the same.
            const std::int32_t elementPrefix = in_.flags.namedKeys ? key / (i + 1) : key;
            // An element without an entry stays empty.
            if (auto bytes = Bytes("String", std::to_string(i).c_str(), elementPrefix, 0)) {
                value[static_cast<std::size_t>(i)].assign(bytes->begin(), bytes->end());
            }
        }
    }
    // One task index under the field's type.
    void TaskRef(const char* typeName, const char* name, std::vector<Task*>& value, TaskFits fits) override {
        int index = -1;
        // ReadInt returns true only after it has written index, so the -1 is not recorded.
        if (ReadInt(typeName, name, prefix_, index) && refs_) refs_->refs.push_back({&value, {index}, fits});
    }
    // Lets ReadBinaryVariable find out which type a value was stored under before it reads it.
    [[nodiscard]] bool Has(const char* type, const char* name) const { return SlotOf(Key(type, name, prefix_)) >= 0; }

private:
    [[nodiscard]] std::int32_t Key(const char* type, const char* name, std::int32_t prefix) const {
        return FieldKey(in_.flags, type, name, prefix);
    }
    // Returns -1 for an absent key. That is no error; the callers then leave the field as it is.
    [[nodiscard]] int SlotOf(std::int32_t key) const {
        for (const auto& [k, slot] : map_) {
            if (k == key) return slot;
        }
        return -1;
    }
    // Keeps an earlier message, since later failures are often only consequences of the first.
    void Fail(std::string message) {
        if (in_.error.empty()) in_.error = std::move(message);
    }
    // An empty result means either an absent field, with no error, or damaged data, with error
    // set. The readers skip the field in both cases, and LoadBinary tells them apart.
    std::optional<std::span<const std::uint8_t>> Bytes(const char* type, const char* name, std::int32_t prefix,
                                                       std::size_t need) {
        const int slot = SlotOf(Key(type, name, prefix));
        if (slot < 0) return std::nullopt;
        auto bytes = in_.Slot(slot);
        if (!bytes) return std::nullopt;
        if (bytes->size() < need) {
            Fail(std::string("field ") + name + " has " + std::to_string(bytes->size()) + " of " + std::to_string(need) +
                 " bytes (truncated)");
            return std::nullopt;
        }
        return bytes;
    }
    bool ReadKey(std::int32_t key, int& value, const char* name) {
        const int slot = SlotOf(key);
        if (slot < 0) return false;
        auto bytes = in_.Slot(slot);
        if (!bytes) return false;
        if (bytes->size() < 4) {
            Fail(std::string("field ") + name + " has " + std::to_string(bytes->size()) + " of 4 bytes (truncated)");
            return false;
        }
        std::int32_t v = 0;
        // Copied bytewise because a slot may start at any offset, not only at a multiple of 4.
        std::memcpy(&v, bytes->data(), 4);
        value = v;
        return true;
    }
    bool ReadInt(const char* type, const char* name, std::int32_t prefix, int& value) {
        return ReadKey(Key(type, name, prefix), value, name);
    }
    // A 4-byte count in the list's own slot, then one entry per element; enumeration elements
    // (members not empty) must name a member.
    void ReadList(const char* elementType, const char* name, std::vector<int>& value, std::span<const char* const> members,
                  const char* listType = "List`1") {
        const std::int32_t key = Key(listType, name, prefix_);
        int count = 0;
        if (!ReadKey(key, count, name)) return;
        if (count < 0 || count > in_.Entries()) {
            Fail(std::string("list ") + name + " has a bad element count " + std::to_string(count));
            return;
        }
        // Filled with zeros first, so an element without an entry counts as 0.
        value.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            const std::int32_t elementPrefix = in_.flags.namedKeys ? key / (i + 1) : key;
            int& element = value[static_cast<std::size_t>(i)];
            ReadInt(elementType, std::to_string(i).c_str(), elementPrefix, element);
            // Plain integers pass an empty members list and are not range checked.
            if (!members.empty() && (element < 0 || element >= static_cast<int>(members.size()))) {
                Fail(std::string(elementType) + " value " + std::to_string(element) + " in list " + name + " is out of range");
                return;
            }
        }
    }

    BinaryInput& in_;
    const KeyMap& map_;
    std::int32_t prefix_;
    PendingRefs* refs_;
    Behavior* behavior_;
};

// The type is read first, because a variable without one is left out. The value's type is then
// found by testing which key exists.
bool ReadBinaryVariable(BinaryInput& in, const KeyMap& map, SharedVariable& out) {
    BinaryFieldReader r(in, map, 0);
    r.String("Type", out.typeName);
    if (out.typeName.empty()) return false;
    r.String("Name", out.name);
    r.Bool("IsShared", out.isShared);
    r.Bool("IsGlobal", out.isGlobal);
    r.Bool("NetworkSync", out.networkSync);
    if (!out.isGlobal) r.String("PropertyMapping", out.propertyMapping);
    if (r.Has("Int32", "mValue")) {
        // Read into a local, as the visitor needs a plain int while out.value can hold several
        // types.
        int v = 0;
        r.Int("mValue", v);
        out.value = v;
    } else if (r.Has("Single", "mValue")) {
        float v = 0;
        r.Float("mValue", v);
        out.value = v;
    } else if (r.Has("Boolean", "mValue")) {
        bool v = false;
        r.Bool("mValue", v);
        out.value = v;
    } else if (r.Has("String", "mValue")) {
        std::string v;
        r.String("mValue", v);
        out.value = v;
    }
    return true;
}

// Starts may not fall and must lie between 0 and entries; equal neighbours mean an object without
// entries. With 10 entries, 0, 4, 4, 10 passes and 0, 5, 3 fails at entry 2. Since last begins at
// 0, negative starts fail too.
bool CheckRanges(const std::vector<int>& starts, int entries, const char* what, std::string& error) {
    int last = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] < last || starts[i] > entries) {
            error = std::string(what) + " start index " + std::to_string(starts[i]) + " of entry " + std::to_string(i) +
                    " is outside the " + std::to_string(entries) + " field entries (truncated or corrupt data)";
            return false;
        }
        last = starts[i];
    }
    return true;
}

// Checks the tables, then reads variables and tasks in table order, then builds the hierarchy and
// resolves the references. The tasks stay in a flat list until the parent indexes have been
// checked.
bool LoadBinary(const TaskSerializationData& d, Behavior& behavior, std::vector<std::string>& warnings, std::string& error) {
    BehaviorSource& source = behavior.mBehaviorSource;
    source.Clear();
    if (d.byteData.empty() && d.types.empty()) {
        error = "the tree has neither JSON text nor binary data";
        return false;
    }
    BinaryInput in{d, VersionFlags::From(d.Version), {}};
    // Compared with "0" only to learn whether the version can be read at all, which gives a
    // clearer message than the check for old versions below.
    if (!CompareVersions(d.Version, "0")) {
        error = "tree data has no dotted version (\"" + d.Version + "\")";
        return false;
    }
    if (!in.flags.digestHash) {
        error = "tree data of version " + d.Version + " uses hashed field keys, which are not supported";
        return false;
    }
    const int entries = in.Entries();
    if (static_cast<int>(d.fieldStartIndex.size()) != entries) {
        error = "field entry tables differ in length (truncated or corrupt data)";
        return false;
    }
    if (d.startIndex.size() != d.types.size()) {
        error = "task start index count does not match task list count";
        return false;
    }
    if (!CheckRanges(d.variableStartIndex, entries, "variable", error) || !CheckRanges(d.startIndex, entries, "task", error)) {
        return false;
    }
    // The variables' entries come before those of the tasks, so the last variable ends where the
    // first task starts, or at the end of the table when there are no tasks.
    const int taskEntriesBegin = d.startIndex.empty() ? entries : d.startIndex.front();

    for (std::size_t v = 0; v < d.variableStartIndex.size(); ++v) {
        const int end = v + 1 < d.variableStartIndex.size() ? d.variableStartIndex[v + 1] : taskEntriesBegin;
        // If the first task starts before the last variable does, max makes the range empty
        // instead of reversed.
        const KeyMap map = MapRange(d, d.variableStartIndex[v], std::max(end, d.variableStartIndex[v]));
        SharedVariable variable;
        if (ReadBinaryVariable(in, map, variable)) source.variables.push_back(std::move(variable));
        if (!in.error.empty()) {
            error = "variable " + std::to_string(v) + ": " + in.error;
            return false;
        }
    }

    const int n = static_cast<int>(d.types.size());
    PendingRefs refs;
    std::vector<Task*> byIndex;
    std::vector<std::unique_ptr<Task>> tasks;
    tasks.reserve(d.types.size());
    for (int i = 0; i < n; ++i) {
        const int begin = d.startIndex[static_cast<std::size_t>(i)];
        const int end = i + 1 < n ? d.startIndex[static_cast<std::size_t>(i + 1)] : entries;
        const KeyMap map = MapRange(d, begin, end);
        // Task 0 is left out because a parent index of 0 marks the root and does not attach a
        // child to the entry task.
        const bool hasChildren = std::find(d.parentIndex.begin(), d.parentIndex.end(), i) != d.parentIndex.end() && i != 0;
        BinaryFieldReader r(in, map, 0, &refs, &behavior);
        int id = -1;
        // Read before the task is created so that a warning about an unknown class can name the
        // id.
        r.Int("ID", id);
        auto task = CreateTask(d.types[static_cast<std::size_t>(i)], hasChildren, warnings, id);
        task->owner = &behavior;
        task->id = id;
        r.String("FriendlyName", task->friendlyName);
        r.Bool("IsInstant", task->instant);
        r.Bool("Disabled", task->disabled);
        r.String("NodeDataComment", task->nodeData.comment);
        r.Bool("NodeDataIsBreakpoint", task->nodeData.isBreakpoint);
        r.Bool("NodeDataCollapsed", task->nodeData.collapsed);
        r.Int("NodeDataColorIndex", task->nodeData.colorIndex);
        // Follows the read of the friendly name, which would otherwise overwrite the mark.
        MarkUnknown(*task);
        task->VisitFields(r);
        if (!in.error.empty()) {
            error = "task " + std::to_string(i) + " (" + task->typeName + "): " + in.error;
            return false;
        }
        byIndex.push_back(task.get());
        tasks.push_back(std::move(task));
    }

    if (static_cast<int>(d.parentIndex.size()) != n) {
        error = "Deserialization Error: parent index count does not match task list count";
        return false;
    }
    // Parents are written before their children, so a parent index must point backwards.
    for (int i = 0; i < n; ++i) {
        const int p = d.parentIndex[static_cast<std::size_t>(i)];
        // -1 means no parent and 0 means below the entry task; any other parent must come earlier,
        // so task 3 may name 1 or 2 but not itself or 4. Task 0 can therefore only have -1. This
        // also rules out cycles.
        if (p < -1 || p >= n || (p > 0 && p >= i) || (p == 0 && i == 0)) {
            error = "task " + std::to_string(i) + " (" + d.types[static_cast<std::size_t>(i)] + ") has a bad parent index " +
                    std::to_string(p);
            return false;
        }
    }
    // Place from the last task back: when task i is reached all its children (later tasks) are
    // collected, so it is complete before it moves into its own parent.
    std::vector<std::vector<std::unique_ptr<Task>>> childrenOf(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        auto& task = tasks[static_cast<std::size_t>(i)];
        auto& kids = childrenOf[static_cast<std::size_t>(i)];
        if (task && !kids.empty()) {
            auto* parent = static_cast<ParentTask*>(task.get());
            // The children were collected from the last to the first, so they are taken in
            // reverse. If tasks 2 and 3 belong to task 1, the list holds 3, 2 and the parent
            // receives 2, 3.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) parent->children.push_back(std::move(*it));
            kids.clear();
        }
        const int p = d.parentIndex[static_cast<std::size_t>(i)];
        // Tasks with parent -1 or 0 stay in the flat list for the last pass, which puts them into
        // the source.
        if (p <= 0 || !task) continue;
        // The parent is still in the flat list, because its index is lower and its turn to move
        // comes later.
        if (!tasks[static_cast<std::size_t>(p)]->IsParent()) {
            warnings.push_back("task " + std::to_string(i) + " names task " + std::to_string(p) +
                               ", which is not a parent task, as its parent; it is left out");
            task.reset();
            continue;
        }
        childrenOf[static_cast<std::size_t>(p)].push_back(std::move(task));
    }
    bool entrySeen = false;
    for (int i = 0; i < n; ++i) {
        const int p = d.parentIndex[static_cast<std::size_t>(i)];
        auto& task = tasks[static_cast<std::size_t>(i)];
        if (!task) continue;
        if (p == -1) {
            // Task 0 always has parent -1, so it is the entry task, and any later task with -1 is
            // detached.
            if (!entrySeen) {
                source.entryTask = std::move(task);
                entrySeen = true;
            } else {
                source.detachedTasks.push_back(std::move(task));
            }
        } else if (p == 0) {
            // The first task under the entry becomes the root; further ones are kept as detached
            // tasks.
            if (!source.rootTask) source.rootTask = std::move(task);
            else source.detachedTasks.push_back(std::move(task));
        }
    }
    // In this form the keys are task indexes. One outside the table gives null, which Resolve
    // drops.
    refs.Resolve([&](int index) { return index >= 0 && index < n ? byIndex[static_cast<std::size_t>(index)] : nullptr; });
    return true;
}

// ---------------------------------------------------------------- binary writer

class BinaryWriter final : public FieldVisitor {
public:
    // The counterpart of BinaryFieldReader: each method must build the same key and byte layout as
    // the reader's method of that name, or the field will not be found.
    BinaryWriter(TaskSerializationData& d, VersionFlags flags) : d_(d), flags_(flags) {}
    // Callers set this to 0 before each variable or task; InspectedTask changes it for the time of
    // its nested visit.
    std::int32_t prefix = 0;
    // Must be filled before the first task is written, since a reference may point to a task
    // written later.
    std::map<const Task*, int> indexOf;  // every task's position in the written task list

    void TaskRefList(const char* arrayTypeName, const char* elementTypeName, const char* name, std::vector<Task*>& value,
                     TaskFits) override {
        std::vector<int> indexes;
        for (Task* t : value) {
            // Tasks without an index are left out. The list itself is written even when it ends up
            // empty.
            auto it = indexOf.find(t);
            if (it != indexOf.end()) indexes.push_back(it->second);
        }
        PutList(elementTypeName, name, indexes, arrayTypeName);
    }
    void Curve(const char* name, AnimationCurve& value) override {
        const auto stride = static_cast<std::size_t>(flags_.curveKeyStride);
        // Filled with zeros, so with a stride of 20 the last 4 bytes of each key are 0 and need no
        // write of their own.
        std::vector<std::uint8_t> bytes(4 + value.keys.size() * stride + 8, 0);
        const auto count = static_cast<std::int32_t>(value.keys.size());
        std::memcpy(bytes.data(), &count, 4);
        std::uint8_t* p = bytes.data() + 4;
        for (const auto& k : value.keys) {
            std::memcpy(p, &k.time, 4);
            std::memcpy(p + 4, &k.value, 4);
            std::memcpy(p + 8, &k.inTangent, 4);
            std::memcpy(p + 12, &k.outTangent, 4);
            p += stride;
        }
        std::memcpy(p, &value.preWrapMode, 4);
        std::memcpy(p + 4, &value.postWrapMode, 4);
        Put("AnimationCurve", name, prefix, bytes);
    }
    void InspectedTask(const char* typeName, const char* name, std::unique_ptr<Task>& value) override {
        // Without an entry the reader finds no key and leaves its field alone.
        if (!value) return;
        const std::int32_t key = FieldKey(flags_, typeName, name, prefix);
        // The class name is the content of the entry, and its key becomes the prefix of the nested
        // fields.
        PutRaw(key, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(value->typeName.data()),
                                                  value->typeName.size()));
        const std::int32_t saved = prefix;
        prefix = key;
        value->VisitFields(*this);
        // Put back so that the fields visited after this one are keyed under their own owner
        // again.
        prefix = saved;
    }

    void Int(const char* name, int& value) override { PutInt("Int32", name, prefix, value); }
    void Bool(const char* name, bool& value) override {
        const auto b = static_cast<std::uint8_t>(value ? 1 : 0);
        Put("Boolean", name, prefix, std::span<const std::uint8_t>(&b, 1));
    }
    void Float(const char* name, float& value) override {
        std::uint8_t b[4];
        std::memcpy(b, &value, 4);
        Put("Single", name, prefix, b);
    }
    void String(const char* name, std::string& value) override {
        Put("String", name, prefix,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
    }
    void Enum(const char* typeName, const char* name, int& value, std::span<const char* const>) override {
        PutInt(typeName, name, prefix, value);
    }
    void IntList(const char* name, std::vector<int>& value) override { PutList("Int32", name, value); }
    void EnumList(const char* typeName, const char* name, std::vector<int>& value, std::span<const char* const>) override {
        PutList(typeName, name, value);
    }
    void IntArray(const char* name, std::vector<int>& value) override { PutList("Int32", name, value, "Int32[]"); }
    void StringArray(const char* name, std::vector<std::string>& value) override {
        const std::int32_t key = FieldKey(flags_, "String[]", name, prefix);
        PutKey(key, static_cast<int>(value.size()));
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The same division as in the reader's StringArray; the two must change together.
            const std::int32_t elementPrefix = flags_.namedKeys ? key / static_cast<std::int32_t>(i + 1) : key;
            Put("String", std::to_string(i).c_str(), elementPrefix,
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(value[i].data()), value[i].size()));
        }
    }
    void TaskRef(const char* typeName, const char* name, std::vector<Task*>& value, TaskFits) override {
        // Neither an empty reference nor one to an unnumbered task gets an entry, so on reading
        // the field stays as constructed.
        if (value.empty()) return;
        auto it = indexOf.find(value.front());
        if (it != indexOf.end()) PutInt(typeName, name, prefix, it->second);
    }
    void PutList(const char* elementType, const char* name, const std::vector<int>& value, const char* listType = "List`1") {
        const std::int32_t key = FieldKey(flags_, listType, name, prefix);
        PutKey(key, static_cast<int>(value.size()));
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Elements are keyed as BinaryFieldReader::ReadList looks them up: by index, under the
            // list's key divided by the position counted from 1.
            const std::int32_t elementPrefix = flags_.namedKeys ? key / static_cast<std::int32_t>(i + 1) : key;
            PutInt(elementType, std::to_string(i).c_str(), elementPrefix, value[i]);
        }
    }
    void PutString(const char* name, const std::string& value) {
        // The visitor methods take a changeable reference, so a constant text has to be copied
        // first.
        std::string copy = value;
        String(name, copy);
    }

private:
    void PutKey(std::int32_t key, int value) {
        std::uint8_t b[4];
        std::memcpy(b, &value, 4);
        PutRaw(key, b);
    }
    void PutInt(const char* type, const char* name, std::int32_t p, int value) { PutKey(FieldKey(flags_, type, name, p), value); }
    void Put(const char* type, const char* name, std::int32_t p, std::span<const std::uint8_t> bytes) {
        PutRaw(FieldKey(flags_, type, name, p), bytes);
    }
    // Adds one entry with one slot. Both numbers are taken before the tables grow, so they name
    // the new slot and its first byte: after a first entry of 4 bytes, the second gets slot 1 at
    // position 4.
    void PutRaw(std::int32_t key, std::span<const std::uint8_t> bytes) {
        d_.fieldNameHash.push_back(key);
        d_.fieldStartIndex.push_back(static_cast<int>(d_.dataPosition.size()));
        d_.dataPosition.push_back(static_cast<int>(d_.byteData.size()));
        d_.byteData.insert(d_.byteData.end(), bytes.begin(), bytes.end());
    }

    TaskSerializationData& d_;
    VersionFlags flags_;
};

// Writes a task and then its children, depth first. That order must match the numbering in
// WriteBinary, or the written references would point to other tasks.
void WriteTask(TaskSerializationData& d, BinaryWriter& w, Task& task, int parent) {
    d.types.push_back(task.typeName);
    d.parentIndex.push_back(parent);
    // Taken before the first entry is written, as this is where the task's range starts.
    d.startIndex.push_back(static_cast<int>(d.fieldNameHash.size()));
    const int index = static_cast<int>(d.types.size()) - 1;
    w.prefix = 0;
    w.Int("ID", task.id);
    w.PutString("FriendlyName", task.friendlyName);
    w.Bool("IsInstant", task.instant);
    // Written only when set; a new task is enabled by default, so a missing entry reads the same.
    if (task.disabled) w.Bool("Disabled", task.disabled);
    w.PutString("NodeDataComment", task.nodeData.comment);
    w.Bool("NodeDataIsBreakpoint", task.nodeData.isBreakpoint);
    w.Bool("NodeDataCollapsed", task.nodeData.collapsed);
    w.Int("NodeDataColorIndex", task.nodeData.colorIndex);
    task.VisitFields(w);
    if (task.IsParent()) {
        for (auto& child : static_cast<ParentTask&>(task).children) WriteTask(d, w, *child, index);
    }
}

}  // namespace

// Lays out the variables first and then the tasks, as LoadBinary expects. The caller gets
// std::invalid_argument for a version below 1.5.9.
TaskSerializationData WriteBinary(const Behavior& behavior, const std::string& version) {
    TaskSerializationData d;
    d.Version = version;
    const VersionFlags flags = VersionFlags::From(version);
    BinaryWriter w(d, flags);
    const BehaviorSource& source = behavior.mBehaviorSource;
    for (const auto& v : source.variables) {
        d.variableStartIndex.push_back(static_cast<int>(d.fieldNameHash.size()));
        // The behavior is constant here and the visitor wants changeable values, so it works on a
        // copy.
        SharedVariable copy = v;
        w.prefix = 0;
        w.String("Type", copy.typeName);
        w.String("Name", copy.name);
        w.Bool("IsShared", copy.isShared);
        w.Bool("IsGlobal", copy.isGlobal);
        w.Bool("NetworkSync", copy.networkSync);
        if (auto* i = std::get_if<int>(&copy.value)) w.Int("mValue", *i);
        else if (auto* f = std::get_if<float>(&copy.value)) w.Float("mValue", *f);
        else if (auto* b = std::get_if<bool>(&copy.value)) w.Bool("mValue", *b);
        else if (auto* s = std::get_if<std::string>(&copy.value)) w.String("mValue", *s);
    }
    // Task indexes for references: the order the tasks are written in.
    {
        // Index 0 belongs to the entry task. A root with two children and one detached task get 1,
        // 2, 3 and 4. The entry task itself is not numbered, so references to it are not written.
        int next = 1;
        std::function<void(const Task&)> number = [&](const Task& t) {
            w.indexOf[&t] = next++;
            if (t.IsParent()) {
                for (const auto& c : static_cast<const ParentTask&>(t).children) number(*c);
            }
        };
        if (source.rootTask) number(*source.rootTask);
        for (const auto& t : source.detachedTasks) number(*t);
    }
    // Task 0 is always the entry task.
    EntryTask synthetic;
    // A source without an entry task still needs a task 0, because parent index 0 is what marks
    // the root.
    synthetic.typeName = "TreeWright.Runtime.Tasks.EntryTask";
    Task& entry = source.entryTask ? *source.entryTask : synthetic;
    d.types.push_back(entry.typeName);
    d.parentIndex.push_back(-1);
    d.startIndex.push_back(static_cast<int>(d.fieldNameHash.size()));
    w.Int("ID", entry.id);
    w.Bool("IsInstant", entry.instant);
    // Root first and then the detached tasks, the same order in which they were numbered above.
    if (source.rootTask) WriteTask(d, w, *source.rootTask, 0);
    for (const auto& t : source.detachedTasks) WriteTask(d, w, *t, -1);
    return d;
}

// The text is parsed once here, and each later Read uses the stored document. A text that does not
// parse leaves the document empty, which Read reports.
TreeAsset TreeAsset::FromJson(std::string name, std::string text, std::string version) {
    TreeAsset asset;
    asset.name_ = std::move(name);
    asset.data_.JSONSerialization = std::move(text);
    asset.data_.Version = std::move(version);
    asset.document_ = JsonDeserialize(asset.data_.JSONSerialization);
    asset.parsed_ = true;
    return asset;
}

TreeAsset TreeAsset::FromBinary(std::string name, TaskSerializationData data) {
    TreeAsset asset;
    asset.name_ = std::move(name);
    asset.data_ = std::move(data);
    // Read chooses the form by whether there is JSON text, so none may be left beside the binary
    // data.
    asset.data_.JSONSerialization.clear();
    return asset;
}

std::optional<TreeAsset> TreeAsset::LoadFile(const std::string& path, std::string& error) {
    // Binary mode hands the bytes over without newline translation. The path also serves as the
    // asset's name.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open tree asset " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromFileText(path, text.str(), error);
}

std::optional<TreeAsset> TreeAsset::FromFileText(const std::string& name, const std::string& text, std::string& error) {
    // A tree file is {"Version": "...", "Tree": {document}}, or the document alone.
    auto doc = JsonDeserialize(text);
    if (!doc || !doc->Object()) {
        error = "tree asset " + name + " is not a JSON object";
        return std::nullopt;
    }
    // Used when the file names no version. It switches on all the key flags and the 16-byte curve
    // keys.
    std::string version = "1.5.12";
    if (const JsonValue* v = doc->Find("Version"); v && v->String()) version = *v->String();
    // FromJson takes text, so the inner document is written out and parsed again. A file without
    // "Tree" is passed on as it was read.
    if (const JsonValue* tree = doc->Find("Tree")) return FromJson(name, JsonSerialize(*tree), version);
    return FromJson(name, text, version);
}

// Warnings are logged even when the read fails, as they may help to explain the failure.
bool TreeAsset::Instantiate(Behavior& behavior, std::string& error) const {
    std::vector<std::string> warnings;
    const bool ok = Read(behavior, error, warnings);
    for (const auto& w : warnings) engine::Logger::Warning("Tree \"" + name_ + "\": " + w);
    return ok;
}

// Can be called many times, as each call builds new tasks. On failure the source is left empty and
// not half built.
bool TreeAsset::Read(Behavior& behavior, std::string& error, std::vector<std::string>& warnings) const {
    bool ok = false;
    try {
        if (!data_.JSONSerialization.empty()) {
            if (!document_) {
                behavior.mBehaviorSource.Clear();
                error = "Failed to deserialize";
                return false;
            }
            ok = LoadJson(*document_, data_, behavior, warnings, error);
        } else {
            ok = LoadBinary(data_, behavior, warnings, error);
        }
    } catch (const std::invalid_argument& e) {
        error = e.what();
        ok = false;
    }
    if (!ok) behavior.mBehaviorSource.Clear();
    return ok;
}

// ---------------------------------------------------------------- stocked trees

namespace {

// The tasks a source owns, each slot's subtree depth first; false past limit tasks.
bool WalkOwned(Task* task, std::vector<Task*>& out, std::size_t limit) {
    // An empty place, such as a missing root, is not a failure.
    if (!task) return true;
    // Tested before the push, so out does not grow past limit and a tree larger than expected is
    // given up early.
    if (out.size() >= limit) return false;
    out.push_back(task);
    if (task->IsParent()) {
        for (auto& child : static_cast<ParentTask*>(task)->children) {
            if (!WalkOwned(child.get(), out, limit)) return false;
        }
    }
    return true;
}

// The fixed order of entry, root and detached tasks is what lets the stock pair two copies of a
// tree by position. Inspected tasks are not visited.
bool WalkSource(const BehaviorSource& source, std::vector<Task*>& out, std::size_t limit) {
    out.clear();
    if (!WalkOwned(source.entryTask.get(), out, limit) || !WalkOwned(source.rootTask.get(), out, limit)) return false;
    for (const auto& task : source.detachedTasks) {
        if (!WalkOwned(task.get(), out, limit)) return false;
    }
    return true;
}

// Copies each visited field into a slot in visit order. AssignFields later replays the slots in
// the same order, so the order is part of what must match.
class SlotRecorder final : public FieldVisitor {
public:
    SlotRecorder(std::vector<FieldSlot>& slots, const std::vector<Task*>& order) : slots_(slots), order_(order) {}
    void Int(const char* name, int& value) override { Add(FieldSlot::Kind::Int, name).number = value; }
    void Bool(const char* name, bool& value) override { Add(FieldSlot::Kind::Bool, name).flag = value; }
    void Float(const char* name, float& value) override { Add(FieldSlot::Kind::Float, name).real = value; }
    void String(const char* name, std::string& value) override { Add(FieldSlot::Kind::String, name).text = value; }
    void Enum(const char*, const char* name, int& value, std::span<const char* const>) override {
        Add(FieldSlot::Kind::Enum, name).number = value;
    }
    void IntList(const char* name, std::vector<int>& value) override { Add(FieldSlot::Kind::Ints, name).ints = value; }
    void EnumList(const char*, const char* name, std::vector<int>& value, std::span<const char* const>) override {
        Add(FieldSlot::Kind::Ints, name).ints = value;
    }
    void TaskRefList(const char*, const char*, const char* name, std::vector<Task*>& value, TaskFits) override {
        Refs(name, value);
    }
    void TaskRef(const char*, const char* name, std::vector<Task*>& value, TaskFits) override { Refs(name, value); }
    void Curve(const char* name, AnimationCurve& value) override { Add(FieldSlot::Kind::Curve, name).curve = value; }
    void StringArray(const char* name, std::vector<std::string>& value) override {
        Add(FieldSlot::Kind::Strings, name).texts = value;
    }
    void IntArray(const char* name, std::vector<int>& value) override { Add(FieldSlot::Kind::Ints, name).ints = value; }
    // Only notes that such a field exists; Stock refuses the tree when it finds this kind.
    void InspectedTask(const char*, const char* name, std::unique_ptr<Task>&) override { Add(FieldSlot::Kind::Inspected, name); }
    bool unplaced = false;  // a reference to a task outside the tree

private:
    FieldSlot& Add(FieldSlot::Kind kind, const char* name) {
        FieldSlot& slot = slots_.emplace_back();
        slot.kind = kind;
        slot.name = name;
        return slot;
    }
    // A pointer is only meaningful in its own tree, so a reference is stored as a position in
    // order. A reference to the third task walked becomes 2 and can be applied to any copy of the
    // same shape.
    void Refs(const char* name, const std::vector<Task*>& value) {
        FieldSlot& slot = Add(FieldSlot::Kind::Refs, name);
        for (Task* task : value) {
            const auto it = std::find(order_.begin(), order_.end(), task);
            if (it == order_.end()) unplaced = true;
            else slot.refs.push_back(static_cast<std::size_t>(it - order_.begin()));
        }
    }
    std::vector<FieldSlot>& slots_;
    const std::vector<Task*>& order_;
};

// Where the next stashed storage of each kind goes, or comes from.
struct StashCursor {
    // One counter for each kind of storage, as strings, lists and curves are kept in separate
    // rooms.
    std::size_t strings = 0, ints = 0, stringLists = 0, refs = 0, curves = 0;
};

// When the room is full the value stays where it is. That costs only its storage, since the
// contents are set anew later.
template <class T>
void Put(std::vector<T>& room, std::size_t& at, T& value) {
    if (at < room.size()) room[at++] = std::move(value);
}
// The end keeps a task from taking storage that a later task has put in. With nothing left, the
// value stays as constructed.
template <class T>
void Take(std::vector<T>& room, std::size_t& at, std::size_t end, T& value) {
    if (at < end && at < room.size()) value = std::move(room[at++]);
}

// Moves a used task's field storage into the stash before the task is made anew.
class StashFields final : public FieldVisitor {
public:
    // Must visit a task before Renew destroys it. Numbers and flags own no storage worth saving,
    // so their methods do nothing.
    StashFields(TreeStash& stash, StashCursor& at) : stash_(stash), at_(at) {}
    void Int(const char*, int&) override {}
    void Bool(const char*, bool&) override {}
    void Float(const char*, float&) override {}
    void String(const char*, std::string& value) override { Put(stash_.strings, at_.strings, value); }
    void Enum(const char*, const char*, int&, std::span<const char* const>) override {}
    void IntList(const char*, std::vector<int>& value) override { Put(stash_.ints, at_.ints, value); }
    void EnumList(const char*, const char*, std::vector<int>& value, std::span<const char* const>) override {
        Put(stash_.ints, at_.ints, value);
    }
    void TaskRefList(const char*, const char*, const char*, std::vector<Task*>& value, TaskFits) override {
        Put(stash_.refs, at_.refs, value);
    }
    void TaskRef(const char*, const char*, std::vector<Task*>& value, TaskFits) override { Put(stash_.refs, at_.refs, value); }
    void Curve(const char*, AnimationCurve& value) override { Put(stash_.curves, at_.curves, value); }
    void StringArray(const char*, std::vector<std::string>& value) override { Put(stash_.stringLists, at_.stringLists, value); }
    void IntArray(const char*, std::vector<int>& value) override { Put(stash_.ints, at_.ints, value); }
    void InspectedTask(const char*, const char*, std::unique_ptr<Task>&) override {}

private:
    TreeStash& stash_;
    StashCursor& at_;
};

// Gives a task made anew its stashed storage back and the pristine copy's values; fails when the
// task declares other fields than the pristine one did.
class AssignFields final : public FieldVisitor {
public:
    // The task's slots run from next_ up to last_. slotStart has one entry more than there are
    // tasks, so task + 1 is valid for the last one too.
    AssignFields(const TreeStock& stock, std::size_t task, TreeStash& stash, StashCursor& at, const StashCursor& end)
        : stock_(stock), stash_(stash), at_(at), end_(end), next_(stock.slotStart[task]), last_(stock.slotStart[task + 1]) {}
    void Int(const char* name, int& value) override {
        if (const FieldSlot* s = Next(FieldSlot::Kind::Int, name)) value = s->number;
    }
    void Bool(const char* name, bool& value) override {
        if (const FieldSlot* s = Next(FieldSlot::Kind::Bool, name)) value = s->flag;
    }
    void Float(const char* name, float& value) override {
        if (const FieldSlot* s = Next(FieldSlot::Kind::Float, name)) value = s->real;
    }
    void String(const char* name, std::string& value) override {
        const FieldSlot* s = Next(FieldSlot::Kind::String, name);
        if (!s) return;
        // The old buffer is taken back before the assignment, so the copy can reuse its capacity
        // and usually needs no allocation.
        Take(stash_.strings, at_.strings, end_.strings, value);
        value = s->text;
    }
    void Enum(const char*, const char* name, int& value, std::span<const char* const>) override {
        if (const FieldSlot* s = Next(FieldSlot::Kind::Enum, name)) value = s->number;
    }
    void IntList(const char* name, std::vector<int>& value) override { Ints(name, value); }
    void EnumList(const char*, const char* name, std::vector<int>& value, std::span<const char* const>) override {
        Ints(name, value);
    }
    void IntArray(const char* name, std::vector<int>& value) override { Ints(name, value); }
    void TaskRefList(const char*, const char*, const char* name, std::vector<Task*>& value, TaskFits) override {
        Refs(name, value);
    }
    void TaskRef(const char*, const char* name, std::vector<Task*>& value, TaskFits) override { Refs(name, value); }
    void Curve(const char* name, AnimationCurve& value) override {
        const FieldSlot* s = Next(FieldSlot::Kind::Curve, name);
        if (!s) return;
        Take(stash_.curves, at_.curves, end_.curves, value);
        value = s->curve;
    }
    void StringArray(const char* name, std::vector<std::string>& value) override {
        const FieldSlot* s = Next(FieldSlot::Kind::Strings, name);
        if (!s) return;
        Take(stash_.stringLists, at_.stringLists, end_.stringLists, value);
        value = s->texts;
    }
    // Slots hold no copy of an inspected task, so meeting one fails the reset.
    void InspectedTask(const char*, const char*, std::unique_ptr<Task>&) override { failed = true; }

    // Slots left over mean that the task visited fewer fields than the pristine one, which counts
    // as a mismatch too.
    [[nodiscard]] bool Done() const { return !failed && next_ == last_; }
    bool failed = false;

private:
    // Hands out the slots one by one and checks kind and name each time. After the first mismatch
    // every later call gives null, so no value lands in the wrong field.
    const FieldSlot* Next(FieldSlot::Kind kind, const char* name) {
        if (failed || next_ >= last_) {
            failed = true;
            return nullptr;
        }
        const FieldSlot& slot = stock_.slots[next_++];
        if (slot.kind != kind || std::strcmp(slot.name, name) != 0) {
            failed = true;
            return nullptr;
        }
        return &slot;
    }
    void Ints(const char* name, std::vector<int>& value) {
        const FieldSlot* s = Next(FieldSlot::Kind::Ints, name);
        if (!s) return;
        Take(stash_.ints, at_.ints, end_.ints, value);
        value = s->ints;
    }
    // A reference to a pristine task becomes one to the task at its place in this tree.
    void Refs(const char* name, std::vector<Task*>& value) {
        const FieldSlot* s = Next(FieldSlot::Kind::Refs, name);
        if (!s) return;
        Take(stash_.refs, at_.refs, end_.refs, value);
        value.clear();
        // Both trees were walked in the same order, so a position in the pristine tree names the
        // matching task here.
        for (std::size_t place : s->refs) value.push_back(stash_.order[place]);
    }

    const TreeStock& stock_;
    TreeStash& stash_;
    StashCursor& at_;
    const StashCursor& end_;
    std::size_t next_;
    std::size_t last_;
};

// The header a reader gives every task, with the storage of its texts kept.
void StashHeader(Task& task, TreeStash& stash, StashCursor& at) {
    // AssignHeader takes the strings back in this order, so each buffer returns to the field it
    // came from. The four strings and one list per task are counted in Stock and have to change
    // with it.
    Put(stash.strings, at.strings, task.nodeData.friendlyName);
    Put(stash.strings, at.strings, task.nodeData.comment);
    Put(stash.strings, at.strings, task.friendlyName);
    Put(stash.strings, at.strings, task.typeName);
    Put(stash.stringLists, at.stringLists, task.nodeData.watchedFieldNames);
}
void AssignHeader(Task& task, const Task& pristine, Behavior& owner, TreeStash& stash, StashCursor& at, const StashCursor& end) {
    const auto text = [&](std::string& value, const std::string& from) {
        Take(stash.strings, at.strings, end.strings, value);
        value = from;
    };
    text(task.nodeData.friendlyName, pristine.nodeData.friendlyName);
    text(task.nodeData.comment, pristine.nodeData.comment);
    text(task.friendlyName, pristine.friendlyName);
    text(task.typeName, pristine.typeName);
    Take(stash.stringLists, at.stringLists, end.stringLists, task.nodeData.watchedFieldNames);
    task.nodeData.watchedFieldNames = pristine.nodeData.watchedFieldNames;
    task.nodeData.offsetX = pristine.nodeData.offsetX;
    task.nodeData.offsetY = pristine.nodeData.offsetY;
    task.nodeData.isBreakpoint = pristine.nodeData.isBreakpoint;
    task.nodeData.collapsed = pristine.nodeData.collapsed;
    task.nodeData.colorIndex = pristine.nodeData.colorIndex;
    task.nodeData.isReevaluating = pristine.nodeData.isReevaluating;
    task.nodeData.executionStatus = pristine.nodeData.executionStatus;
    // Not copied from the pristine task, which was read into a temporary Behavior that no longer
    // exists.
    task.owner = &owner;
    task.id = pristine.id;
    task.instant = pristine.instant;
    task.referenceID = pristine.referenceID;
    task.disabled = pristine.disabled;
}

// The held tree made anew from the pristine copy; false when it is not shaped as the copy (the
// caller then reads the asset afresh, whatever this left of it).
bool ResetFromStock(const TreeStock& stock, TreeStash& stash, Behavior& owner) {
    // Works in two passes. The first compares classes and child counts and changes no task, so a
    // mismatch found there leaves the tree whole; the second renews the tasks one by one.
    const std::size_t count = stock.order.size();
    if (!WalkSource(owner.mBehaviorSource, stash.order, count) || stash.order.size() != count) return false;
    const TaskRegistry& registry = TaskRegistry::Instance();
    for (std::size_t i = 0; i < count; ++i) {
        const Task& mine = *stash.order[i];
        const Task& pristine = *stock.order[i];
        // Applied to references of a class with virtual functions, typeid gives the actual class
        // of each object.
        if (typeid(mine) != typeid(pristine)) return false;
        // With both trees listed depth first, equal child counts at every position mean equal
        // shapes.
        if (mine.IsParent() &&
            static_cast<const ParentTask&>(mine).children.size() != static_cast<const ParentTask&>(pristine).children.size()) {
            return false;
        }
    }
    StashCursor at;
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = *stash.order[i];
        // Remembers where this task's storage starts. Once it is stashed, at marks the end: if the
        // first task puts in five strings, it gets back 0 to 4 and the next one starts at 5.
        const StashCursor from = at;
        std::vector<std::unique_ptr<Task>>* kids = i < stash.children.size() ? &stash.children[i] : nullptr;
        // The children must be out of the task before it is renewed. Its destructor would free
        // them, while stash.order still lists them for their own turn.
        if (task.IsParent() && kids) *kids = std::move(static_cast<ParentTask&>(task).children);
        StashHeader(task, stash, at);
        StashFields fields(stash, at);
        task.VisitFields(fields);
        // The class was registered when the asset was stocked, and the shapes match.
        registry.Renew(task);
        if (task.IsParent() && kids) static_cast<ParentTask&>(task).children = std::move(*kids);
        // A second cursor walks over the same stretch again, first for the header and then for the
        // fields, in the order they were stashed.
        StashCursor back = from;
        AssignHeader(task, *stock.order[i], owner, stash, back, at);
        AssignFields assign(stock, i, stash, back, at);
        task.VisitFields(assign);
        if (!assign.Done()) return false;
    }
    return true;
}

}  // namespace

// The rooms get their full size at once, so resetting a tree of the pristine shape finds a place
// for each buffer. The order list only reserves space, as WalkSource fills it.
std::unique_ptr<TreeStash> TreeStock::MakeStash() const {
    auto stash = std::make_unique<TreeStash>();
    stash->order.reserve(order.size());
    stash->children.resize(order.size());
    stash->strings.resize(strings);
    stash->ints.resize(ints);
    stash->stringLists.resize(stringLists);
    stash->refs.resize(refs);
    stash->curves.resize(curves);
    return stash;
}

// Prepares the pristine copy on the first call, then tops the spares up to the wanted number.
// Later calls only add what is missing.
void TreeAsset::Stock(int spares, BehaviorManager& manager) const {
    // A tree found unsuitable is remembered, so it is not read and examined again on each call.
    if (stockRefused_) return;
    const auto read = [&](BehaviorSource& into) {
        Behavior scratch;
        scratch.manager = &manager;
        std::string error;
        // Quiet: a tree with warnings (unknown classes) is not stocked, and its reads report them.
        std::vector<std::string> warnings;
        if (!Read(scratch, error, warnings) || !warnings.empty()) return false;
        // Moves the tasks out before the scratch behavior goes away. Their owner still names it,
        // which is why ReadFromStock sets the owner again.
        into = std::move(scratch.mBehaviorSource);
        return true;
    };
    if (!stock_) {
        auto stock = std::make_shared<TreeStock>();
        // Set before the checks, so that each early return below counts as a refusal. It is
        // cleared only once everything has passed.
        stockRefused_ = true;
        // ReadFromStock hands over tasks only, so a tree with variables is not stocked.
        if (!read(stock->pristine) || !stock->pristine.variables.empty() || !stock->pristine.rootTask) return;
        // The largest size_t serves as no limit.
        WalkSource(stock->pristine, stock->order, static_cast<std::size_t>(-1));
        const TaskRegistry& registry = TaskRegistry::Instance();
        for (Task* task : stock->order) {
            // Each class must be one the registry can construct anew in place, as ResetFromStock
            // depends on it.
            if (dynamic_cast<BehaviorReference*>(task) || dynamic_cast<UnknownTask*>(task) ||
                dynamic_cast<UnknownParentTask*>(task) || !registry.CanRenew(*task)) {
                return;
            }
            stock->slotStart.push_back(stock->slots.size());
            SlotRecorder recorder(stock->slots, stock->order);
            task->VisitFields(recorder);
            // A reference to a task outside the walked tree has no position and could not be
            // carried over to another copy.
            if (recorder.unplaced) return;
        }
        // Closes the range of the last task, so that each range can be read as slotStart[i] to
        // slotStart[i + 1].
        stock->slotStart.push_back(stock->slots.size());
        // The four header strings and the one list that StashHeader stores for each task; the loop
        // below adds those from the fields.
        stock->strings = 4 * stock->order.size();
        stock->stringLists = stock->order.size();
        for (const FieldSlot& slot : stock->slots) {
            switch (slot.kind) {
                case FieldSlot::Kind::String: ++stock->strings; break;
                case FieldSlot::Kind::Ints: ++stock->ints; break;
                case FieldSlot::Kind::Strings: ++stock->stringLists; break;
                case FieldSlot::Kind::Refs: ++stock->refs; break;
                case FieldSlot::Kind::Curve: ++stock->curves; break;
                case FieldSlot::Kind::Inspected: return;
                default: break;
            }
        }
        stockRefused_ = false;
        stock_ = std::move(stock);
    }
    while (static_cast<int>(stock_->spares.size()) < spares) {
        TreeStock::Spare spare;
        // The stock stays in use with the spares gathered so far.
        if (!read(spare.source)) return;
        spare.stash = stock_->MakeStash();
        stock_->spares.push_back(std::move(spare));
    }
}

// Tries to reset the tree the behavior already holds, then to hand over a spare. False means that
// neither worked and the caller has to read the asset.
bool TreeAsset::ReadFromStock(Behavior& behavior) const {
    BehaviorSource& source = behavior.mBehaviorSource;
    // The held tree may be reset only if it came from this very stock, since the slots describe no
    // other.
    if (stock_ && behavior.keptStock_ == stock_ && behavior.keptStash_ &&
        ResetFromStock(*stock_, *behavior.keptStash_, behavior)) {
        return true;
    }
    // After a failed reset the held tree may be partly changed, so its link to the stock is
    // dropped before anything else is tried.
    behavior.keptStock_.reset();
    behavior.keptStash_.reset();
    if (!stock_ || stock_->spares.empty()) return false;
    TreeStock::Spare& spare = stock_->spares.back();
    source.entryTask = std::move(spare.source.entryTask);
    source.rootTask = std::move(spare.source.rootTask);
    source.detachedTasks = std::move(spare.source.detachedTasks);
    behavior.keptStash_ = std::move(spare.stash);
    // spare refers into the vector, so it may be removed only after all its parts have been moved
    // out.
    stock_->spares.pop_back();
    behavior.keptStock_ = stock_;
    // The new stash has no task list yet, and the walk fills it with the tasks just handed over.
    WalkSource(source, behavior.keptStash_->order, stock_->order.size());
    for (Task* task : behavior.keptStash_->order) task->owner = &behavior;
    return true;
}

// Ties a tree that was read the ordinary way to the stock, so that the next ReadFromStock can
// reset it. The stash starts without a task list, which ResetFromStock fills itself.
void TreeAsset::KeepForStock(Behavior& behavior) const {
    if (!stock_) return;
    behavior.keptStock_ = stock_;
    behavior.keptStash_ = stock_->MakeStash();
}

}  // namespace battle::ai
