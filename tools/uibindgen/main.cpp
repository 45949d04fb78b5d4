// uibindgen: turns the UI templates (assets/Prefab/UI/**/*.prefab) into typed widget bindings.
//
//   uibindgen --out DIR --root DIR FILE.prefab ...
//
// For every template Name.prefab it writes DIR/ui/bind/Name.h: one struct per widget list
// (`UIElementBuilder` component) of the template, with one member per id of the list, in the
// list's order, typed by the widget component on that object (docs/content.md, "UI templates
// and their widget ids"), and a `Bind` that resolves them on a live copy of the template. The
// list on the template's root is `ui::bind::Name`; a list further down is
// `ui::bind::Name_<Object>`, the object's name with as many parent names before it as make it
// unique in the template. A template without a list still gets its header (an empty one), so
// the build knows every output in advance. Problems are reported as "file: message" and fail
// the run; a header is only rewritten when its text changes.
//
// A shared slot (the goods slot, one set of widgets that many templates carry under their own
// ids) gets one more header, DIR/ui/bind/<Slot>.h: its members are named by the ids' stems, and
// its Bind takes any list whose ids are the stems in order, each with the list's one prefix and
// suffix. Every template list whose first two ids are the slot's first two stems so is checked
// against it here.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/WriteIfChanged.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Failure {
    std::string message;
};

// Widget classes a member may take, highest first: an object with a button and an image is
// bound as its button. Anything else is bound as the object.
struct WidgetType {
    const char* component;  // class name in the template
    const char* cpp;
    const char* header;
};
const WidgetType kWidgetTypes[] = {
    {"InputField", "engine::InputField", "platform/ui/InputField.h"},
    {"Dropdown", "engine::Dropdown", "platform/ui/Dropdown.h"},
    {"Slider", "engine::Slider", "platform/ui/Selectable.h"},
    {"Toggle", "engine::Toggle", "platform/ui/Selectable.h"},
    {"Button", "engine::Button", "platform/ui/Selectable.h"},
    {"ScrollRect", "engine::ScrollRect", "platform/ui/ScrollRect.h"},
    {"Text", "engine::Text", "platform/ui/Text.h"},
    {"RawImage", "engine::RawImage", "platform/ui/Graphic.h"},
    {"Image", "engine::Image", "platform/ui/Graphic.h"},
};

// A shared slot's stems in list order (a stem may stand more than once: one object in more
// places), each with its member's name and the widget class its object must be bound as (none:
// the object itself, whatever it carries). The templates' ids are the stems with a prefix and
// suffix of their own ("gItemBtn_xr", "plgBtn", "b1rbuy").
struct SlotStem {
    std::string member;
    std::string stem;
    const char* type;
};
struct SharedSlot {
    const char* name;
    std::vector<SlotStem> stems;
};
const SharedSlot kSharedSlots[] = {
    {"GoodsSlot",
     {{"gItemBtn", "Btn", "Button"}, {"gItemIcon", "Icon", "Image"}, {"gItemNum", "Num", "Text"},
      {"gItemFrame", "Frame", "Image"}, {"gItemRarity", "Rarity", "Image"}, {"gItemBg", "Bg", "Image"},
      {"gItemGet", "Get", "Image"}, {"gItemTips", "Tips", "Text"}, {"gItemLock", "Lock", "Image"},
      {"gItemDark", "Dark", "Image"}, {"gItemBorder", "Border", "Image"}, {"gItemEffect", "Effect", "Image"},
      {"gItemEffect", "Effect", "Image"}, {"gItemEffect", "Effect", "Image"}}},
    // A combo row of a card's combo list ("ctrName" in the card tips, "pcrName" in the HUD's
    // pick-up preview) and one requirement line of its grid ("ctlName", "pclName").
    {"CardComboRow", {{"nameText", "Name", "Text"}, {"contentText", "Content", "Text"}, {"grid", "Grid", nullptr}, {"line", "Line", nullptr}}},
    {"CardComboLine", {{"nameText", "Name", "Text"}, {"typeImage", "Icon", "Image"}}},
    // A column of the gift-pack window's benefit page (ids "b<column>I1", ...): its two large
    // packs' block and the row every further pack is a copy of.
    {"BenefitColumn", {{"largeItems", "I1", nullptr}, {"rowItem", "I2", nullptr}}},
    // One pack row of a benefit column ("b<column>rn", ...).
    {"BenefitRow",
     {{"name", "rn", "Text"}, {"itemBg", "rbg", "Image"}, {"giftPackBg", "rpic", "Image"}, {"goods", "rg", nullptr},
      {"checkBtn", "rchk", "Button"}, {"buyBtn", "rbuy", "Button"}, {"arrow", "rarr", nullptr}, {"discount", "rdis", nullptr},
      {"refreshText", "rrt", "Text"}, {"refreshType", "rrty", "Image"}, {"refreshNum", "rrnum", "Text"},
      {"timeText", "rtime", "Text"}, {"refreshBtn", "rrbtn", "Button"}}},
};

