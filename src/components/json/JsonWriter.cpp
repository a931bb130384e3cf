/*
 * Writes reflected objects as indented JSON into a memory buffer, saves that buffer to a file, and
 * compares reflected values. WriteObject opens an object and WriteProperties fills it, sending
 * each value through WriteVariant, which tries WriteAtomic first and then the container and object
 * forms, recursing as needed. All of these share one writer, whose nesting and format setting
 * carry over from call to call, so an object that is opened must be closed before the text is
 * saved. The equality functions recurse in a similar way but use neither writer nor buffer.
 */
#include "components/json/JsonWriter.h"

#include "components/Reflection.h"
#include "platform/Path.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <type_traits>

namespace {

enum class IntegerClass { None, Char, Signed, Unsigned };

// Integer types are told apart by signedness and size (never by type names,
// which differ between compilers). Plain char and signed char are text-like
// and written as null.
template <class T>
constexpr IntegerClass ClassOf() {
    // The character types are tested before signedness, since signed char would otherwise count as
    // a signed number. Unsigned char is not among them and is written as a number.
    if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>)
        return IntegerClass::Char;
    else if constexpr (std::is_signed_v<T>)
        return IntegerClass::Signed;
    else
        return IntegerClass::Unsigned;
}

struct IntegerType {
    rttr::type type;
    IntegerClass cls;
};

// Expands to one table entry per listed type, so supporting another integer type means adding it
// to the list in ClassifyInteger.
template <class... Ts>
std::array<IntegerType, sizeof...(Ts)> MakeIntegerTable() {
    return {IntegerType{rttr::type::get<Ts>(), ClassOf<Ts>()}...};
}

IntegerClass ClassifyInteger(const rttr::type& t) {
    // Built once, on the first call. Both long and long long are listed because they are distinct
    // types even where their sizes agree, and std::int64_t may name either. Bool is absent and
    // gives None, so callers test for it themselves.
    static const auto table =
        MakeIntegerTable<char, signed char, short, int, long, long long, unsigned char, unsigned short,
                         unsigned int, unsigned long, unsigned long long>();
    for (const IntegerType& e : table)
        if (e.type == t)
            return e.cls;
    return IntegerClass::None;
}

// Later type tests compare exact types, so a wrapped float must be taken out of its wrapper before
// it can match float.
rttr::variant Unwrapped(const rttr::variant& v) {
    return v.get_type().is_wrapper() ? v.extract_wrapped_value() : v;
}

rttr::instance Unwrapped(const rttr::instance& i) {
    return i.get_type().get_raw_type().is_wrapper() ? i.get_wrapped_instance() : i;
}

bool IsText(const rttr::type& t) {
    return t == rttr::type::get<std::string>() || t == rttr::type::get<const char*>() ||
           t == rttr::type::get<std::filesystem::path>();
}

bool HasProperties(const rttr::type& t) {
    return !t.get_properties().empty();
}

} // namespace

// The writer keeps a reference to the buffer, so the buffer must be constructed first and outlive
// it. The capacity is only a starting size; the buffer grows as text is added.
JsonWriter::JsonWriter() : buffer(nullptr, 256), writer(buffer) {
    writer.SetIndent(' ', 4);
    // A lower limit would cut small numbers: with 3 places, 0.0001 would come out as 0.0.
    writer.SetMaxDecimalPlaces(324);
    writer.SetFormatOptions(rapidjson::kFormatDefault);
}

void JsonWriter::WriteObject(const rttr::instance& object) {
    writer.StartObject();
    WriteProperties(object);
    writer.EndObject();
}

// Writes members without braces, so the caller must have an object open. This lets a caller put
// members of its own beside the reflected ones.
void JsonWriter::WriteProperties(const rttr::instance& object) {
    // Metadata is looked up by key, and the key has to hold the same type as at registration, here
    // a std::string.
    static const rttr::variant noSerialize = std::string(components::kNoSerializeKey);
    const rttr::instance obj = Unwrapped(object);
    for (const rttr::property& prop : obj.get_derived_type().get_properties()) {
        if (prop.get_metadata(noSerialize).is_valid())
            continue;
        const rttr::variant value = prop.get_value(obj);
        // Tested before the key is written: a key without a value after it would spoil the JSON.
        if (!value.is_valid()) {
            std::cerr << "Unable to retrieve property value!" << std::endl;
            continue;
        }
        const rttr::string_view name = prop.get_name();
        writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        WriteVariant(value);
    }
}

