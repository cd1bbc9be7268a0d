#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace platform::sql {

// Base of every record type the connection maps to a table. Record types are plain classes with
// one member per column; the base only makes them usable through type-erased descriptors.
class Record {
public:
    Record() = default;
    Record(const Record&) = default;
    Record(Record&&) = default;
    Record& operator=(const Record&) = default;
    Record& operator=(Record&&) = default;
    virtual ~Record() = default;
};

// The SQL type a column gets when the connection creates the table.
enum class ColumnType { Integer, BigInteger, Real, Text };

// A value as SQLite stores it: NULL, integer, real or text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// One column of a record type. `type` is the SQL type a created table declares; `readAs` is the
// form the member takes its value in (integer for Integer and BigInteger, double for Real, text
// for Text). `get` turns the member into a value to bind; `set` stores a value already read in
// the `readAs` form; NULL never reaches `set`.
struct Field {
    std::string name;
    ColumnType type = ColumnType::Text;
    ColumnType readAs = ColumnType::Text;
    std::function<Value(const Record&)> get;
    std::function<void(Record&, Value&&)> set;
};

// The runtime description of a record type: its table name, its fields in declaration order and
// a way to make a blank record. One per C++ type, built once from the type's own declaration.
class RecordType {
public:
    RecordType(std::string name, std::type_index type, std::vector<Field> fields,
               std::function<std::shared_ptr<Record>()> create);

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The field with that column name, or null.
    const Field* FindField(std::string_view column) const;
    // The primary key field "id", or null when the type has none.
    const Field* IdField() const { return id_; }
    std::shared_ptr<Record> Create() const { return create_(); }

private:
    std::string name_;
    std::type_index type_;
    std::vector<Field> fields_;
    const Field* id_ = nullptr;
    std::function<std::shared_ptr<Record>()> create_;
};

namespace detail {

template <typename M>
struct ColumnTraits;

template <>
struct ColumnTraits<std::int32_t> {
    static constexpr ColumnType type = ColumnType::Integer;
    static Value Get(std::int32_t v) { return std::int64_t{v}; }
    static void Set(std::int32_t& m, Value&& v) {
        m = static_cast<std::int32_t>(std::get<std::int64_t>(v));
    }
};
template <>
struct ColumnTraits<std::int64_t> {
    static constexpr ColumnType type = ColumnType::BigInteger;
    static Value Get(std::int64_t v) { return v; }
    static void Set(std::int64_t& m, Value&& v) { m = std::get<std::int64_t>(v); }
};
template <>
struct ColumnTraits<bool> {
    static constexpr ColumnType type = ColumnType::Integer;
    static Value Get(bool v) { return std::int64_t{v ? 1 : 0}; }
    static void Set(bool& m, Value&& v) { m = std::get<std::int64_t>(v) != 0; }
};
template <>
struct ColumnTraits<float> {
    static constexpr ColumnType type = ColumnType::Real;
    static Value Get(float v) { return static_cast<double>(v); }
    static void Set(float& m, Value&& v) { m = static_cast<float>(std::get<double>(v)); }
};
template <>
struct ColumnTraits<double> {
    static constexpr ColumnType type = ColumnType::Real;
    static Value Get(double v) { return v; }
    static void Set(double& m, Value&& v) { m = std::get<double>(v); }
};
template <>
struct ColumnTraits<std::string> {
    static constexpr ColumnType type = ColumnType::Text;
    static Value Get(const std::string& v) { return v; }
    static void Set(std::string& m, Value&& v) { m = std::move(std::get<std::string>(v)); }
};
template <>
struct ColumnTraits<std::optional<std::string>> {
    static constexpr ColumnType type = ColumnType::Text;
    static Value Get(const std::optional<std::string>& v) {
        return v ? Value{*v} : Value{std::monostate{}};
    }
    static void Set(std::optional<std::string>& m, Value&& v) {
        m = std::move(std::get<std::string>(v));
    }
};

}  // namespace detail

// Collects the fields of record type T in declaration order. Members of T's bases are accepted,
// so a shared base (say, one text column per language) can describe its own part once.
template <typename T>
class FieldList {
public:
    // `type` overrides the column's SQL type (for example an INTEGER column read into a float).
    template <typename M, typename C>
    requires std::is_base_of_v<C, T> FieldList& Add(std::string name, M C::*member,
                                                    std::optional<ColumnType> type = std::nullopt) {
        using Traits = detail::ColumnTraits<M>;
        Field f;
        f.name = std::move(name);
        f.type = type.value_or(Traits::type);
        f.readAs = Traits::type;
        f.get = [member](const Record& r) { return Traits::Get(static_cast<const T&>(r).*member); };
        f.set = [member](Record& r, Value&& v) {
            Traits::Set(static_cast<T&>(r).*member, std::move(v));
        };
        fields_.push_back(std::move(f));
        return *this;
    }
    std::vector<Field> Take() { return std::move(fields_); }

private:
    std::vector<Field> fields_;
};

// A record type T declares itself once:
//   static constexpr const char* kTableName = "avatars";
//   static void DescribeFields(platform::sql::FieldList<avatars>& f) {
//       f.Add("id", &avatars::id).Add("pic", &avatars::pic);
//   }
template <typename T>
concept RecordClass = std::is_base_of_v<Record, T> && std::is_default_constructible_v<T> &&
    requires(FieldList<T>& f) {
    { T::kTableName } -> std::convertible_to<const char*>;
    T::DescribeFields(f);
};

// The descriptor of T, built on first use.
template <RecordClass T>
const RecordType& RecordTypeOf() {
    static const RecordType type = [] {
        FieldList<T> list;
        T::DescribeFields(list);
        return RecordType(T::kTableName, std::type_index(typeid(T)), list.Take(),
                          [] { return std::shared_ptr<Record>(std::make_shared<T>()); });
    }();
    return type;
}

}  // namespace platform::sql
