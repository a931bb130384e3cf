/*
 * Parses JSON text into a document and copies its members into objects known through reflection.
 * JsonFileReader loads and parses a file; ReadObject then walks the target's properties, looks
 * each one up in the JSON, and goes down through ReadArray and ReadAssociativeFromJson for
 * containers. Scalars pass through ExtractJsonBasicValue and a conversion to the wanted type. A
 * Place travels down the recursion with the path and the numeric bound, while refused numbers go
 * to the thread's innermost RefusedNumbers, which must exist before the read starts.
 */
#include "components/json/JsonReader.h"

#include "platform/RegularFile.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>

namespace {

// A wrapper such as a smart pointer has no properties of its own; they belong to the type it
// wraps. The raw type is asked so that a pointer or reference to a wrapper is recognised too.
rttr::instance Unwrapped(const rttr::instance& i) {
    return i.get_type().get_raw_type().is_wrapper() ? i.get_wrapped_instance() : i;
}

// Converts `value` in place to `type`; false when the conversion is refused.
bool ConvertTo(rttr::variant& value, const rttr::type& type) {
    // The validity test makes an empty variant count as refused. ExtractJsonBasicValue gives one
    // for null, so a null member leaves its property alone.
    return value.is_valid() && value.convert(type);
}

// Head of a per-thread chain of collectors, linked through m_Outer; null while none is alive.
thread_local RefusedNumbers* t_Refused = nullptr;

// Where a read is inside the object it started from, and the bound its
// numbers keep (0: none beyond the float range).
struct Place {
    std::string field;
    double bound = 0.0;

    // The first name stands alone and later ones are joined by a dot: "Position", then "x", gives
    // "Position.x". The caller chooses the inner bound, because a property can start a bound that
    // its parent did not have.
    Place Inside(std::string_view name, double innerBound) const {
        return Place{field.empty() ? std::string(name) : field + "." + std::string(name), innerBound};
    }
    // Elements keep the bound of their array. Index 2 of "Points" gives "Points[2]", and Inside
    // then makes "Points[2].y" of it.
    Place At(std::size_t index) const { return Place{field + "[" + std::to_string(index) + "]", bound}; }
};

// Matches the names given at registration, not the C++ names. The bound it switches on is handed
// down by ReadObject, so it reaches the components inside the position or scale.
bool IsPlacement(const rttr::type& owner, rttr::string_view property) {
    return owner.get_name() == "Transform" && (property == "Position" || property == "Scale");
}

// False, with the refusal handed on, for a number that the place or the
// wanted type cannot take; anything else is left to the conversion.
bool NumberFits(const rapidjson::Value& value, const rttr::type& wanted, const Place& at) {
    if (!value.IsNumber())
        return true;
    const double number = value.GetDouble();
    std::string why;
    // The range is tested on the double, before any narrowing: 1e39 is refused for a float but
    // passes for a double that has no bound.
    if (wanted == rttr::type::get<float>() && std::fabs(number) > std::numeric_limits<float>::max())
        why = "is not a finite float";
    else if (at.bound > 0.0 && std::fabs(number) > at.bound)
        why = "lies outside -" + NumberText(at.bound) + " to " + NumberText(at.bound);
    if (why.empty())
        return true;
    // The refusal holds with or without a collector; only the report depends on one.
    if (t_Refused != nullptr)
        t_Refused->list.push_back(RefusedNumber{at.field, number, why});
    return false;
}

// Declared ahead because the public functions below call these two, and they call each other for
// nested values.
void ReadObject(rttr::instance object, const rapidjson::Value& json, const Place& at);
void ReadArray(rttr::variant_sequential_view& view, const rapidjson::Value& array, const Place& at);

} // namespace

std::string NumberText(double value) {
    // The stream's default precision keeps six significant digits, so 1000000 reads "1e+06". This
    // suits messages, not values that must be read back exactly.
    std::ostringstream text;
    text << value;
    return text.str();
}

// Construction pushes onto the thread's chain and destruction pops, so collectors must end in
// reverse order of creation and on the thread that made them. Scoped locals do this by themselves.
RefusedNumbers::RefusedNumbers() : m_Outer(t_Refused) { t_Refused = this; }
RefusedNumbers::~RefusedNumbers() { t_Refused = m_Outer; }
RefusedNumbers* RefusedNumbers::Current() { return t_Refused; }