const std::set<std::string> kReserved = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const", "constexpr",
    "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not",
    "nullptr", "operator", "or", "private", "protected", "public", "register", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "template", "this", "throw", "true", "try", "typedef", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "while", "xor", "Bind", "kTemplate", "kObject",
    "kIds"};

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// An object name as part of a C++ name: letters, digits and '_' kept, the rest dropped.
std::string NamePart(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') out += c;
    }
    return out.empty() ? "Object" : out;
}

struct Object {
    const json* node = nullptr;
    std::vector<std::string> path;  // names from the template's root down
    std::vector<std::string> components;
};

struct Member {
    std::string id;
    const WidgetType* type = nullptr;  // null: the object
    std::string objectName;
    bool repeated = false;  // stands earlier in the list too
};

struct List {
    std::vector<std::string> path;  // of the object carrying the list
    std::vector<Member> members;
    std::string structName;
};

struct Template {
    std::string name;    // file name without ".prefab"
    std::string source;  // path relative to --root
    std::vector<List> lists;
};

std::string Joined(const std::vector<std::string>& path, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < path.size(); ++i) out += (out.empty() ? "" : "/") + path[i];
    return out;
}

Template Read(const fs::path& file, const std::string& source) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure{source + ": cannot be read"};
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {
        throw Failure{source + ": not valid JSON: " + e.what()};
    }
    Template t;
    t.name = file.stem().string();
    t.source = source;
    if (!IsIdentifier(t.name)) throw Failure{source + ": the template's file name is no C++ name"};

    std::map<std::string, Object> ids;
    std::vector<Object> withLists;
    auto walk = [&](auto&& self, const json& node, std::vector<std::string> path) -> void {
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
            throw Failure{source + ": object under \"" + Joined(path) + "\" has no \"name\""};
        }
        path.push_back(node["name"].get<std::string>());
        Object o{&node, path, {}};
        if (const auto c = node.find("components"); c != node.end() && c->is_array()) {
            for (const json& comp : *c) {
                if (comp.is_object() && comp.contains("type") && comp["type"].is_string()) {
                    o.components.push_back(comp["type"].get<std::string>());
                }
            }
        }
        if (const auto id = node.find("id"); id != node.end()) {
            if (!id->is_string()) throw Failure{source + ": object \"" + Joined(path) + "\": \"id\" is not a string"};
            const std::string text = id->get<std::string>();
            if (!IsIdentifier(text) || kReserved.contains(text)) {
                throw Failure{source + ": object \"" + Joined(path) + "\": id \"" + text + "\" is no usable C++ name"};
            }
            if (!ids.emplace(text, o).second) throw Failure{source + ": id \"" + text + "\" is used twice"};
        }
        if (std::find(o.components.begin(), o.components.end(), "UIElementBuilder") != o.components.end()) {
            withLists.push_back(o);
        }
        if (const auto ch = node.find("children"); ch != node.end() && ch->is_array()) {
            for (const json& child : *ch) self(self, child, path);
        }
    };
    walk(walk, doc, {});

    for (const Object& owner : withLists) {
        List list;
        list.path = owner.path;
        const json* fields = nullptr;
        for (const json& comp : (*owner.node)["components"]) {
            if (comp.value("type", "") == "UIElementBuilder" && comp.contains("fields")) fields = &comp["fields"];
        }
        const std::string where = source + ": the widget list on \"" + Joined(owner.path) + "\"";
        std::set<std::string> seen;
        if (fields != nullptr && fields->contains("gameobjectList")) {
            const json& entries = (*fields)["gameobjectList"];
            if (!entries.is_array()) throw Failure{where + ": \"gameobjectList\" is not a list"};
            for (const json& e : entries) {
                if (!e.is_string()) throw Failure{where + ": an entry is not an id"};
                const std::string id = e.get<std::string>();
                const auto it = ids.find(id);
                if (it == ids.end()) throw Failure{where + ": id \"" + id + "\" names no object"};
                // An id may stand twice in a list (two slots on one object); it is one member.
                Member m{id, nullptr, it->second.path.back()};
                m.repeated = !seen.insert(id).second;
                for (const WidgetType& w : kWidgetTypes) {
                    const auto& comps = it->second.components;
                    if (std::find(comps.begin(), comps.end(), w.component) != comps.end()) {
                        m.type = &w;
                        break;
                    }
                }
                list.members.push_back(std::move(m));
            }
        }
        t.lists.push_back(std::move(list));
    }

    // A list whose first two ids are a shared slot's first two stems with one prefix and suffix
    // is that slot: the same stems in order, the slot's widget classes.
    for (const List& list : t.lists) {
        if (list.members.size() < 2) continue;
        for (const SharedSlot& slot : kSharedSlots) {
            const std::string& first = list.members[0].id;
            const std::size_t at = first.find(slot.stems[0].stem);
            if (at == std::string::npos) continue;
            const std::string prefix = first.substr(0, at), suffix = first.substr(at + slot.stems[0].stem.size());
            if (list.members[1].id != prefix + slot.stems[1].stem + suffix) continue;
            const std::string where = source + ": the " + slot.name + " on \"" + Joined(list.path) + "\"";
            if (list.members.size() != slot.stems.size()) {
                throw Failure{where + " lists " + std::to_string(list.members.size()) + " ids, the slot " +
                              std::to_string(slot.stems.size())};
            }
            for (std::size_t k = 0; k < slot.stems.size(); ++k) {
                const Member& m = list.members[k];
                const std::string want = prefix + slot.stems[k].stem + suffix;
                if (m.id != want) throw Failure{where + ": id \"" + m.id + "\" stands where the slot has \"" + want + "\""};
                const char* got = m.type ? m.type->component : nullptr;
                if (slot.stems[k].type == nullptr) continue;  // the object, whatever it carries
                if (got == nullptr || std::string(got) != slot.stems[k].type) {
                    throw Failure{where + ": id \"" + m.id + "\" is bound as " + (got ? got : "an object") + ", the slot needs " +
                                  slot.stems[k].type};
                }
            }
        }
    }

    // Struct names: the root's list takes the template's name, the others the shortest tail of
    // their path that no other list of the template shares.
    for (List& list : t.lists) {
        if (list.path.size() == 1) {
            list.structName = t.name;
            continue;
        }
        for (std::size_t from = list.path.size() - 1; from >= 1; --from) {
            const auto tail = [&](const List& l) {
                if (l.path.size() - 1 < list.path.size() - from) return std::string();
                std::vector<std::string> p(l.path.end() - static_cast<std::ptrdiff_t>(list.path.size() - from), l.path.end());
                return Joined(p);
            };
            const std::string mine = Joined(list.path, from);
            const bool unique = std::none_of(t.lists.begin(), t.lists.end(),
                                             [&](const List& other) { return &other != &list && tail(other) == mine; });
            if (unique || from == 1) {
                list.structName = t.name;
                for (std::size_t i = from; i < list.path.size(); ++i) list.structName += "_" + NamePart(list.path[i]);
                break;
            }
        }
    }
    std::set<std::string> names;
    for (const List& list : t.lists) {
        if (!names.insert(list.structName).second) {
            throw Failure{source + ": two widget lists would both be named " + list.structName};
        }
    }
    return t;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Header(const Template& t) {
    std::ostringstream o;
    o << "#pragma once\n// Generated by uibindgen from " << t.source << ": do not edit.\n";
    if (t.lists.empty()) {
        o << "// The template has no widget list.\n";
        return o.str();
    }
    std::set<std::string> headers = {"ui/framework/BaseUIPanel.h"};
    for (const List& l : t.lists) {
        for (const Member& m : l.members) {
            if (m.type != nullptr) headers.insert(m.type->header);
        }
    }
    o << "\n#include <array>\n#include <string_view>\n\n";
    for (const std::string& h : headers) o << "#include \"" << h << "\"\n";
    o << "\nnamespace ui::bind {\n";
    for (const List& l : t.lists) {
        o << "\n// The widget list on \"" << Joined(l.path) << "\".\n";
        o << "struct " << l.structName << " {\n";
        o << "    static constexpr std::string_view kTemplate = " << Quoted(t.source) << ";\n";
        o << "    static constexpr std::string_view kObject = " << Quoted(Joined(l.path)) << ";\n";
        o << "    static constexpr std::array<std::string_view, " << l.members.size() << "> kIds = {";
        for (std::size_t i = 0; i < l.members.size(); ++i) o << (i ? ", " : "") << Quoted(l.members[i].id);
        o << "};\n";
        o << "    // The place of an id in the list, for a panel that names its widgets by their place (an\n"
             "    // enum of the HUD): an id the list lacks does not compile.\n";
        o << "    static consteval int At(std::string_view id) {\n"
             "        for (std::size_t i = 0; i < kIds.size(); ++i) {\n"
             "            if (kIds[i] == id) return static_cast<int>(i);\n"
             "        }\n"
             "        throw \"no such widget id in the template's list\";\n"
             "    }\n\n";
        for (const Member& m : l.members) {
            if (m.repeated) continue;
            o << "    engine::Ref<" << (m.type ? m.type->cpp : "engine::GameObject") << "> " << m.id << ";  // "
              << m.objectName << "\n";
        }
        o << "    // Every widget's object, at its id's place.\n";
        o << "    std::array<engine::Ref<engine::GameObject>, " << l.members.size() << "> objects;\n";
        o << "\n    // Every widget by its id from the list on root, checked against the order above; the list\n"
             "    // is destroyed once bound. WidgetBindError names the template, the id and the panel.\n";
        o << "    void Bind(engine::GameObject& root, std::string_view panel) {\n";
        o << "        WidgetBinder b(root, kTemplate, kObject, kIds, panel);\n";
        for (std::size_t i = 0; i < l.members.size(); ++i) {
            const Member& m = l.members[i];
            if (m.repeated) continue;
            if (m.type) o << "        " << m.id << " = &b.Get<" << m.type->cpp << ">(" << i << ");\n";
            else o << "        " << m.id << " = &b.Object(" << i << ");\n";
        }
        o << "        for (std::size_t i = 0; i < kIds.size(); ++i) objects[i] = &b.Object(i);\n";
        o << "        b.Finish();\n    }\n";
        o << "    // The list on the panel's own object.\n";
        o << "    void Bind(engine::Component& panel) { Bind(panel.GetGameObject(), panel.TypeName()); }\n";
        o << "};\n";
    }
    o << "\n}  // namespace ui::bind\n";
    return o.str();
}

