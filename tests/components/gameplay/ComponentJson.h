#pragma once

#include "components/json/JsonWriter.h"
#include "ecs/ComponentTypeRecord.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace gameplay_test {

// The component object of `component`, through its type record.
template <class T>
std::string Write(const T& component) {
    const ecs::ComponentTypeRecord& r = ecs::RecordOf<T>();
    JsonWriter w;
    r.write(r.name, r.typeId, &component, w);
    return std::string(w.GetText());
}

// Reads a component object into `component`, through its type record.
template <class T>
void Read(T& component, const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    ASSERT_FALSE(d.HasParseError()) << json;
    ecs::RecordOf<T>().read(&component, d);
}

// Writes `component`, reads the text into a default row and writes that
// again: both texts must be the same, containers included.
template <class T>
void ExpectWriteReadEqual(const T& component) {
    const std::string first = Write(component);
    T read;
    Read(read, first);
    EXPECT_EQ(Write(read), first);
}

} // namespace gameplay_test
