#pragma once

#include <rttr/type>

#include <vector>

namespace editor {

// The generic inspector panel: a tree node named by the component's reflected
// type, holding one editor per reflected property, drawn into the current
// ImGui window. Edits are written back into the component in the frame they
// happen. Properties with "NO_DRAW" metadata are hidden at every level; values
// that are reflected classes are opened down to the third level (a Vector3
// member of the component shows its x, y and z), nothing deeper.
void DrawReflectedComponent(rttr::instance component);

// The properties that lead from the component to one value: the first is a
// property of the component, the next one of that value, and so on.
using PropertyPath = std::vector<rttr::property>;

// Writes `value` into the property at the end of `path`: every enclosing value
// is read from the component (a copy), the innermost one is set, and each copy
// is set back into its parent, out to the component. False when the
// reflection layer refuses a step.
template <class T>
bool WriteBackNestedProperty(const PropertyPath& path, rttr::instance component, const T& value);

} // namespace editor
