#pragma once
// Field descriptions: the one place where a class says which of its fields are data.
//
// A class lists its fields once, in a static function:
//
//     struct Door : engine::Behaviour {
//         int hp = 3;
//         std::string label;
//         engine::Ref<engine::GameObject> target;
//         static void DescribeFields(engine::FieldList<Door>& f) {
//             f.Add("hp", &Door::hp).Add("label", &Door::label).Add("target", &Door::target);
//         }
//     };
//
// Templates and scenes read component fields through it (by field name, from JSON), Instantiate
// copies them through it, and any other reader of named fields (config columns, message dumps)
// can walk the same list: FieldsOf<T>() gives the list, Field::type says the value type.
//
// Value types are described by FieldTraits<V>; this header covers bool, the integer types,
// float, double, std::string, enums (as their integer value), Vector2, Vector3 and
// std::vector of any described type. References to objects (Ref<T>) are described in
// GameObject.h. Another library adds a type by specialising FieldTraits for it, with:
//     static constexpr std::string_view Name = "...";
//     static void Read(V&, const nlohmann::json&, const FieldContext*);   // throws FieldError
//     static nlohmann::json Write(const V&, const FieldContext*);
// and, for values that hold object references, static void Remap(V&, const ObjectMap&).

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Object;

// A value that does not fit its field; the message says what was expected.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How references are written in a file: objects by the ids the file gives them.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual Object* Resolve(const std::string& id) const = 0;
    virtual std::optional<std::string> IdOf(const Object& object) const = 0;
};

// Maps an object to the one that replaces it (Instantiate points references into the copy).
using ObjectMap = std::function<Object*(Object*)>;

// Type-erased operations on one value type.
struct FieldType {
    std::string_view name;
    void (*read)(void* value, const nlohmann::json& in, const FieldContext* context);
    nlohmann::json (*write)(const void* value, const FieldContext* context);
    void (*copy)(void* destination, const void* source);
    // Only for values that hold references (Ref<T>, lists of them).
    void (*remap)(void* value, const ObjectMap& map) = nullptr;

    bool HoldsReferences() const { return remap != nullptr; }
};

template <class V, class Enable = void>
struct FieldTraits;  // specialise for each value type

namespace detail {
std::string JsonKind(const nlohmann::json& j);
[[noreturn]] void ThrowExpected(std::string_view expected, const nlohmann::json& got);
}  // namespace detail

template <class V>
concept RemapsReferences = requires(V& v, const ObjectMap& m) { FieldTraits<V>::Remap(v, m); };

template <class V>
const FieldType& FieldTypeOf() {
    using T = FieldTraits<V>;
    static const FieldType type = [] {
        FieldType t{};
        t.name = T::Name;
        t.read = [](void* v, const nlohmann::json& in, const FieldContext* c) { T::Read(*static_cast<V*>(v), in, c); };
        t.write = [](const void* v, const FieldContext* c) { return T::Write(*static_cast<const V*>(v), c); };
        t.copy = [](void* d, const void* s) { *static_cast<V*>(d) = *static_cast<const V*>(s); };
        if constexpr (RemapsReferences<V>) {
            t.remap = [](void* v, const ObjectMap& m) { T::Remap(*static_cast<V*>(v), m); };
        }
        return t;
    }();
    return type;
}

template <class Owner>
struct Field {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(Owner&)> address;

    void* Address(Owner& owner) const { return address(owner); }
    const void* Address(const Owner& owner) const { return address(const_cast<Owner&>(owner)); }
    void Read(Owner& owner, const nlohmann::json& in, const FieldContext* context = nullptr) const {
        type->read(Address(owner), in, context);
    }
    nlohmann::json Write(const Owner& owner, const FieldContext* context = nullptr) const {
        return type->write(Address(owner), context);
    }
    void Copy(Owner& destination, const Owner& source) const { type->copy(Address(destination), Address(source)); }
};

template <class Owner>
class FieldList {
public:
    // `member` may belong to a base class of Owner. Names are unique within a list.
    template <class V, class C>
        requires std::is_base_of_v<C, Owner>
    FieldList& Add(std::string name, V C::*member) {
        Check(name);
        fields_.push_back({std::move(name), &FieldTypeOf<V>(),
                           [member](Owner& o) -> void* { return &(static_cast<C&>(o).*member); }});
        return *this;
    }

    // Appends the fields that Base describes for itself.
    template <class Base>
        requires std::is_base_of_v<Base, Owner>
    FieldList& Inherit() {
        FieldList<Base> base;
        Base::DescribeFields(base);
        for (const Field<Base>& f : base.All()) {
            Check(f.name);
            fields_.push_back({f.name, f.type, [a = f.address](Owner& o) { return a(static_cast<Base&>(o)); }});
        }
        return *this;
    }

    // The same fields, reached from a base-class reference that is really an Owner.
    template <class Base>
        requires std::is_base_of_v<Base, Owner>
    FieldList<Base> Rebase() const {
        FieldList<Base> out;
        for (const Field<Owner>& f : fields_) {
            out.fields_.push_back({f.name, f.type, [a = f.address](Base& b) { return a(static_cast<Owner&>(b)); }});
        }
        return out;
    }