void JsonWriter::WriteVariant(const rttr::variant& value) {
    // The format setting belongs to the writer and outlasts the array that changed it. Resetting
    // it here gives the next property the normal layout after a single-line array.
    writer.SetFormatOptions(rapidjson::kFormatDefault);
    const rttr::variant v = Unwrapped(value);
    const rttr::type type = v.get_type();
    if (WriteAtomic(type, v))
        return;
    if (v.is_sequential_container()) {
        // Numbers in the array share one line. Where elements are objects, their first property
        // goes through WriteVariant and switches back to the default layout.
        writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        WriteSequence(v.create_sequential_view());
    } else if (v.is_associative_container()) {
        WriteAssociative(v.create_associative_view());
    } else if (HasProperties(type)) {
        WriteObject(rttr::instance(v));
    } else {
        // The key is already out, so some value has to follow; a type without properties falls
        // back on its text conversion.
        const std::string text = v.to_string();
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
}

void JsonWriter::WriteSequence(const rttr::variant_sequential_view& view) {
    writer.StartArray();
    for (const rttr::variant& item : view) {
        const rttr::variant element = Unwrapped(item);
        // Nested sequences recurse directly, not through WriteVariant, so a list of lists stays in
        // the single-line format. What is neither a sequence nor atomic becomes an object of its
        // properties.
        if (element.is_sequential_container())
            WriteSequence(element.create_sequential_view());
        else if (!WriteAtomic(element.get_type(), element))
            WriteObject(rttr::instance(element));
    }
    writer.EndArray();
}

void JsonWriter::WriteAssociative(const rttr::variant_associative_view& view) {
    writer.StartArray();
    // These are the two shapes ReadAssociativeFromJson takes: a set of 1 and 2 becomes [1, 2], and
    // a map from 3 to 0.5 becomes [{"key": 3, "value": 0.5}], layout aside.
    if (view.is_key_only_type()) {
        for (const auto& item : view)
            WriteVariant(item.first);
    } else {
        for (const auto& item : view) {
            writer.StartObject();
            writer.Key("key");
            WriteVariant(item.first);
            writer.Key("value");
            WriteVariant(item.second);
            writer.EndObject();
        }
    }
    writer.EndArray();
}

// On false nothing has been written, so the caller is free to try another form for the same value.
// On true exactly one JSON value has been written.
bool JsonWriter::WriteAtomic(const rttr::type& type, const rttr::variant& value) {
    if (type == rttr::type::get<bool>()) {
        writer.Bool(value.get_value<bool>());
        return true;
    }
    switch (ClassifyInteger(type)) {
    case IntegerClass::Char:
        writer.Null();
        return true;
    case IntegerClass::Signed:
        // Widening to 64 bits lets a single call serve the signed types of every size; the
        // unsigned branch does the same.
        writer.Int64(value.convert<std::int64_t>());
        return true;
    case IntegerClass::Unsigned:
        writer.Uint64(value.convert<std::uint64_t>());
        return true;
    case IntegerClass::None:
        break;
    }
    if (type == rttr::type::get<float>() || type == rttr::type::get<double>()) {
        // A float is widened without rounding, so 0.2f is written as 0.20000000298023224 and
        // narrows to the same float when read back.
        const double d = type == rttr::type::get<float>() ? static_cast<double>(value.get_value<float>())
                                                          : value.get_value<double>();
        // JSON has no NaN or infinity; null keeps the text well formed.
        if (std::isfinite(d))
            writer.Double(d);
        else
            writer.Null();
        return true;
    }
    if (IsText(type)) {
        std::string text;
        // A null C string is replaced by empty text, because a std::string must not be built from
        // a null pointer.
        if (type == rttr::type::get<std::string>())
            text = value.get_value<std::string>();
        else if (type == rttr::type::get<const char*>())
            text = value.get_value<const char*>() ? value.get_value<const char*>() : "";
        else
            text = value.get_value<std::filesystem::path>().string();
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        return true;
    }
    if (type.is_enumeration()) {
        // The registered name is written, so files survive a renumbering of the enumerators but
        // not a renaming.
        const rttr::string_view name = type.get_enumeration().value_to_name(value);
        if (!name.empty()) {
            writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            return true;
        }
        bool ok = false;
        // A value that matches no enumerator has no name: it is stored as a number if it converts
        // to an unsigned one, else as null.
        const std::uint64_t number = value.convert<std::uint64_t>(&ok);
        if (ok)
            writer.Uint64(number);
        else
            writer.Null();
        return true;
    }
    return false;
}

bool JsonWriter::SaveToFile(const std::string& path) const {
    std::filesystem::path target = platform::ToFilesystemPath(path);
    // "level" becomes "level.json", while a path that already has an extension, whatever it is,
    // stays as given.
    if (!target.has_extension())
        target += ".json";
    std::ofstream out(target, std::ios::out | std::ios::trunc);
    if (out.good()) {
        out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
        // Closing flushes the stream, so an error that shows only then, such as a full disk, sets
        // the fail state that the next test sees.
        out.close();
    }
    if (!out.good()) {
        std::cerr << "JsonWriter: cannot write \"" << target.string() << "\"" << std::endl;
        return false;
    }
    return true;
}

void WriteComponentObject(const char* name, ecs::TypeId typeId, const rttr::instance& component,
                          JsonWriter& writer) {
    // Uses WriteProperties and not WriteObject, so the callback adds members and opens no object
    // of its own.
    WriteComponentObjectWith(name, typeId, writer, [&] { writer.WriteProperties(component); });
}

// ---------------------------------------------------------------------------
// Equality

bool AtomicVariantsEqual(const rttr::variant& x, const rttr::variant& y) {
    const rttr::type type = x.get_type();
    // Types must match exactly: an int 1 and a float 1 are unequal. With this settled, the type of
    // x alone picks the comparison below.
    if (type != y.get_type())
        return false;
    if (type == rttr::type::get<bool>())
        return x.get_value<bool>() == y.get_value<bool>();
    switch (ClassifyInteger(type)) {
    case IntegerClass::Char:
    case IntegerClass::Signed:
        return x.convert<std::int64_t>() == y.convert<std::int64_t>();
    case IntegerClass::Unsigned:
        return x.convert<std::uint64_t>() == y.convert<std::uint64_t>();
    case IntegerClass::None:
        break;
    }
    // Compared exactly, without a tolerance. NaN differs from itself, so a value holding one does
    // not equal its own copy.
    if (type == rttr::type::get<float>())
        return x.get_value<float>() == y.get_value<float>();
    if (type == rttr::type::get<double>())
        return x.get_value<double>() == y.get_value<double>();
    if (type == rttr::type::get<std::string>())
        return x.get_value<std::string>() == y.get_value<std::string>();
    if (type == rttr::type::get<const char*>())
        return x.get_value<const char*>() == y.get_value<const char*>();
    if (type.is_enumeration()) {
        const rttr::enumeration e = type.get_enumeration();
        const rttr::string_view a = e.value_to_name(x);
        const rttr::string_view b = e.value_to_name(y);
        return a.empty() || b.empty() || a == b;
    }
    return false;
}

bool ReflectedVariantsEqual(const rttr::variant& xv, const rttr::variant& yv) {
    // Both sides are unwrapped first, so a wrapped value can equal a plain one of the same type.
    const rttr::variant x = Unwrapped(xv);
    const rttr::variant y = Unwrapped(yv);
    if (AtomicVariantsEqual(x, y))
        return true;
    if (x.is_sequential_container() && y.is_sequential_container())
        return true;
    if (x.is_associative_container() && y.is_associative_container())
        return true;
    // Nested objects go back through ReflectedInstancesEqual, so the comparison descends to their
    // own properties.
    if (HasProperties(x.get_type()) && HasProperties(y.get_type()))
        return ReflectedInstancesEqual(rttr::instance(x), rttr::instance(y));
    return false;
}

bool ReflectedInstancesEqual(const rttr::instance& ai, const rttr::instance& bi) {
    const rttr::instance a = Unwrapped(ai);
    const rttr::instance b = Unwrapped(bi);
    const auto pa = a.get_derived_type().get_properties();
    const auto pb = b.get_derived_type().get_properties();
    auto ia = pa.begin();
    for (auto ib = pb.begin(); ib != pb.end(); ++ib, ++ia) {
        // Properties are paired by position, not by name. This test has to come before ia is
        // dereferenced, since the first list may be the shorter one.
        if (ia == pa.end())
            return false;
        if (!ReflectedVariantsEqual(ia->get_value(a), ib->get_value(b)))
            return false;
    }
    return true;
}
