#pragma once

#include "ecs/ComponentTypeRecord.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rttr/type>

#include <string>
#include <string_view>

// Turns reflected objects into pretty-printed JSON text (four blanks of
// indent) and saves it. Every reflected type has one JSON form: properties in
// registration order under their reflected names, nested objects for
// reflected classes, arrays for containers, registered texts for enumerations.
class JsonWriter {
public:
    using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // { properties }
    void WriteObject(const rttr::instance& object);
    // Every property not marked NO_SERIALIZE, as "name": value.
    void WriteProperties(const rttr::instance& object);
    void WriteVariant(const rttr::variant& value);
    void WriteSequence(const rttr::variant_sequential_view& view);
    void WriteAssociative(const rttr::variant_associative_view& view);
    // Writes a bool, number, text or enumeration; false when the type is none of these.
    bool WriteAtomic(const rttr::type& type, const rttr::variant& value);

    // Raw access for hand-built documents (settings, record files).
    void StartObject() { writer.StartObject(); }
    void EndObject() { writer.EndObject(); }
    void StartArray() { writer.StartArray(); }
    void EndArray() { writer.EndArray(); }
    void Key(std::string_view key) { writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
    Writer& Raw() { return writer; }

    // The text written so far.
    std::string_view GetText() const { return {buffer.GetString(), buffer.GetSize()}; }

    // Writes the text to `path` (".json" appended when the file name has no
    // extension), replacing the file. Returns false, with one line on the
    // error stream naming the path, when the file cannot be written.
    bool SaveToFile(const std::string& path) const;

private:
    rapidjson::StringBuffer buffer;
    Writer writer;
};

// Property-by-property equality of two instances of one reflected type.
// Containers always compare equal; NaN never does.
bool ReflectedInstancesEqual(const rttr::instance& a, const rttr::instance& b);
bool ReflectedVariantsEqual(const rttr::variant& x, const rttr::variant& y);
bool AtomicVariantsEqual(const rttr::variant& x, const rttr::variant& y);

// Writes one component object, {"Component Name": name, "GUID": typeId,
// then whatever `body` writes}, in the default (multi-line) layout.
template <class F>
void WriteComponentObjectWith(const char* name, ecs::TypeId typeId, JsonWriter& writer, F&& body) {
    JsonWriter::Writer& w = writer.Raw();
    w.SetFormatOptions(rapidjson::kFormatDefault);
    w.StartObject();
    w.Key("Component Name");
    w.String(name);
    w.Key("GUID");
    w.Uint64(typeId);
    body();
    w.EndObject();
    w.SetFormatOptions(rapidjson::kFormatDefault);
}

// The component object: {"Component Name": name, "GUID": typeId, properties...}.
void WriteComponentObject(const char* name, ecs::TypeId typeId, const rttr::instance& component,
                          JsonWriter& writer);

template <class T>
void WriteComponentJson(const char* name, ecs::TypeId typeId, const T* component, JsonWriter& writer) {
    WriteComponentObject(name, typeId, rttr::instance(*const_cast<T*>(component)), writer);
}

// Writes nothing when `component` equals `reference`, else the whole object.
template <class T>
void WriteComponentJsonIfChanged(const char* name, ecs::TypeId typeId, const T* reference, const T* component,
                                 JsonWriter& writer) {
    if (ReflectedInstancesEqual(rttr::instance(*const_cast<T*>(reference)),
                                rttr::instance(*const_cast<T*>(component))))
        return;
    WriteComponentJson(name, typeId, component, writer);
}