bool ParseJsonText(const std::string& text, const std::string& source, rapidjson::Document& document, bool say) {
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        if (say)
            std::cerr << "JSON parse error in \"" << source
                      << "\": NUL character before the end of the text (offset " << nul << ")" << std::endl;
        // The parser has not run on this path, so HasParseError says nothing about the failure;
        // callers have to go by the return value.
        document.SetNull();
        return false;
    }
    // Default (strict) grammar, a byte-order mark included; the iterative
    // parser keeps deeply nested input off the call stack.
    rapidjson::MemoryStream stream(text.data(), text.size());
    document.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    if (document.HasParseError()) {
        if (say)
            std::cerr << "JSON parse error in \"" << source << "\": "
                      << rapidjson::GetParseError_En(document.GetParseError()) << " (offset "
                      << document.GetErrorOffset() << ")" << std::endl;
        // With a Null root, ReadObject finds no object and returns without touching its target.
        document.SetNull();
        return false;
    }
    return true;
}

// The root points into this same object, which is why the class cannot be copied: a copy's root
// would still point at the first reader's document.
JsonFileReader::JsonFileReader(const std::string& path, const platform::FileKind& kind, bool say)
    : root(&document) {
    std::string text;
    const platform::FileRead read = platform::ReadFileOfKind(path, kind, text, say);
    if (read != platform::FileRead::Read) {
        missing = read == platform::FileRead::Missing;
        return;
    }
    // Set before parsing, so Opened without Parsed means that the file was read but its text was
    // rejected.
    opened = true;
    parsed = ParseJsonText(text, path, document, say);
}

rttr::variant ExtractJsonBasicValue(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return value.GetBool();
    case rapidjson::kStringType:
        return std::string(value.GetString(), value.GetStringLength());
    case rapidjson::kNumberType:
        // The order of the tests picks the narrowest type: 5 is an int32, 3000000000 is too large
        // for that and becomes a uint32, and -3000000000 becomes an int64.
        if (value.IsInt())
            return static_cast<std::int32_t>(value.GetInt());
        if (value.IsUint())
            return static_cast<std::uint32_t>(value.GetUint());
        if (value.IsInt64())
            return static_cast<std::int64_t>(value.GetInt64());
        if (value.IsUint64())
            return static_cast<std::uint64_t>(value.GetUint64());
        // Kept as double: a float property narrows it in the conversion, a
        // double property keeps every digit.
        return value.GetDouble();
    default:
        return rttr::variant();
    }
}

rttr::variant ExtractJsonValue(const rapidjson::Value& value, const rttr::type& type) {
    rttr::variant basic = ExtractJsonBasicValue(value);
    if (basic.is_valid()) {
        rttr::variant converted = basic;
        if (ConvertTo(converted, type))
            return converted;
    }
    if (value.IsObject()) {
        rttr::constructor chosen = type.get_constructor();
        // A type may register several parameterless constructors that differ in what they return.
        // One that yields the type itself is preferred over one that yields, say, a smart pointer
        // to it.
        for (const rttr::constructor& c : type.get_constructors()) {
            if (!c.get_parameter_infos().empty())
                continue;
            if (!chosen.is_valid() || c.get_instantiated_type() == type)
                chosen = c;
        }
        if (!chosen.is_valid())
            return rttr::variant();
        rttr::variant made = chosen.invoke();
        // Filling starts from a fresh Place, so paths of numbers refused in here begin at this new
        // object.
        if (made.is_valid())
            ReadObjectFromJson(rttr::instance(made), value);
        return made;
    }
    // Reached by a scalar that did not convert, which is handed back as read, and by null or an
    // array, which give an empty variant. A valid result is thus no proof that it has the wanted
    // type.
    return basic;
}

void ReadObjectFromJson(rttr::instance object, const rapidjson::Value& json) { ReadObject(object, json, Place{}); }

void ReadArrayFromJson(rttr::variant_sequential_view& view, const rapidjson::Value& array) {
    ReadArray(view, array, Place{});
}