    const std::vector<Field<Owner>>& All() const { return fields_; }
    const Field<Owner>* Find(std::string_view name) const {
        for (const Field<Owner>& f : fields_) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }

private:
    template <class>
    friend class FieldList;
    void Check(const std::string& name) const {
        if (Find(name)) throw std::logic_error("field \"" + name + "\" is described twice");
    }
    std::vector<Field<Owner>> fields_;
};

template <class T>
concept DescribesFields = requires(FieldList<T>& f) { T::DescribeFields(f); };

// The described fields of T (empty when T describes none), built once.
template <class T>
const FieldList<T>& FieldsOf() {
    static const FieldList<T> list = [] {
        FieldList<T> f;
        if constexpr (DescribesFields<T>) T::DescribeFields(f);
        return f;
    }();
    return list;
}

// "name=value, name=value" with each value as compact JSON: for logs and debug dumps.
template <class T>
std::string DumpFields(const T& object, const FieldContext* context = nullptr) {
    std::string out;
    for (const Field<T>& f : FieldsOf<T>().All()) {
        if (!out.empty()) out += ", ";
        out += f.name + "=" + f.Write(object, context).dump();
    }
    return out;
}

// ---- value types --------------------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static constexpr std::string_view Name = "bool";
    static void Read(bool& v, const nlohmann::json& in, const FieldContext*) {
        if (!in.is_boolean()) detail::ThrowExpected("true or false", in);
        v = in.get<bool>();
    }
    static nlohmann::json Write(const bool& v, const FieldContext*) { return v; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr std::string_view Name = std::is_signed_v<V> ? "integer" : "unsigned integer";
    static void Read(V& v, const nlohmann::json& in, const FieldContext*) {
        if (!in.is_number_integer()) detail::ThrowExpected("an integer", in);
        if (in.is_number_unsigned()) {
            const auto u = in.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<V>::max())) Range(in);
            v = static_cast<V>(u);
        } else {
            const auto s = in.get<std::int64_t>();
            if constexpr (std::is_signed_v<V>) {
                if (s < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
                    s > static_cast<std::int64_t>(std::numeric_limits<V>::max())) {
                    Range(in);
                }
            } else {
                if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<V>::max())) {
                    Range(in);
                }
            }
            v = static_cast<V>(s);
        }
    }
    static nlohmann::json Write(const V& v, const FieldContext*) { return v; }

private:
    [[noreturn]] static void Range(const nlohmann::json& in) {
        throw FieldError("integer " + in.dump() + " is out of range for this field");
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static constexpr std::string_view Name = "number";
    static void Read(V& v, const nlohmann::json& in, const FieldContext*) {
        if (!in.is_number()) detail::ThrowExpected("a number", in);
        v = in.get<V>();
    }
    static nlohmann::json Write(const V& v, const FieldContext*) { return v; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> {
    using U = std::underlying_type_t<V>;
    static constexpr std::string_view Name = "enum";
    static void Read(V& v, const nlohmann::json& in, const FieldContext* c) {
        U u{};
        FieldTraits<U>::Read(u, in, c);
        v = static_cast<V>(u);
    }
    static nlohmann::json Write(const V& v, const FieldContext*) { return static_cast<U>(v); }
};

template <>
struct FieldTraits<std::string> {
    static constexpr std::string_view Name = "string";
    static void Read(std::string& v, const nlohmann::json& in, const FieldContext*) {
        if (!in.is_string()) detail::ThrowExpected("a string", in);
        v = in.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v, const FieldContext*) { return v; }
};

template <>
struct FieldTraits<Vector2> {
    static constexpr std::string_view Name = "Vector2";
    static void Read(Vector2& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const Vector2& v, const FieldContext*) { return {v.x, v.y}; }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr std::string_view Name = "Vector3";
    static void Read(Vector3& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const Vector3& v, const FieldContext*) { return {v.x, v.y, v.z}; }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static constexpr std::string_view Name = "list";
    static void Read(std::vector<V>& v, const nlohmann::json& in, const FieldContext* c) {
        if (!in.is_array()) detail::ThrowExpected("a list", in);
        std::vector<V> out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            try {
                FieldTraits<V>::Read(out[i], in[i], c);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static nlohmann::json Write(const std::vector<V>& v, const FieldContext* c) {
        nlohmann::json out = nlohmann::json::array();
        for (const V& item : v) out.push_back(FieldTraits<V>::Write(item, c));
        return out;
    }
    static void Remap(std::vector<V>& v, const ObjectMap& m)
        requires RemapsReferences<V>
    {
        for (V& item : v) FieldTraits<V>::Remap(item, m);
    }
};

// std::vector<bool> packs its items, so it is read item by item.
template <>
struct FieldTraits<std::vector<bool>> {
    static constexpr std::string_view Name = "list";
    static void Read(std::vector<bool>& v, const nlohmann::json& in, const FieldContext* c) {
        if (!in.is_array()) detail::ThrowExpected("a list", in);
        std::vector<bool> out;
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            bool item = false;
            try {
                FieldTraits<bool>::Read(item, in[i], c);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
            out.push_back(item);
        }
        v = std::move(out);
    }
    static nlohmann::json Write(const std::vector<bool>& v, const FieldContext*) {
        nlohmann::json out = nlohmann::json::array();
        for (bool item : v) out.push_back(item);
        return out;
    }
};

}  // namespace engine
