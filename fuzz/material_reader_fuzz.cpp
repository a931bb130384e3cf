// Feeds arbitrary bytes, parsed as JSON, to the material reader. Whatever it
// reads, every constant stays a finite number, every colour space one of the
// three the shader knows.
#include "components/json/JsonReader.h"
#include "resources/Material_Instance.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "material reader: " << what << std::endl;
        std::abort();
    }
}

bool Known(Material_Instance::ColorSpace space) {
    const int v = static_cast<int>(space);
    return v >= 0 && v <= 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::cerr.setstate(std::ios::failbit); // the reader's lines about refused keys
    std::cout.setstate(std::ios::failbit);
    {
        const std::string text(reinterpret_cast<const char*>(data), size);
        rapidjson::Document document;
        ParseJsonText(text, "fuzz input", document);
        // Made from no file, so that no map is loaded (there is no GL here);
        // the input is then read over its defaults.
        Material_Instance material("", QEL::_GUID{});
        ReadMaterialJson(material, document, "fuzz input");

        const Material_Instance::Material_Instance_Data& d = material.material_data;
        for (float v : {d.albedo_variable.x, d.albedo_variable.y, d.albedo_variable.z, d.metallic_variable,
                        d.roughness_variable, d.ao_variable, d.emission_variable})
            Check(std::isfinite(v), "a constant is not finite");
        for (Material_Instance::ColorSpace space :
             {d.colorSpace_albedoMap, d.colorSpace_normalMap, d.colorSpace_metallicMap, d.colorSpace_roughnessMap,
              d.colorSpace_aoMap, d.colorSpace_emissionMap})
            Check(Known(space), "a colour space the shader does not know");
    }
    std::cerr.clear();
    std::cout.clear();
    return 0;
}