namespace {

void ReadObject(rttr::instance object, const rapidjson::Value& json, const Place& at) {
    if (!json.IsObject())
        return;
    const rttr::instance obj = Unwrapped(object);
    // The derived type is used so that an object passed through a base reference is filled with
    // its full set of properties.
    const rttr::type owner = obj.get_derived_type();
    for (const rttr::property& prop : owner.get_properties()) {
        const rttr::string_view name = prop.get_name();
        // The key only refers to the property's name, with its length given, so nothing is copied
        // and no terminating NUL is needed.
        const rapidjson::Value key(rapidjson::StringRef(name.data(), name.size()));
        const auto it = json.FindMember(key);
        if (it == json.MemberEnd())
            continue;
        const rapidjson::Value& member = it->value;
        const Place inner = at.Inside(std::string_view(name.data(), name.size()),
                                      IsPlacement(owner, name) ? kMaxPlacementMagnitude : at.bound);
        if (member.IsObject()) {
            // The current value is read, filled and stored back, so nested members that the JSON
            // omits keep what they had.
            rttr::variant value = prop.get_value(obj);
            ReadObject(rttr::instance(value), member, inner);
            prop.set_value(obj, value);
        } else if (member.IsArray()) {
            rttr::variant value = prop.get_value(obj);
            if (value.is_sequential_container()) {
                auto view = value.create_sequential_view();
                ReadArray(view, member, inner);
                prop.set_value(obj, value);
            } else if (value.is_associative_container()) {
                auto view = value.create_associative_view();
                // Nothing clears the container first, so entries join those already present.
                ReadAssociativeFromJson(view, member);
                prop.set_value(obj, value);
            }
        } else if (NumberFits(member, prop.get_type(), inner)) {
            rttr::variant value = ExtractJsonBasicValue(member);
            if (ConvertTo(value, prop.get_type()))
                prop.set_value(obj, value);
        }
    }
}

void ReadArray(rttr::variant_sequential_view& view, const rapidjson::Value& array, const Place& at) {
    if (!array.IsArray())
        return;
    // A vector takes the array's length, longer or shorter. A fixed array of 4 given 6 elements
    // takes the first 4; given 2, it keeps its last two.
    std::size_t count = array.Size();
    if (!view.is_dynamic() || !view.set_size(count))
        count = std::min(count, view.get_size());
    const rttr::type elementType = view.get_value_type();
    for (std::size_t i = 0; i < count; ++i) {
        const rapidjson::Value& element = array[static_cast<rapidjson::SizeType>(i)];
        if (element.IsArray()) {
            rttr::variant item = view.get_value(i);
            if (item.is_sequential_container()) {
                auto inner = item.create_sequential_view();
                ReadArray(inner, element, at.At(i));
            }
        } else if (element.IsObject()) {
            // Extracting the wrapped value gives a separate copy of the element, so the filled
            // item has to be put back with set_value.
            rttr::variant item = view.get_value(i).extract_wrapped_value();
            ReadObject(rttr::instance(item), element, at.At(i));
            view.set_value(i, item);
        } else if (NumberFits(element, elementType, at.At(i))) {
            rttr::variant value = ExtractJsonBasicValue(element);
            if (ConvertTo(value, elementType))
                view.set_value(i, value);
        }
    }
}

} // namespace

void ReadAssociativeFromJson(rttr::variant_associative_view& view, const rapidjson::Value& array) {
    if (!array.IsArray())
        return;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (element.IsObject()) {
            const auto k = element.FindMember("key");
            const auto v = element.FindMember("value");
            // An entry needs both members; one with either missing is skipped and the rest are
            // still read.
            if (k == element.MemberEnd() || v == element.MemberEnd())
                continue;
            rttr::variant key = ExtractJsonValue(k->value, view.get_key_type());
            rttr::variant value = ExtractJsonValue(v->value, view.get_value_type());
            if (key.is_valid() && value.is_valid())
                view.insert(key, value);
        } else {
            // A nested array or null gives an empty variant here, so the conversion refuses it and
            // nothing is inserted.
            rttr::variant key = ExtractJsonBasicValue(element);
            if (ConvertTo(key, view.get_key_type()))
                view.insert(key);
        }
    }
}