const WidgetType& TypeOf(const char* component) {
    for (const WidgetType& w : kWidgetTypes) {
        if (std::string(w.component) == component) return w;
    }
    throw Failure{std::string("uibindgen: no widget class ") + component};
}

std::string SlotHeader(const SharedSlot& slot) {
    std::ostringstream o;
    const std::size_t n = slot.stems.size();
    o << "#pragma once\n// Generated by uibindgen: do not edit.\n\n#include <array>\n#include <string>\n#include <string_view>\n\n";
    std::set<std::string> headers = {"ui/framework/BaseUIPanel.h"};
    for (const SlotStem& s : slot.stems) {
        if (s.type != nullptr) headers.insert(TypeOf(s.type).header);
    }
    const auto cpp = [](const SlotStem& s) { return std::string(s.type ? TypeOf(s.type).cpp : "engine::GameObject"); };
    for (const std::string& h : headers) o << "#include \"" << h << "\"\n";
    o << "\nnamespace ui::bind {\n\n";
    o << "// The shared " << slot.name << ": a list of these stems in order, each with the list's one prefix\n"
         "// and suffix, whatever the template.\n";
    o << "struct " << slot.name << " {\n";
    o << "    static constexpr std::array<std::string_view, " << n << "> kStems = {";
    for (std::size_t i = 0; i < n; ++i) o << (i ? ", " : "") << Quoted(slot.stems[i].stem);
    o << "};\n\n";
    std::set<std::string> seen;
    for (const SlotStem& s : slot.stems) {
        if (seen.insert(s.member).second) o << "    engine::Ref<" << cpp(s) << "> " << s.member << ";\n";
    }
    o << "    // Every widget's object, at its stem's place.\n";
    o << "    std::array<engine::Ref<engine::GameObject>, " << n << "> objects;\n\n";
    o << "    // Every widget from the list on root, its ids the stems with the prefix and suffix of the\n"
         "    // first; the list is destroyed once bound. WidgetBindError names the slot's object, the id\n"
         "    // and the panel.\n";
    o << "    void Bind(engine::GameObject& root, std::string_view panel) {\n"
         "        std::array<std::string, kStems.size()> want;\n"
         "        std::string prefix, suffix;\n"
         "        if (const auto* builder = root.GetComponent<UIElementBuilder>(); builder && !builder->gameobjectList.ids.empty()) {\n"
         "            const std::string& first = builder->gameobjectList.ids.front();\n"
         "            if (const auto at = first.find(kStems[0]); at != std::string::npos) {\n"
         "                prefix = first.substr(0, at);\n"
         "                suffix = first.substr(at + kStems[0].size());\n"
         "            }\n"
         "        }\n"
         "        std::array<std::string_view, kStems.size()> ids;\n"
         "        for (std::size_t i = 0; i < kStems.size(); ++i) {\n"
         "            want[i] = prefix + std::string(kStems[i]) + suffix;\n"
         "            ids[i] = want[i];\n"
         "        }\n"
         "        const std::string object = root.Name();\n"
         "        WidgetBinder b(root, \"" << slot.name << "\", object, ids, panel);\n";
    seen.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const SlotStem& s = slot.stems[i];
        if (!seen.insert(s.member).second) continue;
        if (s.type == nullptr) {
            o << "        " << s.member << " = &b.Object(" << i << ");\n";
        } else {
            o << "        " << s.member << " = &b.Get<" << cpp(s) << ">(" << i << ");\n";
        }
    }
    o << "        for (std::size_t i = 0; i < kStems.size(); ++i) objects[i] = &b.Object(i);\n";
    o << "        b.Finish();\n    }\n};\n\n}  // namespace ui::bind\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    fs::path root = fs::current_path();
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--root" && i + 1 < argc) root = argv[++i];
        else files.emplace_back(a);
    }
    if (out.empty() || files.empty()) {
        std::cerr << "usage: uibindgen --out DIR [--root DIR] FILE.prefab ...\n";
        return 2;
    }
    try {
        std::map<std::string, std::string> byName;    // header name -> source
        std::map<std::string, std::string> byStruct;  // struct name -> source: one namespace for all
        for (const fs::path& f : files) {
            std::string source = fs::relative(f, root).generic_string();
            if (source.empty() || source.starts_with("..")) source = f.generic_string();
            const Template t = Read(f, source);
            if (const auto [it, fresh] = byName.emplace(t.name, source); !fresh) {
                throw Failure{source + ": another template has the same name: " + it->second};
            }
            for (const List& l : t.lists) {
                if (const auto [it, fresh] = byStruct.emplace(l.structName, source); !fresh) {
                    throw Failure{source + ": the widget list struct " + l.structName + " is also made from " + it->second};
                }
            }
            if (!tools::WriteIfChanged(out / "ui" / "bind" / (t.name + ".h"), Header(t))) {
                throw Failure{(out / "ui" / "bind" / (t.name + ".h")).string() + ": cannot be written"};
            }
        }
        for (const SharedSlot& slot : kSharedSlots) {
            if (byName.contains(slot.name)) throw Failure{byName[slot.name] + ": a template has the name of the shared " + slot.name};
            const fs::path file = out / "ui" / "bind" / (std::string(slot.name) + ".h");
            if (!tools::WriteIfChanged(file, SlotHeader(slot))) throw Failure{file.string() + ": cannot be written"};
        }
    } catch (const Failure& f) {
        std::cerr << "uibindgen: " << f.message << "\n";
        return 1;
    }
    return 0;
}
